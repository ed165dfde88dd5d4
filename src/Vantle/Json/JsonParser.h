// Registries of the functions that build a type from a JSON node (JsonParser) and that turn a value into a node
// (JsonSerializer), with a chain of mappings for types that another type's function handles.
// Rule: register at start-up, once per type; a second registration throws. A polymorphic family registers one
// function for its base pointer, std::shared_ptr<Base>, and maps each derived pointer to it with AddSubClass.
#pragma once

#include <any>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <typeindex>
#include <typeinfo>
#include <utility>

#include "Vantle/Json/JsonUtils.h"

namespace JsonRegistry {

using Function = std::function<std::any(const std::any&)>;

// One registry: functions by type, and links from a type to the type whose function handles it.
class Table {
public:
    // A parser table converts the function's result back along the chain; a serialiser table converts the input
    // forward along it. A table without a warning text stays silent when it finds nothing.
    Table(bool convertsInput, const char* missingWarning)
        : convertsInput(convertsInput), missingWarning(missingWarning) {}

    // Throws std::logic_error for a type that already has a function.
    void AddFunction(const std::type_info& type, Function function);
    // Throws std::logic_error for a type that is already mapped.
    void AddLink(const std::type_info& from, const std::type_info& to, Function convert);
    // Runs the function found along the chain from the type. None, with the warning (when there is one) naming the last
    // type tried, when the chain ends without a function or runs in a circle.
    std::optional<std::any> Run(const std::type_info& type, const std::any& input) const;
    // Whether a function is reachable from the type.
    bool Reaches(const std::type_info& type) const;

private:
    struct Link {
        const std::type_info* to;
        Function convert;
    };
    bool convertsInput;
    const char* missingWarning;
    std::map<std::type_index, Function> functions;
    std::map<std::type_index, Link> links;
};

// Converts a value of one pointer or value type into another: shared pointers by a checked cast (a pointer to an
// object of another class throws std::bad_cast), other types by conversion.
template <class From, class To>
To Convert(const From& value) {
    if constexpr (requires { std::dynamic_pointer_cast<typename To::element_type>(value); }) {
        if (!value) return nullptr;
        auto cast = std::dynamic_pointer_cast<typename To::element_type>(value);
        if (!cast) throw std::bad_cast();
        return cast;
    } else {
        return static_cast<To>(value);
    }
}

}  // namespace JsonRegistry

namespace JsonParser {

JsonRegistry::Table& Parsers();

// Registers the function that builds a T from a node.
template <class T>
void AddClassParser(std::function<T(const JsonNode&)> parse) {
    Parsers().AddFunction(typeid(T), [parse = std::move(parse)](const std::any& node) -> std::any {
        return parse(*std::any_cast<const JsonNode*>(node));
    });
}

// TFrom is read by the function of TTo (or of whatever TTo maps to), its result taken as a TFrom.
template <class TFrom, class TTo>
void AddSubClass() {
    Parsers().AddLink(typeid(TFrom), typeid(TTo), [](const std::any& value) -> std::any {
        return JsonRegistry::Convert<TTo, TFrom>(std::any_cast<const TTo&>(value));
    });
}

// Whether a function is reachable for T, without a warning.
bool Has(const std::type_info& type);

// The T that the registered function builds from the node; the default for a missing node, and with the warning
// "Parser not found: " + the type's name when no function is reachable. A null pointer result stays null.
template <class T>
T ParseObject(const JsonNode* node, T defaultValue) {
    if (!node) return defaultValue;
    auto result = Parsers().Run(typeid(T), std::any(node));
    if (!result) return defaultValue;
    return std::any_cast<T>(std::move(*result));
}

}  // namespace JsonParser

namespace JsonSerializer {

JsonRegistry::Table& Serializers();

// Registers the function that writes a T into a node.
template <class T>
void AddClassSerializer(std::function<void(const T&, JsonNode&)> serialize) {
    Serializers().AddFunction(typeid(T), [serialize = std::move(serialize)](const std::any& input) -> std::any {
        const auto& [value, out] = std::any_cast<const std::pair<T, JsonNode*>&>(input);
        serialize(value, *out);
        return true;
    });
}

// TFrom is written by the function of TTo (or of whatever TTo maps to), the value taken as a TTo.
template <class TFrom, class TTo>
void AddSubClass() {
    Serializers().AddLink(typeid(TFrom), typeid(TTo), [](const std::any& input) -> std::any {
        const auto& [value, out] = std::any_cast<const std::pair<TFrom, JsonNode*>&>(input);
        return std::pair<TTo, JsonNode*>(JsonRegistry::Convert<TFrom, TTo>(value), out);
    });
}

// Writes the object with the function found along the chain; false, silently, when there is none.
template <class T>
bool SerializeObject(const T& obj, JsonNode& out) {
    return Serializers().Run(typeid(T), std::pair<T, JsonNode*>(obj, &out)).has_value();
}

}  // namespace JsonSerializer
