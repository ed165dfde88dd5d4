// The base of every framework-driven component: views, windows, features and the game root. Such a component sets
// itself up in Initialize, asks for per-frame calls through its tick flags, and is released through Dispose. Every
// instance joins one static tick registry when it is created and leaves it when it is destroyed; the application
// object drives the three passes over it.
// Rules: Initialize runs its body once (an override calls the base first and returns false when the base did);
// Dispose runs once, releases what the component owns and destroys its scene object (or only the component).
#pragma once

#include <vector>

#include "Engine/Scene/Component.h"
#include "Vantle/Core/Utils.h"

class VantleBehaviour : public Component, public IDisposable {
public:
    bool IsInitialized() const { return isInitialized; }
    bool IsDisposed() const { return isDisposed; }

    // The first call sets the component up and returns true; later calls return false and change nothing.
    virtual bool Initialize();
    // Runs once; destroys the scene object, or only this component after DontDestroyOnDispose.
    void Dispose() override;
    // Disposing then destroys only this component, never its object.
    void DontDestroyOnDispose() { dontDestroyOnDispose = true; }

    // Appends the instance; throws "already registered <object name>" for one already in the registry.
    static void RegisterInstance(VantleBehaviour* instance);
    // Empties the instance's entry in place, so that a running pass sees no index move.
    static void UnregisterInstance(VantleBehaviour* instance);
    // The passes: every entry present when the pass began that is live, not disposed and wants the call.
    static void CallTick();
    static void CallLateTick();
    static void CallFixedTick();
    // Drops empty, destroyed and disposed entries, keeping the order; only after an unregistration.
    static void CleanupInstances();

protected:
    // Registers the component; an override calls this first.
    void OnCreate() override;
    // Disposes the component without destroying its object again, then unregisters it.
    void OnDestroy() override;

    virtual void Tick() {}
    virtual void LateTick() {}
    virtual void FixedTick() {}

    bool isInitialized = false;
    bool isDisposed = false;
    bool callTick = false;
    bool callLateTick = false;
    bool callFixedTick = false;

private:
    friend struct VantleBehaviourAccess;
    // The tests' view of the tick registry.
    friend struct VantleBehaviourProbe;

    // The tick registry, in registration order; an entry is null between an unregistration and the next cleanup.
    static inline std::vector<VantleBehaviour*> instances;

    bool dontDestroyOnDispose = false;
};
