#include "Vantle/Json/JsonRecord.h"

#include <nlohmann/json.hpp>

#include <charconv>
#include <cmath>
#include <limits>

namespace JsonWrite {

NodeHolder NewNode() {
    return NodeHolder(new JsonNode(), [](JsonNode* node) { delete node; });
}

void Null(JsonNode& out) { out = nullptr; }
void Bool(JsonNode& out, bool value) { out = value; }
void Int(JsonNode& out, int64_t value) { out = value; }
void UInt(JsonNode& out, uint64_t value) { out = value; }

void Float(JsonNode& out, float value) {
    if (std::isnan(value)) {
        out = nullptr;
    } else if (std::isinf(value)) {
        out = value > 0 ? 1e39 : -1e39;
    } else {
        // The double nearest to the float's shortest text prints as that text.
        char text[32];
        auto end = std::to_chars(text, text + sizeof text, value).ptr;
        double shortest = 0;
        std::from_chars(text, end, shortest);
        out = shortest;
    }
}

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
JsonNode& Append(JsonNode& array) { return array.emplace_back(nullptr); }
void MakeObject(JsonNode& out) { out = JsonNode::object(); }
JsonNode& Member(JsonNode& object, std::string_view name) { return object[std::string(name)]; }

void DropDefaults(JsonNode& object, const JsonNode& defaults) {
    for (auto it = object.begin(); it != object.end();) {
        auto match = defaults.find(it.key());
        if (match != defaults.end() && *match == it.value())
            it = object.erase(it);
        else
            ++it;
    }
}

}  // namespace JsonWrite

namespace JsonRead {

size_t Size(const JsonNode& array) { return array.is_array() ? array.size() : 0; }
const JsonNode& At(const JsonNode& array, size_t index) { return array.at(index); }
bool IsNull(const JsonNode& node) { return node.is_null(); }

}  // namespace JsonRead

void JsonValue<bool>::Read(const JsonNode& node, bool& v) { v = JsonUtils::ToBool(&node, v); }
void JsonValue<bool>::Write(JsonNode& out, const bool& v) { JsonWrite::Bool(out, v); }
void JsonValue<int32_t>::Read(const JsonNode& node, int32_t& v) { v = JsonUtils::ToInt(&node, v); }
void JsonValue<int32_t>::Write(JsonNode& out, const int32_t& v) { JsonWrite::Int(out, v); }
void JsonValue<int64_t>::Read(const JsonNode& node, int64_t& v) { v = JsonUtils::ToLong(&node, v); }
void JsonValue<int64_t>::Write(JsonNode& out, const int64_t& v) { JsonWrite::Int(out, v); }

void JsonValue<uint32_t>::Read(const JsonNode& node, uint32_t& v) {
    int64_t read = JsonUtils::ToLong(&node, -1);
    if (std::in_range<uint32_t>(read)) v = static_cast<uint32_t>(read);
}
void JsonValue<uint32_t>::Write(JsonNode& out, const uint32_t& v) { JsonWrite::UInt(out, v); }

void JsonValue<float>::Read(const JsonNode& node, float& v) { v = JsonUtils::ToFloat(&node, v); }
void JsonValue<float>::Write(JsonNode& out, const float& v) { JsonWrite::Float(out, v); }
void JsonValue<double>::Read(const JsonNode& node, double& v) { v = JsonUtils::ToDouble(&node, v); }
void JsonValue<double>::Write(JsonNode& out, const double& v) { JsonWrite::Double(out, v); }

// A record's text field takes any text node, a date-form text included: the raw text is kept.
void JsonValue<std::string>::Read(const JsonNode& node, std::string& v) {
    if (node.is_string()) v = node.get<std::string>();
}
void JsonValue<std::string>::Write(JsonNode& out, const std::string& v) { JsonWrite::String(out, v); }

void JsonValue<CellPoint>::Read(const JsonNode& node, CellPoint& v) {
    if (!node.is_array() || node.size() != 2 || !node[0].is_number() || !node[1].is_number()) return;
    int32_t x = JsonUtils::ToInt(&node[0], 0), z = JsonUtils::ToInt(&node[1], 0);
    v = CellPoint(x, z);
}

// An invalid point is written as null, so that it stays apart from a valid (0, 0) and reads back invalid.
void JsonValue<CellPoint>::Write(JsonNode& out, const CellPoint& v) {
    if (v.IsValid())
        out = JsonNode::array({v.x, v.z});
    else
        out = nullptr;
}
