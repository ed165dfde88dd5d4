// Plain event records: a type id and up to three values of the publisher's choosing.
// Rule: SimpleEvent<> carries only the type; SimpleEvent<T...> adds value, value2, value3, and every form is a
// SimpleEvent<>, so a listener can read the type of any of them the same way.
#pragma once

#include <type_traits>

#include "Vantle/Core/Events/EventMessenger.h"

template <class TValue = void, class TValue2 = void, class TValue3 = void>
class SimpleEvent;

template <>
class SimpleEvent<void, void, void> : public IEvent {
public:
    int32_t eventType = 0;

    explicit SimpleEvent(int32_t eventType) : eventType(eventType) {}
    // From a member of an event enumeration: its integer value.
    template <class E>
    requires std::is_enum_v<E>
    explicit SimpleEvent(E eventType) : eventType(static_cast<int32_t>(eventType)) {}

    int32_t EventType() const override { return eventType; }
};

SimpleEvent(int32_t)->SimpleEvent<>;
template <class E>
requires std::is_enum_v<E> SimpleEvent(E)
->SimpleEvent<>;

template <class TValue>
class SimpleEvent<TValue, void, void> : public SimpleEvent<> {
public:
    TValue value{};

    template <class Type>
    SimpleEvent(Type eventType, TValue value) : SimpleEvent<>(eventType), value(std::move(value)) {}
};

template <class TValue, class TValue2>
class SimpleEvent<TValue, TValue2, void> : public SimpleEvent<> {
public:
    TValue value{};
    TValue2 value2{};

    template <class Type>
    SimpleEvent(Type eventType, TValue value, TValue2 value2)
        : SimpleEvent<>(eventType), value(std::move(value)), value2(std::move(value2)) {}
};

template <class TValue, class TValue2, class TValue3>
class SimpleEvent : public SimpleEvent<> {
public:
    TValue value{};
    TValue2 value2{};
    TValue3 value3{};

    template <class Type>
    SimpleEvent(Type eventType, TValue value, TValue2 value2, TValue3 value3)
        : SimpleEvent<>(eventType), value(std::move(value)), value2(std::move(value2)), value3(std::move(value3)) {}
};
