// Which meta features the player has unlocked, and the requirement checks that gate content by them.
// Rule: an absent requirement always holds.
#pragma once

#include <string>

#include "App/Data/RequirementData.h"
#include "App/Features/AppFeature.h"

class UnlocksFeature : public VantleBehaviour, public IAppFeature {
public:
    using VantleBehaviour::Initialize;

    // True when the id is unlocked and its requirement is not Impossible.
    virtual bool IsFeatureUnlocked(const std::string& featureId) const = 0;
    // Whether a requirement holds now; none holds.
    virtual bool Check(const RequirementData* requirement) const = 0;
};
