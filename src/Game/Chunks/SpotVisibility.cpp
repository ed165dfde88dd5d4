/*
 * Decides from the caller's tier and region flag whether a resource point or a whole category
 * shows, and keeps no state.
 */
#include "Game/Chunks/SpotVisibility.h"

namespace SpotVisibility {

bool IsPointVisible(const ResourcePointData& point, int maxTypeTier, bool secondRegionOpened) {
    if (point.fixedDeposit) return !point.requiresSecondRegionOpened || secondRegionOpened;
    if (point.category == SpotCategory::Rare && maxTypeTier < 2) return false;
    if ((point.category == SpotCategory::Epic || point.category == SpotCategory::Lair) && maxTypeTier < 3) return false;
    // Passing the category's gate is not enough: at tier 2 a Rare point of a tier 3 type stays
    // hidden.
    return maxTypeTier >= ResourceCatalog::TypeTier(point.type);
}

bool IsCategoryUnlocked(SpotCategory category, int maxTypeTier) {
    switch (category) {
        case SpotCategory::Simple: return true;
        case SpotCategory::Rare: return maxTypeTier > 1;
        default: return maxTypeTier > 2;
    }
}

}  // namespace SpotVisibility
