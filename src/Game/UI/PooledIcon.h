// One icon a view borrows from the views pool: the pool, the address it was taken under and the instance. Views
// that show an icon (price rows, building and module buttons, info panels) keep one of these per icon.
// Rule: an icon goes back to the pool it came from, under the address it was taken under, never destroyed.
#pragma once

#include <string>

#include "Engine/Core/Ref.h"
#include "Engine/Scene/SceneObject.h"

class IViewsPool;

struct PooledIcon {
    IViewsPool* pool = nullptr;
    std::string address;
    Ref<SceneObject> instance;

    // Releases the held icon, then takes one of the address under the container; nothing more for an empty
    // address, a missing pool or a missing container.
    void Set(IViewsPool* viewsPool, const std::string& iconAddress, SceneObject* container);
    // Returns the held instance to its pool and forgets it; nothing when none is held.
    void Release();
};
