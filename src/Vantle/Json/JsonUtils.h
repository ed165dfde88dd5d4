// Typed reads over the JSON document model, text parsing and writing.
// Rule: a read never throws on a missing or mistyped node: it gives the caller's default, silently. Warnings come
// only from unparsable text, enumeration names that match no member and types without a parser.
// A node is passed as a pointer; null means "none" (a missing property, a failed parse).
#pragma once

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "Vantle/Core/Collections/OrderedMap.h"
#include "Vantle/Core/DebugUtils.h"
#include "Vantle/Core/EnumUtils.h"

using JsonNode = nlohmann::ordered_json;

namespace JsonUtils {

// Parsing stops with a warning beyond this many nested objects and arrays.
inline constexpr int MaxDepth = 200;

// The object or array that the text holds. None for text without a value (silently), and for malformed text, a
// top level that is not an object or array, or nesting beyond MaxDepth (with the warning "Json parse error: ...").
// Text in the ISO 8601 date-and-time form stays a text node that reads as a date (see ToDateTime).
std::optional<JsonNode> Parse(std::string_view jsonText);

// The node as JSON text: indented by two spaces with useFormatting, else on one line. Floats that the writers below
// stored come out as their shortest text.
std::string Serialize(const JsonNode& node, bool useFormatting = true);

// Node tests; each is false for none.
bool IsString(const JsonNode* node);
bool IsNumber(const JsonNode* node);
bool IsList(const JsonNode* node);
bool IsObject(const JsonNode* node);
// The node is an object with a property of that name, whatever its value (null included).
bool HasNode(const JsonNode* node, std::string_view child);
// The property exists and is a non-empty object or array.
bool HasNodeWithValue(const JsonNode* node, std::string_view child);
// The property's value when the node is an object, else none.
const JsonNode* GetNode(const JsonNode* node, std::string_view child);
// The property names of an object in document order; none for any other node.
std::optional<std::vector<std::string>> Keys(const JsonNode* node);
// The properties of an object with their values, in document order; none for any other node.
std::optional<std::vector<std::pair<std::string, const JsonNode*>>> Members(const JsonNode* node);

// Conversions. Integers, floats and numeric text convert (a float to the nearest integer, halves to even); text is
// read with '.' as the decimal mark and may be surrounded by white space. Anything else, text that is not a number
// and a value outside the result's range give the default.
int32_t ToInt(const JsonNode* node, int32_t defaultValue);
int64_t ToLong(const JsonNode* node, int64_t defaultValue);
float ToFloat(const JsonNode* node, float defaultValue);
double ToDouble(const JsonNode* node, double defaultValue);
// Booleans; numbers (true when not zero); the texts "true" and "false" in any letter case.
bool ToBool(const JsonNode* node, bool defaultValue);
// A date node as UTC ticks (100 ns since year 1). A text with an offset is taken to UTC; one without is read as
// written.
int64_t ToDateTime(const JsonNode* node, int64_t defaultTicks);
// A text node's text; the default for anything else, a date-form text included.
std::string ToString(const JsonNode* node, std::string_view defaultValue);

inline int32_t GetInt(const JsonNode* node, std::string_view child, int32_t defaultValue) {
    return ToInt(GetNode(node, child), defaultValue);
}
inline int64_t GetLong(const JsonNode* node, std::string_view child, int64_t defaultValue) {
    return ToLong(GetNode(node, child), defaultValue);
}
inline float GetFloat(const JsonNode* node, std::string_view child, float defaultValue) {
    return ToFloat(GetNode(node, child), defaultValue);
}
inline bool GetBool(const JsonNode* node, std::string_view child, bool defaultValue) {
    return ToBool(GetNode(node, child), defaultValue);
}
inline int64_t GetDateTime(const JsonNode* node, std::string_view child, int64_t defaultTicks) {
    return ToDateTime(GetNode(node, child), defaultTicks);
}
inline std::string GetString(const JsonNode* node, std::string_view child, std::string_view defaultValue = {}) {
    return ToString(GetNode(node, child), defaultValue);
}

// The elements of an array as text: texts as they are, numbers and booleans in their invariant form, a null element
// as empty text. None when the node is not an array or holds an object or array element.
std::optional<std::vector<std::string>> GetStringList(const JsonNode* node);
// The list of a property; none also when it is empty and nullIfEmpty is set.
std::optional<std::vector<std::string>> GetStringList(const JsonNode* node, std::string_view child, bool nullIfEmpty);
// The elements read with ToFloat (ToInt) and default 0, so an unreadable one becomes 0 and keeps its place; none
// when the node is not an array.
std::optional<std::vector<float>> GetFloatList(const JsonNode* node);
std::optional<std::vector<int32_t>> GetIntList(const JsonNode* node);

// The text by which an enumeration node is read: a text node's text, "True" or "False", empty for null, the JSON
// text of an object or array.
std::string EnumText(const JsonNode* node);

// The member named exactly by the text; empty text gives the default, an unknown name the default with a warning.
template <class E>
requires std::is_enum_v<E> E ParseEnum(std::string_view value, E defaultValue) {
    if (value.empty()) return defaultValue;
    E result{};
    if (EnumUtils::TryParseValue(value, result)) return result;
    DebugUtils::LogWarning("JsonUtils.ToEnum<" + DebugUtils::ShortTypeName(typeid(E)) +
                           "> unknown value: " + std::string(value));
    return defaultValue;
}

// A number gives the member with that value (any number, named or not); a missing node the zero value; anything
// else is read as text by the form above.
template <class E>
requires std::is_enum_v<E> E ParseEnum(const JsonNode* node, E defaultValue) {
    if (!node) return E{};
    if (IsNumber(node)) return static_cast<E>(ToInt(node, 0));
    return ParseEnum(EnumText(node), defaultValue);
}

// Each property of an object, in document order, through itemFunc(name, node); an absent (null) result of a
// pointer or optional type is left out. None for a missing node, a node that is not a non-empty object, and an
// empty result.
template <class Func>
auto ParseObjectDict(const JsonNode* node, Func itemFunc)
    -> std::optional<OrderedMap<std::string, std::invoke_result_t<Func, const std::string&, const JsonNode*>>> {
    using V = std::invoke_result_t<Func, const std::string&, const JsonNode*>;
    auto members = Members(node);
    if (!members || members->empty()) return std::nullopt;
    OrderedMap<std::string, V> result;
    for (const auto& [key, member] : *members) {
        V value = itemFunc(key, member);
        if constexpr (std::is_constructible_v<bool, const V&> && !std::is_arithmetic_v<V> && !std::is_enum_v<V>) {
            if (!value) continue;
        }
        result.Set(key, std::move(value));
    }
    if (result.Empty()) return std::nullopt;
    return result;
}

}  // namespace JsonUtils
