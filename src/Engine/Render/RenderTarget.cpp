#include "Engine/Render/RenderTarget.h"

RenderTarget::RenderTarget(int width, int height, int samples) : samples(std::max(0, samples)) {
    texture = std::make_shared<Texture>();
    texture->gpuOnly = true;
    texture->Resize(width, height);
}

void RenderTarget::Resize(int width, int height) {
    if (width == Width() && height == Height()) return;
    texture->Resize(width, height);
    framebuffers.Reset();
    renderbuffers.Reset();
}
