/*
 * Scatters prefab instances along a spline or over the area it encloses, and returns them as entry
 * index, position, rotation and scale. TryGenerate sanitises the settings, seeds the shared
 * generator if asked, and runs either the edge walk or the surface grid. Both walks choose spots
 * and hand each one to TryPlaceAt, which can reject it; a rejected spot is skipped and does not
 * count towards the cap. Random draws come from one shared sequence, so adding, removing or
 * reordering a draw changes the later placements for the same seed.
 */
#include "SplineTools/SplinePlacer.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "Engine/Core/Log.h"
#include "Engine/Core/Random.h"
#include "Engine/Scene/Layers.h"
#include "SplineTools/SimplexNoise.h"

namespace {

void Order(float& low, float& high) {
    if (low > high) std::swap(low, high);
}

}  // namespace

void SplinePlacerPrefabEntry::Sanitize() {
    weight = std::clamp(weight, 0.0f, 1.0f);
    scaleMin = std::clamp(scaleMin, 0.1f, 10.0f);
    scaleMax = std::clamp(scaleMax, 0.1f, 10.0f);
    // Ordering after the clamp keeps both ends in range: 20 and 0.5 become 10 and 0.5, then swap
    // to 0.5 and 10.
    Order(scaleMin, scaleMax);
}

void SplinePlacerEdgeSettings::Sanitize() {
    // The floor keeps each drawn step above the 1e-4 limit at which PlaceEdge stops walking.
    spacingMin = std::max(spacingMin, 0.01f);
    spacingMax = std::max(spacingMax, 0.01f);
    Order(spacingMin, spacingMax);
    jitterRange = std::max(jitterRange, 0.0f);
}

void SplinePlacerSurfaceSettings::Sanitize() {
    cellSpacing = std::max(cellSpacing, 0.01f);
    jitterRange = std::max(jitterRange, 0.0f);
}

void SplinePlacerNoiseSettings::Sanitize() {
    size = std::max(size, 0.01f);
    remap = std::max(remap, 0.01f);
    scaleMod = std::max(scaleMod, 0.0f);
    scaleThreshold = std::clamp(scaleThreshold, 0.0f, 1.0f);
}

void SplinePlacerGlobalSettings::Sanitize() {
    noise.Sanitize();
    scaleMultiplier = std::max(scaleMultiplier, 0.01f);
    Order(rotationYMin, rotationYMax);
    rotationYStep = std::max(rotationYStep, 0.01f);
    normalAlign = std::clamp(normalAlign, 0.0f, 1.0f);
    // An empty mask falls back to the Terrain layer, the same default that
    // UsesOnlyTerrainGroundLayers applies to settings not yet sanitised.
    if (groundLayers == 0) groundLayers = Layers::Mask(Layers::NameToLayer("Terrain"));
    raycastOriginYOffset = std::max(raycastOriginYOffset, 0.01f);
    raycastMaxDistance = std::max(raycastMaxDistance, 1.0f);
    maxInstances = std::clamp(maxInstances, 1, 100000);
}

bool SplinePlacerGlobalSettings::UsesOnlyTerrainGroundLayers() const {
    if (!enableGroundRaycast) return false;
    uint32_t terrain = Layers::Mask(Layers::NameToLayer("Terrain"));
    uint32_t mask = groundLayers != 0 ? groundLayers : terrain;
    // Any layer besides Terrain in the mask makes this false, and so does a Terrain mask of zero.
    return terrain != 0 && (mask & ~terrain) == 0 && (mask & terrain) != 0;
}

void SplinePlacerSettings::Sanitize() {
    edge.Sanitize();
    surface.Sanitize();
    global.Sanitize();
    for (auto& entry : entries) entry.Sanitize();
}

bool SplinePlacerSettings::HasValidPrefabs() const {
    return std::any_of(entries.begin(), entries.end(), [](const auto& entry) { return entry.IsValid(); });
}

namespace SplinePlacerPlacement {

namespace {

// minSquared is compared with the squared length, so 1e-8 rejects vectors shorter than 1e-4 and
// avoids dividing by almost nothing.
Vec3 NormalisedOr(Vec3 v, Vec3 fallback, float minSquared) {
    float squared = glm::dot(v, v);
    return squared < minSquared ? fallback : v / std::sqrt(squared);
}

// Spherical interpolation of two directions, their lengths blended linearly.
Vec3 Slerp(Vec3 a, Vec3 b, float t) {
    float lengthA = glm::length(a), lengthB = glm::length(b);
    // A vector of almost no length has no usable direction to turn, so the two are blended
    // linearly.
    if (lengthA < 1e-12f || lengthB < 1e-12f) return glm::mix(a, b, t);
    Vec3 unitA = a / lengthA, unitB = b / lengthB;
    // Rounding can push the dot product of unit vectors slightly past 1, where acos would return
    // NaN.
    float cosine = std::clamp(glm::dot(unitA, unitB), -1.0f, 1.0f);
    float angle = std::acos(cosine);
    float length = lengthA + (lengthB - lengthA) * t;
    // For nearly parallel directions the cross product is too short to give a reliable axis, and a
    // linear blend is as good.
    if (angle < 1e-5f) return glm::normalize(glm::mix(unitA, unitB, t)) * length;
    Vec3 axis = glm::cross(unitA, unitB);
    if (glm::dot(axis, axis) < 1e-12f) {  // opposite: turn about any axis at right angles to a
        axis = glm::cross(unitA, Math::Right);
        // Right gives no axis when a itself lies along it; Forward is then at right angles to a.
        if (glm::dot(axis, axis) < 1e-12f) axis = glm::cross(unitA, Math::Forward);
    }
    return glm::angleAxis(angle * t, glm::normalize(axis)) * unitA * length;
}

// The normal need not be unit length, because the dot product is divided by its squared length. A
// zero normal defines no plane and leaves v unchanged.
Vec3 ProjectOnPlane(Vec3 v, Vec3 normal) {
    float squared = glm::dot(normal, normal);
    if (squared < std::numeric_limits<float>::min()) return v;
    return v - normal * (glm::dot(v, normal) / squared);
}

// Draws points in the square until one falls inside the circle, so the number of random draws
// varies from call to call.
Vec2 InsideUnitCircle(Random& random) {
    while (true) {
        Vec2 point{random.Range(-1.0f, 1.0f), random.Range(-1.0f, 1.0f)};
        if (glm::dot(point, point) <= 1) return point;
    }
}

float DrawRotationY(const SplinePlacerGlobalSettings& global, Random& random) {
    if (global.stepRotationEnabled && global.rotationYStep > 1e-8f) {
        float step = global.rotationYStep;
        // Finds the whole step counts k for which start + k * step stays within the range. Start
        // 0, step 90 and range -100 to 200 give k from -1 to 2, so the yaw is -90, 0, 90 or 180.
        double kMax = std::floor((global.rotationYMax - global.rotationYStart) / step);
        double kMin = std::ceil((global.rotationYMin - global.rotationYStart) / step);
        // No step lands in the range, so the start angle is returned without a random draw.
        if (kMax < kMin) return global.rotationYStart;
        // The step counts are range-checked before they become integers.
        constexpr double limit = 1 << 30;
        kMin = std::clamp(kMin, -limit, limit);
        kMax = std::clamp(kMax, -limit, limit);
        // The integer range excludes its upper end, hence the + 1; the limit of 2^30 leaves room
        // for it in an int.
        int k = random.Range(static_cast<int>(kMin), static_cast<int>(kMax) + 1);
        return global.rotationYStart + step * static_cast<float>(k);
    }
    return random.Range(global.rotationYMin, global.rotationYMax);
}

// One generation: the settings, the ground and the shared generator.
struct Placer {
    // The members are references, so a Placer must not outlive the TryGenerate call that creates
    // it.
    const WorldSpline& spline;
    const SplinePlacerSettings& settings;
    const GroundRaycast& ground;
    std::vector<SplinePlacerPlacementResult>& results;
    Random& random = Random::Shared();

    // Picks a direction first and then a distance evenly between 0 and range, so offsets gather
    // towards the centre rather than spreading evenly over the disc. A range of zero uses no
    // random draws.
    Vec2 RandomJitterXZ(float range) {
        if (range <= 1e-8f) return {};
        Vec2 direction = InsideUnitCircle(random);
        float squared = glm::dot(direction, direction);
        direction = squared < 1e-8f ? Vec2{1, 0} : direction / std::sqrt(squared);
        return direction * random.Range(0.0f, range);
    }

    std::optional<GroundHit> TryRaycastGround(float x, float z, float referenceY) const {
        const auto& global = settings.global;
        // With raycasting off, each spot succeeds at the spline's own height with an upright
        // normal, and no ground callback is needed.
        if (!global.enableGroundRaycast) return GroundHit{{x, referenceY, z}, Math::Up};
        if (!ground) return std::nullopt;
        auto hit =
            ground({x, referenceY + global.raycastOriginYOffset, z}, global.raycastMaxDistance, global.groundLayers);
        if (!hit) return std::nullopt;
        float squared = glm::dot(hit->normal, hit->normal);
        // Later steps get a unit normal whatever the callback returned; a normal of almost no
        // length becomes up.
        hit->normal = squared <= 1e-8f ? Math::Up : hit->normal / std::sqrt(squared);
        return hit;
    }

    // Picks an entry evenly and accepts it with a chance equal to its weight, so weights 1 and 0.5
    // are chosen about two to one. Invalid entries use up an attempt. Weights are not shares of a
    // total: a single entry of weight 0.2 is still placed at each spot that reaches this step.
    std::optional<int> TryPickEntry() {
        const auto& entries = settings.entries;
        if (entries.empty()) return std::nullopt;
        for (int attempt = 0; attempt < 64; ++attempt) {
            int index = random.Range(0, static_cast<int>(entries.size()));
            if (!entries[index].IsValid()) continue;
            if (random.Value() < entries[index].weight) return index;
        }
        // Very low weights can fail all 64 attempts; the first valid entry then stands in, so the
        // spot is not lost.
        for (size_t i = 0; i < entries.size(); ++i)
            if (entries[i].IsValid()) return static_cast<int>(i);
        return std::nullopt;
    }

    Quat BuildRotation(bool followDirection, bool followDirection3D, Vec3 tangent, Vec3 splineUp, Vec3 groundNormal,
                       Vec3 rotationOffset) {
        const auto& global = settings.global;
        // normalAlign 0 keeps the instance upright, 1 takes the ground normal, and values between
        // tilt it part of the way.
        Vec3 alignUp = NormalisedOr(Slerp(Math::Up, groundNormal, global.normalAlign), Math::Up, 1e-8f);
        Quat base;
        if (followDirection && followDirection3D) {
            Vec3 forward = glm::dot(tangent, tangent) <= 1e-8f ? Math::Forward : glm::normalize(tangent);
            Vec3 up = glm::dot(splineUp, splineUp) <= 1e-8f ? alignUp : glm::normalize(splineUp);
            // The spline's own up is used as it is when normalAlign is 0; otherwise it leans
            // towards the ground-aligned up by the same fraction.
            if (global.normalAlign > 1e-8f) up = NormalisedOr(Slerp(up, alignUp, global.normalAlign), Math::Up, 1e-8f);
            base = Math::LookRotation(forward, up);
        } else if (followDirection) {
            // Removing the part of the tangent along alignUp makes the instance face along the
            // spline without pitching with its slope. A tangent parallel to alignUp leaves
            // nothing, so the world forward is tried next.
            Vec3 forward = ProjectOnPlane(tangent, alignUp);
            if (glm::dot(forward, forward) < 1e-8f) forward = ProjectOnPlane(Math::Forward, alignUp);
            if (glm::dot(forward, forward) < 1e-8f) forward = Math::Forward;
            base = Math::LookRotation(glm::normalize(forward), alignUp);
        } else {
            base = Math::FromToRotation(Math::Up, alignUp);
        }
        float yaw = DrawRotationY(global, random);
        // The order matters: the entry's offset acts first in the prefab's own space, then the yaw
        // turns about the local up, and the base tilts the result last. Yaw therefore spins around
        // the aligned up, not the world's.
        return base * Math::Euler(0, yaw, 0) * Math::Euler(rotationOffset);
    }

    float SampleRemappedNoise(float x, float z) const {
        const auto& noise = settings.global.noise;
        return WorldXZRemappedSimplexNoise::Sample(x, z, noise.size, noise.remap, noise.seed);
    }

    std::optional<Vec3> TryBuildScale(float x, float z, const SplinePlacerPrefabEntry& entry) {
        const auto& global = settings.global;
        // The scale is drawn before the noise test, so a spot rejected by noise uses as many draws
        // as one that passes.
        float s = random.Range(entry.scaleMin, entry.scaleMax) * global.scaleMultiplier;
        if (global.noise.enabled) {
            float n = SampleRemappedNoise(x, z);
            if (n < global.noise.scaleThreshold) return std::nullopt;
            // scaleMod blends between no effect at 0 and full multiplication by the noise at 1;
            // larger values act as 1. With n = 0.4 and scaleMod 0.5 the factor is 1 + (0.4 - 1) *
            // 0.5 = 0.7.
            if (global.noise.scaleMod > 1e-8f) s *= 1 + (n - 1) * std::clamp(global.noise.scaleMod, 0.0f, 1.0f);
        }
        return Vec3{s, s, s};
    }

    static Vec3 ApplyNormalOffset(Vec3 point, Vec3 normal, float offset) {
        if (std::abs(offset) <= 1e-8f) return point;
        float squared = glm::dot(normal, normal);
        Vec3 direction = squared <= 1e-8f ? Math::Up : normal / std::sqrt(squared);
        return point + direction * offset;
    }

    // The rest of one placement once its spot is chosen: ground, template, rotation, scale, offset.
    bool TryPlaceAt(float x, float z, float referenceY, bool followDirection, bool followDirection3D, Vec3 tangent,
                    Vec3 splineUp) {
        // Ground comes first, so a miss ends the attempt before any draws for entry, yaw or scale.
        auto hit = TryRaycastGround(x, z, referenceY);
        if (!hit) return false;
        auto entryIndex = TryPickEntry();
        if (!entryIndex) return false;
        const auto& entry = settings.entries[*entryIndex];
        Quat rotation =
            BuildRotation(followDirection, followDirection3D, tangent, splineUp, hit->normal, entry.rotationOffset);
        auto scale = TryBuildScale(x, z, entry);
        if (!scale) return false;
        Vec3 position = ApplyNormalOffset(hit->point, hit->normal, settings.global.normalOffset);
        // Appended only once each step has succeeded, so results never hold a partial placement.
        results.push_back({*entryIndex, position, rotation, *scale});
        return true;
    }

    // Replaces a tangent of almost no length with one taken 0.01 further along, or 0.01 back at
    // the very end. If that is degenerate too, the chord between the two points is used, always
    // from the lower parameter to the higher so that it faces along the spline.
    Vec3 ResolveEdgeTangent(float t, Vec3 tangent) const {
        if (glm::dot(tangent, tangent) > 1e-8f) return tangent;
        t = std::clamp(t, 0.0f, 1.0f);
        auto degenerate = [](Vec3 v) { return glm::dot(v, v) <= 1e-8f; };
        Vec3 resolved;
        if (t < 0.999999f) {
            float ahead = std::min(t + 0.01f, 1.0f);
            resolved = spline.Tangent(ahead);
            if (degenerate(resolved)) resolved = spline.Position(ahead) - spline.Position(t);
        } else {
            float behind = std::max(t - 0.01f, 0.0f);
            resolved = spline.Tangent(behind);
            if (degenerate(resolved)) resolved = spline.Position(t) - spline.Position(behind);
        }
        return degenerate(resolved) ? Math::Forward : resolved;
    }

    bool TryAddPlacementAtDistance(double distance) {
        float t = spline.DistanceToT(static_cast<float>(distance));
        Vec3 position = spline.Position(t);
        Vec3 tangent = ResolveEdgeTangent(t, spline.Tangent(t));
        Vec3 up = spline.Up(t);
        const auto& edge = settings.edge;
        // Jitter moves only X and Z. The height reference, tangent and up still come from the
        // point on the spline.
        Vec2 jitter = RandomJitterXZ(edge.jitterRange);
        return TryPlaceAt(position.x + jitter.x, position.z + jitter.y, position.y, edge.followDirection,
                          edge.followDirection3D, tangent, up);
    }

    // Returns whether the cap stopped the walk.
    bool PlaceEdge(int cap) {
        double length = spline.Length();
        // Written as a negated comparison so that a NaN length is refused as well as one that is
        // too short.
        if (!(length > 1e-4)) return false;
        // In double, and from the spline's start at the latest: a far negative offset would otherwise repeat the
        // start or stop advancing once a float step no longer changes the distance.
        double distance = std::max(static_cast<double>(settings.edge.spacingOffset), 0.0);
        // The small tolerance keeps the end point despite rounding: length 10 with a fixed spacing
        // of 2.5 tries 0, 2.5, 5, 7.5 and 10.
        while (distance <= length + 1e-4) {
            // Tested before placing as well, so a cap of 0 adds nothing.
            if (static_cast<int>(results.size()) >= cap) return true;
            if (TryAddPlacementAtDistance(distance) && static_cast<int>(results.size()) >= cap) return true;
            // The walk advances whether or not the spot was filled, so a rejected spot leaves a
            // gap.
            float step = random.Range(settings.edge.spacingMin, settings.edge.spacingMax);
            if (step <= 1e-4f) break;
            distance += step;
        }
        return false;
    }

    // The boundary in X/Z at the cell spacing (never fewer than MinBoundarySamples points); the 3D points go to the
    // gizmo, closed once more on an open spline.
    std::vector<Vec2> BuildBoundaryPolygon(float spacing, std::vector<Vec3>* gizmoBoundary) {
        float length = std::max(spline.Length(), 1e-4f);
        float step = std::max(spacing * 0.5f, length / MinBoundarySamples);
        int count = std::max(static_cast<int>(std::ceil(length / step)), MinBoundarySamples);
        // On a closed spline t = 1 repeats the start, so the samples stop one step short of it. On
        // an open one the last sample lands exactly on the end.
        float divisor = spline.Closed() ? static_cast<float>(count) : static_cast<float>(count - 1);
        std::vector<Vec2> polygon;
        polygon.reserve(count);
        for (int i = 0; i < count; ++i) {
            Vec3 point = spline.Position(static_cast<float>(i) / divisor);
            polygon.push_back({point.x, point.z});
            if (gizmoBoundary) gizmoBoundary->push_back(point);
        }
        if (gizmoBoundary && !spline.Closed() && !polygon.empty()) gizmoBoundary->push_back(gizmoBoundary->front());
        return polygon;
    }

    struct XzBounds {
        float minX, maxX, minZ, maxZ;
    };
    // The polygon must not be empty; PlaceSurface checks its size before calling. The y of each 2D
    // point holds world Z.
    static XzBounds ComputeBounds(const std::vector<Vec2>& polygon) {
        XzBounds b{polygon[0].x, polygon[0].x, polygon[0].y, polygon[0].y};
        for (const auto& point : polygon) {
            b.minX = std::min(b.minX, point.x);
            b.maxX = std::max(b.maxX, point.x);
            b.minZ = std::min(b.minZ, point.y);
            b.maxZ = std::max(b.maxZ, point.y);
        }
        return b;
    }

    // The height of the spline point nearest to (x, 0, z).
    float SampleReferenceY(float x, float z) const { return spline.NearestPoint({x, 0, z}, 4, 8).position.y; }

    // Returns false only when there is no usable boundary. Reaching the cap still returns true and
    // is reported through capped.
    bool PlaceSurface(int cap, std::vector<Vec3>* gizmoBoundary, bool& capped, std::string& errorMessage) {
        float spacing = settings.surface.cellSpacing;
        std::vector<Vec2> polygon = BuildBoundaryPolygon(spacing, gizmoBoundary);
        if (polygon.size() < 3) {
            errorMessage = "Could not build a surface boundary polygon (need at least 3 samples).";
            return false;
        }
        auto [minX, maxX, minZ, maxZ] = ComputeBounds(polygon);
        // Cell centres counted from the corner in double, so a far-away boundary cannot stall the walk.
        double startX = minX + spacing * 0.5, startZ = minZ + spacing * 0.5;
        for (int64_t ix = 0;; ++ix) {
            double cx = startX + static_cast<double>(ix) * spacing;
            if (!(cx <= maxX + 1e-4)) break;
            for (int64_t iz = 0;; ++iz) {
                double cz = startZ + static_cast<double>(iz) * spacing;
                if (!(cz <= maxZ + 1e-4)) break;
                auto x = static_cast<float>(cx), z = static_cast<float>(cz);
                // The cell centre is tested before jitter, so a jittered instance can end up
                // outside the boundary.
                if (!PointInPolygonXZ(polygon, x, z)) continue;
                if (static_cast<int>(results.size()) >= cap) {
                    capped = true;
                    return true;
                }
                Vec2 jitter = RandomJitterXZ(settings.surface.jitterRange);
                float jx = x + jitter.x, jz = z + jitter.y;
                // The height is read at the jittered position, so the reference matches the spot
                // that is used.
                float referenceY = SampleReferenceY(jx, jz);
                if (TryPlaceAt(jx, jz, referenceY, false, false, Math::Forward, Math::Up) &&
                    static_cast<int>(results.size()) >= cap) {
                    capped = true;
                    return true;
                }
            }
        }
        return true;
    }

    // Counts the edges crossed by a ray towards +X; an odd number means inside. Starting j at the
    // last point adds the edge from last to first, which closes the outline of an open spline with
    // a straight line.
    static bool PointInPolygonXZ(const std::vector<Vec2>& polygon, float x, float z) {
        bool inside = false;
        size_t count = polygon.size();
        for (size_t i = 0, j = count - 1; i < count; j = i++) {
            Vec2 pi = polygon[i], pj = polygon[j];
            // The strict comparison on both ends counts a vertex shared by two edges consistently.
            // It also skips edges of constant Z, so the division is not reached for them.
            if ((z < pj.y) != (z < pi.y) && x < pi.x + (z - pi.y) * (pj.x - pi.x) / (pj.y - pi.y + 1e-8f))
                inside = !inside;
        }
        return inside;
    }
};

}  // namespace

// Takes its draw from the shared generator, so calling it moves the sequence that later placements
// use.
float SampleRotationY(const SplinePlacerGlobalSettings& global) { return DrawRotationY(global, Random::Shared()); }

// The vertical shift that brings the bottom or top of the bounds to targetY: a target of 5 with a
// minimum of 4.2 gives 0.8. It is empty when the pivot is used, the bounds are absent or the shift
// is negligible.
std::optional<float> AlignYMove(const std::optional<MeshBounds>& worldBounds, float targetY,
                                SplinePlacerAlignY alignY) {
    if (alignY == SplinePlacerAlignY::Pivot || !worldBounds) return std::nullopt;
    float move = targetY - (alignY == SplinePlacerAlignY::Min ? worldBounds->Min().y : worldBounds->Max().y);
    if (std::abs(move) <= 1e-8f) return std::nullopt;
    return move;
}

bool TryGenerate(const WorldSpline& spline, SplinePlacerSettings* settings, const GroundRaycast& ground,
                 std::vector<SplinePlacerPlacementResult>& results, std::vector<Vec3>* gizmoBoundary,
                 std::string& errorMessage, int maxInstancesOverride, bool resetRandomSeed) {
    results.clear();
    if (gizmoBoundary) gizmoBoundary->clear();
    errorMessage.clear();
    if (!settings) {
        errorMessage = "Settings are missing.";
        return false;
    }
    // Changes the caller's settings in place; the placement code relies on the ordered ranges and
    // positive spacings this leaves.
    settings->Sanitize();
    if (!settings->HasValidPrefabs()) {
        errorMessage = "Add at least one prefab entry with weight > 0.";
        return false;
    }
    // Reseeding makes a run repeatable for the same input; without it the run continues the shared
    // sequence. Widening through int64_t gives negative seeds a fixed 64-bit value.
    if (resetRandomSeed)
        Random::Shared().Seed(static_cast<uint64_t>(static_cast<int64_t>(settings->global.randomSeed)));
    // A negative override means the cap in the settings; 0 is a real cap that allows no instances.
    int cap = maxInstancesOverride < 0 ? settings->global.maxInstances : maxInstancesOverride;

    Placer placer{spline, *settings, ground, results};
    bool capped = false;
    switch (settings->mode) {
        case SplinePlacerMode::Surface:
            if (!placer.PlaceSurface(cap, gizmoBoundary, capped, errorMessage)) {
                results.clear();
                return false;
            }
            break;
        case SplinePlacerMode::Edge: capped = placer.PlaceEdge(cap); break;
        default: errorMessage = fmt::format("Unsupported mode {}.", static_cast<int>(settings->mode)); return false;
    }
    // A capped run is still a success and keeps its placements. The warning also appears when the
    // last spot happens to fill the cap exactly.
    if (capped) Log::Warning("{}: reached max instance cap ({}).", "SplinePlacerPlacement", cap);
    return true;
}

}  // namespace SplinePlacerPlacement
