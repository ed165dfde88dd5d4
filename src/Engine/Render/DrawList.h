// What one camera draws in a frame, as plain data that the scene fills and the renderer reads: meshes with
// their materials and transforms, lines, particle buffers and billboard text.
// Rule: the list only points at meshes, materials, textures and buffers; they must live until it is drawn.
#pragma once

#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "Engine/Core/Math.h"
#include "Engine/Render/Material.h"
#include "Engine/Render/Mesh.h"
#include "Engine/Render/Particles.h"

// One sub-mesh drawn with one material. baseColor overrides the material's "_BaseColor" for this draw alone.
struct DrawItem {
    const Mesh* mesh = nullptr;
    const Material* material = nullptr;
    Mat4 transform{1};
    int subMesh = 0;
    std::optional<Color> baseColor;
    bool castShadows = true;
    // The place of the sorting group the draw belongs to (see SortingGroup): blended draws of one material queue
    // go in rising order of it, and far to near only within one place.
    int64_t sortingPlace = 0;
};

// A straight line between two points, drawn as a flat strip that faces the camera.
struct LineSegment {
    Vec3 from{}, to{};
    float width = 0.1f;
    Color color{1, 1, 1, 1};
    Color toColor{1, 1, 1, 1};  // the colour at the far end; set both for a gradient
};

// A particle buffer drawn with a material (an unlit, blended one; null gives the renderer's soft round puff).
struct ParticleDraw {
    const ParticleBuffer* buffer = nullptr;
    const Material* material = nullptr;
};

// A textured quad in a local 2D space with y up: a glyph of laid-out text, or any small picture.
struct GlyphQuad {
    Vec2 min{}, max{};
    Vec2 uvMin{}, uvMax{};  // uv (0, 0) is the top-left of the texture
    Color color{1, 1, 1, 1};
};

// Text (or any quads) standing in the world and turned toward the camera. The local 2D space's origin sits at
// position and one local unit is scale world units.
struct BillboardText {
    Vec3 position{};
    float scale = 0.01f;
    std::vector<GlyphQuad> quads;
    const Texture* texture = nullptr;  // usually the glyph atlas; an alpha texture tints by each quad's colour
};

struct DrawList {
    std::vector<DrawItem> items;
    std::vector<LineSegment> lines;
    std::vector<ParticleDraw> particles;
    std::vector<BillboardText> texts;

    void Clear() {
        items.clear();
        lines.clear();
        particles.clear();
        texts.clear();
    }
};

// Puts blended draws in drawing order: by material queue, then by sorting place, then far to near from the eye
// (by the centre of each mesh's bounds). Neighbours that match still share a draw.
void SortBlended(std::vector<const DrawItem*>& items, Vec3 eye);
