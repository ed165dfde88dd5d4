/*
 * Describes two walls around the world's centre, an inner rounded square and outer strips, with
 * passages cut through them. The constructor snaps the measurements to tiles, spreads the passage
 * offsets along the faces and builds the passage list; the queries then only read these fields.
 * Each public query first converts its position to a wrapped offset from the centre, then combines
 * band tests, noise fringes and passage tests. Regions use the plain wall outlines, without noise
 * or passages.
 */
#include "Game/WorldGen/ZoneWallField.h"

#include <algorithm>
#include <cmath>

#include "Game/WorldGen/FixedWorldBalance.h"
#include "Game/WorldGen/WorldConfig.h"

namespace {

// The enum value is the index in both directions of the conversion, so the order here must match
// the enum.
constexpr std::array<std::string_view, 4> regionNames{"First", "Second", "Ice", "Sand"};

// The edges of the width count as near.
bool NearAny(float value, const std::vector<float>& offsets, float halfWidth) {
    return std::ranges::any_of(offsets, [&](float o) { return std::abs(value - o) <= halfWidth; });
}

bool Between(float v, float lo, float hi) { return lo <= v && v <= hi; }

}  // namespace

std::string_view DravikRegionName(DravikRegion region) {
    int value = static_cast<int>(region);
    return value >= 0 && value < 4 ? regionNames[value] : std::string_view{};
}

// The match is exact, case included; an unknown name gives none.
std::optional<DravikRegion> ParseDravikRegion(std::string_view name) {
    for (int i = 0; i < 4; ++i)
        if (regionNames[i] == name) return static_cast<DravikRegion>(i);
    return std::nullopt;
}

namespace WallPassageCatalog {

using enum WallRing;
using enum WallFace;
using enum WallPassageSlotKind;

// A row holds the id, ring, face, slot kind and index into the evenly spread offsets; a wedge row
// does not use its index. The passages are built in this order.
const std::array<WallPassageDefinition, 18> All{{
    {0, Inner, North, EvenSpread, 0},
    {1, Inner, South, EvenSpread, 0},
    {2, Inner, East, EvenSpread, 0},
    {3, Inner, West, EvenSpread, 0},
    {4, Outer, North, EvenSpread, 0},
    {5, Outer, North, EvenSpread, 1},
    {6, Outer, North, EvenSpread, 2},
    {7, Outer, North, DesertWedge, 0},
    {8, Outer, South, EvenSpread, 0},
    {9, Outer, South, EvenSpread, 1},
    {10, Outer, South, EvenSpread, 2},
    {11, Outer, South, DesertWedge, 0},
    {12, Outer, East, EvenSpread, 0},
    {13, Outer, West, EvenSpread, 0},
    {14, Outer, East, EvenSpread, 1},
    {15, Outer, West, EvenSpread, 1},
    {16, Outer, East, EvenSpread, 2},
    {17, Outer, West, EvenSpread, 2},
}};

int CountEvenSpread(WallRing ring, WallFace face) {
    return static_cast<int>(std::ranges::count_if(
        All, [&](const auto& row) { return row.ring == ring && row.face == face && row.slotKind == EvenSpread; }));
}

}  // namespace WallPassageCatalog

ZoneWallField::ZoneWallField(const WorldConfig& config) {
    float tile = config.tileCellSize;
    // Rounds to the nearest multiple of the tile; under the default rounding mode halves go to the
    // even multiple, so with a tile of 10 both 15 and 25 give 20.
    auto snap = [tile](float v) { return tile * std::nearbyint(v / tile); };
    float size = static_cast<float>(config.WorldSize());

    worldSize = size;
    worldCenter = {size / 2, size / 2};
    cellSize = tile;
    innerHalfExtent = snap(config.innerWallHalfExtent);
    // Clamped against the snapped extent, since a radius larger than the half extent would not fit
    // the box.
    innerCornerRadius = std::clamp(config.innerWallCornerRadius, 0.0f, innerHalfExtent);
    // A fraction is measured from the world's edge: 0.1 of a size of 1000 puts the wall's outer
    // edge 400 from the centre.
    outerHalfExtent = {snap((0.5f - config.outerWallLongitudeFraction) * size),
                       snap((0.5f - config.outerWallLatitudeFraction) * size)};
    // At least one cell, so that rounding a thin wall cannot make it vanish.
    thickness = std::max(cellSize, snap(config.wallThickness));
    cornerBandThickness = cellSize + thickness;
    passageHalfWidth = config.wallPassageHalfWidth;
    approachClearance = cellSize;
    mountainApproachClearance = std::max(cellSize, config.wallPassageMountainClearance);
    wallNoiseAmplitude = std::max(0.0f, config.wallNoiseAmplitude);
    // The last value is the world's size in noise cells, rounded to a whole number of at least 1:
    // 1000 over cells of 30 gives 33. The inner maximum also prevents a division by zero.
    wallNoise = {WorldRandom::Hash(config.worldSeed, 60, 0), config.wallNoiseCellSize,
                 std::max(1, static_cast<int>(std::nearbyint(size / std::max(1.0f, config.wallNoiseCellSize))))};

    auto faceOffsets = [&](int count, float halfExtent, float margin) {
        // A single passage sits in the middle; this also avoids dividing by count - 1 = 0 below.
        if (count == 1) return std::vector<float>{0};
        // The outermost passages stay clear of the corners. With an extent of 400, a half width of
        // 20, a thickness of 20 and a margin of 60, h is 300 and three passages lie at -300, 0 and
        // 300. On a face that is too short h is 0 and they all coincide in the middle.
        float h = std::max(0.0f, halfExtent - passageHalfWidth - thickness - margin);
        std::vector<float> offsets;
        offsets.reserve(static_cast<size_t>(count));
        for (int i = 0; i < count; ++i)
            offsets.push_back(snap(-h + 2 * h * static_cast<float>(i) / static_cast<float>(count - 1)));
        return offsets;
    };
    using enum WallRing;
    using enum WallFace;
    int n = std::max(1, WallPassageCatalog::CountEvenSpread(Inner, North));
    innerOffsetsX = innerOffsetsZ = faceOffsets(n, innerHalfExtent, 0);
    // The north face's count serves all outer faces, so the table must give each of them the same
    // number of evenly spread rows; an index beyond the count would be clamped to the last offset.
    int m = std::max(1, WallPassageCatalog::CountEvenSpread(Outer, North));
    auto base = faceOffsets(m, outerHalfExtent.x, config.outerPassageCornerMargin);
    // Midway between the outer wall's x extent and the world's edge: 400 and 500 give 450 before
    // snapping. The south face uses the mirrored value.
    float wedge = snap((outerHalfExtent.x + size / 2) / 2);
    outerOffsetsXNorth = base;
    outerOffsetsXNorth.push_back(wedge);
    outerOffsetsXSouth = base;
    outerOffsetsXSouth.push_back(-wedge);
    outerOffsetsZ = faceOffsets(m, outerHalfExtent.y, config.outerPassageCornerMargin);

    for (const auto& row : WallPassageCatalog::All) {
        bool northSouth = row.face == North || row.face == South;
        WallPassageInfo info{row.id, row.ring, row.face};
        if (row.ring == Inner) {
            info.requiredDrillTier = config.innerWallPassageRequiredDrillTier;
            info.maxHealth = config.innerWallPassageHealth;
        } else {
            info.requiredDrillTier =
                northSouth ? config.outerSnowPassageRequiredDrillTier : config.outerDesertPassageRequiredDrillTier;
            info.maxHealth = config.outerWallPassageHealth;
        }
        // The first gate leading to the passage's destination replaces both the tier and the
        // health; without a match the config values stay.
        if (config.fixedBalance && config.fixedBalance->gates) {
            DravikRegion destination = row.ring == Inner ? DravikRegion::Second
                                       : northSouth      ? DravikRegion::Ice
                                                         : DravikRegion::Sand;
            for (const auto& gate : *config.fixedBalance->gates) {
                if (gate.destination == destination) {
                    info.requiredDrillTier = gate.requiredDrillTier;
                    info.maxHealth = gate.hp;
                    break;
                }
            }
        }

        float offset;
        if (row.slotKind == WallPassageSlotKind::DesertWedge) {
            offset = row.face == South ? -wedge : wedge;
        } else {
            // North and south share the same evenly spread offsets, so the northern list serves
            // both here.
            const std::vector<float>& list = northSouth ? (row.ring == Inner ? innerOffsetsX : outerOffsetsXNorth)
                                                        : (row.ring == Inner ? innerOffsetsZ : outerOffsetsZ);
            int last = static_cast<int>(list.size()) - 1;
            if (row.ring == Outer && northSouth) last -= 1;  // never the appended wedge entry
            offset = list[std::clamp(row.evenSpreadIndex, 0, std::max(0, last))];
        }
        float across = row.ring == Inner ? innerHalfExtent : (northSouth ? outerHalfExtent.y : outerHalfExtent.x);
        // The passage's position is the middle of the wall's thickness: an extent of 400 and a
        // thickness of 20 give 390.
        float d = across - thickness / 2;
        Vec2 local = row.face == North   ? Vec2{offset, d}
                     : row.face == South ? Vec2{offset, -d}
                     : row.face == East  ? Vec2{d, offset}
                                         : Vec2{-d, offset};
        info.worldPosition = WorldCoordUtils::Wrap(worldCenter + local, size);
        passages.push_back(info);
    }
}

// Signed distance to the box's rounded outline, negative inside. With half extents of 100 and a
// radius of 20, the point (110, 0) gives 30 - 20 = 10, and the corner (100, 100) gives about 8.3,
// so the rounding leaves it outside.
float ZoneWallField::SdRoundedBox(Vec2 p, float hx, float hz, float r) {
    float qx = std::abs(p.x) - hx + r, qz = std::abs(p.y) - hz + r;
    float outside = std::sqrt(std::max(qx, 0.0f) * std::max(qx, 0.0f) + std::max(qz, 0.0f) * std::max(qz, 0.0f));
    return std::min(std::max(qx, qz), 0.0f) + outside - r;
}

// The shorter way around the torus is taken, so the wall tests can work with plain offsets from
// the centre.
Vec2 ZoneWallField::Local(Vec2 position) const { return WorldCoordUtils::WrapDelta(position, worldCenter, worldSize); }

// e is the distance to a wall edge, and the noise decides how far the wall reaches beyond that
// edge. With an amplitude of 4, a sample of 0 gives a reach of 2, so a distance of 1.5 is wall and
// 3 is not. Distances above the amplitude skip the sampling.
bool ZoneWallField::InFringe(Vec2 p, float e) const {
    float a = wallNoiseAmplitude;
    if (a <= 0 || e > a) return false;
    return e <= a * (0.5f * wallNoise.Sample(worldCenter + p) + 0.5f);
}

bool ZoneWallField::IsOnInnerBand(Vec2 p) const {
    float h = innerHalfExtent, r = innerCornerRadius;
    float outer = SdRoundedBox(p, h, h, r);
    float inner = SdRoundedBox(p, h - thickness, h - thickness, std::max(0.0f, r - thickness));
    if (outer <= 0) {
        // Inside the outer outline but not inside the inner one means within the wall's thickness.
        if (inner >= 0) return true;
        // cx and cz are measured from the centre of the corner's arc; both are positive only in
        // the corner, where the band reaches one cell further inward than on the straight faces.
        float cx = std::abs(p.x) + r - h, cz = std::abs(p.y) + r - h;
        if (r > 0 && cx > 0 && cz > 0) {
            float d = std::sqrt(cx * cx + cz * cz);
            if (r - cornerBandThickness < d && d <= r) return true;
        }
    }
    // The nearer of the two edges counts, so noise can roughen both sides of the wall. It only
    // adds wall, never removes it.
    return InFringe(p, std::min(std::abs(outer), std::abs(inner)));
}

// The strip's edges lie at h and h - thickness along the coordinate c.
bool ZoneWallField::InStripFringe(Vec2 p, float c, float h) const {
    return InFringe(p, std::min(std::abs(c - h), std::abs(c - (h - thickness))));
}

bool ZoneWallField::IsOnOuterBand(Vec2 p) const {
    float az = std::abs(p.y), ax = std::abs(p.x);
    if (Between(az, outerHalfExtent.y - thickness, outerHalfExtent.y) || InStripFringe(p, az, outerHalfExtent.y))
        return true;
    // The north and south strips run across the whole world, but the east and west ones end at
    // them; without this exit they would continue into the ice region.
    if (az > outerHalfExtent.y) return false;
    return Between(ax, outerHalfExtent.x - thickness, outerHalfExtent.x) || InStripFringe(p, ax, outerHalfExtent.x);
}

bool ZoneWallField::IsInPassageGap(Vec2 p, float hx, float hz, const std::vector<float>& xN,
                                   const std::vector<float>& xS, const std::vector<float>& zs) const {
    return IsInPassageClearance(p, hx, hz, xN, xS, zs, 0);
}

bool ZoneWallField::IsInPassageClearance(Vec2 p, float hx, float hz, const std::vector<float>& xN,
                                         const std::vector<float>& xS, const std::vector<float>& zs, float c) const {
    float w = passageHalfWidth, t = thickness;
    // c lengthens the opening on both sides of the wall but does not widen it: with hz 400, a
    // thickness of 20 and c 10, y may lie from 370 to 410.
    if (Between(p.y, hz - t - c, hz + c)) {
        if (NearAny(p.x, xN, w)) return true;
    } else if (Between(p.y, -(hz + c), -(hz - t - c))) {
        if (NearAny(p.x, xS, w)) return true;
    }
    // Reached also after a miss on the north or south face, because near a corner a point can lie
    // in the depth range of two faces.
    if (Between(p.x, hx - t - c, hx + c) || Between(p.x, -(hx + c), -(hx - t - c))) return NearAny(p.y, zs, w);
    return false;
}

bool ZoneWallField::InnerClearance(Vec2 p, float c) const {
    // The inner ring is square and has no wedge, so one x list serves north and south.
    return IsInPassageClearance(p, innerHalfExtent, innerHalfExtent, innerOffsetsX, innerOffsetsX, innerOffsetsZ, c);
}

bool ZoneWallField::OuterClearance(Vec2 p, float c) const {
    return IsInPassageClearance(p, outerHalfExtent.x, outerHalfExtent.y, outerOffsetsXNorth, outerOffsetsXSouth,
                                outerOffsetsZ, c);
}

bool ZoneWallField::IsWall(Vec2 position) const {
    Vec2 p = Local(position);
    // Each ring is tested only against its own passages, so a passage of one ring cannot open the
    // other.
    if (IsOnInnerBand(p) &&
        !IsInPassageGap(p, innerHalfExtent, innerHalfExtent, innerOffsetsX, innerOffsetsX, innerOffsetsZ))
        return true;
    return IsOnOuterBand(p) && !IsInPassageGap(p, outerHalfExtent.x, outerHalfExtent.y, outerOffsetsXNorth,
                                               outerOffsetsXSouth, outerOffsetsZ);
}

bool ZoneWallField::IsWallIgnoringGaps(Vec2 position) const {
    Vec2 p = Local(position);
    return IsOnInnerBand(p) || IsOnOuterBand(p);
}

bool ZoneWallField::IsPassageClear(Vec2 position) const {
    Vec2 p = Local(position);
    return InnerClearance(p, approachClearance) || OuterClearance(p, approachClearance);
}

bool ZoneWallField::IsPassageMountainClear(Vec2 position) const {
    Vec2 p = Local(position);
    // This clearance is never smaller than the approach clearance of one cell, so the area
    // contains the one that IsPassageClear accepts.
    return InnerClearance(p, mountainApproachClearance) || OuterClearance(p, mountainApproachClearance);
}

bool ZoneWallField::IsSnowPassageClear(Vec2 position) const {
    Vec2 p = Local(position);
    float hz = outerHalfExtent.y, t = thickness, c = approachClearance, w = passageHalfWidth;
    // Only the outer north and south faces count here, their wedge passages included.
    if (Between(p.y, hz - t - c, hz + c) && NearAny(p.x, outerOffsetsXNorth, w)) return true;
    return Between(p.y, -(hz + c), -(hz - t - c)) && NearAny(p.x, outerOffsetsXSouth, w);
}

bool ZoneWallField::IsSnowWallBand(Vec2 position) const {
    Vec2 p = Local(position);
    float az = std::abs(p.y);
    // Passages are not cut out, so a point in one still belongs to the band.
    return Between(az, outerHalfExtent.y - thickness, outerHalfExtent.y) || InStripFringe(p, az, outerHalfExtent.y);
}

DravikRegion ZoneWallField::RegionAt(Vec2 position) const {
    Vec2 p = Local(position);
    // The outline is the wall's outer edge, so the inner wall itself belongs to First, apart from
    // points exactly on that edge.
    if (SdRoundedBox(p, innerHalfExtent, innerHalfExtent, innerCornerRadius) < 0) return DravikRegion::First;
    // Ice is tested before Sand and so wins the corners: with both extents at 400, the offset
    // (450, 450) is Ice. The outer wall's thickness lies inside the extents and counts as Second
    // up to its outer edge.
    if (std::abs(p.y) >= outerHalfExtent.y) return DravikRegion::Ice;
    if (std::abs(p.x) >= outerHalfExtent.x) return DravikRegion::Sand;
    return DravikRegion::Second;
}
