// The wallet of meta currencies ("Bits", "NoAds"): balances by resource id, saved as the section "Resources".
// Rule: amounts only grow through Add and shrink through TrySpend or Reset; every change raises onChanged.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "App/Features/AppFeature.h"
#include "Engine/Core/Event.h"

class ResourcesFeature : public VantleBehaviour, public IAppFeature {
public:
    using VantleBehaviour::Initialize;

    // The balance of an id; 0 for an id without balance or an empty id.
    virtual int GetAmount(const std::string& id) const = 0;
    // Adds a positive amount; zero, negative amounts and empty ids are ignored.
    virtual void Add(const std::string& id, int amount) = 0;
    // All or nothing: true when every balance covers its cost.
    virtual bool TrySpend(const std::vector<std::pair<std::string, int>>& costs) = 0;
    // Sets a balance to 0; empty ids are ignored.
    virtual void Reset(const std::string& id) = 0;

    Event<> onChanged;
};
