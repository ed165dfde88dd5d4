/*
 * Hands out views by template address from one ObjectPool per address, built on first use. The
 * pools call back into this object to create, park and destroy views, and those callbacks raise
 * the events. The application's quit flag governs them: creation throws and parking is skipped
 * once it is set.
 */
#include "Vantle/Engine/ViewsPool.h"

#include <stdexcept>

#include "Vantle/Core/DebugUtils.h"
#include "Vantle/Engine/SceneObjectUtils.h"
#include "Vantle/Engine/VantleApplication.h"

ViewsPool::ViewsPool(IAssetProvider* assetProvider, SceneObject* parent) : assetProvider(assetProvider) {
    SceneObject* container = SceneObject::Create("ObjectPool", parent);
    container->SetPersistent(true);
    // Views parked under an inactive container are inactive in the hierarchy whatever their own
    // flag says.
    container->SetActive(false);
    poolContainer = container;
}

ViewsPool::~ViewsPool() { Dispose(); }

std::unique_ptr<ViewsPool::Pool> ViewsPool::MakePool(const std::string& address) {
    // The callbacks capture this object, so a pool must not outlive it; Dispose, which the
    // destructor also calls, disposes them all.
    auto create = [this, address]() -> Ref<SceneObject> {
        if (VantleApplication::IsApplicationQuit())
            throw std::runtime_error("Create view while application quit. (" + address + ")");
        auto source = AssetProviderExtensions::GetTemplate(assetProvider, address);
        SceneObject* view = SceneObjectUtils::CreateObject(source.get(), "", poolContainer.Get());
        if (!view) throw std::runtime_error("Failed to load prefab for pool: " + address);
        OnCreate.Raise(view);
        return view;
    };
    auto release = [this](Ref<SceneObject>& view) {
        if (!view) return;
        if (VantleApplication::IsApplicationQuit()) {
            DebugUtils::LogWarning("Release view while application quit. Skipped. (" + view->Name() + ")");
            return;
        }
        // Raised before the view is moved and switched off, so listeners still find it under the
        // parent it was used in.
        OnRelease.Raise(view.Get());
        view->SetParent(poolContainer.Get(), false);
        view->SetActive(false);
    };
    auto destroy = [this](Ref<SceneObject>& view) {
        // A view that is already gone is passed over, without an event.
        if (!view) return;
        OnViewDestroy.Raise(view.Get());
        SceneObject::Destroy(view.Get());
    };
    return std::make_unique<Pool>(create, release, destroy, 0);
}

SceneObject* ViewsPool::Take(const std::string& address) {
    auto it = viewsPools.find(address);
    if (it == viewsPools.end()) it = viewsPools.emplace(address, MakePool(address)).first;
    Pool& pool = *it->second;
    Ref<SceneObject> view = pool.Take();
    // A parked view that something destroyed meanwhile is worthless; take another.
    while (!view) view = pool.Take();
    // This sets only the view's own flag; it becomes active in the hierarchy after the caller
    // moves it out of the container.
    view->SetActive(true);
    return view.Get();
}

void ViewsPool::Release(const std::string& address, SceneObject* view) {
    auto it = viewsPools.find(address);
    // Pools are made by Take alone, so an address that was never taken has none.
    if (it == viewsPools.end() || !view) return;
    it->second->Release(view);
}

void ViewsPool::Dispose() {
    SceneObjectUtils::SafeDestroy(poolContainer);
    poolContainer.Reset();
    // The pools move to a local first, so a Release called from a callback during their disposal
    // finds no pool and does nothing.
    auto pools = std::move(viewsPools);
    viewsPools.clear();
    for (auto& [address, pool] : pools) pool->Dispose();
    assetProvider = nullptr;
}
