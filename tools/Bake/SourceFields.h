// Reads one JSON object of a source file and names the offending key path in every error ("parts[2].shapes[0].size").
// Rule: call AllowOnly with every key the object may hold, so that a misspelt key fails instead of being ignored.
#pragma once

#include <glm/glm.hpp>
#include <nlohmann/json_fwd.hpp>

#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class SourceFields {
public:
    SourceFields(const nlohmann::ordered_json& value, std::string path);

    // Fails unless the value is an object holding only these keys.
    void AllowOnly(std::initializer_list<std::string_view> keys) const;
    bool Has(std::string_view key) const;

    // Each reader fails on a missing key without a fallback, and on a value of the wrong kind or range.
    float Number(std::string_view key, std::optional<float> fallback = {}, float min = -1e9f, float max = 1e9f) const;
    int Integer(std::string_view key, std::optional<int> fallback = {}, int min = -1000000, int max = 1000000) const;
    bool Flag(std::string_view key, bool fallback) const;
    std::string Text(std::string_view key, std::optional<std::string> fallback = {}) const;
    glm::vec3 Vector(std::string_view key, std::optional<glm::vec3> fallback = {}) const;
    std::vector<glm::vec2> Points(std::string_view key) const;
    std::vector<std::string> Texts(std::string_view key) const;
    SourceFields Object(std::string_view key) const;
    // The objects of a list; an absent key is an empty list.
    std::vector<SourceFields> Objects(std::string_view key) const;
    const nlohmann::ordered_json& Value(std::string_view key) const;

    std::string PathOf(std::string_view key) const;
    const std::string& Path() const { return path; }
    const nlohmann::ordered_json& Raw() const { return value; }
    [[noreturn]] void Fail(std::string_view key, std::string_view message) const;

private:
    const nlohmann::ordered_json& value;
    std::string path;
};
