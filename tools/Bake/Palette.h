// The game's one set of named colours, read from assets/Palette.json (name -> "#rrggbb"). Models name their colours
// from it and SVG sources write {palette:name} wherever a colour goes.
// Rule: an unknown name is an error, never a silent default, so a typo cannot ship as black.
#pragma once

#include <glm/glm.hpp>

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>

struct Rgb {
    uint8_t r = 0, g = 0, b = 0;
    bool operator==(const Rgb&) const = default;
};

class Palette {
public:
    // Reads the palette file; throws BakeError naming the key of a malformed entry.
    static Palette Load(const std::filesystem::path& file);
    // Parses the JSON text of a palette.
    static Palette Parse(std::string_view text);

    std::optional<Rgb> Find(std::string_view name) const;
    // The colour as floats in [0, 1], as the renderer takes vertex colours: the palette's own values, since it lights
    // them as they are. Throws BakeError on an unknown name.
    glm::vec3 Vertex(std::string_view name) const;
    // Replaces every {palette:name} token by its "#rrggbb"; throws BakeError naming an unknown or unclosed token.
    std::string Substitute(std::string_view text) const;

    static std::optional<Rgb> ParseHex(std::string_view text);
    static std::string Hex(Rgb color);

private:
    std::map<std::string, Rgb, std::less<>> colors;
};
