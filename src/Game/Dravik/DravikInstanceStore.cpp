/*
 * Loads a template by address and instantiates it in the load's completion, reporting every
 * failure to the caller as null.
 */
#include "Game/Dravik/DravikInstanceStore.h"

#include "Engine/Assets/Template.h"
#include "Engine/Core/Log.h"
#include "Vantle/Engine/IAssetProvider.h"

void AddressedInstanceStore::InstantiateAsync(const std::string& address, SceneObject& parent,
                                              std::function<void(SceneObject*)> done) {
    // The completion may run much later, so it checks a tracked reference instead of using the raw
    // parent.
    Ref<SceneObject> parentRef(&parent);
    assets.LoadAsync<Template>(address, [parentRef, done](const std::shared_ptr<const Template>& found) {
        SceneObject* instance = nullptr;
        if (found && parentRef) {
            try {
                instance = found->Instantiate(parentRef.Get());
            } catch (const std::exception& e) {
                // A failed instantiation is logged and still reaches done below.
                Log::Error("AddressedInstanceStore: {}", e.what());
            }
        }
        if (done) done(instance);
    });
}

void AddressedInstanceStore::Release(SceneObject* instance) {
    if (instance) SceneObject::Destroy(instance);
}
