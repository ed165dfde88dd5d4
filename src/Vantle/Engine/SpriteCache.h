// Sprites of the built-in resources by path, and sprite sheets: a sheet is a folder of sprites under the
// resources, and "Sheet/Path:Name" names one of them. A sprite here is the address that images show.
// Rule: a path may hold at most one ":"; lookups are cached, also the ones that found nothing.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>

class SpriteCache {
public:
    // The single cache, made on first use.
    static SpriteCache& Instance();

    // The sprite of a path ("Icons/Coin" or "Icons/Sheet:Coin"); none for an empty or unknown path.
    std::optional<std::string> GetSprite(std::string_view path);
    std::optional<std::string> GetSpriteFromFile(const std::string& path);
    std::optional<std::string> GetSpriteFromAtlas(const std::string& sheet, const std::string& name);
    void Clear();

private:
    std::map<std::string, std::optional<std::string>, std::less<>> sprites;
    std::map<std::string, std::map<std::string, std::string>, std::less<>> spriteSheets;
};
