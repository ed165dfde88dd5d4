/*
 * Keeps pixels on the CPU and tracks what the GPU still has to receive. A resize raises `version`,
 * which calls for a rebuild, while smaller writes only extend one pending rectangle. Writes are
 * clipped to the texture before memory is touched, and the clipped area is then reported as dirty.
 */
#include "Engine/Render/Texture.h"

#include <cstring>

Texture::Texture(int width, int height, TextureFormat format) : format(format) { Resize(width, height); }

Texture Texture::FromImage(const Image& image) {
    Texture texture(image.width, image.height, image.channels == 1 ? TextureFormat::Alpha8 : TextureFormat::Rgba8);
    size_t count = size_t(image.width) * size_t(image.height);
    const uint8_t* from = image.pixels.data();
    uint8_t* to = texture.pixels.data();
    // Byte for byte what Image::At reads: grey and alpha spread to the three colours, no alpha is opaque.
    switch (size_t channels = size_t(image.channels); channels) {
        case 1: std::memcpy(to, from, count); break;
        case 2:
            for (size_t i = 0; i < count; ++i, from += 2, to += 4) to[0] = to[1] = to[2] = from[0], to[3] = from[1];
            break;
        case 3:
            for (size_t i = 0; i < count; ++i, from += 3, to += 4)
                to[0] = from[0], to[1] = from[1], to[2] = from[2], to[3] = 255;
            break;
        case 4: std::memcpy(to, from, count * 4); break;
        // Five or more channels: the first four bytes of each pixel are kept and the rest are
        // stepped over.
        default:
            for (size_t i = 0; i < count; ++i, from += channels, to += 4) std::memcpy(to, from, 4);
    }
    return texture;
}

void Texture::Resize(int newWidth, int newHeight) {
    width = std::max(0, newWidth);
    height = std::max(0, newHeight);
    // Refills every byte, because with a new width the old rows would start at the wrong offsets.
    if (!gpuOnly) pixels.assign(size_t(width) * size_t(height) * size_t(BytesPerPixel()), 0);
    // The old rectangle may reach past the new size; the version step below covers the whole
    // texture anyway.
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
        // Skips the source rows and columns cut off at the top and left: rect.x = -2 with 4 bytes
        // per pixel starts each row 8 bytes in.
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
    // One rectangle holds all pending changes, so two distant writes also send the pixels between
    // them.
    dirty = dirty ? dirty->Union(clipped) : clipped;
}
