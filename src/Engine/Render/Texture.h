// A texture with its pixels kept on the CPU, so it can be changed in place: the glyph atlas writes new glyphs
// into it and only the changed rectangle is sent again. A single-channel texture reads as white with that
// channel as alpha, so glyph masks and colour pictures share the same shaders.
// Rule: after writing into pixels directly, call MarkDirty with the rectangle (or the whole texture).
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "Engine/Core/Math.h"
#include "Engine/Render/GpuResource.h"
#include "Engine/Render/Image.h"
#include "Engine/Render/PixelRect.h"

enum class TextureFormat { Rgba8, Alpha8 };
enum class TextureFilter { Nearest, Linear, Mipmapped };
enum class TextureWrap { Clamp, Repeat, Mirror };

class Texture {
public:
    Texture() = default;
    Texture(int width, int height, TextureFormat format = TextureFormat::Rgba8);
    // A texture from a picture: 1 channel becomes Alpha8, anything else Rgba8.
    static Texture FromImage(const Image& image);

    int Width() const { return width; }
    int Height() const { return height; }
    TextureFormat Format() const { return format; }
    int BytesPerPixel() const { return format == TextureFormat::Rgba8 ? 4 : 1; }

    // Row-major pixels from the top row down; empty for a texture that lives only on the GPU.
    std::vector<uint8_t> pixels;
    TextureFilter filter = TextureFilter::Linear;
    TextureWrap wrap = TextureWrap::Clamp;

    // Changes the size, clearing the pixels.
    void Resize(int width, int height);
    // Copies rows of pixels (stride in bytes, 0 for tightly packed) into a rectangle and marks it dirty; parts
    // outside the texture are cut off.
    void Write(PixelRect rect, std::span<const uint8_t> source, int stride = 0);
    void MarkDirty(PixelRect rect);
    void MarkAllDirty() { MarkDirty({0, 0, width, height}); }
    // The rectangle still to be sent, if any.
    // Moves on whenever the size, format, filter or wrap changes (these need the texture rebuilt).
    uint64_t Version() const { return version; }
    void MarkSettingsChanged() { ++version; }

    mutable GpuSlot gpu;
    mutable std::optional<PixelRect> dirty;
    // The texture is drawn into by a render target; its pixels live only on the GPU.
    bool gpuOnly = false;

private:
    // The tests' view of a texture: the rectangle still to be sent.
    friend struct TextureProbe;

    int width = 0, height = 0;
    TextureFormat format = TextureFormat::Rgba8;
    uint64_t version = 1;
};
