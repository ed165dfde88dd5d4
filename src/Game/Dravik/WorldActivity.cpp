/*
 * Tells whether a position is farther from the vehicle than SuspendDistance, using a controller
 * that is looked up once and searched for again only when the cached reference is empty.
 */
#include "Game/Dravik/WorldActivity.h"

#include "Engine/Core/Ref.h"
#include "Engine/Scene/Scene.h"
#include "Engine/Scene/SceneObject.h"
#include "Game/Dravik/DravikController.h"

namespace {
Ref<DravikController>& Cached() {
    static Ref<DravikController> controller;
    return controller;
}
}  // namespace

bool WorldActivity::IsDistant(Vec3 scenePosition) {
    auto& cached = Cached();
    if (!cached) cached = Ref<DravikController>(Scene::FindObjectOfType<DravikController>());
    // Without a vehicle everything counts as distant.
    if (!cached) return true;
    Vec3 offset = scenePosition - cached->Object().Position();
    return glm::dot(offset, offset) > SuspendDistance * SuspendDistance;
}

void WorldActivity::Reset() { Cached() = {}; }
