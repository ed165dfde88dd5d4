/*
 * Draws one flat grid covering the target through a shadow pass, a lit pass and, when
 * multisampling is on, a resolve into the window, and reports how many milliseconds they take. The
 * constructor makes the objects that do not depend on the load, while Build makes the grid and the
 * multisampled frame when Draw first needs them or their inputs change. Timings rest on glFinish,
 * which waits until the GL has done its work. GL objects are created and deleted directly here, so
 * construction, drawing and destruction all need the same context current.
 */
#include "Engine/Render/MinimalFrame.h"

#include <GLES3/gl3.h>
#include <glm/gtc/type_ptr.hpp>

#include <algorithm>
#include <cmath>
#include <vector>

#include "Engine/Core/Clock.h"
#include "Engine/Render/GpuResource.h"
#include "Engine/Render/Renderer.h"
#include "Engine/Render/Shader.h"

namespace {

using namespace Attribute;

// The renderer's units: a material's unset samplers read unit 0, and programs keep their sampler units.
constexpr GLint ShadowUnit = 7;
constexpr GLint TextureUnit = 0;

// The attribute offsets and stride set in the constructor follow this layout.
struct GridVertex {
    Vec3 position;
    Vec3 normal;
};

// Lays the ground plane's square from -1 to 1 over the whole target: x across, z up, every point at one depth.
Mat4 PlaneToTarget() {
    // glm indexes by column, then row, so m[2][1] sends z to the target's y. The point (0.5, 0,
    // -1) lands at (0.5, -1, 0) with w = 1.
    Mat4 m(0.0f);
    m[0][0] = 1;
    m[2][1] = 1;
    m[3][3] = 1;
    return m;
}

double Milliseconds(double from) { return (Clock::RealSeconds() - from) * 1000; }

}  // namespace

MinimalFrame::MinimalFrame(Renderer& renderer) : renderer(renderer) {
    // Either may be null; Draw checks both before it uses them.
    shadowShader = renderer.Shaders().Find("Shadow");
    litShader = renderer.Shaders().Find("Lit");
    glGenVertexArrays(1, &vertexArray);
    glGenBuffers(1, &vertexBuffer);
    glGenBuffers(1, &indexBuffer);
    glBindVertexArray(vertexArray);
    glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer);
    glEnableVertexAttribArray(Position);
    // The vertex array remembers this buffer by name, so Build can replace the buffer's contents
    // without setting the attributes again.
    glVertexAttribPointer(Position, 3, GL_FLOAT, GL_FALSE, sizeof(GridVertex), nullptr);
    glEnableVertexAttribArray(Normal);
    glVertexAttribPointer(Normal, 3, GL_FLOAT, GL_FALSE, sizeof(GridVertex),
                          reinterpret_cast<void*>(offsetof(GridVertex, normal)));
    // The index buffer binding is part of the vertex array, so Build and Draw get it back by
    // binding the array alone.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer);
    glBindVertexArray(0);

    const uint8_t pixel[4] = {255, 255, 255, 255};
    glGenTextures(1, &white);
    glBindTexture(GL_TEXTURE_2D, white);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
    // The default minifying filter needs mipmaps; with one level the texture would be incomplete
    // and would not sample as white.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);

    // Read once, so a later change of the lighting's map size does not resize this map. Draw uses
    // shadowSize for the viewport and texel size to match.
    shadowSize = std::clamp(renderer.lighting.shadowMapSize, 256, 4096);
    Gpu::MakeShadowMap(shadowSize, shadowFramebuffer, shadowTexture);
    glBindTexture(GL_TEXTURE_2D, 0);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

MinimalFrame::~MinimalFrame() {
    glDeleteVertexArrays(1, &vertexArray);
    GLuint buffers[] = {vertexBuffer, indexBuffer};
    glDeleteBuffers(2, buffers);
    GLuint textures[] = {white, shadowTexture};
    glDeleteTextures(2, textures);
    GLuint framebuffers[] = {shadowFramebuffer, framebuffer};
    // The multisampled framebuffer and its renderbuffers exist only if Build needed them, so they
    // are deleted only when set.
    glDeleteFramebuffers(framebuffer ? 2 : 1, framebuffers);
    if (renderbuffers[0]) glDeleteRenderbuffers(2, renderbuffers);
}

// A grid of that many triangles over the plane's square, its cells about square on the screen, and the screen's
// multisampled frame at its size.
void MinimalFrame::Build(int triangles, Vec2i screen) {
    if (triangles != builtTriangles) {
        builtTriangles = triangles;
        // Rounded up, so an odd count leaves the last quad with one triangle: 7 triangles take 4
        // quads.
        int quads = (triangles + 1) / 2;
        float aspect = float(screen.x) / float(std::max(1, screen.y));
        // For 1000 triangles at 1920 x 1080, 500 quads give sqrt(500 * 1.78), about 29.8, so 30
        // columns. Rows round up to 17, and cells are about 64 x 63.5 pixels.
        int columns = std::max(1, int(std::lround(std::sqrt(float(quads) * aspect))));
        int rows = std::max(1, (quads + columns - 1) / columns);
        std::vector<GridVertex> vertices;
        vertices.reserve(size_t(columns + 1) * size_t(rows + 1));
        for (int z = 0; z <= rows; ++z)
            for (int x = 0; x <= columns; ++x)
                vertices.push_back({{float(x) / float(columns) * 2 - 1, 0, float(z) / float(rows) * 2 - 1}, {0, 1, 0}});
        std::vector<uint32_t> indices;
        indices.reserve(size_t(triangles) * 3);
        // Stops at exactly the requested count, so the last row may be partly empty: in the 30 x
        // 17 example, 10 of its 30 quads are not drawn.
        for (int t = 0; t < triangles; ++t) {
            // With 30 columns there are 31 vertices to a row. Triangle 61 is the second half of
            // quad 30, at x 0 and z 1, and uses vertices 31, 63 and 32.
            int quad = t / 2, x = quad % columns, z = quad / columns;
            auto corner = [&](int dx, int dz) { return uint32_t((z + dz) * (columns + 1) + x + dx); };
            if (t % 2 == 0)
                indices.insert(indices.end(), {corner(0, 0), corner(0, 1), corner(1, 1)});
            else
                indices.insert(indices.end(), {corner(0, 0), corner(1, 1), corner(1, 0)});
        }
        glBindVertexArray(vertexArray);
        glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer);
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(vertices.size() * sizeof(GridVertex)), vertices.data(),
                     GL_STATIC_DRAW);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(indices.size() * sizeof(uint32_t)), indices.data(),
                     GL_STATIC_DRAW);
        glBindVertexArray(0);
    }
    // Without multisampling the lit pass draws straight into the window, so no frame is needed.
    if (screen != builtScreen && renderer.Samples() > 0) {
        builtScreen = screen;
        // The names are made once; a new screen size only gives the same renderbuffers new
        // storage.
        if (!framebuffer) glGenFramebuffers(1, &framebuffer);
        if (!renderbuffers[0]) glGenRenderbuffers(2, renderbuffers);
        Gpu::MakeMultisampledFrame(screen.x, screen.y, renderer.Samples(), framebuffer, renderbuffers);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
    }
}

MinimalFrame::Times MinimalFrame::Draw(int triangles, Vec2i screen, bool timePasses) {
    Times times;
    // Nothing is drawn or measured for missing shaders or an empty load or screen; the default
    // Times comes back.
    if (!shadowShader || !litShader || triangles <= 0 || screen.x <= 0 || screen.y <= 0) return times;
    Build(triangles, screen);
    glFinish();  // the frame before is not this one's
    double start = Clock::RealSeconds(), mark = start;
    // Each measured pass starts where the one before ended. The extra glFinish calls keep passes
    // from overlapping, so with timePasses on the total includes those waits.
    auto endPass = [&](double& pass) {
        if (!timePasses) return;
        glFinish();
        pass = Milliseconds(mark);
        mark = Clock::RealSeconds();
    };
    const Lighting& light = renderer.lighting;
    Mat4 plane = PlaneToTarget();
    glBindVertexArray(vertexArray);
    // The vertex array enables only position and normal. The shader's other inputs take these
    // constant values, one for all vertices.
    glVertexAttrib4f(ColorSlot, 1, 1, 1, 1);
    glVertexAttrib4f(Uv, 0, 0, 0, 0);
    for (GLuint column = 0; column < 4; ++column)
        glVertexAttrib4f(Model0 + column, column == 0, column == 1, column == 2, column == 3);
    glVertexAttrib4f(TintSlot, 1, 1, 1, 1);
    glDisable(GL_BLEND);
    // With culling off, the grid draws whichever way its triangles wind.
    glDisable(GL_CULL_FACE);
    // A scissor left on would limit the clears as well as the draws.
    glDisable(GL_SCISSOR_TEST);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    // The depth mask also governs glClear, so it must be on before the map is cleared.
    glDepthMask(GL_TRUE);

    // The sun's depth, as the renderer's shadow pass draws it.
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFramebuffer);
    glViewport(0, 0, shadowSize, shadowSize);
    glClear(GL_DEPTH_BUFFER_BIT);
    glEnable(GL_POLYGON_OFFSET_FILL);
    // Pushes the stored depth slightly away. The first factor scales with slope, which is zero for
    // this flat grid, so here only the constant part acts.
    glPolygonOffset(1.5f, 3.0f);
    glUseProgram(shadowShader->Program());
    if (int at = shadowShader->Uniform("uViewProjection"); at >= 0)
        glUniformMatrix4fv(at, 1, GL_FALSE, glm::value_ptr(plane));
    glDrawElements(GL_TRIANGLES, GLsizei(triangles * 3), GL_UNSIGNED_INT, nullptr);
    // Turned off again so that the lit pass draws at unshifted depth.
    glDisable(GL_POLYGON_OFFSET_FILL);
    endPass(times.shadow);

    // The lit pass over the whole screen, sampling the map.
    bool multisampled = renderer.Samples() > 0;
    // Leaving the shadow framebuffer also matters for sampling: a texture must not be read while
    // it is the depth target being drawn.
    glBindFramebuffer(GL_FRAMEBUFFER, multisampled ? framebuffer : 0);
    glViewport(0, 0, screen.x, screen.y);
    glClearColor(light.fogColor.r, light.fogColor.g, light.fogColor.b, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    glActiveTexture(GL_TEXTURE0 + ShadowUnit);
    glBindTexture(GL_TEXTURE_2D, shadowTexture);
    glActiveTexture(GL_TEXTURE0 + TextureUnit);
    glBindTexture(GL_TEXTURE_2D, white);
    const Shader& lit = *litShader;
    // Uniforms are set on the program in use, so this comes before all of them.
    glUseProgram(lit.Program());
    auto vec3 = [&](const char* name, Vec3 v) {
        if (int at = lit.Uniform(name); at >= 0) glUniform3f(at, v.x, v.y, v.z);
    };
    auto color = [&](const char* name, Color c) { vec3(name, {c.r, c.g, c.b}); };
    if (int at = lit.Uniform("uViewProjection"); at >= 0) glUniformMatrix4fv(at, 1, GL_FALSE, glm::value_ptr(plane));
    // The same matrix that drew the shadow map, so lookups line up with it.
    if (int at = lit.Uniform("uShadowMatrix"); at >= 0) glUniformMatrix4fv(at, 1, GL_FALSE, glm::value_ptr(plane));
    vec3("uCameraPosition", {0, 30, 0});
    vec3("uSunDirection", glm::normalize(light.sunDirection));
    color("uSunColor", light.sunColor);
    color("uSkyColor", light.skyColor);
    color("uGroundColor", light.groundColor);
    color("uFogColor", light.fogColor);
    // Keeps the end of the haze above its start: with both at 40, the end becomes 40.001 and the
    // range is not zero.
    vec3("uFog", {light.fogStart, std::max(light.fogStart + 0.001f, light.fogEnd), light.fogMax});
    if (int at = lit.Uniform("uShadow"); at >= 0)
        glUniform4f(at, light.shadowStrength, 1.0f / float(shadowSize), light.shadowDistance, 0.05f);
    if (int at = lit.Uniform("uShadowMap"); at >= 0) glUniform1i(at, ShadowUnit);
    if (int at = lit.Uniform("_MainTex"); at >= 0) glUniform1i(at, TextureUnit);
    if (int at = lit.Uniform("_WorldSize"); at >= 0) glUniform1f(at, 1024);
    glDrawElements(GL_TRIANGLES, GLsizei(triangles * 3), GL_UNSIGNED_INT, nullptr);
    endPass(times.lit);

    // Resolved into the window.
    if (multisampled) Gpu::ResolveIntoWindow(framebuffer, screen.x, screen.y);
    // Without multisampling there is no blit, so this measures little more than an empty wait.
    endPass(times.resolve);
    // With timePasses off this is the only wait after the draws, and without it the total would
    // miss work still queued.
    glFinish();
    times.total = Milliseconds(start);

    // Bindings go back to their defaults, but the depth, cull and blend state and the textures on
    // both units stay as set here.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glBindVertexArray(0);
    glUseProgram(0);
    glActiveTexture(GL_TEXTURE0);
    return times;
}
