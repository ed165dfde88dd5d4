/*
 * Set releases the held icon before checking its arguments, so an empty address clears the icon.
 */
#include "Game/UI/PooledIcon.h"

#include "Game/UI/ViewUtils.h"
#include "Vantle/Engine/ViewsPool.h"

void PooledIcon::Set(IViewsPool* viewsPool, const std::string& iconAddress, SceneObject* container) {
    Release();
    if (iconAddress.empty() || !viewsPool || !container) return;
    pool = viewsPool;
    address = iconAddress;
    SceneObject* view = viewsPool->Take(iconAddress);
    view->SetParent(container, false);
    instance = view;
}

void PooledIcon::Release() {
    // An instance that has been destroyed is not returned, but the fields are reset all the same.
    if (instance.Alive()) ViewUtils::ReleaseToPool(pool, address, instance.Get());
    instance = {};
    pool = nullptr;
    address.clear();
}
