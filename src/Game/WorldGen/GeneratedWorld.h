// The world's fields built in the one order that play uses: walls, mountains, zones, biomes, lava, resource
// density, details and, with a fixed balance, the fixed layout. The play session, the developer tools and the tests
// all build the world through this, so that they see the same world.
// Rule: the fields refer to each other; the object never moves once built (it is handed out by pointer).
#pragma once

#include <memory>
#include <optional>

#include "Game/WorldGen/BiomeField.h"
#include "Game/WorldGen/FixedWorldLayout.h"
#include "Game/WorldGen/MountainField.h"
#include "Game/WorldGen/WorldConfig.h"
#include "Game/WorldGen/WorldDetailPlacer.h"
#include "Game/WorldGen/WorldZonePlacer.h"
#include "Game/WorldGen/ZoneWallField.h"

class GeneratedWorld {
public:
    struct Inputs {
        WorldConfig config;
        const ZoneCatalog* zoneCatalog = nullptr;                     // none: no zones
        std::shared_ptr<const DravikFixedWorldBalance> fixedBalance;  // none: procedural spots
        const WorldDetailCatalog* detailCatalog = nullptr;
        const WorldDetailCatalog* storyDetailCatalog = nullptr;
        DetailTemplateLoader loadTemplate;
    };

    // Builds every field; throws what the zone placer and the fixed layout throw.
    static std::unique_ptr<GeneratedWorld> Build(Inputs inputs);

    GeneratedWorld(const GeneratedWorld&) = delete;
    GeneratedWorld& operator=(const GeneratedWorld&) = delete;

    WorldConfig config;
    std::optional<ZoneWallField> walls;
    std::optional<MountainField> mountains;
    std::vector<PlacedZone> zones;
    std::optional<BiomeField> biomes;
    std::optional<LavaField> lava;
    std::optional<ResourceDensityField> density;
    std::vector<PlacedDetail> details;
    std::shared_ptr<const DravikFixedWorldLayout> layout;
    // The world map's picture (WorldMapPicture) when it was painted with the world, else empty; the map takes it.
    std::vector<uint8_t> mapPicture;

private:
    GeneratedWorld() = default;
};
