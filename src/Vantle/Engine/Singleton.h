// A process-wide registry from a type to its one instance: the camera manager, the UI root and the standard windows
// register here when they are created and leave in their own Dispose. Enumeration follows registration order.
// Rule: the registry does not own what it holds; ReleaseAll disposes the entries newest first, and every entry
// released that way must be disposable. An instance leaves through Leave, never UnregisterInstance, because
// ReleaseAll and ReleaseInstance have already removed its entry when they dispose it.
#pragma once

#include <algorithm>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <typeindex>
#include <typeinfo>
#include <vector>

#include "Engine/Core/Ref.h"
#include "Vantle/Core/DebugUtils.h"
#include "Vantle/Core/Utils.h"

class Singleton {
public:
    // The instance registered for T, or null. A tracked instance that is gone reads as null too.
    template <class T>
    static T* Get() {
        const Entry* entry = Find(typeid(T));
        if (!entry || (entry->tracked && !entry->tracked->Alive())) return nullptr;
        return static_cast<T*>(entry->instance);
    }

    template <class T>
    static bool Exists() {
        return Find(typeid(T)) != nullptr;
    }

    // Throws "<T> already registered" when T has an entry.
    template <class T>
    static void RegisterInstance(T* instance) {
        if (Find(typeid(T))) throw std::runtime_error(Name<T>() + " already registered");
        Entry entry{typeid(T), Name<T>(), instance, {}, std::nullopt};
        if constexpr (std::is_base_of_v<Tracked, T>)
            if (instance) entry.tracked = instance->Id();
        if constexpr (std::is_base_of_v<IDisposable, T>) {
            entry.dispose = [instance] {
                if (instance) static_cast<IDisposable*>(instance)->Dispose();
            };
        } else {
            entry.dispose = [] { throw std::bad_cast(); };
        }
        Entries().push_back(std::move(entry));
    }

    // Removes T's entry, whatever the argument; warns "<T> is not registered" when there is none.
    template <class T>
    static void UnregisterInstance(T* = nullptr) {
        auto& entries = Entries();
        auto it = std::find_if(entries.begin(), entries.end(), [](const Entry& e) { return e.type == typeid(T); });
        if (it == entries.end()) {
            DebugUtils::LogWarning(Name<T>() + " is not registered");
            return;
        }
        entries.erase(it);
    }

    // An instance's own way out, from its Dispose: removes T's entry when it holds this instance. One released by
    // ReleaseAll or ReleaseInstance finds its entry gone, and one that was replaced leaves the newer one; neither is
    // a fault, so neither warns.
    template <class T>
    static void Leave(T* instance) {
        auto& entries = Entries();
        auto it = std::find_if(entries.begin(), entries.end(), [instance](const Entry& e) {
            return e.type == typeid(T) && e.instance == static_cast<void*>(instance);
        });
        if (it != entries.end()) entries.erase(it);
    }

    // Unregisters T, then disposes the given instance; only warns when T has no entry.
    template <class T>
    static void ReleaseInstance(T* instance) {
        if (!Find(typeid(T))) {
            DebugUtils::LogWarning(Name<T>() + " is not registered");
            return;
        }
        UnregisterInstance<T>();
        if (instance) instance->Dispose();
    }

    // Removes and disposes every entry, newest first.
    static void ReleaseAll();

private:
    // The tests' view of the registry: how many entries it holds.
    friend struct SingletonProbe;

    struct Entry {
        std::type_index type;
        std::string name;
        void* instance = nullptr;
        std::function<void()> dispose;
        std::optional<TrackId> tracked;
    };

    template <class T>
    static std::string Name() {
        return DebugUtils::ShortTypeName(typeid(T));
    }

    static std::vector<Entry>& Entries();
    static const Entry* Find(std::type_index type);
};
