// Pixels on the CPU, with PNG and JPEG decoding and encoding. Rows run from the top of the picture down.
// Rule: decoding never trusts its input; a broken or oversized file gives none and a reason, never a crash.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "Engine/Core/Math.h"

struct Image {
    int width = 0;
    int height = 0;
    int channels = 4;  // 1 (alpha or grey), 3 (RGB) or 4 (RGBA)
    std::vector<uint8_t> pixels;

    // Decodes a PNG or JPEG (or any format the decoder knows) into the given number of channels.
    static std::optional<Image> Decode(std::span<const uint8_t> bytes, std::string& error, int channels = 4);
    std::vector<uint8_t> EncodePng() const;
    // Quality from 1 to 100.
    std::vector<uint8_t> EncodeJpeg(int quality = 90) const;

    // The pixel at (x, y) from the top left, as a colour (missing channels read as opaque grey or white).
    Color At(int x, int y) const;
    void Set(int x, int y, Color color);
    uint8_t* Row(int y) { return pixels.data() + size_t(y) * size_t(width) * size_t(channels); }
    const uint8_t* Row(int y) const { return pixels.data() + size_t(y) * size_t(width) * size_t(channels); }

    // The largest side decoded; larger pictures are refused rather than risking memory.
    static constexpr int MaxSide = 16384;
};
