/*
 * Turns sprite names into addresses of image files and remembers the answers. A name without a
 * colon is a single file, while "sheet:name" picks a file from a folder that is listed once and
 * then served from memory. Misses are remembered as well, so a file added later is not seen until
 * Clear.
 */
#include "Vantle/Engine/SpriteCache.h"

#include <algorithm>
#include <filesystem>
#include <stdexcept>

#include "Engine/Assets/AssetPaths.h"

namespace {

const std::string resources = "Resources/";

}  // namespace

SpriteCache& SpriteCache::Instance() {
    static SpriteCache cache;
    return cache;
}

std::optional<std::string> SpriteCache::GetSprite(std::string_view path) {
    if (path.empty()) return std::nullopt;
    auto colons = std::count(path.begin(), path.end(), ':');
    if (colons == 0) return GetSpriteFromFile(std::string(path));
    // One colon separates sheet and name, so "icons:star" gives "icons" and "star"; with more, the
    // split would be ambiguous.
    if (colons > 1) throw std::runtime_error("SpriteCache:GetSprite(" + std::string(path) + ")");
    size_t at = path.find(':');
    return GetSpriteFromAtlas(std::string(path.substr(0, at)), std::string(path.substr(at + 1)));
}

std::optional<std::string> SpriteCache::GetSpriteFromFile(const std::string& path) {
    if (auto it = sprites.find(path); it != sprites.end()) return it->second;
    std::optional<std::string> found;
    // The extension is optional: "ui/star" and "ui/star.png" both lead to "Resources/ui/star.png",
    // though each spelling has its own cache entry.
    std::string address = resources + path + (std::filesystem::path(path).has_extension() ? "" : ".png");
    if (AssetPaths::Exists(address)) found = address;
    sprites.emplace(path, found);
    return found;
}

std::optional<std::string> SpriteCache::GetSpriteFromAtlas(const std::string& sheet, const std::string& name) {
    auto it = spriteSheets.find(sheet);
    if (it == spriteSheets.end()) {
        std::map<std::string, std::string> byName;
        // The file name here just serves to resolve a path inside the sheet; its parent is the
        // folder that gets listed.
        if (auto folder = AssetPaths::FileOf(resources + sheet + "/x.png")) {
            std::error_code error;
            // With the error code, a folder that cannot be opened yields an empty listing instead
            // of an exception, and the sheet is then cached as empty.
            for (const auto& file : std::filesystem::directory_iterator(folder->parent_path(), error)) {
                if (file.path().extension() != ".png") continue;
                std::string sprite = file.path().stem().string();
                if (byName.contains(sprite)) throw std::runtime_error(sprite + " уже есть в SpriteCache");
                byName.emplace(sprite, resources + sheet + "/" + file.path().filename().string());
            }
        }
        it = spriteSheets.emplace(sheet, std::move(byName)).first;
    }
    auto sprite = it->second.find(name);
    if (sprite == it->second.end()) return std::nullopt;
    return sprite->second;
}

void SpriteCache::Clear() {
    sprites.clear();
    spriteSheets.clear();
}
