/*
 * Both functions walk the requirement tree by recursion. Check settles a leaf by asking the
 * unlocks, the game feature or the battle pass through the registry passed in, and GetText gathers
 * lines for the player from the same tree. Nothing is cached, so an answer holds only for the
 * moment of the call and has to be asked again after the game changes.
 */
#include "App/Common/RequirementChecker.h"

#include <stdexcept>

#include "App/Common/IBattlePass.h"
#include "App/Common/UnlocksFeature.h"
#include "App/Features/AppFeatureProvider.h"
#include "App/Features/IGameFeature.h"
#include "GameCore/Loc.h"

namespace {

// Whether the premium track is bought; without a battle pass it is not.
bool BattlePassPremiumUnlocked(const IAppFeatureProvider& features) {
    auto* battlePass = features.GetAppFeature<IBattlePass>();
    return battlePass && battlePass->PremiumUnlocked();
}

// The lookup is dereferenced without a null test, unlike the battle pass above, so the game
// feature has to be registered before a kind that needs it is checked.
IGameFeature& Game(const IAppFeatureProvider& features) { return *features.GetAppFeature<IGameFeature>(true); }

// Serves the exception text of Check and so names only the kinds that Check refuses.
const char* KindName(RequirementTypeId kind) {
    switch (kind) {
        case RequirementTypeId::None: return "None";
        case RequirementTypeId::HasResource: return "HasResource";
        case RequirementTypeId::HasNoResource: return "HasNoResource";
        case RequirementTypeId::HasPurchase: return "HasPurchase";
        default: return "Unknown";
    }
}

}  // namespace

namespace RequirementChecker {

bool Check(const RequirementData* requirement, const IAppFeatureProvider& features) {
    if (!requirement) return true;
    switch (requirement->Type()) {
        case RequirementTypeId::Composite:
            // Every item must hold. The walk stops at the first that does not, so a kind that
            // throws goes unnoticed while it stands behind a failing item.
            for (const auto& item : static_cast<const Composite_RequirementData*>(requirement)->items)
                if (!Check(item.get(), features)) return false;
            return true;
        case RequirementTypeId::FeatureUnlocked:
            return features.GetAppFeature<UnlocksFeature>(true)->IsFeatureUnlocked(
                static_cast<const FeatureUnlocked_RequirementData*>(requirement)->featureId);
        case RequirementTypeId::ModuleUpgradeAvailable:
            return Game(features).CanApplyModuleUpgradeKit(
                static_cast<const ModuleUpgradeAvailable_RequirementData*>(requirement)->lineId);
        // The answer is inverted: the requirement holds while premium is not unlocked, and so also
        // without a battle pass.
        case RequirementTypeId::BattlePassPremiumAvailable: return !BattlePassPremiumUnlocked(features);
        case RequirementTypeId::ChassisUpgradeAvailable: return Game(features).CanApplyChassisUpgradeKit();
        case RequirementTypeId::DravikLevelReached:
            // A threshold, not an exact match: level 6 fails at 5 and holds at 6 and above.
            return Game(features).GetDravikLevel() >=
                   static_cast<const DravikLevelReached_RequirementData*>(requirement)->level;
        case RequirementTypeId::ModuleTierReached:
            return Game(features).GetMaxModuleTier() >=
                   static_cast<const ModuleTierReached_RequirementData*>(requirement)->tier;
        case RequirementTypeId::BuildingUpgradeAvailable:
            return Game(features).CanApplyBuildingUpgradeKit(
                static_cast<const BuildingUpgradeAvailable_RequirementData*>(requirement)->lineId);
        case RequirementTypeId::Impossible: return false;
        // A kind added to the enum also ends here until it gets a case of its own.
        default: throw std::logic_error(std::string("Unknown requirement type: ") + KindName(requirement->Type()));
    }
}

std::string GetText(const RequirementData* requirement, const IAppFeatureProvider& features) {
    if (!requirement) return {};
    if (requirement->Type() == RequirementTypeId::Impossible) return Loc::Get("ui/requirements/impossible");
    if (requirement->Type() != RequirementTypeId::Composite) return {};
    std::string text;
    for (const auto& item : static_cast<const Composite_RequirementData*>(requirement)->items) {
        std::string line = GetText(item.get(), features);
        // Skipping empty texts before the line break is added keeps blank lines out: a level
        // requirement followed by an Impossible one gives a single line.
        if (line.empty()) continue;
        if (!text.empty()) text += "\n";
        text += line;
    }
    return text;
}

}  // namespace RequirementChecker
