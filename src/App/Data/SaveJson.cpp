#include "App/Data/SaveJson.h"

#include <nlohmann/json.hpp>

#include "Vantle/Json/JsonRecord.h"

namespace SaveJson {

void PutInt(JsonNode& object, std::string_view name, int64_t value) {
    if (value != 0) object[std::string(name)] = value;
}

void PutFloat(JsonNode& object, std::string_view name, double value) {
    if (value != 0) JsonWrite::Float(object[std::string(name)], static_cast<float>(value));
}

void PutBool(JsonNode& object, std::string_view name, bool value) {
    if (value) object[std::string(name)] = true;
}

void PutText(JsonNode& object, std::string_view name, const std::string& value) {
    if (!value.empty()) object[std::string(name)] = value;
}

void PutIntMap(JsonNode& object, std::string_view name, const std::optional<IntMap>& map) {
    if (!map) return;
    JsonNode out = JsonNode::object();
    for (const auto& [key, value] : *map) out[key] = value;
    object[std::string(name)] = std::move(out);
}

void PutFloatMap(JsonNode& object, std::string_view name, const std::optional<FloatMap>& map) {
    if (!map) return;
    JsonNode out = JsonNode::object();
    for (const auto& [key, value] : *map) JsonWrite::Float(out[key], value);
    object[std::string(name)] = std::move(out);
}

void PutTextList(JsonNode& object, std::string_view name, const std::optional<std::vector<std::string>>& list) {
    if (list) object[std::string(name)] = *list;
}

void PutIntList(JsonNode& object, std::string_view name, const std::optional<std::vector<int32_t>>& list) {
    if (list) object[std::string(name)] = *list;
}

void PutLongList(JsonNode& object, std::string_view name, const std::optional<std::vector<int64_t>>& list) {
    if (list) object[std::string(name)] = *list;
}

std::optional<IntMap> GetIntMap(const JsonNode* node, std::string_view name) {
    return JsonUtils::ParseObjectDict(JsonUtils::GetNode(node, name), [](const std::string&, const JsonNode* value) {
        return JsonUtils::ToInt(value, 0);
    });
}

std::optional<FloatMap> GetFloatMap(const JsonNode* node, std::string_view name) {
    return JsonUtils::ParseObjectDict(JsonUtils::GetNode(node, name), [](const std::string&, const JsonNode* value) {
        return JsonUtils::ToFloat(value, 0);
    });
}

std::optional<std::vector<std::string>> GetTextList(const JsonNode* node, std::string_view name, bool nullIfEmpty) {
    const JsonNode* list = JsonUtils::GetNode(node, name);
    if (!JsonUtils::IsList(list)) return std::nullopt;
    std::vector<std::string> result;
    for (const auto& element : *list)
        result.push_back(element.is_string() ? element.get<std::string>() : std::string());
    if (nullIfEmpty && result.empty()) return std::nullopt;
    return result;
}

std::optional<std::vector<int32_t>> GetIntList(const JsonNode* node, std::string_view name) {
    return JsonUtils::GetIntList(JsonUtils::GetNode(node, name));
}

std::optional<std::vector<int64_t>> GetLongList(const JsonNode* node, std::string_view name) {
    const JsonNode* list = JsonUtils::GetNode(node, name);
    if (!JsonUtils::IsList(list)) return std::nullopt;
    std::vector<int64_t> result;
    for (const auto& element : *list) result.push_back(JsonUtils::ToLong(&element, 0));
    return result;
}

JsonNode NewObject() { return JsonNode::object(); }

}  // namespace SaveJson
