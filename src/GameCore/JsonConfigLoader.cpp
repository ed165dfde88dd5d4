/*
 * Builds the resource path of a balance document, reads its text from a folder through a cache,
 * and hands the parsed root to the caller's parse function. LoadAttempts repeats this when a
 * validated document is missing or rejected, while malformed JSON throws at once.
 */
#include "GameCore/JsonConfigLoader.h"

#include <nlohmann/json.hpp>

#include <fstream>
#include <sstream>
#include <stdexcept>

#include "Engine/Core/Log.h"
#include "GameCore/GameConfig.h"

std::string GameConfigExtensions::BalancePath(const GameConfig* config, std::string_view documentName) {
    std::string root = config && !config->balanceResourcesRoot.empty() ? config->balanceResourcesRoot
                                                                       : std::string(DefaultBalanceRoot);
    return root + "/" + std::string(documentName);
}

std::optional<std::string> FolderBalanceResources::LoadText(const std::string& path) {
    if (auto it = cache.find(path); it != cache.end()) return it->second;
    // Normalising first exposes hidden climbs: "a/../../x" becomes "../x.json" and is refused,
    // while "a/../b" becomes "b.json" and passes.
    std::filesystem::path relative = std::filesystem::path(path + ".json").lexically_normal();
    if (relative.empty() || relative.is_absolute() || relative.has_root_name() || *relative.begin() == "..") {
        Log::Warning("[BalanceResources] {} leaves the resource folder; treated as missing.", path);
        return std::nullopt;
    }
    std::ifstream file(folder / relative, std::ios::binary);
    if (!file) return std::nullopt;
    std::ostringstream text;
    text << file.rdbuf();
    if (file.bad()) return std::nullopt;
    // Cached under the path as given, so Unload needs the same spelling. Missing files are not
    // cached and are looked for again on the next call.
    return cache[path] = text.str();
}

namespace BalanceLoading {

bool LoadAttempts(IBalanceResources& resources, const std::string& path, std::string_view loaderName, bool validated,
                  const std::function<bool(const JsonNode& root)>& parse) {
    // Without validation there is a single attempt, and a missing file is reported only by the
    // final warning.
    int attempts = validated ? MaxLoadAttempts : 1;
    for (int attempt = 1; attempt <= attempts; ++attempt) {
        auto text = resources.LoadText(path);
        if (!text) {
            if (validated)
                Log::Warning("[{}] {}.json not found in Resources (attempt {}/{}).", loaderName, path, attempt,
                             MaxLoadAttempts);
            continue;
        }
        JsonNode root;
        try {
            root = JsonNode::parse(*text);
        } catch (const nlohmann::json::exception& error) {
            throw std::runtime_error("[" + std::string(loaderName) + "] " + path + ".json: " + error.what());
        }
        if (!root.is_object())
            throw std::runtime_error("[" + std::string(loaderName) + "] " + path + ".json: the root is not an object");
        if (parse(root)) return true;
        Log::Warning("[{}] {}.json loaded but failed validation (attempt {}/{}) - forcing a fresh reload.", loaderName,
                     path, attempt, MaxLoadAttempts);
        // Without this the next attempt would get the same rejected text back from the cache.
        resources.Unload(path);
    }
    Log::Warning("[{}] {}.json not found in Resources.", loaderName, path);
    return false;
}

}  // namespace BalanceLoading
