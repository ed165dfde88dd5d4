/*
 * Converts between JSON nodes and the basic values and points that records are made of. JsonWrite
 * fills a node in place, JsonRead extracts checked numbers, and the JsonValue specialisations
 * build on both. A read that cannot use its node leaves the target as it was, so the value set
 * beforehand acts as the default. Invalid points are written as null.
 */
#include "Vantle/Json/JsonRecord.h"

#include <nlohmann/json.hpp>

#include <charconv>
#include <cmath>
#include <limits>
#include <stdexcept>

namespace JsonWrite {

// The deleter travels with the holder, so the node is deleted by code compiled here, where the
// full JSON type is included.
NodeHolder NewNode() {
    return NodeHolder(new JsonNode(), [](JsonNode* node) { delete node; });
}

void Null(JsonNode& out) { out = nullptr; }
void Bool(JsonNode& out, bool value) { out = value; }
void Int(JsonNode& out, int64_t value) { out = value; }
void UInt(JsonNode& out, uint64_t value) { out = value; }

void Float(JsonNode& out, float value) {
    if (std::isnan(value)) {
        // JSON has no notation for NaN, so null stands in for it.
        out = nullptr;
    } else if (std::isinf(value)) {
        // 1e39 lies beyond the largest float, about 3.4e38, but is a finite double and so can be
        // written as a JSON number.
        out = value > 0 ? 1e39 : -1e39;
    } else {
        // The double nearest to the float's shortest text prints as that text.
        char text[32];
        // Widening 0.1f directly would print as 0.10000000149011612. Its shortest text is "0.1",
        // and the double parsed from that prints as 0.1 again. The text has no terminating zero,
        // so its end is passed on.
        auto end = std::to_chars(text, text + sizeof text, value).ptr;
        double shortest = 0;
        std::from_chars(text, end, shortest);
        out = shortest;
    }
}

// Infinity becomes the largest finite double, since no greater number can be written; unlike a
// float's, it cannot be told from that value afterwards.
void Double(JsonNode& out, double value) {
    if (std::isnan(value))
        out = nullptr;
    else if (std::isinf(value))
        out = value > 0 ? std::numeric_limits<double>::max() : -std::numeric_limits<double>::max();
    else
        out = value;
}

void String(JsonNode& out, std::string_view value) { out = std::string(value); }
void MakeArray(JsonNode& out) { out = JsonNode::array(); }
// The returned reference points into the array's storage, so fill the element before the next
// Append, which may move it.
JsonNode& Append(JsonNode& array) { return array.emplace_back(nullptr); }
void MakeObject(JsonNode& out) { out = JsonNode::object(); }
// A missing member is created as null, and an existing one is returned to be overwritten.
JsonNode& Member(JsonNode& object, std::string_view name) { return object[std::string(name)]; }

// Compares the top level only. With defaults {"a":1,"b":3}, the object {"a":1,"b":2} shrinks to
// {"b":2}. A nested object goes only when it equals its default as a whole, and members that the
// defaults lack stay.
void DropDefaults(JsonNode& object, const JsonNode& defaults) {
    for (auto it = object.begin(); it != object.end();) {
        auto match = defaults.find(it.key());
        // Numbers compare by value, so 1 and 1.0 count as equal.
        if (match != defaults.end() && *match == it.value())
            it = object.erase(it);
        else
            ++it;
    }
}

}  // namespace JsonWrite

namespace JsonRead {

std::optional<int64_t> Integer(const JsonNode& node) {
    // Two different defaults tell a read value from a refused one.
    int64_t a = JsonUtils::ToLong(&node, 0), b = JsonUtils::ToLong(&node, 1);
    // A refused node gives back both defaults, 0 and 1, which differ. A node holding 1 gives 1
    // twice, so a real value equal to one of the defaults is not mistaken for a refusal.
    if (a != b) return std::nullopt;
    return a;
}

std::optional<int64_t> Whole(const JsonNode& node) {
    // 3.0 passes and 3.5 is refused here, before a conversion could drop the fraction.
    if (node.is_number_float() && std::trunc(node.get<double>()) != node.get<double>()) return std::nullopt;
    return Integer(node);
}

std::optional<uint64_t> Unsigned(const JsonNode& node) {
    // Taken directly, because values above the int64_t maximum, such as 18446744073709551615,
    // would not fit through Integer.
    if (node.is_number_unsigned()) return node.get<uint64_t>();
    auto value = Integer(node);
    if (!value || *value < 0) return std::nullopt;
    return static_cast<uint64_t>(*value);
}

// Anything but an array counts as empty, so a loop bounded by Size never reaches At, which throws
// for a non-array or an index out of range.
size_t Size(const JsonNode& array) { return array.is_array() ? array.size() : 0; }
const JsonNode& At(const JsonNode& array, size_t index) { return array.at(index); }
bool IsNull(const JsonNode& node) { return node.is_null(); }

}  // namespace JsonRead

// The current value is passed as the default, so a node that cannot be converted keeps it; float
// and double do the same.
void JsonValue<bool>::Read(const JsonNode& node, bool& v) { v = JsonUtils::ToBool(&node, v); }
void JsonValue<bool>::Write(JsonNode& out, const bool& v) { JsonWrite::Bool(out, v); }
void JsonValue<float>::Read(const JsonNode& node, float& v) { v = JsonUtils::ToFloat(&node, v); }
void JsonValue<float>::Write(JsonNode& out, const float& v) { JsonWrite::Float(out, v); }
void JsonValue<double>::Read(const JsonNode& node, double& v) { v = JsonUtils::ToDouble(&node, v); }
void JsonValue<double>::Write(JsonNode& out, const double& v) { JsonWrite::Double(out, v); }

// A record's text field takes any text node, a date-form text included: the raw text is kept.
void JsonValue<std::string>::Read(const JsonNode& node, std::string& v) {
    if (node.is_string()) v = node.get<std::string>();
}
void JsonValue<std::string>::Write(JsonNode& out, const std::string& v) { JsonWrite::String(out, v); }

// Points read from an array of at least as many numbers as they have coordinates, or from an object of named
// coordinates; anything else leaves the point as it was.
namespace {

// Returns false without touching out when the node has the wrong shape. Surplus array elements are
// ignored, and elements or members that are missing or unusable become 0, so an empty object
// yields all zeros and still succeeds.
template <size_t N>
bool Coordinates(const JsonNode& node, const char* const (&names)[N], float (&out)[N], size_t required = N) {
    if (node.is_array()) {
        // With three names and two required, [4, 7] gives 4, 7, 0, while [4] is refused.
        if (node.size() < required) return false;
        for (size_t i = 0; i < N; ++i) out[i] = i < node.size() ? JsonUtils::ToFloat(&node[i], 0) : 0;
        return true;
    }
    if (!node.is_object()) return false;
    for (size_t i = 0; i < N; ++i) out[i] = JsonUtils::GetFloat(&node, names[i], 0);
    return true;
}

}  // namespace

// [3, 8] and {"x":3,"z":8} give the same cell. Null matches neither branch, so a target that
// starts out invalid stays invalid.
void JsonValue<CellPoint>::Read(const JsonNode& node, CellPoint& v) {
    if (node.is_array() && node.size() >= 2)
        v = CellPoint(JsonUtils::ToInt(&node[0], 0), JsonUtils::ToInt(&node[1], 0));
    else if (node.is_object())
        v = CellPoint(JsonUtils::GetInt(&node, "x", 0), JsonUtils::GetInt(&node, "z", 0));
}

void CellPointJsonConverter::Write(JsonNode& out, const CellPoint& point) { out = JsonNode::array({point.x, point.z}); }

CellPoint CellPointJsonConverter::Read(const JsonNode&) {
    throw std::logic_error("CellPointJsonConverter does not read: cell points are read by their parse function");
}

// An invalid point is written as null, so that it stays apart from a valid (0, 0) and reads back invalid.
void JsonValue<CellPoint>::Write(JsonNode& out, const CellPoint& v) {
    if (v.IsValid())
        CellPointJsonConverter::Write(out, v);
    else
        out = nullptr;
}

void JsonValue<RealPoint>::Read(const JsonNode& node, RealPoint& v) {
    // Left uninitialised on purpose of the call below: the values are used only when Coordinates
    // returns true, and by then it has filled them all.
    float c[2];
    if (Coordinates(node, {"x", "z"}, c)) v = RealPoint(c[0], c[1]);
}

void JsonValue<RealPoint>::Write(JsonNode& out, const RealPoint& v) {
    if (!v.IsValid()) return JsonWrite::Null(out);
    // Replaces whatever the node held, so no earlier members remain beside the coordinates.
    JsonWrite::MakeObject(out);
    JsonWrite::Float(out["x"], v.x);
    JsonWrite::Float(out["z"], v.z);
}

void JsonValue<RealPoint3d>::Read(const JsonNode& node, RealPoint3d& v) {
    float c[3];
    if (Coordinates(node, {"x", "y", "z"}, c)) v = RealPoint3d(c[0], c[1], c[2]);
}

void JsonValue<RealPoint3d>::Write(JsonNode& out, const RealPoint3d& v) {
    if (!v.IsValid()) return JsonWrite::Null(out);
    JsonWrite::MakeObject(out);
    JsonWrite::Float(out["x"], v.x);
    JsonWrite::Float(out["y"], v.y);
    JsonWrite::Float(out["z"], v.z);
}

// Two array elements are enough: the heading is then 0.
void JsonValue<TransformPoint>::Read(const JsonNode& node, TransformPoint& v) {
    float c[3];
    if (Coordinates(node, {"x", "z", "rot"}, c, 2)) v = TransformPoint(c[0], c[1], c[2]);
}

void JsonValue<TransformPoint>::Write(JsonNode& out, const TransformPoint& v) {
    if (!v.IsValid()) return JsonWrite::Null(out);
    JsonWrite::MakeObject(out);
    JsonWrite::Float(out["x"], v.x);
    JsonWrite::Float(out["z"], v.z);
    JsonWrite::Float(out["rot"], v.rot);
}

void JsonValue<StringHash>::Read(const JsonNode& node, StringHash& v) {
    // Both a bare number and an object with a "hash" member are accepted; Write produces the bare
    // number.
    const JsonNode* number = node.is_object() ? JsonUtils::GetNode(&node, "hash") : &node;
    if (!JsonUtils::IsNumber(number)) return;
    // The range is checked before narrowing: 2147483648 is one above the int32_t maximum and
    // leaves v alone instead of wrapping to a negative hash.
    if (auto hash = JsonRead::Integer(*number); hash && std::in_range<int32_t>(*hash))
        v = StringHash(static_cast<int32_t>(*hash));
}

void JsonValue<StringHash>::Write(JsonNode& out, const StringHash& v) { JsonWrite::Int(out, v.hash); }
