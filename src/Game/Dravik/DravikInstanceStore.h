// How the loadout gets the scene instances of module and chassis templates: asked for by address, delivered later
// on the main thread, and handed back when no longer wanted.
// Rule: a completion may arrive after its parent object is gone; it then delivers null.
#pragma once

#include <functional>
#include <string>

#include "Engine/Scene/SceneObject.h"

class IAssetProvider;

class IDravikInstanceStore {
public:
    virtual ~IDravikInstanceStore() = default;
    // Instantiates the template of the address under the parent; done gets the instance, or null on failure.
    virtual void InstantiateAsync(const std::string& address, SceneObject& parent,
                                  std::function<void(SceneObject*)> done) = 0;
    // Gives back an instance that InstantiateAsync delivered.
    virtual void Release(SceneObject* instance) = 0;
};

// Instances of templates loaded through the asset provider; released instances are destroyed.
class AddressedInstanceStore : public IDravikInstanceStore {
public:
    explicit AddressedInstanceStore(IAssetProvider& assets) : assets(assets) {}
    void InstantiateAsync(const std::string& address, SceneObject& parent,
                          std::function<void(SceneObject*)> done) override;
    void Release(SceneObject* instance) override;

private:
    IAssetProvider& assets;
};
