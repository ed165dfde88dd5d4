// Finds, in the running game's scene, the construction site a scenario test builds next. Tests only: it reads the
// scene as the game holds it and changes nothing.
#pragma once

#include <glm/geometric.hpp>

#include "Engine/Scene/Scene.h"
#include "Engine/Scene/SceneObject.h"
#include "Game/Bases/ConstructionSite.h"

// The open construction site nearest to the point that is not yet complete.
inline ConstructionSite* OpenSiteNear(Vec2 point) {
    ConstructionSite* nearest = nullptr;
    for (SceneObject* object : Scene::AllObjects())
        if (auto* site = object->GetComponent<ConstructionSite>();
            site && !site->IsLocked() && !site->IsCompleted() &&
            (!nearest || glm::distance(site->Position(), point) < glm::distance(nearest->Position(), point)))
            nearest = site;
    return nearest;
}
