/*
 * Keeps one list of enabled colliders for the whole program and runs rays against it. Colliders
 * enter and leave through Join and Leave, and RaycastAll takes its candidates from Colliders,
 * filters them by trigger and layer, and sorts their hits.
 */
#include "Engine/Physics/Physics.h"

#include <algorithm>

#include "Engine/Physics/Collider.h"

Ray::Ray(Vec3 from, Vec3 toward) : origin(from) {
    float length = glm::length(toward);
    // A zero or non-finite length gives a zero direction, which Collider::Raycast treats as a
    // miss.
    direction = length > 0 && std::isfinite(length) ? toward / length : Vec3(0);
}

namespace {

struct State {
    std::vector<Ref<Collider>> colliders;
};

State& S() {
    static State state;
    return state;
}

bool Takes(const Collider& collider, uint32_t layerMask, TriggerInteraction triggers) {
    if (triggers == TriggerInteraction::Ignore && collider.isTrigger) return false;
    return Layers::InMask(layerMask, collider.Layer());
}

}  // namespace

namespace Physics {

std::vector<Collider*> Colliders() {
    auto& list = S().colliders;
    // Dead references must go before the loop below dereferences the list.
    std::erase_if(list, [](const Ref<Collider>& c) { return !c.Alive(); });
    std::vector<Collider*> live;
    for (auto& c : list)
        if (c->IsActiveAndEnabled()) live.push_back(c.Get());
    return live;
}

void Join(Collider* collider) {
    auto& list = S().colliders;
    Ref<Collider> ref(collider);
    // Joining twice keeps the first place; leaving and joining again moves the collider to the
    // end.
    if (std::find(list.begin(), list.end(), ref) == list.end()) list.push_back(ref);
}

void Leave(Collider* collider) {
    Ref<Collider> ref(collider);
    std::erase_if(S().colliders, [&](const Ref<Collider>& c) { return c == ref || !c.Alive(); });
}

std::vector<RaycastHit> RaycastAll(const Ray& ray, float maxDistance, uint32_t layerMask, TriggerInteraction triggers) {
    std::vector<RaycastHit> hits;
    for (Collider* collider : Colliders())
        if (Takes(*collider, layerMask, triggers))
            if (auto hit = collider->Raycast(ray, maxDistance)) hits.push_back(*hit);
    // The sort must be stable, because equal distances rely on the order in which the hits were
    // collected.
    std::stable_sort(hits.begin(), hits.end(),
                     [](const RaycastHit& a, const RaycastHit& b) { return a.distance < b.distance; });
    return hits;
}

}  // namespace Physics
