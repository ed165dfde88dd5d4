/*
 * Places box, sphere, capsule and mesh shapes by their scene objects and tests rays against them.
 * Collider::Raycast makes the checks common to all shapes, then hands over to the shape's
 * CastShape. Boxes and meshes bring the ray into the object's space, while spheres and capsules
 * are brought into world space; either way Hit builds the world-space result. Enabling and
 * disabling a collider enters it in and removes it from the list that the queries in Physics walk.
 */
#include "Engine/Physics/Collider.h"

#include <algorithm>
#include <cmath>

#include "Engine/Physics/Geometry.h"
#include "Engine/Physics/Physics.h"
#include "Engine/Render/Mesh.h"
#include "Engine/Render/SceneRendering.h"
#include "Engine/Scene/SceneObject.h"

REGISTER_COMPONENT(BoxCollider);
REGISTER_COMPONENT(SphereCollider);
REGISTER_COMPONENT(CapsuleCollider);
REGISTER_COMPONENT(MeshCollider);

namespace {

// A world ray in an object's own space. The parameter along the ray is the same in both spaces, so a distance
// found in the object's space is the world distance along the (unit) world direction.
struct LocalRay {
    Vec3 origin, direction;
    glm::mat3 normalToWorld;  // the inverse transpose of the object's linear part
    bool valid = false;
};

LocalRay ToLocal(const SceneObject& object, const Ray& ray) {
    const Mat4& world = object.LocalToWorld();
    LocalRay local;
    // A zero scale on one axis is enough to leave no inverse. The ray then stays invalid and the
    // casts that use it report a miss.
    if (glm::determinant(glm::mat3(world)) == 0) return local;  // flattened to nothing
    Mat4 inverse = glm::inverse(world);
    local.origin = Vec3(inverse * Vec4(ray.origin, 1));
    // With w = 0 the translation drops out. The direction must not be normalised here, or
    // distances would no longer match: at scale 2, a unit world direction becomes 0.5 long, and a
    // face 4 world units away lies 2 local units away, so t = 2 / 0.5 = 4.
    local.direction = Vec3(inverse * Vec4(ray.direction, 0));
    // Keeps normals perpendicular under uneven scale. With scale (2, 1, 1), normal (1, 1, 0)
    // becomes (0.5, 1, 0) and the tangent (1, -1, 0) becomes (2, -1, 0); their dot product is
    // still 0.
    local.normalToWorld = glm::transpose(glm::mat3(inverse));
    local.valid = true;
    return local;
}

// Returns a unit normal that points against the ray. One without length, as from a triangle with
// no area, is replaced by the reversed ray direction to avoid dividing by zero.
Vec3 FacingNormal(Vec3 normal, const Ray& ray) {
    float length = glm::length(normal);
    if (length == 0) return -ray.direction;
    normal /= length;
    return glm::dot(normal, ray.direction) > 0 ? -normal : normal;
}

RaycastHit Hit(const Ray& ray, float distance, Vec3 normal) {
    RaycastHit hit;
    hit.distance = distance;
    hit.point = ray.At(distance);
    hit.normal = FacingNormal(normal, ray);
    return hit;
}

float MaxAbs(Vec3 v) { return std::max({std::abs(v.x), std::abs(v.y), std::abs(v.z)}); }

}  // namespace

// --- Collider ---

void Collider::OnEnable() { Physics::Join(this); }
void Collider::OnDisable() { Physics::Leave(this); }

int Collider::Layer() const { return Object().Layer(); }

std::optional<RaycastHit> Collider::Raycast(const Ray& ray, float maxDistance) const {
    // The negated comparison also turns away a NaN distance. A zero direction is what Ray makes of
    // a vector it cannot normalise.
    if (!IsActiveAndEnabled() || ray.direction == Vec3(0) || !(maxDistance >= 0)) return std::nullopt;
    auto hit = CastShape(ray, maxDistance);
    if (hit) hit->collider = const_cast<Collider*>(this);
    return hit;
}

Bounds Collider::WorldBounds() const { return IsActiveAndEnabled() ? ShapeBounds() : Bounds{}; }

// --- Box ---

std::optional<RaycastHit> BoxCollider::CastShape(const Ray& ray, float maxDistance) const {
    LocalRay local = ToLocal(Object(), ray);
    if (!local.valid) return std::nullopt;
    // A negative size describes the same box; without abs, the low corner would lie above the high
    // one and RayBox would get its faces the wrong way round.
    Vec3 half = glm::abs(size) * 0.5f;
    auto entry = Geometry::RayBox(center - half, center + half, local.origin, local.direction, maxDistance);
    if (!entry) return std::nullopt;
    return Hit(ray, entry->t, local.normalToWorld * entry->normal);
}

Bounds BoxCollider::ShapeBounds() const {
    return Bounds::FromCenterSize(center, glm::abs(size)).Transformed(Object().LocalToWorld());
}

// --- Sphere ---

Vec3 SphereCollider::WorldCenter() const { return Object().TransformPoint(center); }
// The shape stays a sphere under uneven or mirrored scale: radius 0.5 with scale (1, -3, 2) gives
// 1.5.
float SphereCollider::WorldRadius() const { return std::abs(radius) * MaxAbs(Object().LossyScale()); }

std::optional<RaycastHit> SphereCollider::CastShape(const Ray& ray, float maxDistance) const {
    auto entry = Geometry::RaySphere(WorldCenter(), WorldRadius(), ray.origin, ray.direction, maxDistance);
    if (!entry) return std::nullopt;
    return Hit(ray, entry->t, entry->normal);
}

Bounds SphereCollider::ShapeBounds() const { return Bounds::FromCenterSize(WorldCenter(), Vec3(2 * WorldRadius())); }

// --- Capsule ---

void CapsuleCollider::WorldSegment(Vec3& a, Vec3& b, float& worldRadius) const {
    // A direction out of range takes the nearest axis, so 5 means z; unclamped it would index past
    // the vectors below.
    int axis = std::clamp(direction, 0, 2);
    Vec3 scale = glm::abs(Object().LossyScale());
    float across = std::max(scale[(axis + 1) % 3], scale[(axis + 2) % 3]);
    worldRadius = std::abs(radius) * across;
    // Half the height less one round end. Height 2 and radius 0.5 at scale 1 give 1 - 0.5 = 0.5, a
    // segment of length 1. When the ends take up the whole height, this stops at 0 and the capsule
    // becomes a sphere.
    float half = std::max(std::abs(height) * scale[axis] * 0.5f - worldRadius, 0.0f);
    Vec3 unit{0};
    unit[axis] = 1;
    // Only the rotation is applied, because half already contains the scale.
    Vec3 along = Object().Rotation() * unit;
    Vec3 c = Object().TransformPoint(center);
    a = c - along * half;
    b = c + along * half;
}

std::optional<RaycastHit> CapsuleCollider::CastShape(const Ray& ray, float maxDistance) const {
    Vec3 a, b;
    float r;
    WorldSegment(a, b, r);
    auto entry = Geometry::RayCapsule(a, b, r, ray.origin, ray.direction, maxDistance);
    if (!entry) return std::nullopt;
    return Hit(ray, entry->t, entry->normal);
}

Bounds CapsuleCollider::ShapeBounds() const {
    Vec3 a, b;
    float r;
    WorldSegment(a, b, r);
    Bounds bounds;
    // The ends can lie either way round on each axis, so the corners are taken per component
    // before the radius widens them.
    bounds.Encapsulate(glm::min(a, b) - Vec3(r));
    bounds.Encapsulate(glm::max(a, b) + Vec3(r));
    return bounds;
}

// --- Mesh ---

const Mesh* MeshCollider::GetMesh() const {
    // The renderer is looked up on each call, so a mesh changed there is used by the next query.
    if (mesh) return mesh.get();
    auto* renderer = Object().GetComponent<MeshRenderer>();
    return renderer ? renderer->GetMesh() : nullptr;
}

std::optional<RaycastHit> MeshCollider::CastShape(const Ray& ray, float maxDistance) const {
    const Mesh* triangles = GetMesh();
    if (!triangles) return std::nullopt;
    LocalRay local = ToLocal(Object(), ray);
    if (!local.valid) return std::nullopt;
    // A cheap rejection before the walk over the triangles. The reach compares directly with
    // maxDistance because t is the same in both spaces. Without stored bounds, the triangles are
    // tested straight away.
    if (!triangles->bounds.Empty()) {
        auto reach =
            Geometry::RayBoxDistance(triangles->bounds.min, triangles->bounds.max, local.origin, local.direction);
        if (!reach || *reach > maxDistance) return std::nullopt;
    }
    // Tested in the mesh's own space, the front stays the outward side under a mirroring placement too.
    const auto& p = triangles->positions;
    const auto& index = triangles->indices;
    float best = maxDistance;
    int bestTriangle = -1;
    // Leftover indices that do not make up a triangle are ignored, and a triangle that points past
    // the positions is skipped.
    for (size_t i = 0; i + 2 < index.size(); i += 3) {
        if (index[i] >= p.size() || index[i + 1] >= p.size() || index[i + 2] >= p.size()) continue;
        Vec3 a = p[index[i]], b = p[index[i + 1]], c = p[index[i + 2]];
        // Passing best as the limit makes each hit shorten the search. At equal distance the
        // earlier triangle stays, while the test for no triangle yet lets a hit at exactly
        // maxDistance count.
        if (auto t = Geometry::RayTriangle(a, b, c, local.origin, local.direction, best, false)) {
            if (bestTriangle < 0 || *t < best) {
                best = *t;
                bestTriangle = static_cast<int>(i / 3);
            }
        }
    }
    if (bestTriangle < 0) return std::nullopt;
    size_t i = static_cast<size_t>(bestTriangle) * 3;
    Vec3 a = p[index[i]], b = p[index[i + 1]], c = p[index[i + 2]];
    RaycastHit hit = Hit(ray, best, local.normalToWorld * glm::cross(b - a, c - a));
    hit.triangleIndex = bestTriangle;
    return hit;
}

Bounds MeshCollider::ShapeBounds() const {
    const Mesh* triangles = GetMesh();
    if (!triangles) return {};
    // Without stored bounds, the box is computed from the positions on each call.
    Bounds local = triangles->bounds.Empty() ? Bounds::FromPoints(triangles->positions) : triangles->bounds;
    return local.Transformed(Object().LocalToWorld());
}
