// Disposal and small list functions shared by every owner in the framework.
// Rule: an owner releases what it holds with `field = Utils::SafeDispose(std::move(field));` (or the
// reference form `Utils::SafeDispose(field);`), so an object is disposed once and the field reads empty after.
#pragma once

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

// Something that releases what it owns when told to. Dispose is not destruction: the object stays valid and may be
// read afterwards; owners drop it once it is disposed.
class IDisposable {
public:
    virtual ~IDisposable() = default;
    virtual void Dispose() = 0;
};

namespace Utils {

// Disposes the object unless it is empty and returns the empty value for the caller to store back.
template <class T>
std::unique_ptr<T> SafeDispose(std::unique_ptr<T>&& obj) {
    if (obj) obj->Dispose();
    obj.reset();
    return nullptr;
}

template <class T>
std::shared_ptr<T> SafeDispose(std::shared_ptr<T>&& obj) {
    if (obj) obj->Dispose();
    obj.reset();
    return nullptr;
}

// Disposes an object that someone else frees; returns null for the caller's field.
template <class T>
T* SafeDispose(T* obj) {
    if (obj) obj->Dispose();
    return nullptr;
}

// The reference forms: dispose the object unless it is empty, then clear the caller's variable. The variable is
// cleared before Dispose runs, so code called from Dispose already sees it empty.
template <class T>
void SafeDispose(std::unique_ptr<T>& field) {
    auto held = std::move(field);
    if (held) held->Dispose();
}

template <class T>
void SafeDispose(std::shared_ptr<T>& field) {
    auto held = std::move(field);
    if (held) held->Dispose();
}

// Appends the item unless an equal element is already in the list.
template <class T>
void AddDistinct(std::vector<T>& list, const T& item) {
    if (std::find(list.begin(), list.end(), item) == list.end()) list.push_back(item);
}

// False for an absent list, else whether the list holds an equal element.
template <class T>
bool SafeContains(const std::vector<T>* list, const T& item) {
    return list && std::find(list->begin(), list->end(), item) != list->end();
}

// False when either list is absent, else whether any element of items is in list.
template <class T>
bool SafeContainsAny(const std::vector<T>* list, const std::vector<T>* items) {
    if (!list || !items) return false;
    return std::any_of(items->begin(), items->end(), [&](const T& item) { return SafeContains(list, item); });
}

// The position of the first element equal to elementToFind, or -1.
template <class T>
int IndexOf(const std::vector<T>& self, const T& elementToFind) {
    auto it = std::find(self.begin(), self.end(), elementToFind);
    return it == self.end() ? -1 : static_cast<int>(it - self.begin());
}

// The position of the first element for which checkFunc holds, or -1.
template <class T, class Predicate>
requires std::predicate<Predicate, const T&>
int IndexOf(const std::vector<T>& self, Predicate checkFunc) {
    auto it = std::find_if(self.begin(), self.end(), checkFunc);
    return it == self.end() ? -1 : static_cast<int>(it - self.begin());
}

}  // namespace Utils
