#include "Engine/Render/Renderer.h"

#include <GLES3/gl3.h>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include <algorithm>
#include <limits>
#include <map>
#include <span>

#include "Engine/Core/Clock.h"
#include "Engine/Core/Log.h"
#include "Engine/Render/GpuResource.h"

namespace {

using namespace Attribute;

constexpr GLint ShadowUnit = 7;
constexpr GLint FirstMaterialUnit = 1;

struct Instance {
    Mat4 model;
    Vec4 tint;
};

// A draw item and the shader it is drawn with this pass: its material's, or that one's solid twin.
struct DrawItemShader {
    const DrawItem* item = nullptr;
    const Shader* shader = nullptr;
};

struct UnlitVertex {
    Vec3 position;
    Vec4 color;
    Vec2 uv;
};

void SetInstanceAttributes() {
    for (GLuint column = 0; column < 4; ++column) {
        glEnableVertexAttribArray(Model0 + column);
        glVertexAttribPointer(Model0 + column, 4, GL_FLOAT, GL_FALSE, sizeof(Instance),
                              reinterpret_cast<void*>(sizeof(Vec4) * column));
        glVertexAttribDivisor(Model0 + column, 1);
    }
    glEnableVertexAttribArray(TintSlot);
    glVertexAttribPointer(TintSlot, 4, GL_FLOAT, GL_FALSE, sizeof(Instance),
                          reinterpret_cast<void*>(offsetof(Instance, tint)));
    glVertexAttribDivisor(TintSlot, 1);
}

// Fills in the constant values that shaders read when an attribute has no array.
void SetDefaultAttributes() {
    glVertexAttrib4f(Normal, 0, 1, 0, 0);
    glVertexAttrib4f(ColorSlot, 1, 1, 1, 1);
    glVertexAttrib4f(Uv, 0, 0, 0, 0);
    for (GLuint column = 0; column < 4; ++column)
        glVertexAttrib4f(Model0 + column, column == 0, column == 1, column == 2, column == 3);
    glVertexAttrib4f(TintSlot, 1, 1, 1, 1);
}

GLint WrapMode(TextureWrap wrap) {
    switch (wrap) {
        case TextureWrap::Repeat: return GL_REPEAT;
        case TextureWrap::Mirror: return GL_MIRRORED_REPEAT;
        default: return GL_CLAMP_TO_EDGE;
    }
}

// Sends a texture's pixels to the GPU when they or its settings changed, counting what was sent, and binds it to
// a unit.
void BindTexture(const Texture& texture, GLint unit, FrameStats& stats) {
    glActiveTexture(GL_TEXTURE0 + GLenum(unit));
    GpuSlot& slot = texture.gpu;
    bool alpha = texture.Format() == TextureFormat::Alpha8;
    GLenum format = alpha ? GL_RED : GL_RGBA;
    GLint internal = alpha ? GL_R8 : GL_RGBA8;
    bool mipmapped = texture.filter == TextureFilter::Mipmapped;
    if (!slot.Live() || slot.uploadedVersion != texture.Version()) {
        slot.Reset();
        GLuint id = 0;
        glGenTextures(1, &id);
        slot.ids[0] = id;
        slot.kinds[0] = GpuKind::Texture;
        slot.generation = Gpu::Generation();
        slot.uploadedVersion = texture.Version();
        glBindTexture(GL_TEXTURE_2D, id);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
        glPixelStorei(GL_UNPACK_SKIP_PIXELS, 0);
        glPixelStorei(GL_UNPACK_SKIP_ROWS, 0);
        bool hasPixels = !texture.gpuOnly && !texture.pixels.empty();
        glTexImage2D(GL_TEXTURE_2D, 0, internal, texture.Width(), texture.Height(), 0, format, GL_UNSIGNED_BYTE,
                     hasPixels ? texture.pixels.data() : nullptr);
        GLint magnify = texture.filter == TextureFilter::Nearest ? GL_NEAREST : GL_LINEAR;
        GLint minify = mipmapped ? GL_LINEAR_MIPMAP_LINEAR : magnify;
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, magnify);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, minify);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, WrapMode(texture.wrap));
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, WrapMode(texture.wrap));
        if (alpha) {
            // A mask reads as white with the mask as alpha.
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_R, GL_ONE);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_G, GL_ONE);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_B, GL_ONE);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_A, GL_RED);
        }
        if (mipmapped && hasPixels) glGenerateMipmap(GL_TEXTURE_2D);
        texture.dirty.reset();
        stats.uploads += 1;
        stats.uploadBytes += hasPixels ? int64_t(texture.pixels.size()) : 0;
        return;
    }
    glBindTexture(GL_TEXTURE_2D, slot.ids[0]);
    if (texture.dirty && !texture.gpuOnly) {
        PixelRect r = *texture.dirty;
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glPixelStorei(GL_UNPACK_ROW_LENGTH, texture.Width());
        glPixelStorei(GL_UNPACK_SKIP_PIXELS, r.x);
        glPixelStorei(GL_UNPACK_SKIP_ROWS, r.y);
        glTexSubImage2D(GL_TEXTURE_2D, 0, r.x, r.y, r.width, r.height, format, GL_UNSIGNED_BYTE, texture.pixels.data());
        glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
        glPixelStorei(GL_UNPACK_SKIP_PIXELS, 0);
        glPixelStorei(GL_UNPACK_SKIP_ROWS, 0);
        if (mipmapped) glGenerateMipmap(GL_TEXTURE_2D);
        texture.dirty.reset();
        stats.uploads += 1;
        stats.uploadBytes += int64_t(r.width) * r.height * (alpha ? 1 : 4);
    }
}

// Sends a mesh to the GPU when it changed since it was last sent, counting what was sent, and binds its vertex
// array. False for a mesh whose lists disagree or whose indices run past its vertices: drawing it would read
// outside its buffers.
bool BindMesh(const Mesh& mesh, GLuint instanceBuffer, FrameStats& stats) {
    GpuSlot& slot = mesh.gpu;
    if (slot.Live() && slot.uploadedVersion == mesh.Version()) {
        if (!slot.usable) return false;
        glBindVertexArray(slot.ids[0]);
        return true;
    }
    if (!slot.Live()) {
        slot.Reset();
        GLuint ids[3] = {};
        glGenVertexArrays(1, &ids[0]);
        glGenBuffers(2, &ids[1]);
        for (int i = 0; i < 3; ++i) slot.ids[i] = ids[i];
        slot.kinds[0] = GpuKind::VertexArray;
        slot.kinds[1] = slot.kinds[2] = GpuKind::Buffer;
        slot.generation = Gpu::Generation();
    }
    slot.uploadedVersion = mesh.Version();
    std::string error;
    slot.usable = mesh.Validate(error);
    if (!slot.usable) {
        Log::Error("[Render] not drawn: {}", error);
        return false;
    }
    glBindVertexArray(slot.ids[0]);
    glBindBuffer(GL_ARRAY_BUFFER, slot.ids[1]);
    size_t count = mesh.positions.size();
    size_t positionBytes = count * sizeof(Vec3);
    size_t normalBytes = mesh.normals.size() == count ? count * sizeof(Vec3) : 0;
    size_t colorBytes = mesh.colors.size() == count ? count * sizeof(Color) : 0;
    size_t uvBytes = mesh.uvs.size() == count ? count * sizeof(Vec2) : 0;
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(positionBytes + normalBytes + colorBytes + uvBytes), nullptr,
                 GL_STATIC_DRAW);
    size_t offset = 0;
    auto section = [&](GLuint attribute, GLint components, const void* data, size_t bytes) {
        if (bytes == 0) {
            glDisableVertexAttribArray(attribute);
            return;
        }
        glBufferSubData(GL_ARRAY_BUFFER, GLintptr(offset), GLsizeiptr(bytes), data);
        glEnableVertexAttribArray(attribute);
        glVertexAttribPointer(attribute, components, GL_FLOAT, GL_FALSE, 0, reinterpret_cast<void*>(offset));
        offset += bytes;
    };
    section(Position, 3, mesh.positions.data(), positionBytes);
    section(Normal, 3, mesh.normals.data(), normalBytes);
    section(ColorSlot, 4, mesh.colors.data(), colorBytes);
    section(Uv, 2, mesh.uvs.data(), uvBytes);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, slot.ids[2]);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(mesh.indices.size() * sizeof(uint32_t)), mesh.indices.data(),
                 GL_STATIC_DRAW);
    stats.uploads += 1;
    stats.uploadBytes += int64_t(offset + mesh.indices.size() * sizeof(uint32_t));
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer);
    SetInstanceAttributes();
    return true;
}

// A soft round puff for particles that bring no texture of their own.
Texture MakePuffTexture() {
    const int size = 64;
    Texture texture(size, size, TextureFormat::Alpha8);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            float dx = (float(x) + 0.5f) / size * 2 - 1, dy = (float(y) + 0.5f) / size * 2 - 1;
            float d = std::sqrt(dx * dx + dy * dy);
            float a = Math::Clamp01(1 - d);
            texture.pixels[size_t(y) * size_t(size) + size_t(x)] = uint8_t(std::nearbyint(a * a * (3 - 2 * a) * 255));
        }
    }
    return texture;
}

}  // namespace

struct Renderer::State {
    RendererSettings settings;
    ShaderLibrary shaders;
    uint32_t generation = 0;
    FrameStats stats;
    std::map<std::string, Vec4, std::less<>> globalVectors;
    std::map<std::string, float, std::less<>> globalFloats;

    std::shared_ptr<Shader> shadowShader, unlitShader, uiShader;
    Texture white{1, 1};
    Texture puff = MakePuffTexture();
    GLuint instanceBuffer = 0;
    GLuint unlitArray = 0, unlitBuffer = 0, unlitIndices = 0;
    GLuint uiArray = 0, uiBuffer = 0, uiIndices = 0;
    GLuint shadowFramebuffer = 0, shadowTexture = 0;
    int shadowSize = 0;
    float shadowTexel = 0;  // world units per shadow-map texel
    bool ready = false;

    // The screen's multisampled frame: framebuffer, colour and depth-stencil renderbuffers.
    GpuSlot frame;
    Vec2i frameSize{};
    bool frameDrawn = false;  // drawn into since it was last resolved

    bool timePasses = false;
    double passMark = 0;  // when the last timed pass ended

    // Per pass
    Mat4 viewProjection{1};
    Mat4 shadowMatrix{1};
    bool shadowsOn = false;
    const Lighting* lighting = nullptr;
    Camera camera;
    const Shader* boundShader = nullptr;
    const Material* boundMaterial = nullptr;
    std::vector<Instance> instances;
    std::vector<UnlitVertex> unlitVertices;
    std::vector<uint32_t> unlitIndexList;

    explicit State(RendererSettings s) : settings(std::move(s)), shaders(settings.shaderFolder) {}

    void BindTarget(const DrawTarget& target);
    void BindFrame(Vec2i size);
    void EndPass(double PassTimes::*pass);
    void EnsureShadowMap(int size);
    void ApplyFrameUniforms(const Shader& shader);
    void ApplyMaterial(const Material& material);
    void UseShader(const Shader& shader);
    void SetBlend(BlendMode blend);
    // Draws the list's casters whose shadows can fall on the items in view.
    void DrawShadows(const DrawList& list, std::span<const DrawItem* const> inView);
    // Draws the items in their order, each with its shader; neighbours that match go out as one instanced draw.
    void DrawItems(std::span<const DrawItemShader> items, bool transparent);
    void DrawUnlit(const DrawList& list);
    void FlushUnlit(const Texture& texture, BlendMode blend);
};

Renderer::Renderer(RendererSettings settings) : state(std::make_unique<State>(std::move(settings))) {
    State& s = *state;
    s.generation = Gpu::BeginContext();
    s.white.pixels = {255, 255, 255, 255};
    s.globalVectors["_WorldOriginOffset"] = Vec4(0);
    s.globalFloats["_WorldSize"] = s.settings.worldSize;
    s.shadowShader = s.shaders.Find("Shadow");
    s.unlitShader = s.shaders.Find("Unlit");
    s.uiShader = s.shaders.Find("Ui");
    s.ready = s.shadowShader && s.unlitShader && s.uiShader;
    glGenBuffers(1, &s.instanceBuffer);

    glGenVertexArrays(1, &s.unlitArray);
    glGenBuffers(1, &s.unlitBuffer);
    glGenBuffers(1, &s.unlitIndices);
    glBindVertexArray(s.unlitArray);
    glBindBuffer(GL_ARRAY_BUFFER, s.unlitBuffer);
    glEnableVertexAttribArray(Position);
    glVertexAttribPointer(Position, 3, GL_FLOAT, GL_FALSE, sizeof(UnlitVertex), nullptr);
    glEnableVertexAttribArray(ColorSlot);
    glVertexAttribPointer(ColorSlot, 4, GL_FLOAT, GL_FALSE, sizeof(UnlitVertex),
                          reinterpret_cast<void*>(offsetof(UnlitVertex, color)));
    glEnableVertexAttribArray(Uv);
    glVertexAttribPointer(Uv, 2, GL_FLOAT, GL_FALSE, sizeof(UnlitVertex),
                          reinterpret_cast<void*>(offsetof(UnlitVertex, uv)));
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, s.unlitIndices);

    glGenVertexArrays(1, &s.uiArray);
    glGenBuffers(1, &s.uiBuffer);
    glGenBuffers(1, &s.uiIndices);
    glBindVertexArray(s.uiArray);
    glBindBuffer(GL_ARRAY_BUFFER, s.uiBuffer);
    using UiVertex = UiBatch::Vertex;
    glEnableVertexAttribArray(Position);
    glVertexAttribPointer(Position, 2, GL_FLOAT, GL_FALSE, sizeof(UiVertex), nullptr);
    glEnableVertexAttribArray(Uv);
    glVertexAttribPointer(Uv, 2, GL_FLOAT, GL_FALSE, sizeof(UiVertex), reinterpret_cast<void*>(offsetof(UiVertex, uv)));
    glEnableVertexAttribArray(ColorSlot);
    glVertexAttribPointer(ColorSlot, 4, GL_FLOAT, GL_FALSE, sizeof(UiVertex),
                          reinterpret_cast<void*>(offsetof(UiVertex, color)));
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, s.uiIndices);
    glBindVertexArray(0);
}

Renderer::~Renderer() {
    State& s = *state;
    GLuint buffers[] = {s.instanceBuffer, s.unlitBuffer, s.unlitIndices, s.uiBuffer, s.uiIndices};
    glDeleteBuffers(5, buffers);
    GLuint arrays[] = {s.unlitArray, s.uiArray};
    glDeleteVertexArrays(2, arrays);
    if (s.shadowFramebuffer) glDeleteFramebuffers(1, &s.shadowFramebuffer);
    if (s.shadowTexture) glDeleteTextures(1, &s.shadowTexture);
    s.frame.Reset();
    s.white.gpu.Reset();
    s.puff.gpu.Reset();
    s.shadowShader.reset();
    s.unlitShader.reset();
    s.uiShader.reset();
    state.reset();
    Gpu::EndContext();
}

bool Renderer::Ready() const { return state->ready; }
ShaderLibrary& Renderer::Shaders() { return state->shaders; }
const FrameStats& Renderer::Stats() const { return state->stats; }

void Renderer::Finish() { glFinish(); }

std::shared_ptr<Material> Renderer::CreateMaterial(const std::string& shaderName) {
    auto shader = state->shaders.Find(shaderName);
    return shader ? std::make_shared<Material>(shader) : nullptr;
}

void Renderer::SetGlobalVector(const std::string& name, Vec4 value) { state->globalVectors[name] = value; }
void Renderer::SetGlobalFloat(const std::string& name, float value) { state->globalFloats[name] = value; }
void Renderer::SetOpening(Vec3 point, float radius) { SetGlobalVector(OpeningUniform, Vec4(point, radius)); }

void Renderer::BeginFrame() {
    state->stats = {};
    state->passMark = Clock::RealSeconds();
    Gpu::DeleteReleased();
}

void Renderer::TimePasses(bool on) { state->timePasses = on; }
int Renderer::Samples() const { return state->settings.samples; }

// Adds the time since the last pass ended to this one, once the GL has finished it.
void Renderer::State::EndPass(double PassTimes::*pass) {
    if (!timePasses) return;
    glFinish();
    double now = Clock::RealSeconds();
    stats.passMs.*pass += (now - passMark) * 1000;
    passMark = now;
}

// Binds the screen's multisampled frame, made (or made again) at the screen's size.
void Renderer::State::BindFrame(Vec2i size) {
    if (!frame.Live() || frameSize != size) {
        frame.Reset();
        GLuint framebuffer = 0, renderbuffers[2] = {};
        glGenFramebuffers(1, &framebuffer);
        glGenRenderbuffers(2, renderbuffers);
        frame.ids[0] = framebuffer;
        frame.kinds[0] = GpuKind::Framebuffer;
        for (int i = 0; i < 2; ++i) {
            frame.ids[i + 1] = renderbuffers[i];
            frame.kinds[i + 1] = GpuKind::Renderbuffer;
        }
        frame.generation = Gpu::Generation();
        frameSize = size;
        Gpu::MakeMultisampledFrame(size.x, size.y, settings.samples, framebuffer, renderbuffers);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, frame.ids[0]);
    frameDrawn = true;
}

void Renderer::ResolveFrame() {
    State& s = *state;
    if (!s.frameDrawn || !s.frame.Live()) return;
    s.EndPass(&PassTimes::prepare);
    s.frameDrawn = false;
    Gpu::ResolveIntoWindow(s.frame.ids[0], s.frameSize.x, s.frameSize.y);
    s.EndPass(&PassTimes::resolve);
}

void Renderer::State::BindTarget(const DrawTarget& target) {
    if (!target.target && settings.samples > 0) {
        BindFrame(target.size);
        glViewport(0, 0, target.size.x, target.size.y);
        return;
    }
    GLuint framebuffer = 0;
    if (const RenderTarget* rt = target.target) {
        // Built on first use: [0] resolved (the texture), [1] multisampled when asked for.
        if (!rt->framebuffers.Live()) {
            rt->framebuffers.Reset();
            rt->renderbuffers.Reset();
            BindTexture(*rt->ColorTexture(), 0, stats);
            GLuint fbos[2] = {}, rbos[2] = {};
            glGenFramebuffers(rt->Samples() > 0 ? 2 : 1, fbos);
            glGenRenderbuffers(rt->Samples() > 0 ? 2 : 1, rbos);
            glBindFramebuffer(GL_FRAMEBUFFER, fbos[0]);
            glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, rt->ColorTexture()->gpu.ids[0],
                                   0);
            if (rt->Samples() > 0) {
                GLint maxSamples = 0;
                glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
                GLsizei samples = std::min(rt->Samples(), int(maxSamples));
                glBindFramebuffer(GL_FRAMEBUFFER, fbos[1]);
                glBindRenderbuffer(GL_RENDERBUFFER, rbos[0]);
                glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA8, rt->Width(), rt->Height());
                glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, rbos[0]);
                glBindRenderbuffer(GL_RENDERBUFFER, rbos[1]);
                glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH24_STENCIL8, rt->Width(),
                                                 rt->Height());
                glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, rbos[1]);
            } else {
                glBindRenderbuffer(GL_RENDERBUFFER, rbos[0]);
                glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, rt->Width(), rt->Height());
                glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, rbos[0]);
            }
            if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
                Log::Error("[Render] a {} x {} render target is incomplete", rt->Width(), rt->Height());
            for (int i = 0; i < 2; ++i) {
                rt->framebuffers.ids[i] = fbos[i];
                rt->framebuffers.kinds[i] = GpuKind::Framebuffer;
                rt->renderbuffers.ids[i] = rbos[i];
                rt->renderbuffers.kinds[i] = GpuKind::Renderbuffer;
            }
            rt->framebuffers.generation = rt->renderbuffers.generation = Gpu::Generation();
        }
        framebuffer = rt->Samples() > 0 ? rt->framebuffers.ids[1] : rt->framebuffers.ids[0];
    }
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glViewport(0, 0, target.size.x, target.size.y);
}

// Copies a multisampled target into its texture, so it can be sampled or read.
void ResolveTarget(const DrawTarget& target) {
    const RenderTarget* rt = target.target;
    if (!rt || rt->Samples() <= 0 || !rt->framebuffers.Live()) return;
    glBindFramebuffer(GL_READ_FRAMEBUFFER, rt->framebuffers.ids[1]);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, rt->framebuffers.ids[0]);
    glBlitFramebuffer(0, 0, rt->Width(), rt->Height(), 0, 0, rt->Width(), rt->Height(), GL_COLOR_BUFFER_BIT,
                      GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

void Renderer::State::EnsureShadowMap(int size) {
    if (shadowFramebuffer && shadowSize == size) return;
    if (shadowFramebuffer) glDeleteFramebuffers(1, &shadowFramebuffer);
    if (shadowTexture) glDeleteTextures(1, &shadowTexture);
    shadowSize = size;
    Gpu::MakeShadowMap(size, shadowFramebuffer, shadowTexture);
}

void Renderer::State::UseShader(const Shader& shader) {
    if (boundShader == &shader) return;
    boundShader = &shader;
    boundMaterial = nullptr;
    glUseProgram(shader.Program());
    ApplyFrameUniforms(shader);
}

void Renderer::State::ApplyFrameUniforms(const Shader& shader) {
    auto vec3 = [&](const char* name, Vec3 v) {
        if (int at = shader.Uniform(name); at >= 0) glUniform3f(at, v.x, v.y, v.z);
    };
    auto color = [&](const char* name, Color c, float intensity = 1) {
        if (int at = shader.Uniform(name); at >= 0) glUniform3f(at, c.r * intensity, c.g * intensity, c.b * intensity);
    };
    if (int at = shader.Uniform("uViewProjection"); at >= 0)
        glUniformMatrix4fv(at, 1, GL_FALSE, glm::value_ptr(viewProjection));
    if (int at = shader.Uniform("uShadowMatrix"); at >= 0)
        glUniformMatrix4fv(at, 1, GL_FALSE, glm::value_ptr(shadowMatrix));
    vec3("uCameraPosition", camera.position);
    vec3("uCameraRight", camera.Right());
    vec3("uCameraUp", camera.Up());
    const Lighting& l = *lighting;
    vec3("uSunDirection", glm::normalize(l.sunDirection));
    color("uSunColor", l.sunColor, l.sunIntensity);
    color("uSkyColor", l.skyColor);
    color("uGroundColor", l.groundColor);
    color("uFogColor", l.fogColor);
    if (int at = shader.Uniform("uFog"); at >= 0)
        glUniform3f(at, l.fogStart, std::max(l.fogStart + 0.001f, l.fogEnd), l.fogMax);
    if (int at = shader.Uniform("uShadow"); at >= 0)
        glUniform4f(at, shadowsOn ? l.shadowStrength : 0, shadowSize > 0 ? 1.0f / float(shadowSize) : 0,
                    l.shadowDistance, shadowTexel);
    if (int at = shader.Uniform("uShadowMap"); at >= 0) glUniform1i(at, ShadowUnit);
    for (auto& [name, value] : globalVectors)
        if (int at = shader.Uniform(name); at >= 0) glUniform4f(at, value.x, value.y, value.z, value.w);
    for (auto& [name, value] : globalFloats)
        if (int at = shader.Uniform(name); at >= 0) glUniform1f(at, value);
}

void Renderer::State::ApplyMaterial(const Material& material) {
    if (boundMaterial == &material) return;
    boundMaterial = &material;
    const Shader& shader = *boundShader;
    GLint unit = FirstMaterialUnit;
    for (auto& [name, value] : material.Properties()) {
        int at = shader.Uniform(name);
        if (at < 0) continue;
        if (auto* f = std::get_if<float>(&value)) {
            glUniform1f(at, *f);
        } else if (auto* c = std::get_if<Color>(&value)) {
            glUniform4f(at, c->r, c->g, c->b, c->a);
        } else if (auto* v = std::get_if<Vec4>(&value)) {
            glUniform4f(at, v->x, v->y, v->z, v->w);
        } else if (auto* t = std::get_if<std::shared_ptr<Texture>>(&value)) {
            BindTexture(*t ? **t : white, unit, stats);
            glUniform1i(at, unit++);
        }
    }
    SetBlend(material.blend);
    if (material.doubleSided)
        glDisable(GL_CULL_FACE);
    else
        glEnable(GL_CULL_FACE);
}

void Renderer::State::SetBlend(BlendMode blend) {
    switch (blend) {
        case BlendMode::Opaque:
            glDisable(GL_BLEND);
            glDepthMask(GL_TRUE);
            break;
        case BlendMode::Alpha:
            glEnable(GL_BLEND);
            glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
            glDepthMask(GL_FALSE);
            break;
        case BlendMode::Additive:
            glEnable(GL_BLEND);
            glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
            glDepthMask(GL_FALSE);
            break;
    }
}

namespace {

// The light's view and projection, a box around the part of the camera's view that gets shadows. The box is a
// sphere's, so it keeps its size as the camera turns, and it moves in whole shadow-map texels, so shadow edges
// do not crawl as the camera moves.
Mat4 ShadowMatrix(const Camera& camera, const Lighting& lighting, int size, float& texel) {
    float distance = std::min(camera.farClip, lighting.shadowDistance);
    auto corners = camera.Corners(camera.nearClip, distance);
    Vec3 center{};
    for (Vec3 corner : corners) center += corner / 8.0f;
    float radius = 0;
    for (Vec3 corner : corners) radius = std::max(radius, glm::length(corner - center));
    radius = std::ceil(radius);
    Vec3 direction = glm::normalize(lighting.sunDirection);
    Vec3 up = std::abs(direction.y) > 0.99f ? Math::Forward : Math::Up;
    Mat4 rotation = glm::lookAtLH(Vec3(0), direction, up);
    Vec3 c = Vec3(rotation * Vec4(center, 1));
    texel = 2 * radius / float(size);
    c.x = std::floor(c.x / texel) * texel;
    c.y = std::floor(c.y / texel) * texel;
    // Casters behind the view (toward the sun) still throw shadows into it.
    const float behind = 120;
    Mat4 projection =
        glm::orthoLH_NO(c.x - radius, c.x + radius, c.y - radius, c.y + radius, c.z - radius - behind, c.z + radius);
    return projection * rotation;
}

// The box around a draw's own sub-mesh, where it is drawn: a combined mesh's sub-meshes lie apart, and a draw is
// one of them. A sub-mesh without a box of its own (no triangles, or set without MarkChanged) takes the whole
// mesh's.
Bounds DrawnBounds(const DrawItem& item) {
    const Mesh& mesh = *item.mesh;
    Bounds box = mesh.Part(std::clamp(item.subMesh, 0, mesh.SubMeshCount() - 1)).bounds;
    return (box.Empty() ? mesh.bounds : box).Transformed(item.transform);
}

// The part of the view where shadows show, and the way they fall, to tell which casters can shade any of it.
struct ShadowReach {
    Frustum receivers;  // the view, cut at the shadow distance
    Vec3 sun{};         // the way the light travels
    float lowest = 0;   // the lowest point drawn in that view
    float margin = 0;   // how far beside a caster's shadow its lookups still read it
    Bounds drawn;       // around what is drawn in that view: shadows fall on nothing else
    bool bounded = false;

    // Whether the shadow of a box can fall on a point in view: the box swept along the light down to the lowest
    // point drawn there touches the view and the box around what is drawn.
    bool Reaches(Bounds bounds) const {
        if (!bounded) return true;
        if (drawn.Empty()) return false;
        bounds.min -= Vec3(margin);
        bounds.max += Vec3(margin);
        float length = std::max(0.0f, (bounds.max.y - lowest) / -sun.y);
        Vec3 sweep = sun * length;
        Bounds swept{glm::min(bounds.min, bounds.min + sweep), glm::max(bounds.max, bounds.max + sweep)};
        return swept.Intersects(drawn) && receivers.IntersectsSwept(bounds, sweep);
    }
};

// The reach over the items in view: those within the shadow distance are all a shadow can fall on.
ShadowReach ShadowReachOf(const Camera& camera, const Lighting& lighting, float texel,
                          std::span<const DrawItem* const> inView) {
    ShadowReach reach;
    Camera view = camera;
    view.farClip = std::min(camera.farClip, lighting.shadowDistance);
    reach.receivers = view.ViewFrustum();
    reach.sun = glm::normalize(lighting.sunDirection);
    reach.lowest = std::numeric_limits<float>::infinity();
    for (Vec3 corner : view.Corners(view.nearClip, view.farClip)) reach.lowest = std::min(reach.lowest, corner.y);
    // The four lookups spread a texel and a half around the point, which is pushed out along its normal by about
    // as much again; twice that covers both with room to spare.
    reach.margin = texel * 6 + 0.05f;
    for (const DrawItem* item : inView) {
        Bounds bounds = DrawnBounds(*item);
        if (reach.receivers.Intersects(bounds)) reach.drawn.Encapsulate(bounds);
    }
    if (!reach.drawn.Empty()) reach.lowest = std::max(reach.lowest, reach.drawn.min.y);
    // A sun from the horizon or below casts shadows without end; then every caster in the map counts.
    reach.bounded = reach.sun.y < -0.05f;
    return reach;
}

// The distance from a segment to a box: the distance from a point on the segment to the box is convex along it,
// so a search by thirds finds its least.
float SegmentBoxDistance(Vec3 from, Vec3 to, const Bounds& box) {
    auto at = [&](float t) {
        Vec3 p = from + (to - from) * t;
        return glm::length(p - glm::clamp(p, box.min, box.max));
    };
    float low = 0, high = 1;
    for (int step = 0; step < 40; ++step) {
        float a = low + (high - low) / 3, b = high - (high - low) / 3;
        if (at(a) <= at(b))
            high = b;
        else
            low = a;
    }
    return std::min({at((low + high) * 0.5f), at(0), at(1)});
}

// Whether the opening can take away any fragment of a box drawn from this eye. The margin takes in fragments
// shaded a little outside their triangle (a sample covered, the pixel's centre beside it) and the rounding of
// the shader's arithmetic.
bool OpeningMayReach(Vec4 opening, Vec3 eye, const Bounds& box) {
    const float margin = 1.0f;
    if (opening.w <= 0 || box.Empty()) return false;
    Vec3 point(opening);
    if (box.max.y + margin < point.y + Renderer::OpeningLift) return false;
    return SegmentBoxDistance(eye, point, box) < opening.w + margin;
}

// The least distance from a point to the convex hull of points in a plane: none inside it.
float DistanceToHull(Vec2 from, std::vector<Vec2> points) {
    if (points.empty()) return std::numeric_limits<float>::infinity();
    auto cross = [](Vec2 o, Vec2 a, Vec2 b) { return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x); };
    auto toSegment = [&](Vec2 a, Vec2 b) {
        Vec2 ab = b - a;
        float t = glm::dot(ab, ab) > 0 ? std::clamp(glm::dot(from - a, ab) / glm::dot(ab, ab), 0.0f, 1.0f) : 0.0f;
        return glm::length(from - (a + ab * t));
    };
    std::sort(points.begin(), points.end(), [](Vec2 a, Vec2 b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
    // The hull counter-clockwise, its lower chain then its upper.
    std::vector<Vec2> hull(points.size() * 2);
    size_t k = 0;
    for (size_t i = 0; i < points.size(); ++i) {
        while (k >= 2 && cross(hull[k - 2], hull[k - 1], points[i]) <= 0) --k;
        hull[k++] = points[i];
    }
    for (size_t i = points.size() - 1, lower = k + 1; i-- > 0;) {
        while (k >= lower && cross(hull[k - 2], hull[k - 1], points[i]) <= 0) --k;
        hull[k++] = points[i];
    }
    if (k > 1) --k;  // the last point is the first again
    if (k == 1) return glm::length(from - hull[0]);
    bool inside = k >= 3;
    float least = std::numeric_limits<float>::infinity();
    for (size_t i = 0; i < k; ++i) {
        Vec2 a = hull[i], b = hull[(i + 1) % k];
        inside = inside && cross(a, b, from) >= 0;
        least = std::min(least, toSegment(a, b));
    }
    return inside ? 0 : least;
}

// Whether a line of sight through the opening can reach a box that a cover hides from every eye, the cover lying
// no higher than `cover` above the box's top. The opening takes fragments away only from the lift up and within its
// radius of the line of sight, between the eye and the point; a line to the box passes its cover where it opens
// only if it meets that shape between the lift and the cover's top. The lines from the eye to the box fill there a
// convex shape: the hull of the box's corners seen onto both heights and of the box's own part between them. Cut
// where it passes the point, and seen along the line of sight, it has to come within the radius of that line.
// The margin on the heights, the cut and the radius takes in fragments shaded a little outside their triangle and
// the rounding of the shader's arithmetic, a few centimetres where the play camera looks. It is kept small, as a
// box this passes is drawn whole: OpeningMayReach's metre kept more than twice the floor tiles beside the vehicle.
bool OpeningMayUncover(Vec4 opening, Vec3 eye, const Bounds& box, float cover) {
    const float margin = 0.25f;
    if (opening.w <= 0 || box.Empty()) return false;
    Vec3 point(opening), sight = point - eye;
    float distance = glm::length(sight);
    if (distance <= 0) return false;  // the shaders open nothing then
    float low = point.y + Renderer::OpeningLift - margin, high = box.max.y + cover + margin;
    if (high < low) return false;
    if (eye.y <= high) return true;  // seen from the cover's height or below, the box may show past it anywhere
    std::vector<Vec3> shape;
    for (int i = 0; i < 8; ++i) {
        Vec3 corner((i & 1) ? box.max.x : box.min.x, (i & 2) ? box.max.y : box.min.y, (i & 4) ? box.max.z : box.min.z);
        if (corner.y > high) continue;
        for (float height : {high, std::max(low, corner.y)})
            shape.push_back(eye + (corner - eye) * ((eye.y - height) / (eye.y - corner.y)));
    }
    if (box.max.y >= low && box.min.y <= high)
        for (int i = 0; i < 8; ++i)
            shape.push_back(Vec3((i & 1) ? box.max.x : box.min.x,
                                 std::clamp((i & 2) ? box.max.y : box.min.y, low, high),
                                 (i & 4) ? box.max.z : box.min.z));
    // Beyond the point nothing opens: the part of the shape up to there (with the margin) is the hull of its
    // corners on this side and of where the lines between corners on either side cross.
    Vec3 direction = sight / distance;
    float limit = distance + margin;
    std::vector<Vec3> near;
    for (size_t i = 0; i < shape.size(); ++i) {
        float a = glm::dot(shape[i] - eye, direction) - limit;
        if (a <= 0) near.push_back(shape[i]);
        for (size_t j = i + 1; j < shape.size(); ++j) {
            float b = glm::dot(shape[j] - eye, direction) - limit;
            if ((a < 0) != (b < 0) && a != b) near.push_back(shape[i] + (shape[j] - shape[i]) * (a / (a - b)));
        }
    }
    if (near.empty()) return false;
    Vec3 across = glm::normalize(glm::cross(direction, std::abs(direction.y) < 0.9f ? Vec3(0, 1, 0) : Vec3(1, 0, 0)));
    Vec3 other = glm::cross(direction, across);
    std::vector<Vec2> seen;
    seen.reserve(near.size());
    for (Vec3 p : near) seen.push_back(Vec2(glm::dot(p - eye, across), glm::dot(p - eye, other)));
    return DistanceToHull(Vec2(0), std::move(seen)) < opening.w + margin;
}

struct BatchKey {
    const Mesh* mesh;
    const Material* material;
    int subMesh;
    bool operator==(const BatchKey&) const = default;
};

}  // namespace

void Renderer::State::DrawShadows(const DrawList& list, std::span<const DrawItem* const> inView) {
    const Lighting& l = *lighting;
    EnsureShadowMap(std::clamp(l.shadowMapSize, 256, 4096));
    shadowMatrix = ShadowMatrix(camera, l, shadowSize, shadowTexel);
    Frustum lightFrustum = Frustum::FromMatrix(shadowMatrix);
    ShadowReach reach = ShadowReachOf(camera, l, shadowTexel, inView);
    std::vector<const DrawItem*> casters;
    for (const DrawItem& item : list.items) {
        if (!item.castShadows || !item.mesh || !item.material || item.material->Transparent()) continue;
        Bounds bounds = DrawnBounds(item);
        if (!lightFrustum.Intersects(bounds) || !reach.Reaches(bounds)) continue;
        casters.push_back(&item);
    }
    // The material does not matter to depth; batching by mesh alone folds more together.
    std::stable_sort(casters.begin(), casters.end(), [](const DrawItem* a, const DrawItem* b) {
        return std::tie(a->mesh, a->subMesh) < std::tie(b->mesh, b->subMesh);
    });
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFramebuffer);
    glViewport(0, 0, shadowSize, shadowSize);
    glDepthMask(GL_TRUE);
    glClear(GL_DEPTH_BUFFER_BIT);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);  // open shapes (planes, blades) throw shadows from either side
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(1.5f, 3.0f);
    Mat4 saved = viewProjection;
    viewProjection = shadowMatrix;
    boundShader = nullptr;
    UseShader(*shadowShader);
    for (size_t i = 0; i < casters.size();) {
        size_t end = i;
        instances.clear();
        while (end < casters.size() && casters[end]->mesh == casters[i]->mesh &&
               casters[end]->subMesh == casters[i]->subMesh) {
            instances.push_back({casters[end]->transform, Vec4(1)});
            ++end;
        }
        const Mesh& mesh = *casters[i]->mesh;
        SubMesh part = mesh.Part(std::clamp(casters[i]->subMesh, 0, mesh.SubMeshCount() - 1));
        i = end;
        if (!BindMesh(mesh, instanceBuffer, stats)) continue;
        glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer);
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(instances.size() * sizeof(Instance)), instances.data(),
                     GL_STREAM_DRAW);
        glDrawElementsInstanced(GL_TRIANGLES, GLsizei(part.indexCount), GL_UNSIGNED_INT,
                                reinterpret_cast<void*>(size_t(part.indexStart) * sizeof(uint32_t)),
                                GLsizei(instances.size()));
        stats.shadowDrawCalls += 1;
        stats.shadowTriangles += int(part.indexCount / 3 * instances.size());
    }
    glDisable(GL_POLYGON_OFFSET_FILL);
    viewProjection = saved;
    boundShader = nullptr;
}

void Renderer::State::DrawItems(std::span<const DrawItemShader> items, bool transparent) {
    for (size_t i = 0; i < items.size();) {
        const DrawItem& first = *items[i].item;
        const Shader* shader = items[i].shader;
        BatchKey key{first.mesh, first.material, first.subMesh};
        instances.clear();
        size_t end = i;
        // The shader follows from the rest of the key within one pass, but a batch never mixes two.
        while (end < items.size() && items[end].shader == shader &&
               BatchKey{items[end].item->mesh, items[end].item->material, items[end].item->subMesh} == key) {
            const DrawItem& item = *items[end].item;
            Color tint = item.baseColor.value_or(item.material->BaseColor());
            instances.push_back({item.transform, tint.ToVec4()});
            ++end;
        }
        i = end;
        if (!shader) continue;
        UseShader(*shader);
        ApplyMaterial(*first.material);
        if (transparent) glDepthMask(GL_FALSE);
        const Mesh& mesh = *first.mesh;
        SubMesh part = mesh.Part(std::clamp(first.subMesh, 0, mesh.SubMeshCount() - 1));
        if (!BindMesh(mesh, instanceBuffer, stats)) continue;
        glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer);
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(instances.size() * sizeof(Instance)), instances.data(),
                     GL_STREAM_DRAW);
        glDrawElementsInstanced(GL_TRIANGLES, GLsizei(part.indexCount), GL_UNSIGNED_INT,
                                reinterpret_cast<void*>(size_t(part.indexStart) * sizeof(uint32_t)),
                                GLsizei(instances.size()));
        stats.drawCalls += 1;
        if (shader == first.material->solidShader.get()) stats.solidDraws += 1;
        stats.instances += int(instances.size());
        stats.triangles += int(part.indexCount / 3 * instances.size());
    }
}

void Renderer::State::FlushUnlit(const Texture& texture, BlendMode blend) {
    if (unlitIndexList.empty()) return;
    UseShader(*unlitShader);
    boundMaterial = nullptr;
    SetBlend(blend);
    glDisable(GL_CULL_FACE);
    BindTexture(texture, FirstMaterialUnit, stats);
    if (int at = unlitShader->Uniform("_MainTex"); at >= 0) glUniform1i(at, FirstMaterialUnit);
    glBindVertexArray(unlitArray);
    glBindBuffer(GL_ARRAY_BUFFER, unlitBuffer);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(unlitVertices.size() * sizeof(UnlitVertex)), unlitVertices.data(),
                 GL_STREAM_DRAW);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(unlitIndexList.size() * sizeof(uint32_t)), unlitIndexList.data(),
                 GL_STREAM_DRAW);
    glDrawElements(GL_TRIANGLES, GLsizei(unlitIndexList.size()), GL_UNSIGNED_INT, nullptr);
    stats.drawCalls += 1;
    stats.triangles += int(unlitIndexList.size() / 3);
    unlitVertices.clear();
    unlitIndexList.clear();
}

namespace {

void AppendQuad(std::vector<UnlitVertex>& vertices, std::vector<uint32_t>& indices, const std::array<Vec3, 4>& corners,
                const std::array<Vec2, 4>& uvs, Vec4 colorA, Vec4 colorB) {
    auto base = uint32_t(vertices.size());
    for (int i = 0; i < 4; ++i) vertices.push_back({corners[size_t(i)], i < 2 ? colorA : colorB, uvs[size_t(i)]});
    for (uint32_t index : {0u, 1u, 2u, 0u, 2u, 3u}) indices.push_back(base + index);
}

}  // namespace

void Renderer::State::DrawUnlit(const DrawList& list) {
    Vec3 right = camera.Right(), up = camera.Up(), eye = camera.position;
    const std::array<Vec2, 4> fullUv{Vec2(0, 1), Vec2(0, 0), Vec2(1, 0), Vec2(1, 1)};
    // Lines: a strip across the line, turned so that it faces the eye.
    for (const LineSegment& line : list.lines) {
        Vec3 along = line.to - line.from;
        Vec3 toEye = eye - (line.from + line.to) * 0.5f;
        Vec3 side = glm::cross(along, toEye);
        if (glm::length(side) < 1e-6f) side = right;
        side = glm::normalize(side) * (line.width * 0.5f);
        AppendQuad(unlitVertices, unlitIndexList, {line.from - side, line.from + side, line.to + side, line.to - side},
                   {Vec2(0, 0), Vec2(0, 1), Vec2(1, 1), Vec2(1, 0)}, line.color.ToVec4(), line.toColor.ToVec4());
    }
    FlushUnlit(white, BlendMode::Alpha);

    // Particles: each buffer far to near, so blended puffs overlap correctly.
    for (const ParticleDraw& draw : list.particles) {
        if (!draw.buffer || draw.buffer->Empty()) continue;
        const ParticleBuffer& buffer = *draw.buffer;
        std::vector<const Particle*> order;
        for (const Particle& particle : buffer.particles) order.push_back(&particle);
        Vec3 forward = camera.Forward();
        std::stable_sort(order.begin(), order.end(), [&](const Particle* a, const Particle* b) {
            return glm::dot(a->position - eye, forward) > glm::dot(b->position - eye, forward);
        });
        for (const Particle* particle : order) {
            float h = buffer.SizeOf(*particle) * 0.5f;
            Vec4 color = buffer.ColorOf(*particle).ToVec4();
            Vec3 p = particle->position;
            AppendQuad(unlitVertices, unlitIndexList,
                       {p - right * h - up * h, p - right * h + up * h, p + right * h + up * h, p + right * h - up * h},
                       fullUv, color, color);
        }
        const Texture* texture = &puff;
        BlendMode blend = BlendMode::Alpha;
        if (draw.material) {
            if (auto t = draw.material->GetTexture("_MainTex")) texture = t.get();
            blend = draw.material->blend == BlendMode::Opaque ? BlendMode::Alpha : draw.material->blend;
        }
        FlushUnlit(*texture, blend);
    }

    // Billboard text: the quads' local plane is turned to face the camera at the text's position.
    for (const BillboardText& text : list.texts) {
        if (text.quads.empty()) continue;
        for (const GlyphQuad& quad : text.quads) {
            auto at = [&](float x, float y) { return text.position + (right * x + up * y) * text.scale; };
            Vec4 color = quad.color.ToVec4();
            AppendQuad(unlitVertices, unlitIndexList,
                       {at(quad.min.x, quad.min.y), at(quad.min.x, quad.max.y), at(quad.max.x, quad.max.y),
                        at(quad.max.x, quad.min.y)},
                       {Vec2(quad.uvMin.x, quad.uvMax.y), quad.uvMin, Vec2(quad.uvMax.x, quad.uvMin.y), quad.uvMax},
                       color, color);
        }
        FlushUnlit(text.texture ? *text.texture : white, BlendMode::Alpha);
    }
}

void Renderer::Draw(const Camera& cameraIn, const DrawList& list, DrawTarget target) {
    State& s = *state;
    if (!s.ready || target.size.x <= 0 || target.size.y <= 0) return;
    s.EndPass(&PassTimes::prepare);
    s.lighting = &lighting;
    s.camera = cameraIn;
    s.camera.aspect = float(target.size.x) / float(target.size.y);
    s.viewProjection = s.camera.ViewProjection();
    s.boundShader = nullptr;
    s.boundMaterial = nullptr;
    SetDefaultAttributes();
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    // Faces are wound clockwise seen from the front, in this left-handed space.
    glFrontFace(GL_CW);
    glCullFace(GL_BACK);

    // Cull against the view, then split into opaque and transparent.
    Frustum frustum = s.camera.ViewFrustum();
    std::vector<const DrawItem*> opaque, transparent;
    for (const DrawItem& item : list.items) {
        if (!item.mesh || !item.material || item.mesh->indices.empty()) continue;
        if (!frustum.Intersects(DrawnBounds(item))) {
            ++s.stats.culled;
            continue;
        }
        (item.material->Transparent() ? transparent : opaque).push_back(&item);
    }

    s.shadowsOn = lighting.shadows && s.shadowShader && !opaque.empty();
    s.EndPass(&PassTimes::prepare);
    if (s.shadowsOn) {
        std::vector<const DrawItem*> inView = opaque;
        inView.insert(inView.end(), transparent.begin(), transparent.end());
        s.DrawShadows(list, inView);
    }
    s.EndPass(&PassTimes::shadow);

    s.BindTarget(target);
    Color back = s.camera.background;
    glClearColor(back.r, back.g, back.b, back.a);
    glDepthMask(GL_TRUE);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    glActiveTexture(GL_TEXTURE0 + ShadowUnit);
    glBindTexture(GL_TEXTURE_2D, s.shadowTexture);
    BindTexture(s.white, 0, s.stats);  // samplers a material leaves unset read white

    // A material's solid twin draws what the opening cannot reach from this eye, with the opening the shaders
    // are given below.
    auto found = s.globalVectors.find(OpeningUniform);
    Vec4 opening = found == s.globalVectors.end() ? Vec4(0) : found->second;
    std::vector<DrawItemShader> opaqueDraws;
    opaqueDraws.reserve(opaque.size());
    for (const DrawItem* item : opaque) {
        const Material& material = *item->material;
        if (material.coverHeight > 0 &&
            !OpeningMayUncover(opening, s.camera.position, DrawnBounds(*item), material.coverHeight)) {
            ++s.stats.covered;
            continue;
        }
        const Shader* shader = material.shader.get();
        if (material.solidShader && shader && !OpeningMayReach(opening, s.camera.position, DrawnBounds(*item)))
            shader = material.solidShader.get();
        opaqueDraws.push_back({item, shader});
    }
    auto key = [](const DrawItemShader& draw) {
        return std::make_tuple(draw.item->material->queue, draw.shader ? draw.shader->Id() : 0u,
                               draw.item->material->Id(), draw.item->mesh, draw.item->subMesh);
    };
    std::stable_sort(opaqueDraws.begin(), opaqueDraws.end(), [&](auto& a, auto& b) { return key(a) < key(b); });
    s.DrawItems(opaqueDraws, false);
    s.EndPass(&PassTimes::opaque);

    SortBlended(transparent, s.camera.position);
    std::vector<DrawItemShader> transparentDraws;
    transparentDraws.reserve(transparent.size());
    for (const DrawItem* item : transparent) transparentDraws.push_back({item, item->material->shader.get()});
    s.DrawItems(transparentDraws, true);

    s.DrawUnlit(list);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glBindVertexArray(0);
    ResolveTarget(target);
    s.EndPass(&PassTimes::transparent);
}

void Renderer::DrawUi(const UiBatch& batch, const Mat4& canvasToClip, DrawTarget target) {
    State& s = *state;
    if (!s.ready || batch.Empty() || target.size.x <= 0 || target.size.y <= 0) return;
    s.EndPass(&PassTimes::prepare);
    s.lighting = &lighting;
    s.BindTarget(target);
    SetDefaultAttributes();
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDepthMask(GL_FALSE);
    s.SetBlend(BlendMode::Alpha);
    s.boundShader = nullptr;
    glUseProgram(s.uiShader->Program());
    if (int at = s.uiShader->Uniform("uCanvas"); at >= 0)
        glUniformMatrix4fv(at, 1, GL_FALSE, glm::value_ptr(canvasToClip));
    if (int at = s.uiShader->Uniform("_MainTex"); at >= 0) glUniform1i(at, 0);
    glBindVertexArray(s.uiArray);
    glBindBuffer(GL_ARRAY_BUFFER, s.uiBuffer);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(batch.Vertices().size() * sizeof(UiBatch::Vertex)),
                 batch.Vertices().data(), GL_STREAM_DRAW);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(batch.Indices().size() * sizeof(uint32_t)), batch.Indices().data(),
                 GL_STREAM_DRAW);
    for (const UiBatch::Run& run : batch.Runs()) {
        if (run.clip) {
            // The clip rectangle's corners through the canvas matrix, in target pixels.
            Vec4 a = canvasToClip * Vec4(run.clip->Min(), 0, 1), b = canvasToClip * Vec4(run.clip->Max(), 0, 1);
            Vec2 low = (glm::min(Vec2(a), Vec2(b)) * 0.5f + 0.5f) * Vec2(target.size);
            Vec2 high = (glm::max(Vec2(a), Vec2(b)) * 0.5f + 0.5f) * Vec2(target.size);
            glEnable(GL_SCISSOR_TEST);
            auto x = GLint(std::nearbyint(low.x)), y = GLint(std::nearbyint(low.y));
            glScissor(x, y, std::max(0, GLint(std::nearbyint(high.x)) - x),
                      std::max(0, GLint(std::nearbyint(high.y)) - y));
        } else {
            glDisable(GL_SCISSOR_TEST);
        }
        BindTexture(run.texture ? *run.texture : s.white, 0, s.stats);
        glDrawElements(GL_TRIANGLES, GLsizei(run.indexCount), GL_UNSIGNED_INT,
                       reinterpret_cast<void*>(size_t(run.firstIndex) * sizeof(uint32_t)));
        s.stats.drawCalls += 1;
        s.stats.triangles += int(run.indexCount / 3);
    }
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
    glEnable(GL_DEPTH_TEST);
    glBindVertexArray(0);
    ResolveTarget(target);
    s.EndPass(&PassTimes::interface);
}

Image Renderer::Capture(DrawTarget target) {
    if (!target.target) ResolveFrame();
    Image image{target.size.x, target.size.y, 4, {}};
    image.pixels.resize(size_t(target.size.x) * size_t(target.size.y) * 4);
    GLuint framebuffer = target.target && target.target->framebuffers.Live() ? target.target->framebuffers.ids[0] : 0;
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, target.size.x, target.size.y, GL_RGBA, GL_UNSIGNED_BYTE, image.pixels.data());
    // GL's rows run bottom up; an image's run top down.
    size_t row = size_t(target.size.x) * 4;
    std::vector<uint8_t> swap(row);
    for (int y = 0; y < target.size.y / 2; ++y) {
        uint8_t* a = image.Row(y);
        uint8_t* b = image.Row(target.size.y - 1 - y);
        std::copy(a, a + row, swap.data());
        std::copy(b, b + row, a);
        std::copy(swap.data(), swap.data() + row, b);
    }
    return image;
}
