/*
 * Turns a JSON object of hex colours into a name-to-colour map, then answers lookups from it as
 * plain values, as float vectors or by rewriting tokens inside text. Loading hands the file's text
 * to the parser, which checks a name and its value before storing the pair. The float and text
 * routes both go through the same lookup and turn a missing name into a BakeError. The messages
 * raised here hold no file name, so a caller that wants one has to add it.
 */
#include "Bake/Palette.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <fstream>
#include <sstream>

#include "Bake/BakeError.h"

namespace {

constexpr std::string_view tokenStart = "{palette:";

// The cast matters because isalnum is undefined for a negative char, which a UTF-8 byte can be. A
// '}' is not accepted in a name, so Substitute can end a token at the first one it meets.
bool IsNameChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-'; }

}  // namespace

std::optional<Rgb> Palette::ParseHex(std::string_view text) {
    if (text.size() != 7 || text[0] != '#') return std::nullopt;
    uint8_t channels[3];
    for (int i = 0; i < 3; ++i) {
        int value = 0;
        for (char c : text.substr(1 + 2 * i, 2)) {
            int digit = std::isdigit(static_cast<unsigned char>(c)) ? c - '0'
                        : (c >= 'a' && c <= 'f')                    ? c - 'a' + 10
                        : (c >= 'A' && c <= 'F')                    ? c - 'A' + 10
                                                                    : -1;
            if (digit < 0) return std::nullopt;
            // The high digit comes first: "1a" gives 1, then 1 * 16 + 10 = 26.
            value = value * 16 + digit;
        }
        channels[i] = static_cast<uint8_t>(value);
    }
    return Rgb{channels[0], channels[1], channels[2]};
}

std::string Palette::Hex(Rgb color) { return fmt::format("#{:02x}{:02x}{:02x}", color.r, color.g, color.b); }

Palette Palette::Parse(std::string_view text) {
    // The false turns exceptions off, so bad JSON comes back as a discarded value and is reported
    // as a BakeError below.
    auto json = nlohmann::ordered_json::parse(text, nullptr, false);
    if (json.is_discarded()) throw BakeError("not valid JSON");
    if (!json.is_object()) throw BakeError("expected an object of name -> \"#rrggbb\"");
    Palette palette;
    for (auto& [name, value] : json.items()) {
        // all_of is true for an empty range, so the empty name needs its own test.
        if (name.empty() || !std::all_of(name.begin(), name.end(), IsNameChar))
            throw BakeError(fmt::format("{}: a name holds only letters, digits, '_' and '-'", name));
        auto color = value.is_string() ? ParseHex(value.get<std::string>()) : std::nullopt;
        if (!color) throw BakeError(fmt::format("{}: expected \"#rrggbb\"", name));
        palette.colors.emplace(name, *color);
    }
    return palette;
}

Palette Palette::Load(const std::filesystem::path& file) {
    std::ifstream stream(file, std::ios::binary);
    if (!stream) throw BakeError("cannot be read");
    std::stringstream text;
    text << stream.rdbuf();
    return Parse(text.str());
}

std::optional<Rgb> Palette::Find(std::string_view name) const {
    // The map's transparent comparator allows this lookup by string_view without building a
    // std::string.
    auto it = colors.find(name);
    if (it == colors.end()) return std::nullopt;
    return it->second;
}

glm::vec3 Palette::Vertex(std::string_view name) const {
    auto color = Find(name);
    if (!color) throw BakeError(fmt::format("no colour named \"{}\" in the palette", name));
    return glm::vec3{color->r, color->g, color->b} / 255.0f;
}

std::string Palette::Substitute(std::string_view text) const {
    std::string result;
    result.reserve(text.size());
    size_t at = 0;
    while (true) {
        size_t start = text.find(tokenStart, at);
        if (start == std::string_view::npos) break;
        size_t end = text.find('}', start);
        size_t line = 1 + std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(start), '\n');
        if (end == std::string_view::npos) throw BakeError(fmt::format("line {}: unclosed {{palette:", line));
        auto name = text.substr(start + tokenStart.size(), end - start - tokenStart.size());
        auto color = Find(name);
        if (!color) throw BakeError(fmt::format("line {}: no colour named \"{}\" in the palette", line, name));
        result.append(text.substr(at, start - at));
        result += Hex(*color);
        // The scan resumes behind the closing brace, so inserted text is not searched again.
        at = end + 1;
    }
    result.append(text.substr(at));
    return result;
}
