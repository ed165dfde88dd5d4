// Instantiates the decorative content template of every placed zone and anchors it at the zone's position.
// Construction sites build their own visuals and the crashed alien ship has its own service, so both are skipped.
#pragma once

#include <vector>

#include "Game/WorldGen/ZoneCatalog.h"

class IWorldOrigin;
class SceneObject;
struct WorldConfig;

namespace WorldZoneContentSpawner {

// Starts the instantiations and returns at once. The origin must outlive the loads; a failed one logs an error
// and leaves its zone without visuals.
void SpawnAll(const std::vector<PlacedZone>* zones, const ZoneCatalog* catalog, const WorldConfig& config,
              IWorldOrigin& origin, SceneObject* parent);

}  // namespace WorldZoneContentSpawner
