/*
 * Reads an optional size off the root tag and runs an external program to turn the SVG into a PNG.
 * BakeSvg substitutes the palette first and takes the size from the result, so the size is judged
 * as it stands after substitution. The converter works between two temporary files beside the
 * output, and the finished picture is renamed into place last. A failed conversion therefore
 * leaves an earlier output untouched.
 */
#include "Bake/Svg.h"

#include <fmt/format.h>

#include <algorithm>
#include <charconv>
#include <fstream>
#include <sstream>

#include "Bake/BakeError.h"
#include "Bake/Palette.h"
#include "Bake/Process.h"

namespace fs = std::filesystem;

namespace {

// from_chars stops where the number ends, so the whole text must be used up: 64 passes, 64px and
// an empty text do not.
std::optional<int> ParseDimension(std::string_view text) {
    int value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc{} || end != text.data() + text.size() || value < 1 || value > 8192) return std::nullopt;
    return value;
}

}  // namespace

std::optional<PixelSize> SvgPixelSize(std::string_view svg) {
    size_t open = svg.find("<svg");
    if (open == std::string_view::npos) throw BakeError("has no <svg> element");
    size_t close = svg.find('>', open);
    auto tag = svg.substr(open, close == std::string_view::npos ? std::string_view::npos : close - open);
    size_t at = tag.find("data-size=");
    if (at == std::string_view::npos) return std::nullopt;
    at += 10;
    char quote = at < tag.size() ? tag[at] : '\0';
    size_t end = quote == '"' || quote == '\'' ? tag.find(quote, at + 1) : std::string_view::npos;
    if (end == std::string_view::npos) throw BakeError("data-size: expected a quoted value");
    auto value = tag.substr(at + 1, end - at - 1);
    // 96x48 splits at index 2 into 96 and 48. Without an x the first part is the whole value, so
    // 64 means 64 by 64; 96x leaves an empty height, which fails.
    size_t x = value.find('x');
    auto width = ParseDimension(value.substr(0, x));
    auto height = x == std::string_view::npos ? width : ParseDimension(value.substr(x + 1));
    if (!width || !height) throw BakeError(fmt::format("data-size: \"{}\" is not N or WxH pixels in [1, 8192]", value));
    return PixelSize{*width, *height};
}

void BakeSvg(const fs::path& source, const fs::path& output, const Palette& palette, const std::string& converter) {
    std::ifstream stream(source, std::ios::binary);
    if (!stream) throw BakeError("cannot be read");
    std::stringstream text;
    text << stream.rdbuf();
    std::string svg = palette.Substitute(text.str());
    auto size = SvgPixelSize(svg);

    fs::create_directories(output.parent_path());
    fs::path prepared = output;
    prepared += ".svg.tmp";
    fs::path rendered = output;
    rendered += ".tmp";
    {
        std::ofstream file(prepared, std::ios::binary | std::ios::trunc);
        file << svg;
        if (!file.flush()) throw BakeError("cannot write the prepared SVG");
    }
    // Both paths are absolute, so neither can be taken for an option.
    std::vector<std::string> arguments{converter, "--format", "png", "--output", fs::absolute(rendered).string()};
    if (size) {
        arguments.insert(arguments.end(),
                         {"--width", std::to_string(size->width), "--height", std::to_string(size->height)});
    }
    arguments.push_back(fs::absolute(prepared).string());
    auto result = RunProcess(arguments);
    std::error_code ignored;
    fs::remove(prepared, ignored);
    // An exit code of zero is not enough: the picture must also exist and hold data before it may
    // replace the output.
    if (result.exitCode != 0 || !fs::is_regular_file(rendered) || fs::file_size(rendered) == 0) {
        fs::remove(rendered, ignored);
        // Trimmed first, so that a final line break does not become a trailing space; the
        // remaining breaks are flattened to keep the message on one line.
        std::string reason = result.errorText;
        while (!reason.empty() && std::isspace(static_cast<unsigned char>(reason.back()))) reason.pop_back();
        std::replace(reason.begin(), reason.end(), '\n', ' ');
        throw BakeError(fmt::format("{} failed{}{}", converter, reason.empty() ? "" : ": ", reason));
    }
    fs::rename(rendered, output);
}
