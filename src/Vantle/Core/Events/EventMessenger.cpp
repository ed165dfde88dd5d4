/*
 * Keeps the listener lists as shared snapshots: adding or removing builds a new list and swaps the
 * pointer, while a raise holds on to the list it took. A listener may therefore add, remove or
 * dispose during a raise without invalidating the loop that is calling it.
 */
#include "Vantle/Core/Events/EventMessenger.h"

#include <algorithm>

void EventMessenger::AddListener(int32_t eventType, EventDelegate listener) {
    List& list = delegates[eventType];
    auto grown =
        list ? std::make_shared<std::vector<EventDelegate>>(*list) : std::make_shared<std::vector<EventDelegate>>();
    grown->push_back(std::move(listener));
    list = std::move(grown);
}

void EventMessenger::AddAnyEventListener(EventDelegate listener) {
    auto grown = anyEventDelegate ? std::make_shared<std::vector<EventDelegate>>(*anyEventDelegate)
                                  : std::make_shared<std::vector<EventDelegate>>();
    grown->push_back(std::move(listener));
    anyEventDelegate = std::move(grown);
}

EventMessenger::List EventMessenger::Without(const List& list, const EventDelegate& listener) {
    if (!list) return list;
    auto last = std::find(list->rbegin(), list->rend(), listener);
    if (last == list->rend()) return list;
    auto shrunk = std::make_shared<std::vector<EventDelegate>>(*list);
    // Turns the reverse position into a forward index, since erase needs a forward iterator. For
    // A, B, A and listener A the distance to rend is 3, so index 2 goes and the earlier A stays.
    shrunk->erase(shrunk->begin() + (std::distance(last, list->rend()) - 1));
    return shrunk;
}

void EventMessenger::RemoveListener(int32_t eventType, const EventDelegate& listener) {
    auto entry = delegates.find(eventType);
    if (entry == delegates.end()) return;
    entry->second = Without(entry->second, listener);
    // Dropping the emptied entry keeps the map to types that have listeners.
    if (entry->second->empty()) delegates.erase(entry);
}

void EventMessenger::RemoveAnyEventListener(const EventDelegate& listener) {
    anyEventDelegate = Without(anyEventDelegate, listener);
}

void EventMessenger::Raise(const IEvent& event) {
    int32_t eventType = event.EventType();
    if (auto entry = delegates.find(eventType); entry != delegates.end()) {
        // This copy keeps the list alive even if a listener erases the map entry, so the iterator
        // is not touched again.
        List typed = entry->second;
        for (const auto& listener : *typed)
            if (listener.Alive()) listener(event);
    }
    if (List any = anyEventDelegate) {
        for (const auto& listener : *any)
            if (listener.Alive()) listener(event);
    }
}

void EventMessenger::Dispose() {
    delegates.clear();
    anyEventDelegate.reset();
}
