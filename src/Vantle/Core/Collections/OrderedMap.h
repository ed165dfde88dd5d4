// A map that keeps its keys in insertion order, for maps whose order shows (costs, offers, saved sections).
// Rule: lookups are linear; it is meant for the small maps of records, not for large indexes.
#pragma once

#include <algorithm>
#include <utility>
#include <vector>

template <class K, class V>
class OrderedMap {
public:
    using Entry = std::pair<K, V>;

    // The value under the key, or null.
    V* Find(const K& key) {
        auto it = Locate(key);
        return it == entries.end() ? nullptr : &it->second;
    }
    const V* Find(const K& key) const { return const_cast<OrderedMap*>(this)->Find(key); }
    bool Contains(const K& key) const { return Find(key) != nullptr; }

    // The value under the key, added at the end with a default value when absent.
    V& operator[](const K& key) {
        if (V* found = Find(key)) return *found;
        return entries.emplace_back(key, V{}).second;
    }

    // Sets the value; a new key goes to the end, an existing one keeps its place.
    void Set(const K& key, V value) { (*this)[key] = std::move(value); }

    // Removes the key; false when it was absent.
    bool Erase(const K& key) {
        auto it = Locate(key);
        if (it == entries.end()) return false;
        entries.erase(it);
        return true;
    }

    void Clear() { entries.clear(); }
    size_t Size() const { return entries.size(); }
    bool Empty() const { return entries.empty(); }
    auto begin() { return entries.begin(); }
    auto end() { return entries.end(); }
    auto begin() const { return entries.begin(); }
    auto end() const { return entries.end(); }
    bool operator==(const OrderedMap&) const = default;

private:
    auto Locate(const K& key) {
        return std::find_if(entries.begin(), entries.end(), [&](const Entry& e) { return e.first == key; });
    }

    std::vector<Entry> entries;
};
