// Places every zone of the catalog once at start, from the world seed, the wall regions and the mountain field,
// and answers whether a position lies inside a zone.
// Rule: with a fixed balance a zone that finds no clear position stops the start; without one it is placed anyway.
#pragma once

#include <array>
#include <optional>
#include <vector>

#include "Game/WorldGen/ZoneCatalog.h"
#include "Game/WorldGen/ZoneWallField.h"

struct WorldConfig;
class MountainField;

namespace WorldZonePlacer {

inline constexpr int ZoneSeedSalt = 9000;
inline constexpr float FarOutpostEdgeOutsetFraction = 0.3f;
inline constexpr float FarOutpostEquatorOffsetFraction = 0.15f;
inline constexpr std::string_view WorldBossLairPrefix = "WorldBossLair";
inline constexpr std::array<float, 10> WorldBossLairRadius{170, 180, 230, 270, 305, 345, 380, 420, 455, 495};
inline constexpr std::array<float, 10> WorldBossLairAngleDeg{50, 140, 311, 241, 95, 349, 60, 151, 301, 120};

// Every placed entry of the catalog, in catalog order.
std::vector<PlacedZone> PlaceZones(const WorldConfig& config, const ZoneCatalog* catalog,
                                   const MountainField& mountains);
const PlacedZone* Find(const std::vector<PlacedZone>* zones, std::string_view id);
bool IsInsideAnyZone(Vec2 position, const WorldConfig& config, const std::vector<PlacedZone>* zones);
// The same test over the zones that clear their biome.
bool IsInsideAnyBiomeOverrideZone(Vec2 position, const WorldConfig& config, const std::vector<PlacedZone>* zones);
Vec2 WorldCenter(const WorldConfig& config);
// The nearest position off mountains, searched in rings; the position itself with an error when there is none.
Vec2 NearestClearPosition(Vec2 from, const WorldConfig& config, const MountainField& mountains);

// The steps of placement.
Vec2 InitialCandidate(const WorldConfig& config, int seed);
std::optional<Vec2> TryFixedRegionCandidate(const WorldConfig& config, std::string_view id);
std::optional<DravikRegion> RequiredRegion(const WorldConfig& config, std::string_view id);
Vec2 WorldBossLairCandidate(const WorldConfig& config, int t);
bool HasMountainClearance(Vec2 point, float clearance, const MountainField& mountains);
bool IsClearForZone(Vec2 point, const ZoneDefinition& entry, const std::vector<PlacedZone>& placed,
                    const ZoneWallField& walls, const WorldConfig& config, const MountainField& mountains);
Vec2 FindClearZonePosition(Vec2 candidate, const ZoneDefinition& entry, const std::vector<PlacedZone>& placed,
                           const ZoneWallField& walls, const WorldConfig& config, const MountainField& mountains);

}  // namespace WorldZonePlacer
