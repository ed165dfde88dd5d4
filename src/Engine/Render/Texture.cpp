#include "Engine/Render/Texture.h"

#include <cstring>

Texture::Texture(int width, int height, TextureFormat format) : format(format) { Resize(width, height); }

Texture Texture::FromImage(const Image& image) {
    Texture texture(image.width, image.height, image.channels == 1 ? TextureFormat::Alpha8 : TextureFormat::Rgba8);
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            size_t at = (size_t(y) * size_t(image.width) + size_t(x));
            if (image.channels == 1) {
                texture.pixels[at] = image.pixels[at];
            } else {
                Color c = image.At(x, y);
                uint8_t rgba[4] = {uint8_t(std::nearbyint(c.r * 255)), uint8_t(std::nearbyint(c.g * 255)),
                                   uint8_t(std::nearbyint(c.b * 255)), uint8_t(std::nearbyint(c.a * 255))};
                std::memcpy(&texture.pixels[at * 4], rgba, 4);
            }
        }
    }
    return texture;
}

void Texture::Resize(int newWidth, int newHeight) {
    width = std::max(0, newWidth);
    height = std::max(0, newHeight);
    if (!gpuOnly) pixels.assign(size_t(width) * size_t(height) * size_t(BytesPerPixel()), 0);
    dirty.reset();
    ++version;
}

void Texture::Write(PixelRect rect, std::span<const uint8_t> source, int stride) {
    int bpp = BytesPerPixel();
    if (stride <= 0) stride = rect.width * bpp;
    int left = std::max(0, rect.x), top = std::max(0, rect.y);
    int right = std::min(width, rect.x + rect.width), bottom = std::min(height, rect.y + rect.height);
    if (right <= left || bottom <= top) return;
    for (int y = top; y < bottom; ++y) {
        size_t from = size_t(y - rect.y) * size_t(stride) + size_t(left - rect.x) * size_t(bpp);
        size_t length = size_t(right - left) * size_t(bpp);
        if (from + length > source.size()) break;  // a short source fills what it has
        std::memcpy(&pixels[(size_t(y) * size_t(width) + size_t(left)) * size_t(bpp)], source.data() + from, length);
    }
    MarkDirty({left, top, right - left, bottom - top});
}

void Texture::MarkDirty(PixelRect rect) {
    int left = std::max(0, rect.x), top = std::max(0, rect.y);
    int right = std::min(width, rect.x + rect.width), bottom = std::min(height, rect.y + rect.height);
    if (right <= left || bottom <= top) return;
    PixelRect clipped{left, top, right - left, bottom - top};
    dirty = dirty ? dirty->Union(clipped) : clipped;
}
