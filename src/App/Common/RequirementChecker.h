// The evaluator of requirement records: whether a requirement holds now, and a player-facing text for one that
// does not. The unlocks and the market's offers ask it. It keeps no state; the game's answers come from the game
// feature, which gives neutral ones (level and tier 1, no upgrade possible) while no play session exists, and the
// premium track's from the battle pass (not unlocked without one).
// Rule: the kinds that only saves carry (None, HasResource, HasNoResource, HasPurchase) are not evaluated: asking
// for one is a programming error and throws.
#pragma once

#include <string>

#include "App/Data/RequirementData.h"

class IAppFeatureProvider;

namespace RequirementChecker {

// Whether the requirement holds; no requirement always does, and an empty composite does.
bool Check(const RequirementData* requirement, const IAppFeatureProvider& features);
inline bool Check(const RequirementPtr& requirement, const IAppFeatureProvider& features) {
    return Check(requirement.get(), features);
}
// The text of what is missing: the impossible text for Impossible, the non-empty texts of a composite's items one a
// line, and nothing for every other kind.
std::string GetText(const RequirementData* requirement, const IAppFeatureProvider& features);

}  // namespace RequirementChecker
