// Icons and panels: SVG sources with {palette:name} colours, turned into PNG by an external converter.
// Rule: the pixel size is the SVG's own, unless the root element says data-size="64" or data-size="96x48".
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

class Palette;

struct PixelSize {
    int width = 0, height = 0;
};

// The data-size of the root <svg> element; none when absent. Throws BakeError on a malformed one.
std::optional<PixelSize> SvgPixelSize(std::string_view svg);

// Renders the SVG, colours substituted, to a PNG with the converter program; throws BakeError on any failure.
void BakeSvg(const std::filesystem::path& source, const std::filesystem::path& output, const Palette& palette,
             const std::string& converter);
