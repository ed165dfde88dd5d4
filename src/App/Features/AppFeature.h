// The feature interfaces of the meta layer and AppFeature, the first feature of the registry, which holds the
// services that every feature shares.
// Rule: the registry initialises every listed feature again in each pass, so a feature does its one-time set-up
// behind its own "first call" guard; AppFeature is initialised only through its own Initialize, before any pass.
#pragma once

#include <memory>
#include <string>

#include "Vantle/Core/Events/EventMessenger.h"
#include "Vantle/Core/Utils.h"
#include "Vantle/Engine/VantleBehaviour.h"

class IAppFeatureProvider;
class UserProgressData;
class WriteQueue;

// A feature: a component on its own scene object that receives the registry in every initialisation pass. Its
// Dispose is the component's own (VantleBehaviour::Dispose overrides both).
class IAppFeature {
public:
    virtual ~IAppFeature() = default;
    virtual void Initialize(IAppFeatureProvider& features) = 0;
    virtual void Dispose() = 0;
};

// A feature with a section in the user's progress record, under the key Type().
class IStorableAppFeature {
public:
    virtual ~IStorableAppFeature() = default;
    virtual std::string Type() const = 0;
    // Takes its own section, or starts fresh without one.
    virtual void LoadData(const UserProgressData& data) = 0;
    // Writes its section with SetFeatureProgressData.
    virtual void SaveData(UserProgressData& data) = 0;
};

// A feature that is told once when the start-up queue has completed.
class IAppFeatureOnAppInitialized {
public:
    virtual ~IAppFeatureOnAppInitialized() = default;
    virtual void OnAppInitialized() = 0;
};

// A feature that publishes events on its own messenger (Events()); it adds nothing to IHaveEvents.
class IHaveEventsAppFeature : public IHaveEvents {};

// The application's event id of a completed start-up.
inline constexpr int32_t AppInitializedEvent = 2001;

// The shared services. The providers are owned by the application root, which disposes them again afterwards;
// their disposal runs once.
class AppFeature : public VantleBehaviour, public IAppFeature {
public:
    using VantleBehaviour::Initialize;
    struct Services {
        std::shared_ptr<IDisposable> assetProvider;
        std::shared_ptr<IDisposable> templateProvider;
        std::shared_ptr<IDisposable> viewsPool;
        void* routineHost = nullptr;         // the component on which features run multi-frame routines
        std::shared_ptr<WriteQueue> writes;  // where the saves write off the frame; none: they write at once
    };

    // Keeps the services and creates the messenger; later calls change nothing.
    void Initialize(const Services& services);
    // Through the feature interface it is only accepted once initialised; before that it throws.
    void Initialize(IAppFeatureProvider& features) override;
    void Dispose() override;

    EventMessenger* events() const { return messenger.get(); }
    const Services& services() const { return shared; }

private:
    Services shared;
    std::unique_ptr<EventMessenger> messenger;
};
