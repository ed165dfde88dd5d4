/*
 * Reads a settings file from the built-in resources and hands on its JSON only when the top level
 * is an object.
 */
#include "Engine/Assets/Settings.h"

#include <nlohmann/json.hpp>

#include "Engine/Assets/AssetPaths.h"
#include "Engine/Core/Log.h"

namespace Settings {

std::optional<nlohmann::ordered_json> Read(std::string_view path) {
    // A path that does not normalise is passed on as it is.
    auto text = AssetPaths::ReadResource(AssetPaths::Normalize(path).value_or(std::string(path)));
    if (!text) return std::nullopt;
    auto json = nlohmann::ordered_json::parse(*text, nullptr, false);
    if (!json.is_object()) {
        Log::Error("[Assets] Resources/{}: is not a JSON object", path);
        return std::nullopt;
    }
    return json;
}

void LogBroken(std::string_view, const std::exception& error) { Log::Error("[Assets] {}", error.what()); }

}  // namespace Settings
