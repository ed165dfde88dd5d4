// Shapes for ray queries: boxes, spheres, capsules and meshes on scene objects. They scale, rotate and move with
// their objects, take their layer from the object, and take part in queries while enabled on an active object.
// There is no physics simulation: nothing moves or collides by itself; colliders only answer rays.
// Rule: a ray that starts inside a box, sphere or capsule does not hit it, and rays hit only the front faces of a
// mesh (where its winding faces the ray), as the query settings of Physics say.
#pragma once

#include <memory>
#include <optional>

#include "Engine/Physics/Ray.h"
#include "Engine/Render/Bounds.h"
#include "Engine/Scene/Component.h"

class Mesh;
class MeshRenderer;

class Collider : public Component {
public:
    // Tests this collider alone, whatever its layer; none when it is disabled, inactive or missed.
    std::optional<RaycastHit> Raycast(const Ray& ray, float maxDistance) const;
    // The box around the shape in world space; empty when disabled or inactive.
    Bounds WorldBounds() const;

    int Layer() const;

    bool isTrigger = false;

protected:
    void OnEnable() override;
    void OnDisable() override;

    // The shape's own tests, on an enabled collider.
    virtual std::optional<RaycastHit> CastShape(const Ray& ray, float maxDistance) const = 0;
    virtual Bounds ShapeBounds() const = 0;
};

// A box of a size around a centre, in the object's own space.
class BoxCollider : public Collider {
public:
    void Describe(Fields& fields) override { fields("isTrigger", isTrigger)("center", center)("size", size); }

    Vec3 center{0};
    Vec3 size{1};

protected:
    std::optional<RaycastHit> CastShape(const Ray& ray, float maxDistance) const override;
    Bounds ShapeBounds() const override;
};

// A sphere; its radius scales with the largest of the object's three scales.
class SphereCollider : public Collider {
public:
    void Describe(Fields& fields) override { fields("isTrigger", isTrigger)("center", center)("radius", radius); }

    Vec3 center{0};
    float radius = 0.5f;

    // The centre and radius in world space.
    Vec3 WorldCenter() const;
    float WorldRadius() const;

protected:
    std::optional<RaycastHit> CastShape(const Ray& ray, float maxDistance) const override;
    Bounds ShapeBounds() const override;
};

// A capsule: a segment along one of the object's axes (direction 0 = x, 1 = y, 2 = z) swept by a radius. Its whole
// height includes both round ends; the radius scales with the larger scale across the axis, the height with the
// scale along it.
class CapsuleCollider : public Collider {
public:
    void Describe(Fields& fields) override {
        fields("isTrigger", isTrigger)("center", center)("radius", radius)("height", height)("direction", direction);
    }

    Vec3 center{0};
    float radius = 0.5f;
    float height = 2;
    int direction = 1;

    // The end points of the inner segment and the radius, in world space.
    void WorldSegment(Vec3& a, Vec3& b, float& worldRadius) const;

protected:
    std::optional<RaycastHit> CastShape(const Ray& ray, float maxDistance) const override;
    Bounds ShapeBounds() const override;
};

// The triangles of a mesh: one set by code, or else the mesh of a MeshRenderer on the same object.
class MeshCollider : public Collider {
public:
    void Describe(Fields& fields) override { fields("isTrigger", isTrigger); }

    void SetMesh(std::shared_ptr<const Mesh> value) { mesh = std::move(value); }
    // The mesh in use: the one set, or the renderer's; null when there is neither.
    const Mesh* GetMesh() const;

protected:
    std::optional<RaycastHit> CastShape(const Ray& ray, float maxDistance) const override;
    Bounds ShapeBounds() const override;

private:
    std::shared_ptr<const Mesh> mesh;
};
