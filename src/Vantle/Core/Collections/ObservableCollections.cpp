/*
 * Edits an insertion-ordered map and announces the edits on the collection's messenger. Apart from
 * a silent Clear, every change goes through SetValue, which keeps zeros out of the map and raises
 * its event after the edit. AddValue and SetValues build on it, so they follow the same rules.
 */
#include "Vantle/Core/Collections/ObservableCollections.h"

int32_t IntValueCollection::GetValue(const std::string& key) const {
    if (key.empty()) return 0;
    const int32_t* value = items.Find(key);
    return value ? *value : 0;
}

std::optional<OrderedMap<std::string, int32_t>> IntValueCollection::GetAllValues(bool nullIfEmpty) const {
    if (nullIfEmpty && items.Empty()) return std::nullopt;
    return items;
}

void IntValueCollection::SetValue(const std::string& key, int32_t value, bool raiseEvent) {
    // The stored value, also under the empty key that GetValue does not read.
    const int32_t* stored = items.Find(key);
    // Copied before the edit: stored points into the map's vector, where Set overwrites the number
    // and Erase shifts later entries.
    int32_t old = stored ? *stored : 0;
    if (value != 0) {
        items.Set(key, value);
    } else {
        if (!items.Erase(key)) return;
    }
    if (raiseEvent) Raise(ValueChangedEvent<int32_t>(key, value, old));
}

void IntValueCollection::AddValue(const std::string& key, int32_t addValue, bool raiseEvent) {
    // Signed overflow would be undefined. A sum of 0, such as 5 plus -5, makes SetValue remove the
    // key.
    auto sum = static_cast<int32_t>(static_cast<uint32_t>(GetValue(key)) + static_cast<uint32_t>(addValue));
    SetValue(key, sum, raiseEvent);
}

void IntValueCollection::SetValues(const std::optional<OrderedMap<std::string, int32_t>>& values, bool raiseEvent) {
    std::vector<std::string> leaving;
    // Leaving keys are collected first, since SetValue erases from the vector being walked here.
    for (const auto& [key, value] : items) {
        const int32_t* wanted = values ? values->Find(key) : nullptr;
        if (!wanted || *wanted == 0) leaving.push_back(key);
    }
    for (const auto& key : leaving) SetValue(key, 0, true);
    if (!values) return;
    for (const auto& [key, value] : *values) SetValue(key, value, raiseEvent);
}

void IntValueCollection::Clear(bool raiseEvent) {
    if (items.Empty()) return;
    if (!raiseEvent) {
        items.Clear();
        return;
    }
    SetValues(std::nullopt, true);
    RaiseCleared();
}

void IntValueCollection::Dispose() {
    Clear(false);
    DropMessenger();
}
