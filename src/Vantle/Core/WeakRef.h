// A reference that observes a shared object without keeping it alive.
// Rule: Obj gives the object only while someone else still owns it. Scene objects use Ref<T> instead.
#pragma once

#include <memory>

template <class T>
class WeakRef {
public:
    // The object while it lives; null when none is held or it is gone.
    std::shared_ptr<T> Obj() const { return reference.lock(); }
    // Observes the object from now on, in place of any earlier one.
    void Set(const std::shared_ptr<T>& object) { reference = object; }
    // Drops the reference.
    void Null() { reference.reset(); }

private:
    std::weak_ptr<T> reference;
};
