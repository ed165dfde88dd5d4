// The two wall rings that split the torus into four regions, their noisy fringes, the eighteen passages that cut
// them, and the region of any position.
// Rule: every query takes a logical position and works in local coordinates, the wrapped offset from the centre.
#pragma once

#include <array>
#include <optional>
#include <string_view>
#include <vector>

#include "Engine/Core/Math.h"
#include "Game/WorldGen/PeriodicValueNoise2D.h"

struct WorldConfig;

enum class WallRing { Inner = 0, Outer };
enum class WallFace { North = 0, South, East, West };
enum class WallPassageSlotKind { EvenSpread = 0, DesertWedge };
// The regions cut by the rings, in the order in which play reaches them; compared with less-than.
enum class DravikRegion { First = 0, Second, Ice, Sand };

std::string_view DravikRegionName(DravikRegion region);
std::optional<DravikRegion> ParseDravikRegion(std::string_view name);

struct WallPassageDefinition {
    int id = 0;
    WallRing ring = WallRing::Inner;
    WallFace face = WallFace::North;
    WallPassageSlotKind slotKind = WallPassageSlotKind::EvenSpread;
    int evenSpreadIndex = 0;
};

// The fixed table of passages. A passage id is kept in saves and quests and never changes.
namespace WallPassageCatalog {
extern const std::array<WallPassageDefinition, 18> All;
// The evenly spread passages of a ring's face.
int CountEvenSpread(WallRing ring, WallFace face);
}  // namespace WallPassageCatalog

struct WallPassageInfo {
    int id = 0;
    WallRing ring = WallRing::Inner;
    WallFace face = WallFace::North;
    Vec2 worldPosition{0, 0};
    int requiredDrillTier = 0;
    float maxHealth = 0;
};

class ZoneWallField {
public:
    explicit ZoneWallField(const WorldConfig& config);

    const std::vector<WallPassageInfo>& Passages() const { return passages; }
    // On either ring's wall, passage gaps excluded.
    bool IsWall(Vec2 position) const;
    // On either ring's band or fringe, gaps included.
    bool IsWallIgnoringGaps(Vec2 position) const;
    // In front of any passage, within the plain approach clearance.
    bool IsPassageClear(Vec2 position) const;
    // In front of any passage, within the mountain-free corridor.
    bool IsPassageMountainClear(Vec2 position) const;
    // In front of a passage of the outer north or south strip.
    bool IsSnowPassageClear(Vec2 position) const;
    // On the outer north or south strip or its fringe, at any x and regardless of gaps.
    bool IsSnowWallBand(Vec2 position) const;
    DravikRegion RegionAt(Vec2 position) const;

    // The signed distance to a rounded rectangle centred on the origin; negative inside.
    static float SdRoundedBox(Vec2 p, float hx, float hz, float r);

    Vec2 worldCenter{0, 0};
    float worldSize = 0;
    float cellSize = 0;
    float innerHalfExtent = 0;
    float innerCornerRadius = 0;
    Vec2 outerHalfExtent{0, 0};
    float thickness = 0;
    float cornerBandThickness = 0;
    float passageHalfWidth = 0;
    float approachClearance = 0;
    float mountainApproachClearance = 0;
    PeriodicValueNoise2D wallNoise;
    float wallNoiseAmplitude = 0;
    std::vector<float> innerOffsetsX, innerOffsetsZ;
    std::vector<float> outerOffsetsXNorth, outerOffsetsXSouth;
    std::vector<float> outerOffsetsZ;

private:
    Vec2 Local(Vec2 position) const;
    bool IsOnInnerBand(Vec2 p) const;
    bool IsOnOuterBand(Vec2 p) const;
    bool InStripFringe(Vec2 p, float c, float h) const;
    bool InFringe(Vec2 p, float e) const;
    bool IsInPassageGap(Vec2 p, float hx, float hz, const std::vector<float>& xN, const std::vector<float>& xS,
                        const std::vector<float>& zs) const;
    bool IsInPassageClearance(Vec2 p, float hx, float hz, const std::vector<float>& xN, const std::vector<float>& xS,
                              const std::vector<float>& zs, float clearance) const;
    bool InnerClearance(Vec2 p, float clearance) const;
    bool OuterClearance(Vec2 p, float clearance) const;

    std::vector<WallPassageInfo> passages;
};
