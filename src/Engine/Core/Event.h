// Events: a list of listeners, each an owner and what to call. A raise goes over a snapshot taken when it starts
// and skips listeners whose owner has gone, so a listener may unsubscribe, subscribe or destroy anything.
// Rule: a listener is removed by the same owner and method it was added with.
#pragma once

#include <cstring>
#include <functional>
#include <type_traits>
#include <vector>

#include "Engine/Core/Ref.h"

template <class... Args>
class Event {
public:
    // Calls owner->method(args...) on every raise while the owner lives.
    template <class Owner, class Method>
    requires std::is_member_function_pointer_v<Method>
    void Subscribe(Owner* owner, Method method) {
        listeners.push_back({owner->Id(), KeyOf(method), [owner, method](Args... args) { (owner->*method)(args...); }});
    }

    // Calls a function while the owner lives; removed by owner alone (UnsubscribeAll) or by the key it was given.
    void Subscribe(const Tracked* owner, std::function<void(Args...)> function, const void* key = nullptr) {
        Key k{};
        std::memcpy(k.bytes, &key, sizeof key);
        listeners.push_back({owner ? owner->Id() : TrackId{}, k, std::move(function), owner == nullptr});
    }

    // Removes the listener added with this owner and method.
    template <class Owner, class Method>
    void Unsubscribe(Owner* owner, Method method) {
        Key key = KeyOf(method);
        std::erase_if(listeners, [&](const Listener& l) { return l.owner == owner->Id() && l.key == key; });
    }

    // Removes every listener of the owner.
    void UnsubscribeAll(const Tracked* owner) {
        TrackId id = owner->Id();
        std::erase_if(listeners, [&](const Listener& l) { return l.owner == id; });
    }

    void Clear() { listeners.clear(); }
    bool Empty() const { return listeners.empty(); }

    // Calls every listener of the snapshot whose owner still lives; dead ones are dropped.
    void Raise(Args... args) {
        std::erase_if(listeners, [](const Listener& l) { return !l.ownerless && !l.owner.Alive(); });
        auto snapshot = listeners;
        for (auto& listener : snapshot)
            if (listener.ownerless || listener.owner.Alive()) listener.call(args...);
    }

private:
    struct Key {
        unsigned char bytes[2 * sizeof(void*)] = {};
        bool operator==(const Key& o) const { return std::memcmp(bytes, o.bytes, sizeof bytes) == 0; }
    };

    struct Listener {
        TrackId owner;
        Key key;
        std::function<void(Args...)> call;
        bool ownerless = false;
    };

    template <class Method>
    static Key KeyOf(Method method) {
        static_assert(sizeof(Method) <= sizeof(Key::bytes));
        Key key{};
        std::memcpy(key.bytes, &method, sizeof method);
        return key;
    }

    std::vector<Listener> listeners;
};
