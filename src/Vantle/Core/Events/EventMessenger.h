// Events of one publisher: each publisher owns an EventMessenger and exposes it through IHaveEvents. A raise calls
// the listeners at once, on the calling thread: first those of the event's type as registered when the raise
// began, in registration order, then the any-event listeners as registered after those ran.
// Rule: a listener is its owner together with its method (or key); it is removed by the same pair. A listener
// that throws ends the raise, and the error reaches whoever raised.
#pragma once

#include <concepts>
#include <cstdint>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <type_traits>
#include <vector>

#include "Engine/Core/Ref.h"
#include "Vantle/Core/Utils.h"

class IEvent {
public:
    virtual ~IEvent() = default;
    // The event's type id, unique across the program (blocks of 100 per component).
    virtual int32_t EventType() const = 0;

    // The event as its concrete class, or null.
    template <class T>
    const T* As() const {
        return dynamic_cast<const T*>(this);
    }
};

class EventMessenger;

class IHaveEvents {
public:
    virtual ~IHaveEvents() = default;
    // The publisher's messenger; null once the publisher is disposed.
    virtual EventMessenger* Events() const = 0;
};

// One listener: what to call, and the identity (owner and method, or owner and key) by which it is compared.
class EventDelegate {
public:
    using Handler = std::function<void(const IEvent&)>;

    // owner->method(event). An owner that derives from Tracked is skipped once it is gone.
    template <class Owner, class Method>
    requires std::invocable<Method, Owner*, const IEvent&>
    static EventDelegate Of(Owner* owner, Method method) {
        EventDelegate listener;
        listener.target = owner;
        static_assert(sizeof(Method) <= sizeof(listener.key));
        std::memcpy(listener.key, &method, sizeof method);
        listener.call = [owner, method](const IEvent& event) { std::invoke(method, owner, event); };
        if constexpr (std::is_base_of_v<Tracked, Owner>) listener.owner = owner->Id();
        return listener;
    }

    // A callable identified by an owner and a key of the caller's choosing (often the address of a function).
    EventDelegate(const void* owner, const void* key, Handler handler) : target(owner), call(std::move(handler)) {
        std::memcpy(this->key, &key, sizeof key);
    }

    // The same owner and the same method or key.
    bool operator==(const EventDelegate& o) const {
        return target == o.target && std::memcmp(key, o.key, sizeof key) == 0;
    }

    // Whether the owner still lives; always true for an owner that is not tracked.
    bool Alive() const { return !owner || owner->Alive(); }
    void operator()(const IEvent& event) const { call(event); }

private:
    EventDelegate() = default;

    const void* target = nullptr;
    unsigned char key[2 * sizeof(void*)] = {};
    Handler call;
    std::optional<TrackId> owner;
};

class EventMessenger : public IDisposable {
public:
    // Appends the listener to the list of the type.
    void AddListener(int32_t eventType, EventDelegate listener);
    template <class Owner, class Method>
    void AddListener(int32_t eventType, Owner* owner, Method method) {
        AddListener(eventType, EventDelegate::Of(owner, method));
    }
    // Appends a listener that hears every event of this messenger.
    void AddAnyEventListener(EventDelegate listener);
    template <class Owner, class Method>
    void AddAnyEventListener(Owner* owner, Method method) {
        AddAnyEventListener(EventDelegate::Of(owner, method));
    }

    // Removes the last registration equal to the listener; nothing happens when there is none.
    void RemoveListener(int32_t eventType, const EventDelegate& listener);
    template <class Owner, class Method>
    void RemoveListener(int32_t eventType, Owner* owner, Method method) {
        RemoveListener(eventType, EventDelegate::Of(owner, method));
    }
    void RemoveAnyEventListener(const EventDelegate& listener);
    template <class Owner, class Method>
    void RemoveAnyEventListener(Owner* owner, Method method) {
        RemoveAnyEventListener(EventDelegate::Of(owner, method));
    }

    // Calls the listeners of the event's type, then the any-event listeners. A listener removed during the raise
    // is still called in it while its owner lives; one added is first called in the next raise (an any-event
    // listener added by a typed one hears this very event).
    void Raise(const IEvent& event);

    // Drops every registration. The messenger stays usable.
    void Dispose() override;

private:
    // The tests' view of a type's registrations and whether the type has an entry.
    friend struct EventMessengerProbe;

    // Lists are replaced, never changed, so a raise walks the list that it took.
    using List = std::shared_ptr<const std::vector<EventDelegate>>;

    static List Without(const List& list, const EventDelegate& listener);

    std::map<int32_t, List> delegates;
    List anyEventDelegate;
};
