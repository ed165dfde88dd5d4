// Pools of instantiated views, one per template address: world objects, HUD elements and list items are taken from
// here and given back instead of being created and destroyed. Parked views wait inactive in one container object.
// Rules: a taken view stays under the inactive container until the caller moves it under its own parent, which
// every caller does. A pooled view is alive but may be in another life: whoever keeps one across frames checks it.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "Engine/Core/Event.h"
#include "Engine/Scene/SceneObject.h"
#include "Vantle/Core/Collections/ObjectPool.h"
#include "Vantle/Engine/IAssetProvider.h"

class IViewsPool : public IDisposable {
public:
    // An active view of the template, reused (last released first) or new.
    virtual SceneObject* Take(const std::string& address) = 0;
    // Parks the view in the pool of the address; an address without a pool leaves the object untouched.
    virtual void Release(const std::string& address, SceneObject* view) = 0;
};

class ViewsPool : public IViewsPool {
public:
    // The container "ObjectPool" is made under the parent (or at the root), kept across scene loads and inactive.
    explicit ViewsPool(IAssetProvider* assetProvider, SceneObject* parent = nullptr);
    ~ViewsPool() override;

    // Throws when the template cannot be loaded, or when a new view is needed while the application quits.
    SceneObject* Take(const std::string& address) override;
    void Release(const std::string& address, SceneObject* view) override;
    // Destroys the container with every parked view, disposes the pools (which report views never returned) and
    // forgets the provider.
    void Dispose() override;

    Event<SceneObject*> OnCreate;
    Event<SceneObject*> OnRelease;
    Event<SceneObject*> OnViewDestroy;

private:
    // The tests' view of a pool: the container its parked views wait in.
    friend struct ViewsPoolProbe;

    using Pool = ObjectPool<Ref<SceneObject>>;

    std::unique_ptr<Pool> MakePool(const std::string& address);

    std::map<std::string, std::unique_ptr<Pool>> viewsPools;
    Ref<SceneObject> poolContainer;
    IAssetProvider* assetProvider = nullptr;
};
