/*
 * Gives typed, checked access to one JSON object and builds dotted paths for its error messages.
 * The constructor turns away anything but an object, so the readers can look keys up directly. A
 * reader fetches its item through Value, tests the type and only then converts it; faults it finds
 * go through Fail, which throws BakeError. Object and Objects wrap nested values in further
 * readers that extend this path and refer to the same JSON tree.
 */
#include "Bake/SourceFields.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>

#include "Bake/BakeError.h"

using Json = nlohmann::ordered_json;

// Keeps a reference, not a copy, so the JSON must outlive this reader and those made from it. The
// message uses this->path because the parameter of that name has been moved from.
SourceFields::SourceFields(const Json& value, std::string path) : value(value), path(std::move(path)) {
    if (!value.is_object())
        throw BakeError(fmt::format("{}: expected an object", this->path.empty() ? "(top)" : this->path));
}

std::string SourceFields::PathOf(std::string_view key) const {
    return path.empty() ? std::string(key) : fmt::format("{}.{}", path, key);
}

void SourceFields::Fail(std::string_view key, std::string_view message) const {
    throw BakeError(fmt::format("{}: {}", key.empty() ? path : PathOf(key), message));
}

void SourceFields::AllowOnly(std::initializer_list<std::string_view> keys) const {
    for (auto& [key, item] : value.items()) {
        if (std::find(keys.begin(), keys.end(), key) == keys.end()) Fail(key, "unknown key");
    }
}

// A key holding null counts as present, so the readers reject it as the wrong type instead of
// using their fallback.
bool SourceFields::Has(std::string_view key) const { return value.contains(key); }

const Json& SourceFields::Value(std::string_view key) const {
    auto it = value.find(key);
    if (it == value.end()) Fail(key, "missing");
    return *it;
}

float SourceFields::Number(std::string_view key, std::optional<float> fallback, float min, float max) const {
    if (!Has(key) && fallback) return *fallback;
    auto& item = Value(key);
    if (!item.is_number()) Fail(key, "expected a number");
    float number = item.get<float>();
    // Both bounds are allowed. NaN compares false with either bound, so only isfinite turns it
    // down.
    if (!std::isfinite(number) || number < min || number > max)
        Fail(key, fmt::format("must lie in [{}, {}]", min, max));
    return number;
}

int SourceFields::Integer(std::string_view key, std::optional<int> fallback, int min, int max) const {
    if (!Has(key) && fallback) return *fallback;
    auto& item = Value(key);
    // What counts is how the number was written: 3 passes, while 3.0 is stored as floating point
    // and fails.
    if (!item.is_number_integer()) Fail(key, "expected a whole number");
    // Read as 64 bits so that the range is checked before narrowing: 4294967297 is refused rather
    // than wrapping to 1.
    auto number = item.get<int64_t>();
    if (number < min || number > max) Fail(key, fmt::format("must lie in [{}, {}]", min, max));
    return static_cast<int>(number);
}

bool SourceFields::Flag(std::string_view key, bool fallback) const {
    if (!Has(key)) return fallback;
    auto& item = Value(key);
    if (!item.is_boolean()) Fail(key, "expected true or false");
    return item.get<bool>();
}

std::string SourceFields::Text(std::string_view key, std::optional<std::string> fallback) const {
    if (!Has(key) && fallback) return *fallback;
    auto& item = Value(key);
    if (!item.is_string()) Fail(key, "expected a string");
    return item.get<std::string>();
}

glm::vec3 SourceFields::Vector(std::string_view key, std::optional<glm::vec3> fallback) const {
    if (!Has(key) && fallback) return *fallback;
    auto& item = Value(key);
    if (item.is_number()) {
        float number = item.get<float>();  // One number stands for all three axes, as in a uniform scale.
        return {number, number, number};
    }
    if (!item.is_array() || item.size() != 3 ||
        !std::all_of(item.begin(), item.end(), [](auto& n) { return n.is_number(); }))
        Fail(key, "expected [x, y, z]");
    return {item[0].get<float>(), item[1].get<float>(), item[2].get<float>()};
}

std::vector<glm::vec2> SourceFields::Points(std::string_view key) const {
    auto& item = Value(key);
    if (!item.is_array()) Fail(key, "expected a list of [x, y] points");
    std::vector<glm::vec2> points;
    for (size_t i = 0; i < item.size(); ++i) {
        auto& point = item[i];
        // The tests run left to right, so point[0] and point[1] are read only once the array is
        // known to hold two items. With the path parts[0] and the key outline, a bad third point
        // is reported as parts[0].outline[2].
        if (!point.is_array() || point.size() != 2 || !point[0].is_number() || !point[1].is_number())
            Fail(fmt::format("{}[{}]", key, i), "expected [x, y]");
        points.push_back({point[0].get<float>(), point[1].get<float>()});
    }
    return points;
}

std::vector<std::string> SourceFields::Texts(std::string_view key) const {
    if (!Has(key)) return {};
    auto& item = Value(key);
    if (!item.is_array()) Fail(key, "expected a list of strings");
    std::vector<std::string> texts;
    for (size_t i = 0; i < item.size(); ++i) {
        if (!item[i].is_string()) Fail(fmt::format("{}[{}]", key, i), "expected a string");
        texts.push_back(item[i].get<std::string>());
    }
    return texts;
}

SourceFields SourceFields::Object(std::string_view key) const { return SourceFields(Value(key), PathOf(key)); }

std::vector<SourceFields> SourceFields::Objects(std::string_view key) const {
    if (!Has(key)) return {};
    auto& item = Value(key);
    if (!item.is_array()) Fail(key, "expected a list");
    std::vector<SourceFields> objects;
    // The constructor rejects an item that is no object, naming its index. The readers refer to
    // items in the JSON tree, so they stay valid when the vector grows.
    for (size_t i = 0; i < item.size(); ++i) objects.emplace_back(item[i], fmt::format("{}[{}]", PathOf(key), i));
    return objects;
}
