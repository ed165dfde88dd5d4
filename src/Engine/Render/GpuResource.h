// The GL objects behind a mesh or a texture. The CPU data is the truth; these are caches that the renderer fills
// on first use and refills when the data's version moves on.
// Rule: objects are released on the renderer's thread at its next frame, never from a destructor directly, so a
// mesh may die anywhere; objects of a context that is gone are forgotten, not released.
#pragma once

#include <cstdint>

enum class GpuKind { Buffer, VertexArray, Texture, Framebuffer, Renderbuffer };

namespace Gpu {

// Each new context gets a new generation; handles of another generation are stale.
uint32_t Generation();
uint32_t BeginContext();
void EndContext();
// Queues an object for deletion in the context that made it.
void Release(GpuKind kind, uint32_t id, uint32_t generation);
// Deletes what was queued for the current context (called by the renderer).
void DeleteReleased();
// The sized colour format of the window's framebuffer: a multisampled picture resolves into the window only from
// a buffer of the same format.
uint32_t WindowColorFormat();
// Makes the sun's shadow map (24-bit depth, compared with linear filtering, so each lookup blends a 2 x 2 of
// shadow tests) and a framebuffer that draws depth alone into it.
void MakeShadowMap(int size, uint32_t& framebuffer, uint32_t& texture);
// Makes a multisampled framebuffer of the window's colour format, with depth and stencil, into the two
// renderbuffers given.
void MakeMultisampledFrame(int width, int height, int samples, uint32_t framebuffer,
                           const uint32_t (&renderbuffers)[2]);
// Resolves a multisampled framebuffer of that size into the window's and lets its samples go.
void ResolveIntoWindow(uint32_t framebuffer, int width, int height);

}  // namespace Gpu

// A slot of up to three GL objects. Copying a mesh or texture copies its data, never these.
struct GpuSlot {
    uint32_t ids[3] = {0, 0, 0};
    GpuKind kinds[3] = {GpuKind::Buffer, GpuKind::Buffer, GpuKind::Buffer};
    uint32_t generation = 0;
    uint64_t uploadedVersion = 0;
    bool usable = true;  // false when the data could not be sent as it stands

    GpuSlot() = default;
    GpuSlot(const GpuSlot&) {}                            // NOLINT: a copy starts with no GL objects
    GpuSlot& operator=(const GpuSlot&) { return *this; }  // NOLINT: and assigning keeps the slot's own
    ~GpuSlot() { Reset(); }

    // Whether the objects belong to the current context.
    bool Live() const { return generation != 0 && generation == Gpu::Generation(); }
    // Queues the objects for deletion and empties the slot.
    void Reset();
};
