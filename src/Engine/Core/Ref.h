// Checked handles. Anything that others may hold across frames derives from Tracked; everyone else holds a Ref<T>,
// which reads as empty once its target is gone and throws when an empty one is dereferenced.
// Rule: a raw pointer is kept only to something that plainly outlives its holder.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <type_traits>

// The identity of a tracked object: a slot and the generation it had when the object took it.
struct TrackId {
    uint32_t slot = 0;
    uint32_t generation = 0;

    // Whether the object that took this id still exists.
    bool Alive() const;
    bool operator==(const TrackId&) const = default;
};

class Tracked {
public:
    Tracked();
    // A copy is another object, with an identity of its own.
    Tracked(const Tracked&) : Tracked() {}
    Tracked& operator=(const Tracked&) { return *this; }
    virtual ~Tracked();

    TrackId Id() const { return id; }

private:
    TrackId id;
};

// Thrown on dereferencing an empty or dead Ref.
class EmptyRefError : public std::logic_error {
public:
    EmptyRefError() : std::logic_error("empty reference") {}
};

template <class T>
class Ref {
public:
    using Target = T;

    Ref() = default;
    Ref(std::nullptr_t) {}
    // From any tracked object whose type converts to T (also to an interface that T names).
    template <class U, class = std::enable_if_t<std::is_base_of_v<Tracked, U> && std::is_convertible_v<U*, T*>>>
    Ref(U* object) : target(object), id(object ? object->Id() : TrackId{}) {}
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& other) : target(other.Get()), id(other.Identity()) {}

    // A ref to an interface of a tracked object that does not itself derive from Tracked.
    static Ref Bind(T* target, const Tracked* tracked) {
        Ref ref;
        if (target && tracked) {
            ref.target = target;
            ref.id = tracked->Id();
        }
        return ref;
    }

    // Whether the target still exists.
    bool Alive() const { return target && id.Alive(); }
    explicit operator bool() const { return Alive(); }

    // The target, or null when it is gone.
    T* Get() const { return Alive() ? target : nullptr; }
    T& operator*() const { return *Checked(); }
    T* operator->() const { return Checked(); }

    TrackId Identity() const { return id; }
    void Reset() { *this = Ref(); }

    // Two refs are equal when they name the same object; all empty refs are equal.
    template <class U>
    bool operator==(const Ref<U>& other) const {
        return Get() == other.Get();
    }
    bool operator==(std::nullptr_t) const { return !Alive(); }

private:
    T* Checked() const {
        if (!Alive()) throw EmptyRefError();
        return target;
    }

    T* target = nullptr;
    TrackId id;
};

// A ref to an object whose static type is already tracked.
template <class T>
Ref<T> RefTo(T* object) {
    return Ref<T>(object);
}
