/*
 * Measures squared distances from a vehicle held in one static reference, which is searched for
 * again while it is empty.
 */
#include "Game/Common/WorldActivity.h"

#include "Engine/Core/Ref.h"
#include "Engine/Scene/Scene.h"
#include "Engine/Scene/SceneObject.h"
#include "Game/Common/PlayContracts.h"

namespace {
Ref<Component>& Cached() {
    static Ref<Component> controller;
    return controller;
}
}  // namespace

bool WorldActivity::IsDistant(Vec3 scenePosition) {
    auto& cached = Cached();
    if (!cached) cached = Ref<Component>(dynamic_cast<Component*>(Scene::FindObjectOfType<IVehicleBody>()));
    if (!cached) return true;
    Vec3 offset = scenePosition - cached->Object().Position();
    // Strictly greater: at exactly 100 units, 10000 > 10000 fails and the place still counts as
    // near.
    return glm::dot(offset, offset) > SuspendDistance * SuspendDistance;
}

void WorldActivity::Reset() { Cached() = {}; }
