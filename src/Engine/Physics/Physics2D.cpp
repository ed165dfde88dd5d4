/*
 * Keeps one process-wide list of the enabled 2D colliders and finds those under a world point.
 * Enabling a collider adds it through Join, and disabling removes it through Leave. A query first
 * drops dead references, then tests layer, active state and shape, so the results keep the list's
 * order.
 */
#include "Engine/Physics/Physics2D.h"

#include <algorithm>
#include <cmath>

#include "Engine/Scene/SceneObject.h"

REGISTER_COMPONENT(BoxCollider2D);
REGISTER_COMPONENT(CircleCollider2D);

namespace {

struct State {
    std::vector<Ref<Collider2D>> colliders;
    Simulation2D mode = Simulation2D::EveryFrame;
};

State& S() {
    static State state;
    return state;
}

}  // namespace

void Collider2D::OnEnable() { Physics2D::Join(this); }
void Collider2D::OnDisable() { Physics2D::Leave(this); }

int Collider2D::Layer() const { return Object().Layer(); }

bool Collider2D::OverlapPoint(Vec2 point) const { return IsActiveAndEnabled() && Contains(point); }

bool BoxCollider2D::Contains(Vec2 point) const {
    const SceneObject& object = Object();
    // A zero scale on any axis, z included, leaves no inverse to map the point with, so such a box
    // contains nothing.
    if (glm::determinant(glm::mat3(object.LocalToWorld())) == 0) return false;
    // The point on the object's own plane: its z is the object's, so depth does not matter.
    Vec3 local = object.InverseTransformPoint({point.x, point.y, object.Position().z});
    // A negative size counts as its absolute value: (-2, 4) gives half extents (1, 2). Points on
    // the edge are inside.
    Vec2 half = glm::abs(size) * 0.5f;
    Vec2 d = glm::abs(Vec2(local) - offset);
    return d.x <= half.x && d.y <= half.y;
}

bool CircleCollider2D::Contains(Vec2 point) const {
    const SceneObject& object = Object();
    Vec3 center = object.TransformPoint({offset.x, offset.y, 0});
    Vec3 scale = glm::abs(object.LossyScale());
    float r = std::abs(radius) * std::max(scale.x, scale.y);
    Vec2 d = point - Vec2(center);
    return glm::dot(d, d) <= r * r;
}

namespace Physics2D {

std::vector<Collider2D*> OverlapPointAll(Vec2 point, uint32_t layerMask) {
    auto& list = S().colliders;
    std::erase_if(list, [](const Ref<Collider2D>& c) { return !c.Alive(); });
    std::vector<Collider2D*> found;
    // Walks a copy, so a change to the shared list during the tests cannot invalidate the loop.
    for (auto& ref : std::vector(list))
        if (Collider2D* c = ref.Get(); c && Layers::InMask(layerMask, c->Layer()) && c->OverlapPoint(point))
            found.push_back(c);
    return found;
}

void SetSimulationMode(Simulation2D mode) { S().mode = mode; }
Simulation2D SimulationMode() { return S().mode; }

bool Simulate(float step) { return S().mode == Simulation2D::Manual && step > 0; }

void Join(Collider2D* collider) {
    auto& list = S().colliders;
    Ref<Collider2D> ref(collider);
    // Joining twice keeps the first place; leaving and joining again moves the collider to the
    // end.
    if (std::find(list.begin(), list.end(), ref) == list.end()) list.push_back(ref);
}

void Leave(Collider2D* collider) {
    Ref<Collider2D> ref(collider);
    std::erase_if(S().colliders, [&](const Ref<Collider2D>& c) { return c == ref || !c.Alive(); });
}

}  // namespace Physics2D
