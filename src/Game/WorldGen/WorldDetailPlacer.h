// The details scattered over the terrain (rocks, plants, wrecks) and the story details that quests point at,
// placed once at start over the whole world. Each fits inside one chunk, on a disk of one biome, off mountains,
// zones and passage corridors, and overlaps no other; story details also keep clear of every procedural spot.
// Rule: the order and content are a pure function of the seed, the catalogs, the footprints and the world fields.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Engine/Core/Math.h"
#include "Game/WorldGen/WorldConfig.h"
#include "Game/WorldGen/ZoneCatalog.h"

class BiomeField;
class MountainField;
class ZoneWallField;

// What the placer needs of a loaded detail template.
struct DetailTemplate {
    std::string assetId;                // stable identifier, part of every placed detail's id
    float obstacleFootprintRadius = 0;  // of the static obstacle on the template or a child; 0 when none
    std::string address;                // where the chunk view loads the scene template from
};

// Loads a detail template by address; none when it cannot be loaded.
using DetailTemplateLoader = std::function<std::shared_ptr<const DetailTemplate>(const std::string& address)>;

struct WorldDetailVariant {
    std::string storyKind;  // empty for plain decorations
    std::string templateAddress;
    int count = 8;
    float footprintRadius = 0;  // 0 or less: from the template

    float ResolveFootprintRadius(const DetailTemplate* loaded) const;
};

struct BiomeDetailSettings {
    BiomeType biome = BiomeType::Earth;
    std::vector<WorldDetailVariant> variants;
};

struct WorldDetailCatalog {
    std::optional<std::vector<std::optional<BiomeDetailSettings>>> biomes;

    const BiomeDetailSettings* Find(BiomeType biome) const;

    // Reads a catalog settings asset:
    //     {"biomes": [{"biome": "Earth", "variants": [{"template": "Game/Prefabs/Details/Boulder", "count": 40,
    //                                                  "footprintRadius": 0, "storyKind": ""}]}]}
    // "template" is an address or {"address": ...}. None, with an error naming the key, for a broken asset; none
    // without one when the asset does not exist.
    static std::optional<WorldDetailCatalog> Load(std::string_view address);
};

struct PlacedDetail {
    Vec2 position{0, 0};
    float yawDegrees = 0;
    std::shared_ptr<const DetailTemplate> templ;  // none for reservation disks
    float radius = 0;
    std::string stableId;  // seed ":" asset id ":" instance index
    std::string storyKind;
};

namespace WorldDetailPlacer {

inline constexpr int DetailSeedSalt = 5000;
inline constexpr int MaxAttemptsPerInstance = 256;
inline constexpr int BiomeRingSamples = 8;
inline constexpr int StoryVariantBase = 10000;
// The settings assets of the biome details and of the story details.
inline constexpr const char* CatalogAddress = "Resources/WorldDetailCatalog";
inline constexpr const char* StoryCatalogAddress = "Resources/WorldStoryDetailCatalog";

struct Inputs {
    const WorldConfig& config;
    const WorldDetailCatalog* catalog = nullptr;
    const WorldDetailCatalog* storyCatalog = nullptr;  // the story settings asset, when it exists
    const BiomeField* biomes = nullptr;
    const MountainField& mountains;
    const std::vector<PlacedZone>* zones = nullptr;
    const ZoneWallField* walls = nullptr;
    DetailTemplateLoader loadTemplate;
};

// Biome details first, then story details.
std::vector<PlacedDetail> Place(const Inputs& inputs);

// Whether a detail lies closer than the sum of the radii; story additions ("artifact", "memorial") count only
// when asked for.
bool OverlapsAny(Vec2 position, float radius, const std::vector<PlacedDetail>* details, float worldSize,
                 bool includeStoryAdditions);

}  // namespace WorldDetailPlacer
