// The registry of the meta features: keeps them in the order they were added (the order of every walk over them:
// section loading and saving, the start-up call, disposal), finds them by type, and gives the known ones a shortcut.
// Rule: a type is added once; lookups of a type that several features share return the first in list order.
#pragma once

#include <memory>
#include <stdexcept>
#include <string>
#include <typeindex>
#include <vector>

#include "App/Features/AppFeature.h"
#include "Vantle/Core/DebugUtils.h"

class UserProgressFeature;
class CloudSaveService;

class IAppFeatureProvider {
public:
    virtual ~IAppFeatureProvider() = default;

    // The first listed feature that is a T; none, or with exceptionIfNull the error "Can't find feature " + name.
    template <class T>
    T* GetAppFeature(bool exceptionIfNull = false) const {
        for (const auto& feature : List())
            if (auto* found = dynamic_cast<T*>(feature.get())) return found;
        if (exceptionIfNull) throw std::runtime_error("Can't find feature " + DebugUtils::ShortTypeName(typeid(T)));
        return nullptr;
    }
    // Every listed feature that is a T, in list order, as the list stands now.
    template <class T>
    std::vector<T*> GetAppFeatures() const {
        std::vector<T*> found;
        for (const auto& feature : List())
            if (auto* match = dynamic_cast<T*>(feature.get())) found.push_back(match);
        return found;
    }

    virtual AppFeature* app() const = 0;
    virtual UserProgressFeature* userProgress() const = 0;
    // Always none here: no pass adds the cloud-save service, and its callers skip their work.
    virtual CloudSaveService* cloudSave() const = 0;

protected:
    virtual const std::vector<std::unique_ptr<IAppFeature>>& List() const = 0;
};

class AppFeatureProvider : public IAppFeatureProvider, public IDisposable {
public:
    // Adds a new T (throws "Feature already added " + name for a listed type) and, when asked, initialises it.
    template <class T, class... Args>
    T& AddFeature(bool initialize, Args&&... args) {
        std::string name = DebugUtils::ShortTypeName(typeid(T));
        if (GetAppFeature<T>()) throw std::logic_error("Feature already added " + name);
        auto owned = std::make_unique<T>(std::forward<Args>(args)...);
        T& feature = *owned;
        features.push_back(std::move(owned));
        SetShortcut(&feature, name);
        if (initialize) feature.Initialize(*this);
        return feature;
    }

    // One initialisation pass over the list; an exception stops the pass and reaches the caller.
    void InitializeFeatures();
    // Disposes every feature but AppFeature in list order, then AppFeature, then empties the list.
    void Dispose() override;

    AppFeature* app() const override { return appShortcut; }
    UserProgressFeature* userProgress() const override { return userProgressShortcut; }
    CloudSaveService* cloudSave() const override { return cloudSaveShortcut; }

    // Makes features of type T count as known, for the features whose getters live with their own types.
    template <class T>
    static void RegisterKnownType() {
        KnownTypes().push_back(typeid(T));
    }

protected:
    const std::vector<std::unique_ptr<IAppFeature>>& List() const override { return features; }

private:
    void SetShortcut(IAppFeature* feature, const std::string& name);
    static std::vector<std::type_index>& KnownTypes();

    std::vector<std::unique_ptr<IAppFeature>> features;
    // Disposed features stay allocated with the registry, so that the shortcuts never dangle.
    std::vector<std::unique_ptr<IAppFeature>> disposedFeatures;
    AppFeature* appShortcut = nullptr;
    UserProgressFeature* userProgressShortcut = nullptr;
    CloudSaveService* cloudSaveShortcut = nullptr;
};
