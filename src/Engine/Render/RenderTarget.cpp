/*
 * Prepares the colour texture; the renderer builds the framebuffers on first use.
 */
#include "Engine/Render/RenderTarget.h"

RenderTarget::RenderTarget(int width, int height, int samples) : samples(std::max(0, samples)) {
    texture = std::make_shared<Texture>();
    texture->gpuOnly = true;
    texture->Resize(width, height);
}
