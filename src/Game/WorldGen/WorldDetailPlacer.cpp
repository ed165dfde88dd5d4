/*
 * Turns catalog JSON into variants per biome, then scatters their instances by rejection sampling.
 * Place runs the biome pass first, then generates the chunks at three tiers to collect their
 * spots, and only then runs the story pass, which tests candidates against both. The draws hash
 * the seed, a running variant index and the instance number, so reordering catalog entries moves
 * details. Details already accepted constrain later ones, which makes the order of the passes part
 * of the result too.
 */
#include "Game/WorldGen/WorldDetailPlacer.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <stdexcept>

#include "Engine/Assets/AssetPaths.h"
#include "Engine/Core/Log.h"
#include "Game/WorldGen/BiomeField.h"
#include "Game/WorldGen/ChunkGenerator.h"
#include "Game/WorldGen/MountainField.h"
#include "Game/WorldGen/WorldZonePlacer.h"
#include "Game/WorldGen/ZoneWallField.h"

// A positive radius in the catalog wins over the template's. With neither the result is 0, which
// makes PlaceVariant skip the variant.
float WorldDetailVariant::ResolveFootprintRadius(const DetailTemplate* loaded) const {
    if (footprintRadius > 0) return footprintRadius;
    return loaded ? loaded->obstacleFootprintRadius : 0.0f;
}

// When a biome is listed twice the first entry wins, whereas Place goes through both. The pointer
// leads into this catalog's own vector, so it must not outlive the catalog or a change to its
// list.
const BiomeDetailSettings* WorldDetailCatalog::Find(BiomeType biome) const {
    if (!biomes) return nullptr;
    for (const auto& entry : *biomes)
        if (entry && entry->biome == biome) return &*entry;
    return nullptr;
}

std::optional<WorldDetailCatalog> WorldDetailCatalog::Load(std::string_view address) {
    auto text = AssetPaths::ReadText(address);
    if (!text) return std::nullopt;
    using Json = nlohmann::ordered_json;
    // Thrown inside the try below, so a failed check ends in the same log line and empty result as
    // a parse error or a value of the wrong type.
    auto fail = [&](const std::string& key, const std::string& why) {
        throw std::runtime_error(std::string(address) + ": " + key + ": " + why);
    };
    try {
        Json json = Json::parse(*text);
        WorldDetailCatalog catalog;
        // A missing list differs from an empty one: without it Place returns at once for the biome
        // catalog, while an empty list still lets the story pass run.
        if (!json.contains("biomes")) return catalog;
        if (!json["biomes"].is_array()) fail("biomes", "must be a list");
        catalog.biomes.emplace();
        for (size_t i = 0; i < json["biomes"].size(); ++i) {
            const Json& entry = json["biomes"][i];
            std::string at = "biomes[" + std::to_string(i) + "]";
            if (entry.is_null()) {
                // A null entry keeps its slot, so the indices in error messages match the
                // document. Place skips it without advancing the variant index.
                catalog.biomes->push_back(std::nullopt);
                continue;
            }
            BiomeDetailSettings settings;
            // A missing key means Earth; a key of another type than string throws and rejects the
            // whole catalog, as does an entry that is not an object.
            std::string biome = entry.value("biome", std::string("Earth"));
            if (biome == "Earth")
                settings.biome = BiomeType::Earth;
            else if (biome == "Desert")
                settings.biome = BiomeType::Desert;
            else if (biome == "Snow")
                settings.biome = BiomeType::Snow;
            else if (biome == "Lava")
                settings.biome = BiomeType::Lava;
            else
                fail(at + ".biome", "no biome named \"" + biome + "\"");
            const Json variants = entry.value("variants", Json::array());
            if (!variants.is_array()) fail(at + ".variants", "must be a list");
            for (size_t j = 0; j < variants.size(); ++j) {
                const Json& v = variants[j];
                std::string key = at + ".variants[" + std::to_string(j) + "]";
                if (!v.is_object()) fail(key, "must be an object");
                WorldDetailVariant variant;
                variant.storyKind = v.value("storyKind", std::string());
                // Without a template the address stays empty and PlaceVariant places nothing, yet
                // the variant still takes up an index, so the draws of the variants after it do
                // not change.
                if (v.contains("template")) {
                    const Json& t = v["template"];
                    if (t.is_string())
                        variant.templateAddress = t.get<std::string>();
                    else if (t.is_object() && t.contains("address") && t["address"].is_string())
                        variant.templateAddress = t["address"].get<std::string>();
                    else
                        fail(key + ".template", "must be an address");
                }
                variant.count = v.value("count", variant.count);
                variant.footprintRadius = v.value("footprintRadius", variant.footprintRadius);
                settings.variants.push_back(std::move(variant));
            }
            catalog.biomes->push_back(std::move(settings));
        }
        return catalog;
    } catch (const std::exception& error) {
        Log::Error("WorldDetailCatalog: {}", error.what());
        return std::nullopt;
    }
}

namespace WorldDetailPlacer {

namespace {

using WorldRandom::Hash;
using WorldRandom::ToFloat01;

float Size(const WorldConfig& config) { return static_cast<float>(config.WorldSize()); }

// The centre and the eight ring points at the radius, wrapped.
std::array<Vec2, 9> DiskSamples(Vec2 center, float r, float size) {
    // The array has room for the centre and exactly BiomeRingSamples points; raising that constant
    // needs a larger array here and in DiskMatchesBiome.
    std::array<Vec2, 9> points{center};
    for (int i = 0; i < BiomeRingSamples; ++i)
        points[i + 1] = WorldCoordUtils::Wrap(center + WorldCoordUtils::Polar(r, 45.0f * static_cast<float>(i)), size);
    return points;
}

// Tests the disk against the chunk that holds its centre. With chunks of 32 and a radius of 3, x =
// 70 gives lx = 6, which lies within 3..29 and fits. A radius above half a chunk fits nowhere, so
// such a variant uses up its attempts and places nothing.
bool FitsInOwnChunk(const WorldConfig& config, Vec2 center, float r) {
    Vec2 p = WorldCoordUtils::Wrap(center, Size(config));
    float chunk = static_cast<float>(config.chunkSize);
    float lx = p.x - std::floor(p.x / chunk) * chunk, lz = p.y - std::floor(p.y / chunk) * chunk;
    return r <= lx && lx <= chunk - r && r <= lz && lz <= chunk - r;
}

// Tests a single point; IsValid calls it for the centre and the ring, so an obstacle lying wholly
// between the samples goes unnoticed.
bool IsBlocked(const Inputs& in, Vec2 p) {
    if (in.mountains.BlocksMovement(p) || WorldZonePlacer::IsInsideAnyZone(p, in.config, in.zones)) return true;
    return in.walls && (in.walls->IsPassageClear(p) || in.walls->IsPassageMountainClear(p));
}

// The visible biome at the centre and at every ring point is the variant's.
bool DiskMatchesBiome(const Inputs& in, const std::array<Vec2, 9>& samples, BiomeType biome) {
    for (Vec2 p : samples)
        if (in.biomes->SampleVisible(p, &in.mountains) != biome) return false;
    return true;
}

// The chunk test is plain arithmetic and comes first, sparing the field look-ups for candidates
// near a chunk border. The order affects only the cost, since all the tests must pass.
bool IsValid(const Inputs& in, Vec2 center, float r, BiomeType biome, const std::vector<PlacedDetail>& placed) {
    if (!FitsInOwnChunk(in.config, center, r)) return false;
    auto samples = DiskSamples(center, r, Size(in.config));
    if (!DiskMatchesBiome(in, samples, biome)) return false;
    for (Vec2 p : samples)
        if (IsBlocked(in, p)) return false;
    return !OverlapsAny(center, r, &placed, Size(in.config), true);
}

void PlaceVariant(const Inputs& in, const WorldDetailVariant& variant, BiomeType biome, int v,
                  std::vector<PlacedDetail>& result, const std::vector<PlacedDetail>* reserved) {
    if (variant.count <= 0 || variant.templateAddress.empty() || !in.loadTemplate) return;
    auto loaded = in.loadTemplate(variant.templateAddress);
    if (!loaded) return;
    float r = variant.ResolveFootprintRadius(loaded.get());
    if (r <= 0) return;
    float size = Size(in.config);
    for (int k = 0; k < variant.count; ++k) {
        // The salt separates the variants: biome variant 3 hashes with 5003, the first story
        // variant with 15000. The yaw hangs on the instance alone, so it stays the same whichever
        // attempt succeeds.
        int h = Hash(in.config.worldSeed, v + DetailSeedSalt, k);
        float yaw = ToFloat01(Hash(h, 3, 0)) * 360.0f;
        // An instance that finds no valid place in these attempts is dropped without a message, so
        // count is an upper limit.
        for (int a = 0; a < MaxAttemptsPerInstance; ++a) {
            int h2 = Hash(h, a, 0);
            Vec2 candidate =
                WorldCoordUtils::Wrap({ToFloat01(Hash(h2, 1, 0)) * size, ToFloat01(Hash(h2, 2, 0)) * size}, size);
            // In the biome pass the growing result itself is tested, so each instance keeps clear
            // of those accepted before it.
            if (!IsValid(in, candidate, r, biome, reserved ? *reserved : result)) continue;
            result.push_back({candidate, yaw, loaded, r,
                              std::to_string(in.config.worldSeed) + ":" + loaded->assetId + ":" + std::to_string(k),
                              variant.storyKind});
            break;
        }
    }
}

}  // namespace

// Disks that only touch do not overlap: radii 2 and 3 at distance 5 give 25 >= 25 and pass.
// Distances wrap, so on a world of 100 the positions 1 and 99 are 2 apart.
bool OverlapsAny(Vec2 position, float radius, const std::vector<PlacedDetail>* details, float worldSize,
                 bool includeStoryAdditions) {
    if (!details) return false;
    for (const auto& detail : *details) {
        float reach = detail.radius + radius, reachSquared = reach * reach;
        // The distance first, one axis at a time: nearly every detail is far away on x alone, and the sum of the
        // squares can only grow, so this answers exactly as the full distance does.
        float dx = WorldCoordUtils::WrapDelta(detail.position.x, position.x, worldSize);
        if (dx * dx >= reachSquared) continue;
        float dz = WorldCoordUtils::WrapDelta(detail.position.y, position.y, worldSize);
        if (dx * dx + dz * dz >= reachSquared) continue;
        if (includeStoryAdditions || (detail.storyKind != "artifact" && detail.storyKind != "memorial")) return true;
    }
    return false;
}

std::vector<PlacedDetail> Place(const Inputs& in) {
    std::vector<PlacedDetail> result;
    if (!in.catalog || !in.biomes || !in.catalog->biomes) return result;
    // Counts variants across all entries, not within one. If the first biome has three variants,
    // the next biome's first variant gets index 3.
    int v = 0;
    for (const auto& entry : *in.catalog->biomes) {
        if (!entry || entry->variants.empty()) continue;
        for (size_t j = 0; j < entry->variants.size(); ++j)
            PlaceVariant(in, entry->variants[j], entry->biome, v + static_cast<int>(j), result, nullptr);
        v += static_cast<int>(entry->variants.size());
    }
    if (!in.storyCatalog || !in.storyCatalog->biomes) return result;

    // A separate list, because the spots added below must block story details without being
    // returned as details.
    std::vector<PlacedDetail> reserved = result;
    ResourceDensityField density(in.config, *in.biomes);
    // Rounded up, so a partial last chunk is covered: size 100 with chunks of 32 gives 131 / 32 =
    // 4.
    int n = (in.config.WorldSize() + in.config.chunkSize - 1) / in.config.chunkSize;
    float chunk = static_cast<float>(in.config.chunkSize);
    for (int tier = 1; tier <= 3; ++tier) {
        ChunkGenerator::Inputs gen{in.config, density, in.mountains, in.zones, in.walls, &result, tier, false};
        for (int x = 0; x < n; ++x) {
            for (int z = 0; z < n; ++z) {
                // Spots are generated with the biome details already in place, so this must follow
                // the first pass and precede the story pass.
                ChunkData data = ChunkGenerator::Generate(gen, {x, z}, nullptr, nullptr, nullptr);
                for (const auto& spot : data.spots())
                    reserved.push_back(
                        {spot->localCenter + Vec2{x * chunk, z * chunk}, 0, nullptr, spot->radius, {}, {}});
            }
        }
    }

    v = StoryVariantBase;
    for (const auto& entry : *in.storyCatalog->biomes) {
        if (!entry) continue;
        for (const auto& variant : entry->variants) {
            size_t before = result.size();
            PlaceVariant(in, variant, entry->biome, v, result, &reserved);
            // Joins this variant's details to the reservations, so that the variants after it keep
            // clear of them.
            reserved.insert(reserved.end(), result.begin() + static_cast<std::ptrdiff_t>(before), result.end());
            ++v;
        }
    }
    return result;
}

}  // namespace WorldDetailPlacer
