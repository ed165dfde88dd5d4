// Writing and reading the members of saved records in the save dialect: fields under their own names, a member
// whose value is its type's default (0, false, empty text, none) left out, enumerations as numbers.
// Rule: readers apply their own defaults to absent members, so a zero written out reads back as that default.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Vantle/Core/Collections/OrderedMap.h"
#include "Vantle/Json/JsonUtils.h"

using IntMap = OrderedMap<std::string, int32_t>;
using FloatMap = OrderedMap<std::string, float>;

namespace SaveJson {

// Each writer leaves the member out when the value is its type's default.
void PutInt(JsonNode& object, std::string_view name, int64_t value);
void PutFloat(JsonNode& object, std::string_view name, double value);
void PutBool(JsonNode& object, std::string_view name, bool value);
void PutText(JsonNode& object, std::string_view name, const std::string& value);
// Containers are written whenever present, an empty one as {} or [].
void PutIntMap(JsonNode& object, std::string_view name, const std::optional<IntMap>& map);
void PutFloatMap(JsonNode& object, std::string_view name, const std::optional<FloatMap>& map);
void PutTextList(JsonNode& object, std::string_view name, const std::optional<std::vector<std::string>>& list);
void PutIntList(JsonNode& object, std::string_view name, const std::optional<std::vector<int32_t>>& list);
void PutLongList(JsonNode& object, std::string_view name, const std::optional<std::vector<int64_t>>& list);

// A map of numbers; none when absent, not an object or empty. Values read leniently (unreadable ones give 0).
std::optional<IntMap> GetIntMap(const JsonNode* node, std::string_view name);
std::optional<FloatMap> GetFloatMap(const JsonNode* node, std::string_view name);
// A list of texts: none when absent or not an array (and when empty, with nullIfEmpty).
std::optional<std::vector<std::string>> GetTextList(const JsonNode* node, std::string_view name, bool nullIfEmpty);
std::optional<std::vector<int32_t>> GetIntList(const JsonNode* node, std::string_view name);
// A list of 64-bit numbers; an element that is not a number (a boolean, null) reads 0 and keeps its place.
std::optional<std::vector<int64_t>> GetLongList(const JsonNode* node, std::string_view name);

// A new empty object node.
JsonNode NewObject();

}  // namespace SaveJson
