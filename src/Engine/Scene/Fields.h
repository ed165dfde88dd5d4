// Describing a type's fields once. A component (or any record) writes
//
//     void Describe(Fields& fields) { fields("speed", speed)("target", target)("tiers", tiers); }
//
// and the same description reads it from a template, writes it back and remaps its references on instantiation.
// Supported: bool, integers, float, double, enums (as numbers), std::string, Vec2/3/4, Quat (as Euler degrees),
// Color, std::vector of any of these, records that have a Describe of their own, and Ref<T> to objects or
// components of the same template (written as their path from the template's root).
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <type_traits>
#include <vector>

#include "Engine/Core/Math.h"
#include "Engine/Core/Ref.h"

class SceneObject;

// Resolves a reference field's target on an object: the object itself, or its first component of type T.
template <class T>
T* ResolveRefTarget(SceneObject* object);
// The object that a resolved target lives on.
SceneObject* ObjectOfRefTarget(Tracked* target);

class Fields {
public:
    virtual ~Fields() = default;

    template <class T>
    Fields& operator()(const char* name, T& value) {
        Visit(name, value);
        return *this;
    }

    // A list as the visitor sees it: its size, resizing, and a visit of one element.
    struct ListAccess {
        std::function<size_t()> size;
        std::function<void(size_t)> resize;
        std::function<void(Fields&, const char*, size_t)> element;
    };

    // A reference as the visitor sees it: where it points now, and pointing it at an object's matching target.
    struct RefAccess {
        std::function<SceneObject*()> target;
        std::function<bool(SceneObject*)> assign;
    };

    virtual void Bool(const char* name, bool& value) = 0;
    virtual void Int(const char* name, int64_t& value) = 0;
    virtual void Float(const char* name, double& value) = 0;
    virtual void String(const char* name, std::string& value) = 0;
    // A fixed-length row of floats: vectors, quaternions as Euler degrees, colours.
    virtual void Floats(const char* name, float* values, int count) = 0;
    virtual void Record(const char* name, const std::function<void(Fields&)>& describe) = 0;
    virtual void List(const char* name, const ListAccess& list) = 0;
    virtual void Reference(const char* name, const RefAccess& ref) = 0;

private:
    template <class T>
    void Visit(const char* name, T& value);
};

template <class T>
struct IsVector : std::false_type {};
template <class T>
struct IsVector<std::vector<T>> : std::true_type {};
template <class T>
struct IsRef : std::false_type {};
template <class T>
struct IsRef<Ref<T>> : std::true_type {};

template <class T>
concept DescribedRecord = requires(T& t, Fields& f) {
    t.Describe(f);
};

template <class T>
void Fields::Visit(const char* name, T& value) {
    if constexpr (std::is_same_v<T, bool>) {
        Bool(name, value);
    } else if constexpr (std::is_integral_v<T> || std::is_enum_v<T>) {
        int64_t wide = static_cast<int64_t>(value);
        Int(name, wide);
        value = static_cast<T>(wide);
    } else if constexpr (std::is_floating_point_v<T>) {
        double wide = value;
        Float(name, wide);
        value = static_cast<T>(wide);
    } else if constexpr (std::is_same_v<T, std::string>) {
        String(name, value);
    } else if constexpr (std::is_same_v<T, Vec2> || std::is_same_v<T, Vec3> || std::is_same_v<T, Vec4>) {
        Floats(name, &value[0], T::length());
    } else if constexpr (std::is_same_v<T, Quat>) {
        Vec3 euler = Math::EulerAngles(value);
        Floats(name, &euler[0], 3);
        value = Math::Euler(euler);
    } else if constexpr (std::is_same_v<T, Color>) {
        Floats(name, &value.r, 4);
    } else if constexpr (IsVector<T>::value) {
        List(name, {[&value] { return value.size(); }, [&value](size_t n) { value.resize(n); },
                    [&value](Fields& f, const char* element, size_t i) {
                        if constexpr (std::is_same_v<typename T::value_type, bool>) {
                            bool b = value[i];
                            f(element, b);
                            value[i] = b;
                        } else {
                            f(element, value[i]);
                        }
                    }});
    } else if constexpr (IsRef<T>::value) {
        using Target = typename T::Target;
        Reference(name, {[&value]() -> SceneObject* {
                             return value.Alive() ? ObjectOfRefTarget(dynamic_cast<Tracked*>(value.Get())) : nullptr;
                         },
                         [&value](SceneObject* object) {
                             Target* target = object ? ResolveRefTarget<Target>(object) : nullptr;
                             if constexpr (std::is_base_of_v<Tracked, Target>) {
                                 value = target;
                             } else {
                                 value = Ref<Target>();
                                 if (auto* tracked = dynamic_cast<Tracked*>(target))
                                     value = Ref<Target>::Bind(target, tracked);
                             }
                             return target != nullptr || object == nullptr;
                         }});
    } else if constexpr (DescribedRecord<T>) {
        Record(name, [&value](Fields& f) { value.Describe(f); });
    } else {
        static_assert(sizeof(T) == 0, "this type cannot be described as a field");
    }
}
