// Settings assets: described records kept as JSON under the built-in resources ("Resources/<path>.json").
#pragma once

#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <string_view>

#include "Engine/Assets/TemplateFields.h"

namespace Settings {

// The JSON of a settings asset, or none when it is missing or not an object (which logs an error). The JSON type is
// included whole, not declared ahead, because Load reads it.
std::optional<nlohmann::ordered_json> Read(std::string_view path);
void LogBroken(std::string_view path, const std::exception& error);

// The record of a settings asset; none when it is missing; broken ones log an error naming the file and key.
template <class T>
std::optional<T> Load(std::string_view path) {
    auto json = Read(path);
    if (!json) return std::nullopt;
    T record{};
    try {
        TemplateFields::ReadRecord(*json, record, "Resources/" + std::string(path));
    } catch (const std::exception& e) {
        LogBroken(path, e);
        return std::nullopt;
    }
    return record;
}

}  // namespace Settings
