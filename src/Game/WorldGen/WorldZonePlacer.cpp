/*
 * Turns catalog entries into placed zones, one after another. Each entry gets a fixed or a seeded
 * candidate, which is tested against its required region, the mountains and the zones placed
 * before it, and rings around it are searched when it fails. Catalog order therefore decides which
 * zone gets contested ground. Nothing is kept between calls, and the lookups work on the finished
 * list with distances that wrap around the torus.
 */
#include "Game/WorldGen/WorldZonePlacer.h"

#include <charconv>
#include <stdexcept>

#include "Engine/Core/Log.h"
#include "Game/WorldGen/FixedWorldBalance.h"
#include "Game/WorldGen/MountainField.h"
#include "Game/WorldGen/WorldConfig.h"

namespace WorldZonePlacer {

namespace {

// The number after the lair prefix, read as a whole int with optional white space and sign.
std::optional<int> LairNumber(std::string_view id) {
    if (!id.starts_with(WorldBossLairPrefix)) return std::nullopt;
    std::string_view rest = id.substr(WorldBossLairPrefix.size());
    while (!rest.empty() && std::isspace(static_cast<unsigned char>(rest.front()))) rest.remove_prefix(1);
    while (!rest.empty() && std::isspace(static_cast<unsigned char>(rest.back()))) rest.remove_suffix(1);
    // from_chars reads a minus sign but rejects a plus, so the plus is dropped here.
    if (!rest.empty() && rest.front() == '+') rest.remove_prefix(1);
    int value = 0;
    auto [end, error] = std::from_chars(rest.data(), rest.data() + rest.size(), value);
    // Requiring the parse to end at the end of the text rejects "3a", and the error code catches
    // numbers too large for an int.
    if (rest.empty() || error != std::errc{} || end != rest.data() + rest.size()) return std::nullopt;
    return value;
}

std::string VectorText(Vec2 v) { return fmt::format("({:.2f}, {:.2f})", v.x, v.y); }

float Size(const WorldConfig& config) { return static_cast<float>(config.WorldSize()); }

// The first point of the ring search that passes the test, or none.
template <class Test>
std::optional<Vec2> RingSearch(Vec2 from, const WorldConfig& config, Test&& test) {
    float size = Size(config);
    // Rings grow by one tile cell and stay below half the world; each tests 24 directions. With a
    // cell of 10 and a size of 1000 the radii run from 10 to 490. The starting point itself is not
    // tested, so callers do that first.
    for (float r = config.tileCellSize; r < size / 2; r += config.tileCellSize) {
        for (int d = 0; d < 360; d += 15) {
            Vec2 point = WorldCoordUtils::Wrap(from + WorldCoordUtils::Polar(r, static_cast<float>(d)), size);
            if (test(point)) return point;
        }
    }
    return std::nullopt;
}

}  // namespace

Vec2 WorldCenter(const WorldConfig& config) { return {Size(config) / 2, Size(config) / 2}; }

// The words 1 and 2 give the two coordinates separate hashes of the same seed.
Vec2 InitialCandidate(const WorldConfig& config, int seed) {
    float size = Size(config);
    return {WorldRandom::ToFloat01(WorldRandom::Hash(seed, 1, 0)) * size,
            WorldRandom::ToFloat01(WorldRandom::Hash(seed, 2, 0)) * size};
}

Vec2 WorldBossLairCandidate(const WorldConfig& config, int t) {
    // Numbers outside the tables use the nearest end: 1 takes radius 170 at 50 degrees, 0 takes
    // the same entry, and 12 takes the last one.
    int k = std::clamp(t - 1, 0, 9);
    return WorldCenter(config) + WorldCoordUtils::Polar(WorldBossLairRadius[k], WorldBossLairAngleDeg[k]);
}

std::optional<Vec2> TryFixedRegionCandidate(const WorldConfig& config, std::string_view id) {
    float w = Size(config);
    if (id == "FarOutpostA") {
        // This lies 48 units inside the outer wall's unsnapped outer edge: with a size of 1000 and
        // a fraction of 0.1, y is 900 - 48 = 852.
        if (config.fixedBalance) return Vec2{w / 2, (1 - config.outerWallLatitudeFraction) * w - 48};
        return Vec2{w - 1.3f * config.desertEdgeBandFraction * w, w / 2 + 0.15f * w};
    }
    if (id == "FarOutpostB") {
        if (config.fixedBalance) return Vec2{(1 - config.outerWallLongitudeFraction) * w - 48, w / 2};
        return Vec2{1.3f * config.desertEdgeBandFraction * w, w / 2 - 0.15f * w};
    }
    // x = 0 is the seam of the torus, half a world away from the centre.
    if (id == "Mine") return Vec2{0, w / 2};
    if (id == "Ufo") return Vec2{w / 2, config.snowBiomeLatitudeFraction * w / 2};
    if (auto t = LairNumber(id)) return WorldBossLairCandidate(config, *t);
    return std::nullopt;
}

// None means that the zone may stand in any region, which covers worlds without a fixed balance
// and lairs whose boss is not listed.
std::optional<DravikRegion> RequiredRegion(const WorldConfig& config, std::string_view id) {
    if (!config.fixedBalance) return std::nullopt;
    if (id == "FarOutpostA" || id == "FarOutpostB") return DravikRegion::Second;
    auto t = LairNumber(id);
    if (!t || !config.fixedBalance->bosses) return std::nullopt;
    // Lair 3 looks for "world_boss_03" and lair -3 for "world_boss_-03". Widening to 64 bits
    // before negating keeps the lowest int from overflowing.
    std::string bossId =
        *t < 0 ? fmt::format("world_boss_-{:02d}", -static_cast<int64_t>(*t)) : fmt::format("world_boss_{:02d}", *t);
    for (const auto& boss : *config.fixedBalance->bosses)
        if (boss.bossId == bossId) return boss.region;
    return std::nullopt;
}

bool HasMountainClearance(Vec2 point, float clearance, const MountainField& mountains) {
    if (mountains.BlocksMovement(point)) return false;
    for (float step = 8;; step += 8) {
        // The last ring is cut to the clearance itself, so the rim is sampled too: a clearance of
        // 20 tests radii 8, 16 and 20.
        float r = std::min(step, clearance);
        for (int d = 0; d < 360; d += 45)
            if (mountains.BlocksMovement(point + WorldCoordUtils::Polar(r, static_cast<float>(d)))) return false;
        if (r >= clearance) return true;
    }
}

bool IsClearForZone(Vec2 point, const ZoneDefinition& entry, const std::vector<PlacedZone>& placed,
                    const ZoneWallField& walls, const WorldConfig& config, const MountainField& mountains) {
    // The centre and eight points on the zone's rim must share the required region, so a centre
    // just inside a border is refused.
    if (auto region = RequiredRegion(config, entry.id.value_or(""))) {
        if (walls.RegionAt(point) != *region) return false;
        for (int d = 0; d < 360; d += 45)
            if (walls.RegionAt(point + WorldCoordUtils::Polar(entry.radius, static_cast<float>(d))) != *region)
                return false;
    }
    if (!HasMountainClearance(point, entry.radius, mountains)) return false;
    float size = Size(config);
    // The distance runs between centres, ignores both radii and uses the new entry's minimum, not
    // that of the zone already placed. A distance equal to the minimum passes.
    for (const auto& zone : placed)
        if (WorldCoordUtils::WrapDistance(point, zone.position, size) < entry.minDistanceFromOtherZones) return false;
    return true;
}

Vec2 FindClearZonePosition(Vec2 candidate, const ZoneDefinition& entry, const std::vector<PlacedZone>& placed,
                           const ZoneWallField& walls, const WorldConfig& config, const MountainField& mountains) {
    auto clear = [&](Vec2 p) { return IsClearForZone(p, entry, placed, walls, config, mountains); };
    if (clear(candidate)) return candidate;
    if (auto found = RingSearch(candidate, config, clear)) return *found;
    std::string id = entry.id.value_or("");
    // A fixed world fails here rather than start with a zone in the wrong region or on blocked
    // ground.
    if (config.fixedBalance) throw std::logic_error("No valid fixed region for " + id);
    Log::Error("WorldZonePlacer: could not find a clear position for zone {} near {} - placing there anyway.",
               ZoneTypeName(entry.zoneType), VectorText(candidate));
    return candidate;
}

std::vector<PlacedZone> PlaceZones(const WorldConfig& config, const ZoneCatalog* catalog,
                                   const MountainField& mountains) {
    std::vector<PlacedZone> result;
    if (!catalog || !catalog->zoneTypes) return result;
    ZoneWallField walls(config);
    const auto& entries = *catalog->zoneTypes;
    for (size_t i = 0; i < entries.size(); ++i) {
        if (!entries[i] || !entries[i]->placed) continue;
        const ZoneDefinition& entry = *entries[i];
        std::string id = entry.id.value_or("");
        if (id == "MainOutpost") {
            // The main outpost takes the centre without any test, and its natural biome is not
            // kept, whatever the entry says.
            result.push_back({id, entry.zoneType, WorldCenter(config), entry.radius, false});
            continue;
        }
        auto fixed = TryFixedRegionCandidate(config, id);
        Vec2 candidate =
            fixed
                ? *fixed
                : InitialCandidate(config, WorldRandom::Hash(config.worldSeed, static_cast<int>(i) + ZoneSeedSalt, 0));
        Vec2 position = FindClearZonePosition(candidate, entry, result, walls, config, mountains);
        result.push_back({id, entry.zoneType, position, entry.radius, entry.keepNaturalBiome});
    }
    return result;
}

// The pointer refers into the caller's vector and lasts only as long as that element stays in
// place.
const PlacedZone* Find(const std::vector<PlacedZone>* zones, std::string_view id) {
    if (!zones) return nullptr;
    for (const auto& zone : *zones)
        if (zone.id == id) return &zone;
    return nullptr;
}

bool IsInsideAnyZone(Vec2 position, const WorldConfig& config, const std::vector<PlacedZone>* zones) {
    if (!zones) return false;
    float size = Size(config);
    return std::ranges::any_of(*zones, [&](const PlacedZone& zone) {
        // A position exactly on the radius counts as outside.
        return WorldCoordUtils::WrapDistance(position, zone.position, size) < zone.radius;
    });
}

bool IsInsideAnyBiomeOverrideZone(Vec2 position, const WorldConfig& config, const std::vector<PlacedZone>* zones) {
    if (!zones) return false;
    float size = Size(config);
    return std::ranges::any_of(*zones, [&](const PlacedZone& zone) {
        return !zone.keepNaturalBiome && WorldCoordUtils::WrapDistance(position, zone.position, size) < zone.radius;
    });
}

Vec2 NearestClearPosition(Vec2 from, const WorldConfig& config, const MountainField& mountains) {
    // One tile cell of clearance is asked for; walls and zones play no part in this search.
    auto clear = [&](Vec2 p) { return HasMountainClearance(p, config.tileCellSize, mountains); };
    if (clear(from)) return from;
    if (auto found = RingSearch(from, config, clear)) return *found;
    Log::Error("WorldZonePlacer: could not find a clear (non-mountain) position near {} - using it anyway.",
               VectorText(from));
    return from;
}

}  // namespace WorldZonePlacer
