// Trigger zones: areas of a level that react to what stands in them, on the physics layer "TriggerZone". A zone
// is a trigger collider, or a probe: a solid collider on that layer whose surface a short downward ray above an
// occupant's pivot must hit for the occupant to count as standing over it.
// Rule: the layer index is cached; after renaming layers, call InvalidateLayerCache. Nothing here throws for a missing
// collider or object; it answers false or does nothing.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "SplineTools/MeshData.h"

enum class ColliderKind { Box, Sphere, Capsule, Mesh, Other };

struct RayHit {
    Vec3 point{};
    Vec3 normal = Math::Up;
    float distance = 0;
};

// What the zone tests need of a collider: its kind and flags, the layer of its object, and a ray test against it
// alone.
struct ZoneCollider {
    ColliderKind kind = ColliderKind::Mesh;
    bool enabled = true;
    bool isTrigger = false;
    bool convex = false;  // mesh colliders only
    int layer = 0;
    std::function<std::optional<RayHit>(Vec3 origin, Vec3 direction, float maxDistance)> raycast;
};

// The navigation-mesh builder's per-object switches.
struct NavMeshModifier {
    bool ignoreFromBuild = false;
    bool applyToChildren = false;
    bool overrideArea = false;
    bool overrideGenerateLinks = false;
};

// The parts of a scene object that the zone tools change.
struct ZoneObject {
    int layer = 0;
    std::optional<NavMeshModifier> navMeshModifier;
};

namespace TriggerZoneLayerUtility {

inline constexpr const char* LayerName = "TriggerZone";
inline constexpr float DefaultRaycastStartHeight = 1.0f;
inline constexpr float DefaultMaxSurfaceBelowFeet = 0.2f;
inline constexpr float DefaultMaxHorizontalDistance = 0.75f;

// The outcome of one probe test.
struct ProbeRaycastDebugInfo {
    Vec3 OccupantPivot{};
    Vec3 Origin{};
    Vec3 HitPoint{};  // zero without a hit
    Vec3 RayEnd{};
    bool HasHit = false;
    bool Accepted = false;
    std::optional<std::string> RejectReason;
};

// Forgets the cached layer index, so that the next use looks the name up again.
void InvalidateLayerCache();
// The layer's index, -1 when the level has no such layer.
int Layer();
bool IsLayerDefined();
bool IsTriggerZoneLayer(int layer);

// A solid collider on the trigger-zone layer.
bool IsProbeCollider(const ZoneCollider* collider);
// A trigger collider on any layer, or a probe collider.
bool IsZoneCollider(const ZoneCollider* collider);
// Whether a closest-point query works on the collider: box, sphere, capsule and convex mesh.
bool SupportsClosestPoint(const ZoneCollider* collider);

Vec3 GetProbeRayOrigin(Vec3 occupantPivot, float raycastStartHeight);
float GetProbeRayMaxDistance(float raycastStartHeight, float maxSurfaceBelowFeet);
float GetProbeScanFloorY(Vec3 occupantPivot, float maxSurfaceBelowFeet);
// Whether a surface lies at or above the scan floor; otherwise gives the reason.
bool IsWithinProbeScanWindow(Vec3 occupantPivot, float surfaceY, float maxSurfaceBelowFeet,
                             std::optional<std::string>& rejectReason);

// The full probe test. The occupant's bounds are accepted for callers' convenience and not used.
ProbeRaycastDebugInfo EvaluateProbeSurfaceRaycast(const ZoneCollider* probeCollider, const MeshBounds& occupantBounds,
                                                  Vec3 occupantPivot,
                                                  float raycastStartHeight = DefaultRaycastStartHeight,
                                                  float maxSurfaceBelowFeet = DefaultMaxSurfaceBelowFeet,
                                                  float maxHorizontalDistance = DefaultMaxHorizontalDistance);
bool TryGetProbeSurfacePoint(const ZoneCollider* probeCollider, const MeshBounds& occupantBounds, Vec3 occupantPivot,
                             Vec3& surfacePoint, float raycastStartHeight = DefaultRaycastStartHeight,
                             float maxSurfaceBelowFeet = DefaultMaxSurfaceBelowFeet,
                             float maxHorizontalDistance = DefaultMaxHorizontalDistance);
bool IsOverProbeSurface(const ZoneCollider* probeCollider, const MeshBounds& occupantBounds, Vec3 occupantPivot,
                        float raycastStartHeight = DefaultRaycastStartHeight,
                        float maxSurfaceBelowFeet = DefaultMaxSurfaceBelowFeet,
                        float maxHorizontalDistance = DefaultMaxHorizontalDistance);
// The probe ray and the scan window only, without the horizontal check.
bool TryGetProbeContactPoint(const ZoneCollider* probeCollider, const MeshBounds& occupantBounds, Vec3 occupantPivot,
                             Vec3& surfacePoint, float raycastStartHeight = DefaultRaycastStartHeight,
                             float maxSurfaceBelowFeet = DefaultMaxSurfaceBelowFeet);

// Puts the object on the trigger-zone layer; false without an object or a defined layer.
bool TryAssignLayer(ZoneObject* target);
// The mask without the trigger-zone layer's bit.
uint32_t ExcludeLayerFromNavMeshMask(uint32_t mask);
// Keeps the object and its children out of navigation-mesh builds.
void EnsureIgnoredFromNavMeshBuild(ZoneObject* target);
// Removes a modifier that does nothing but ignore; any other modifier stays.
void RemoveAutoNavMeshBuildIgnore(ZoneObject* target);

}  // namespace TriggerZoneLayerUtility
