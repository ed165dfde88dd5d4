// Records that copy themselves, and copies of records and containers that tolerate absent values.
// Rule: a deep copy holds copies made by MakeClone; a "Simple" copy is a new container with the same elements.
#pragma once

#include <array>
#include <cstddef>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "Vantle/Core/Collections/OrderedMap.h"

// A record that makes an independent copy of itself, typed as TBaseClass (a record family clones as its base).
template <class TBaseClass>
class IClonable {
public:
    virtual ~IClonable() = default;
    virtual std::shared_ptr<TBaseClass> MakeClone() const = 0;
};

namespace CloneUtils {

// orig's MakeClone as a TValue: null for a null orig, and null when the copy is of another class.
template <class TValue>
std::shared_ptr<TValue> Clone(const std::shared_ptr<TValue>& orig) {
    if (!orig) return nullptr;
    auto copy = orig->MakeClone();
    if constexpr (std::is_same_v<decltype(copy), std::shared_ptr<TValue>>)
        return copy;
    else
        return std::dynamic_pointer_cast<TValue>(copy);
}

// A new list of copies in the same order; null elements stay null.
template <class TValue>
std::vector<std::shared_ptr<TValue>> CloneList(const std::vector<std::shared_ptr<TValue>>& orig) {
    std::vector<std::shared_ptr<TValue>> copy;
    copy.reserve(orig.size());
    for (const auto& element : orig) copy.push_back(Clone(element));
    return copy;
}

// An absent list stays absent.
template <class TValue>
std::optional<std::vector<std::shared_ptr<TValue>>> CloneList(
    const std::optional<std::vector<std::shared_ptr<TValue>>>& orig) {
    if (!orig) return std::nullopt;
    return CloneList(*orig);
}

// A new list holding the same elements.
template <class TValue>
std::vector<TValue> CloneListSimple(const std::vector<TValue>& orig) {
    return orig;
}

template <class TValue>
std::optional<std::vector<TValue>> CloneListSimple(const std::optional<std::vector<TValue>>& orig) {
    return orig;
}

// A new array of the same length; each element replaced by its copy, null elements staying null.
template <class TValue, size_t N>
std::array<std::shared_ptr<TValue>, N> CloneArray(const std::array<std::shared_ptr<TValue>, N>& orig) {
    std::array<std::shared_ptr<TValue>, N> copy;
    for (size_t i = 0; i < N; ++i) copy[i] = Clone(orig[i]);
    return copy;
}

// A new array holding the same elements.
template <class TValue, size_t N>
std::array<TValue, N> CloneArraySimple(const std::array<TValue, N>& orig) {
    return orig;
}

// A new map with the same keys, in the same order, each value replaced by its copy.
template <class TKey, class TValue>
OrderedMap<TKey, std::shared_ptr<TValue>> CloneDictionary(const OrderedMap<TKey, std::shared_ptr<TValue>>& orig) {
    OrderedMap<TKey, std::shared_ptr<TValue>> copy;
    for (const auto& [key, value] : orig) copy.Set(key, Clone(value));
    return copy;
}

template <class TKey, class TValue>
std::map<TKey, std::shared_ptr<TValue>> CloneDictionary(const std::map<TKey, std::shared_ptr<TValue>>& orig) {
    std::map<TKey, std::shared_ptr<TValue>> copy;
    for (const auto& [key, value] : orig) copy.emplace(key, Clone(value));
    return copy;
}

// A new map with the same entries; each value list is a new list with the same elements. Containers are values
// here, so copying the map copies its lists.
template <class Map>
Map CloneDictionarySimple(const Map& orig) {
    return orig;
}

template <class Map>
std::optional<Map> CloneDictionarySimple(const std::optional<Map>& orig) {
    return orig;
}

// A map of value lists: a new map whose lists are new lists with the same elements.
template <class Map>
Map CloneDictionaryListSimple(const Map& orig) {
    return orig;
}

}  // namespace CloneUtils
