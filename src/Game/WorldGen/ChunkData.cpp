/*
 * Keeps a chunk's spots together with flat copies of their points and enemy spawns, so that
 * readers need not walk the spots; the constructor fills the copies and ReplaceSpot keeps them in
 * step.
 */
#include "Game/WorldGen/ChunkData.h"

#include <algorithm>

// Fixed tiers count from 1 and sizes from 0: tier 3 gives size 2, while tier 0 is clamped to 0 and
// tier 12 to 9.
int ResourcePointData::ResolvedSize(int worldTier) const {
    if (fixedDeposit) return std::clamp(placementTier - 1, 0, 9);
    return ResourceCatalog::EffectiveSize(placementTier, worldTier);
}

ChunkData::ChunkData(ChunkCoord coord, std::vector<std::shared_ptr<const SpotData>> spots,
                     std::vector<WallPassageSpawnData> wallPassages, std::vector<DetailSpawnData> details)
    : coord(coord),
      spotsList(std::move(spots)),
      wallPassagesList(std::move(wallPassages)),
      detailsList(std::move(details)) {
    for (const auto& spot : spotsList) {
        resourcePointsList.insert(resourcePointsList.end(), spot->points.begin(), spot->points.end());
        enemySpawnsList.insert(enemySpawnsList.end(), spot->enemySpawns.begin(), spot->enemySpawns.end());
    }
}

// NOLINTNEXTLINE(performance-unnecessary-value-param): the copies may be the list's own, which the swap drops
void ChunkData::ReplaceSpot(std::shared_ptr<const SpotData> oldSpot, std::shared_ptr<const SpotData> newSpot) {
    // A null old spot makes this a plain addition, and a null new one a plain removal. The spot is
    // matched by pointer, its points and spawns by id.
    if (oldSpot) {
        int oldId = oldSpot->id;  // read before the list lets go of it
        std::erase(spotsList, oldSpot);
        std::erase_if(resourcePointsList, [oldId](const auto& point) { return point.spotId == oldId; });
        std::erase_if(enemySpawnsList, [oldId](const auto& spawn) { return spawn.spotId == oldId; });
    }
    if (!newSpot) return;
    resourcePointsList.insert(resourcePointsList.end(), newSpot->points.begin(), newSpot->points.end());
    enemySpawnsList.insert(enemySpawnsList.end(), newSpot->enemySpawns.begin(), newSpot->enemySpawns.end());
    // Moved last, because the inserts above still read through newSpot.
    spotsList.push_back(std::move(newSpot));
}

std::shared_ptr<const SpotData> ChunkData::FindSpot(int spotId) const {
    for (const auto& spot : spotsList)
        if (spot->id == spotId) return spot;
    return nullptr;
}
