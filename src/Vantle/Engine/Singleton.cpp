/*
 * Holds the registry's list, built on first use so that registration works during static
 * initialisation, and searches it in order. A pointer from Find lasts only until the list changes.
 */
#include "Vantle/Engine/Singleton.h"

std::vector<Singleton::Entry>& Singleton::Entries() {
    static std::vector<Entry> entries;
    return entries;
}

const Singleton::Entry* Singleton::Find(std::type_index type) {
    for (const Entry& entry : Entries())
        if (entry.type == type) return &entry;
    return nullptr;
}

void Singleton::ReleaseAll() {
    auto& entries = Entries();
    while (!entries.empty()) {
        Entry last = std::move(entries.back());
        // The entry goes before its dispose runs, so the instance's own Leave finds nothing, and a
        // dispose that changes the registry does not disturb the loop.
        entries.pop_back();
        // An instance that is already gone has nothing left to release.
        if (last.tracked && !last.tracked->Alive()) continue;
        last.dispose();
    }
}
