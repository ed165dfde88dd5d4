/*
 * Walks the placed zones, looks each one up in the catalog by id and starts an asynchronous load
 * of its prefab; the callback then names the instance and anchors it to the floating origin.
 */
#include "Game/WorldGen/WorldZoneContentSpawner.h"

#include "Engine/Assets/AssetStore.h"
#include "Engine/Core/Log.h"
#include "Engine/Scene/SceneObject.h"
#include "Game/WorldGen/WorldConfig.h"
#include "Game/WorldGen/WorldCoordUtils.h"
#include "Game/WorldGen/WorldPositionAnchor.h"

namespace WorldZoneContentSpawner {

void SpawnAll(const std::vector<PlacedZone>* zones, const ZoneCatalog* catalog, const WorldConfig& config,
              IWorldOrigin& origin, SceneObject* parent) {
    if (!zones || !catalog) return;
    float size = static_cast<float>(config.WorldSize());
    for (const PlacedZone& zone : *zones) {
        const ZoneDefinition* entry = catalog->Find(zone.id);
        if (!entry || !entry->spawnPrefab || entry->spawnPrefab->empty() || entry->construction || zone.id == "Ufo")
            continue;
        // The callback may run after this iteration has ended, so it captures copies of the id and
        // position and refers only to the origin.
        std::string id = zone.id;
        Vec2 position = WorldCoordUtils::Wrap(zone.position, size);
        AssetStore::InstantiateAsync(*entry->spawnPrefab, parent, [id, position, &origin](SceneObject* instance) {
            if (!instance) {
                Log::Error("WorldZoneContentSpawner: failed to load spawn prefab for zone {}.", id);
                return;
            }
            instance->SetName("Zone_" + id);
            auto& anchor = instance->GetOrAddComponent<WorldPositionAnchor>();
            // Binding first places the object at the anchor's stored position; the next call moves
            // it to the zone.
            anchor.Bind(origin);
            anchor.SetLogicalPosition({position.x, 0, position.y});
        });
    }
}

}  // namespace WorldZoneContentSpawner
