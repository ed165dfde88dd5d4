// What the game never reads of a messenger: how many registrations a type has, and whether it has an entry (one
// exists only while the type has a listener).
// Rule: read-only; the tests register and remove listeners through the messenger's own calls.
#pragma once

#include <cstddef>
#include <cstdint>

#include "Vantle/Core/Events/EventMessenger.h"

struct EventMessengerProbe {
    static size_t ListenerCount(const EventMessenger& events, int32_t eventType) {
        auto entry = events.delegates.find(eventType);
        return entry == events.delegates.end() ? 0 : entry->second->size();
    }
    static bool HasEntry(const EventMessenger& events, int32_t eventType) {
        return events.delegates.contains(eventType);
    }
};
