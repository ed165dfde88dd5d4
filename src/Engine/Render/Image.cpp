/*
 * Converts between encoded picture files and a tightly packed byte array, and reads or writes
 * single pixels in it. Decode checks the size given in the header before it lets stb allocate
 * pixels, then copies them into the image's own vector. The encoders stream their output through
 * AppendBytes, while At and Set map between a Color and however many channels the image has.
 */
#include "Engine/Render/Image.h"

#include <stb_image.h>
#include <stb_image_write.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// stb may call this several times for one picture, so each piece is added at the end of the vector
// passed as context.
void AppendBytes(void* context, void* data, int size) {
    auto* out = static_cast<std::vector<uint8_t>*>(context);
    auto* bytes = static_cast<uint8_t*>(data);
    out->insert(out->end(), bytes, bytes + size);
}

// Clamping first keeps the cast in range: 1.5 gives 255, and 0.5 gives 127.5, which rounds to 128
// in the default rounding mode.
uint8_t ToByte(float value) { return uint8_t(std::nearbyint(Math::Clamp01(value) * 255.0f)); }

}  // namespace

std::optional<Image> Image::Decode(std::span<const uint8_t> bytes, std::string& error, int channels) {
    // stb takes the length as an int, so a longer buffer is refused before the casts below.
    if (bytes.empty() || bytes.size() > size_t(std::numeric_limits<int>::max())) {
        error = "no image data";
        return std::nullopt;
    }
    int width = 0, height = 0, fileChannels = 0;
    if (!stbi_info_from_memory(bytes.data(), int(bytes.size()), &width, &height, &fileChannels)) {
        error = std::string("not an image: ") + stbi_failure_reason();
        return std::nullopt;
    }
    if (width <= 0 || height <= 0 || width > MaxSide || height > MaxSide) {
        error = "image too large: " + std::to_string(width) + " x " + std::to_string(height);
        return std::nullopt;
    }
    // The flip setting is global to stb, so it is set again before each decode.
    stbi_set_flip_vertically_on_load(0);
    uint8_t* data = stbi_load_from_memory(bytes.data(), int(bytes.size()), &width, &height, &fileChannels, channels);
    if (!data) {
        error = std::string("cannot decode the image: ") + stbi_failure_reason();
        return std::nullopt;
    }
    Image image{width, height, channels, {}};
    // Sized by the channels asked for, which stb converted to; fileChannels still holds the file's
    // own count.
    image.pixels.assign(data, data + size_t(width) * size_t(height) * size_t(channels));
    stbi_image_free(data);
    return image;
}

std::vector<uint8_t> Image::EncodePng() const {
    std::vector<uint8_t> out;
    stbi_flip_vertically_on_write(0);
    stbi_write_png_to_func(AppendBytes, &out, width, height, channels, pixels.data(), width * channels);
    return out;
}

std::vector<uint8_t> Image::EncodeJpeg(int quality) const {
    std::vector<uint8_t> out;
    stbi_flip_vertically_on_write(0);
    stbi_write_jpg_to_func(AppendBytes, &out, width, height, channels, pixels.data(), std::clamp(quality, 1, 100));
    return out;
}

// Does no bounds check: x and y must lie inside the picture.
Color Image::At(int x, int y) const {
    const uint8_t* p = Row(y) + size_t(x) * size_t(channels);
    switch (channels) {
        case 1: return Color::Bytes(255, 255, 255, p[0]);
        case 2: return Color::Bytes(p[0], p[0], p[0], p[1]);
        case 3: return Color::Bytes(p[0], p[1], p[2]);
        default: return Color::Bytes(p[0], p[1], p[2], p[3]);
    }
}

void Image::Set(int x, int y, Color color) {
    uint8_t* p = Row(y) + size_t(x) * size_t(channels);
    uint8_t rgba[4] = {ToByte(color.r), ToByte(color.g), ToByte(color.b), ToByte(color.a)};
    switch (channels) {
        // A single channel stores the alpha and drops the colour, matching At, which reads it back
        // as white with that alpha.
        case 1: p[0] = rgba[3]; break;
        case 2:
            p[0] = rgba[0];
            p[1] = rgba[3];
            break;
        default:
            for (int c = 0; c < channels; ++c) p[c] = rgba[c];
    }
}
