// A picture drawn off screen: a colour texture with its own depth buffer (multisampled where asked, resolved
// into the texture after drawing). Use it for a canvas drawn into a texture, such as a save's cover image.
// Rule: the texture's rows run bottom up as GL draws them; read it back with Renderer::Capture for an Image.
#pragma once

#include <memory>

#include "Engine/Core/Math.h"
#include "Engine/Render/GpuResource.h"
#include "Engine/Render/Texture.h"

class RenderTarget {
public:
    RenderTarget(int width, int height, int samples = 0);

    int Width() const { return texture->Width(); }
    int Height() const { return texture->Height(); }
    int Samples() const { return samples; }
    // The texture holding the result, for drawing it elsewhere.
    const std::shared_ptr<Texture>& ColorTexture() const { return texture; }

    // The GL objects: resolved framebuffer, multisampled framebuffer, and their buffers.
    mutable GpuSlot framebuffers;
    mutable GpuSlot renderbuffers;

private:
    std::shared_ptr<Texture> texture;
    int samples = 0;
};
