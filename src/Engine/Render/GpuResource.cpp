/*
 * Numbers each GL context with a generation and deletes GL objects in batches instead of at the
 * moment their owners let go. GpuSlot::Reset hands its names to Release, which queues those of the
 * current generation, and DeleteReleased later empties that queue with GL calls. The other
 * functions build or resolve framebuffers and change the framebuffer bindings as they go, so they
 * too need a current context.
 */
#include "Engine/Render/GpuResource.h"

#include <GLES3/gl3.h>

#include <algorithm>
#include <vector>

#include "Engine/Core/Log.h"

namespace {

struct Released {
    GpuKind kind;
    uint32_t id;
};

// Zero while no context is open. The first BeginContext makes it 1, EndContext puts it back to 0,
// and the next BeginContext makes it 2, so handles from the first do not match the second.
uint32_t generation = 0;
uint32_t nextGeneration = 1;
std::vector<Released> released;

}  // namespace

namespace Gpu {

uint32_t Generation() { return generation; }

uint32_t BeginContext() {
    // Dropped without GL calls: these names belong to an earlier context, and the same numbers may
    // name other objects in the new one.
    released.clear();
    generation = nextGeneration++;
    return generation;
}

uint32_t WindowColorFormat() {
    GLint framebuffer = 0, alpha = 0;
    // The query below needs framebuffer 0 bound, so the draw binding is kept and bound again
    // afterwards, for both drawing and reading.
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_BACK, GL_FRAMEBUFFER_ATTACHMENT_ALPHA_SIZE, &alpha);
    glBindFramebuffer(GL_FRAMEBUFFER, GLuint(framebuffer));
    return alpha > 0 ? GL_RGBA8 : GL_RGB8;
}

void MakeShadowMap(int size, uint32_t& framebuffer, uint32_t& texture) {
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size, size, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glGenFramebuffers(1, &framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, texture, 0);
    // There is no colour attachment, so colour drawing and reading are both turned off.
    GLenum none = GL_NONE;
    glDrawBuffers(1, &none);
    glReadBuffer(GL_NONE);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
        Log::Error("[Render] the {} x {} shadow map is incomplete", size, size);
}

void MakeMultisampledFrame(int width, int height, int samples, uint32_t framebuffer,
                           const uint32_t (&renderbuffers)[2]) {
    GLint most = 0;
    glGetIntegerv(GL_MAX_SAMPLES, &most);
    // GL refuses more samples than its limit: asking for 8 where the limit is 4 gives 4. Both
    // renderbuffers must use the same count for the framebuffer to be complete.
    samples = std::min(samples, int(most));
    GLenum color = WindowColorFormat();
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glBindRenderbuffer(GL_RENDERBUFFER, renderbuffers[0]);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, color, width, height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, renderbuffers[0]);
    glBindRenderbuffer(GL_RENDERBUFFER, renderbuffers[1]);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH24_STENCIL8, width, height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, renderbuffers[1]);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
        Log::Error("[Render] a {} x {} multisampled frame is incomplete", width, height);
}

void ResolveIntoWindow(uint32_t framebuffer, int width, int height) {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    // The scissor rectangle would clip the blit.
    glDisable(GL_SCISSOR_TEST);
    glBlitFramebuffer(0, 0, width, height, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    // The samples are spent: a tiled GL need not write them back to memory.
    const GLenum spent[] = {GL_COLOR_ATTACHMENT0, GL_DEPTH_STENCIL_ATTACHMENT};
    // Must follow the blit, which still reads the colour samples.
    glInvalidateFramebuffer(GL_READ_FRAMEBUFFER, 2, spent);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

void EndContext() {
    // Needs the context still current, because it makes GL calls.
    DeleteReleased();
    generation = 0;
}

void Release(GpuKind kind, uint32_t id, uint32_t ofGeneration) {
    // A name from generation 1 released during generation 2 is dropped, since deleting it could
    // hit an unrelated object with the same number.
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
        // Release compares the slot's generation, so that is cleared only after the loop. Empty
        // ids are ignored there, which makes a second Reset harmless.
        Gpu::Release(kinds[i], ids[i], generation);
        ids[i] = 0;
    }
    generation = 0;
    uploadedVersion = 0;
    usable = true;
}
