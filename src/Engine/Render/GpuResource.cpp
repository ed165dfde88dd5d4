#include "Engine/Render/GpuResource.h"

#include <GLES3/gl3.h>

#include <vector>

namespace {

struct Released {
    GpuKind kind;
    uint32_t id;
};

uint32_t generation = 0;
uint32_t nextGeneration = 1;
std::vector<Released> released;

}  // namespace

namespace Gpu {

uint32_t Generation() { return generation; }

uint32_t BeginContext() {
    released.clear();
    generation = nextGeneration++;
    return generation;
}

uint32_t WindowColorFormat() {
    GLint framebuffer = 0, alpha = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_BACK, GL_FRAMEBUFFER_ATTACHMENT_ALPHA_SIZE, &alpha);
    glBindFramebuffer(GL_FRAMEBUFFER, GLuint(framebuffer));
    return alpha > 0 ? GL_RGBA8 : GL_RGB8;
}

void EndContext() {
    DeleteReleased();
    generation = 0;
}

void Release(GpuKind kind, uint32_t id, uint32_t ofGeneration) {
    if (id != 0 && ofGeneration == generation && generation != 0) released.push_back({kind, id});
}

void DeleteReleased() {
    for (auto [kind, id] : released) {
        GLuint name = id;
        switch (kind) {
            case GpuKind::Buffer: glDeleteBuffers(1, &name); break;
            case GpuKind::VertexArray: glDeleteVertexArrays(1, &name); break;
            case GpuKind::Texture: glDeleteTextures(1, &name); break;
            case GpuKind::Framebuffer: glDeleteFramebuffers(1, &name); break;
            case GpuKind::Renderbuffer: glDeleteRenderbuffers(1, &name); break;
        }
    }
    released.clear();
}

}  // namespace Gpu

void GpuSlot::Reset() {
    for (int i = 0; i < 3; ++i) {
        Gpu::Release(kinds[i], ids[i], generation);
        ids[i] = 0;
    }
    generation = 0;
    uploadedVersion = 0;
    usable = true;
}
