// The registry of the meta features: keeps them in the order they were added (the order of every walk over them:
// section loading and saving, the start-up call, disposal), finds them by type, and gives the known ones a shortcut.
// Rule: a type is added once; lookups of a type that several features share return the first in list order.
#pragma once

#include <memory>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <typeindex>
#include <vector>

#include "App/Features/AppFeature.h"
#include "Engine/Core/Ref.h"
#include "Engine/Scene/SceneObject.h"
#include "Vantle/Core/DebugUtils.h"

class UserProgressFeature;
class CloudSaveService;

class IAppFeatureProvider {
public:
    virtual ~IAppFeatureProvider() = default;

    // The first listed feature that is a T; none, or with exceptionIfNull the error "Can't find feature " + name.
    template <class T>
    T* GetAppFeature(bool exceptionIfNull = false) const {
        for (IAppFeature* feature : List())
            if (auto* found = dynamic_cast<T*>(feature)) return found;
        if (exceptionIfNull) throw std::runtime_error("Can't find feature " + DebugUtils::ShortTypeName(typeid(T)));
        return nullptr;
    }
    // Every listed feature that is a T, in list order, as the list stands now.
    template <class T>
    std::vector<T*> GetAppFeatures() const {
        std::vector<T*> found;
        for (IAppFeature* feature : List())
            if (auto* match = dynamic_cast<T*>(feature)) found.push_back(match);
        return found;
    }

    virtual AppFeature* app() const = 0;
    virtual UserProgressFeature* userProgress() const = 0;
    // Always none here: no pass adds the cloud-save service, and its callers skip their work.
    virtual CloudSaveService* cloudSave() const = 0;

protected:
    // The listed features whose components still exist, in list order.
    virtual std::vector<IAppFeature*> List() const = 0;
};

class AppFeatureProvider : public IAppFeatureProvider, public IDisposable {
public:
    // Features' objects are created under this object (the application's own); none puts them at the root.
    explicit AppFeatureProvider(SceneObject* featuresRoot = nullptr) : featuresRoot(featuresRoot) {}

    // Adds a new T on a new object named after it (throws "Feature already added " + name for a listed type) and,
    // when asked, initialises it.
    template <class T>
    T& AddFeature(bool initialize) {
        static_assert(std::is_base_of_v<Component, T> && std::is_base_of_v<IAppFeature, T>);
        std::string name = DebugUtils::ShortTypeName(typeid(T));
        if (GetAppFeature<T>()) throw std::logic_error("Feature already added " + name);
        T& feature = SceneObject::Create(name, featuresRoot.Get())->template AddComponent<T>();
        features.push_back({Ref<Component>(&feature), &feature});
        SetShortcut(feature, name);
        if (initialize) static_cast<IAppFeature&>(feature).Initialize(*this);
        return feature;
    }

    // One initialisation pass over the list; an exception stops the pass and reaches the caller.
    void InitializeFeatures();
    // Disposes every feature but AppFeature in list order, then AppFeature, then empties the list.
    void Dispose() override;

    AppFeature* app() const override { return appShortcut.Get(); }
    UserProgressFeature* userProgress() const override;
    CloudSaveService* cloudSave() const override;

    // Makes features of type T count as known, for the features whose getters live with their own types.
    template <class T>
    static void RegisterKnownType() {
        KnownTypes().push_back(typeid(T));
    }

protected:
    std::vector<IAppFeature*> List() const override;

private:
    struct Entry {
        Ref<Component> component;
        IAppFeature* feature = nullptr;
    };

    // Keeps a shortcut to the feature when it is one of the three shared ones, else warns of a type not made known.
    // Decided on the added type, so this folder needs none of the three types' headers.
    template <class T>
    void SetShortcut(T& feature, const std::string& name) {
        if constexpr (std::is_base_of_v<AppFeature, T>)
            appShortcut = &feature;
        else if constexpr (std::is_base_of_v<UserProgressFeature, T>)
            userProgressShortcut = &feature;
        else if constexpr (std::is_base_of_v<CloudSaveService, T>)
            cloudSaveShortcut = &feature;
        else
            WarnUnlessKnown(typeid(T), name);
    }
    static void WarnUnlessKnown(std::type_index type, const std::string& name);
    static std::vector<std::type_index>& KnownTypes();

    Ref<SceneObject> featuresRoot;
    std::vector<Entry> features;
    // Shortcuts read as none once their feature's object is gone.
    Ref<AppFeature> appShortcut;
    Ref<UserProgressFeature> userProgressShortcut;
    Ref<CloudSaveService> cloudSaveShortcut;
};
