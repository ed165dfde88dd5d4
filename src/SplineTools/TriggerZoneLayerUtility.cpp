/*
 * Decides whether an occupant stands over a probe by casting one ray straight down at that
 * collider alone, and marks objects for the zone layer and for navigation-mesh builds.
 * EvaluateProbeSurfaceRaycast holds the full test, and two wrappers reduce its record to a point
 * or a yes/no; TryGetProbeContactPoint runs its own shorter version with the same ray and scan
 * window. The layer questions go through Layer(), which fills a cache shared by the whole
 * namespace.
 */
#include "SplineTools/TriggerZoneLayerUtility.h"

#include <algorithm>
#include <limits>

#include "Engine/Scene/Layers.h"

namespace TriggerZoneLayerUtility {

namespace {

// Differs from the -1 of an undefined layer, so a failed lookup is cached too and not repeated
// until InvalidateLayerCache.
constexpr int NotLookedUp = std::numeric_limits<int>::min();
int cachedLayer = NotLookedUp;

constexpr const char* MissingCollider = "Probe collider missing or disabled";
constexpr const char* NoHit = "No raycast hit on probe mesh";
constexpr const char* BelowFloor = "Surface below pivot scan floor";
constexpr const char* TooFar = "Hit too far horizontally from pivot";

// A collider without a ray function counts as a miss, since calling an empty std::function would
// throw.
std::optional<RayHit> CastProbeRay(const ZoneCollider& collider, Vec3 pivot, float startHeight, float floorOffset) {
    if (!collider.raycast) return std::nullopt;
    return collider.raycast(GetProbeRayOrigin(pivot, startHeight), -Math::Up,
                            GetProbeRayMaxDistance(startHeight, floorOffset));
}

}  // namespace

void InvalidateLayerCache() { cachedLayer = NotLookedUp; }

int Layer() {
    if (cachedLayer == NotLookedUp) cachedLayer = Layers::NameToLayer(LayerName);
    return cachedLayer;
}

bool IsLayerDefined() { return Layer() >= 0; }

// Without the defined check, an object whose layer is -1 would match an undefined layer.
bool IsTriggerZoneLayer(int layer) { return IsLayerDefined() && Layer() == layer; }

bool IsProbeCollider(const ZoneCollider* collider) {
    return collider && !collider->isTrigger && IsTriggerZoneLayer(collider->layer);
}

bool IsZoneCollider(const ZoneCollider* collider) {
    return collider && (collider->isTrigger || IsProbeCollider(collider));
}

bool SupportsClosestPoint(const ZoneCollider* collider) {
    if (!collider) return false;
    switch (collider->kind) {
        case ColliderKind::Box:
        case ColliderKind::Sphere:
        case ColliderKind::Capsule: return true;
        case ColliderKind::Mesh: return collider->convex;
        default: return false;
    }
}

Vec3 GetProbeRayOrigin(Vec3 occupantPivot, float raycastStartHeight) {
    return occupantPivot + Math::Up * raycastStartHeight;
}

float GetProbeRayMaxDistance(float raycastStartHeight, float maxSurfaceBelowFeet) {
    // With start 1.0 and offset 0.2 the ray is 0.8 long and ends 0.2 above the pivot, exactly at
    // the scan floor. The minimum of 0.05 keeps the length positive when the start is not above
    // the floor; such a ray can pass below the floor, where the scan window rejects the hit.
    return std::max(raycastStartHeight - maxSurfaceBelowFeet, 0.05f);
}

float GetProbeScanFloorY(Vec3 occupantPivot, float maxSurfaceBelowFeet) {
    return occupantPivot.y + maxSurfaceBelowFeet;
}

bool IsWithinProbeScanWindow(Vec3 occupantPivot, float surfaceY, float maxSurfaceBelowFeet,
                             std::optional<std::string>& rejectReason) {
    if (surfaceY >= GetProbeScanFloorY(occupantPivot, maxSurfaceBelowFeet)) {
        rejectReason.reset();
        return true;
    }
    rejectReason = BelowFloor;
    return false;
}

// Checks run in order and the first failure sets the reason. The origin and ray end are filled
// before any check, so even a missing collider yields a ray to draw. HasHit without Accepted means
// a surface was found but rejected.
ProbeRaycastDebugInfo EvaluateProbeSurfaceRaycast(const ZoneCollider* probeCollider, const MeshBounds&,
                                                  Vec3 occupantPivot, float raycastStartHeight,
                                                  float maxSurfaceBelowFeet, float maxHorizontalDistance) {
    ProbeRaycastDebugInfo info;
    info.OccupantPivot = occupantPivot;
    info.Origin = GetProbeRayOrigin(occupantPivot, raycastStartHeight);
    info.RayEnd = info.Origin - Math::Up * GetProbeRayMaxDistance(raycastStartHeight, maxSurfaceBelowFeet);
    if (!probeCollider || !probeCollider->enabled) {
        info.RejectReason = MissingCollider;
        return info;
    }
    auto hit = CastProbeRay(*probeCollider, occupantPivot, raycastStartHeight, maxSurfaceBelowFeet);
    if (!hit) {
        info.RejectReason = NoHit;
        return info;
    }
    info.HasHit = true;
    info.HitPoint = hit->point;
    // Also clears RejectReason on success, so an accepted result carries none.
    if (!IsWithinProbeScanWindow(occupantPivot, hit->point.y, maxSurfaceBelowFeet, info.RejectReason)) return info;
    float dx = hit->point.x - occupantPivot.x, dz = hit->point.z - occupantPivot.z;
    // Compares squares to avoid a root. With the limit 0.75, offsets of 0.5 and 0.5 give 0.5
    // against 0.5625 and pass; a distance equal to the limit passes too.
    if (dx * dx + dz * dz > maxHorizontalDistance * maxHorizontalDistance) {
        info.RejectReason = TooFar;
        return info;
    }
    info.Accepted = true;
    return info;
}

bool TryGetProbeSurfacePoint(const ZoneCollider* probeCollider, const MeshBounds& occupantBounds, Vec3 occupantPivot,
                             Vec3& surfacePoint, float raycastStartHeight, float maxSurfaceBelowFeet,
                             float maxHorizontalDistance) {
    auto info = EvaluateProbeSurfaceRaycast(probeCollider, occupantBounds, occupantPivot, raycastStartHeight,
                                            maxSurfaceBelowFeet, maxHorizontalDistance);
    // A rejected hit also gives zero here; its point is available only from the full record.
    surfacePoint = info.Accepted ? info.HitPoint : Vec3{};
    return info.Accepted;
}

bool IsOverProbeSurface(const ZoneCollider* probeCollider, const MeshBounds& occupantBounds, Vec3 occupantPivot,
                        float raycastStartHeight, float maxSurfaceBelowFeet, float maxHorizontalDistance) {
    return EvaluateProbeSurfaceRaycast(probeCollider, occupantBounds, occupantPivot, raycastStartHeight,
                                       maxSurfaceBelowFeet, maxHorizontalDistance)
        .Accepted;
}

bool TryGetProbeContactPoint(const ZoneCollider* probeCollider, const MeshBounds&, Vec3 occupantPivot,
                             Vec3& surfacePoint, float raycastStartHeight, float maxSurfaceBelowFeet) {
    surfacePoint = {};
    if (!probeCollider || !probeCollider->enabled) return false;
    auto hit = CastProbeRay(*probeCollider, occupantPivot, raycastStartHeight, maxSurfaceBelowFeet);
    std::optional<std::string> reason;
    if (!hit || !IsWithinProbeScanWindow(occupantPivot, hit->point.y, maxSurfaceBelowFeet, reason)) return false;
    surfacePoint = hit->point;
    return true;
}

bool TryAssignLayer(ZoneObject* target) {
    if (!target || !IsLayerDefined()) return false;
    target->layer = Layer();
    return true;
}

uint32_t ExcludeLayerFromNavMeshMask(uint32_t mask) {
    // Shifting a 32-bit value by 32 or more is undefined, so such a layer leaves the mask
    // unchanged. Layer 8 turns 0xFFFFFFFF into 0xFFFFFEFF.
    if (!IsLayerDefined() || Layer() >= 32) return mask;
    return mask & ~(1u << Layer());
}

void EnsureIgnoredFromNavMeshBuild(ZoneObject* target) {
    if (!target) return;
    // Creates a modifier only when absent, so override flags already set survive.
    if (!target->navMeshModifier) target->navMeshModifier.emplace();
    target->navMeshModifier->ignoreFromBuild = true;
    target->navMeshModifier->applyToChildren = true;
}

void RemoveAutoNavMeshBuildIgnore(ZoneObject* target) {
    if (!target || !target->navMeshModifier) return;
    const NavMeshModifier& modifier = *target->navMeshModifier;
    // applyToChildren is not considered. A modifier with either override stays whole, its ignore
    // flag still set.
    if (modifier.ignoreFromBuild && !modifier.overrideArea && !modifier.overrideGenerateLinks)
        target->navMeshModifier.reset();
}

}  // namespace TriggerZoneLayerUtility
