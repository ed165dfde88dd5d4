// Meshes that the tests build their scenes from: the game takes all its meshes from models and its own builders.
// Rule: plain geometry, nothing drawn or uploaded here.
#pragma once

#include "Engine/Core/Math.h"
#include "Engine/Render/Mesh.h"

namespace TestMeshes {

// A flat square in the xz plane facing +y, centred on the origin, cut into cells along each side.
inline Mesh Plane(float size, int cells = 1, Color color = {1, 1, 1, 1}) {
    Mesh mesh;
    mesh.name = "Plane";
    cells = std::max(1, cells);
    for (int z = 0; z <= cells; ++z) {
        for (int x = 0; x <= cells; ++x) {
            Vec2 t{float(x) / float(cells), float(z) / float(cells)};
            mesh.positions.push_back({(t.x - 0.5f) * size, 0, (t.y - 0.5f) * size});
            mesh.normals.push_back(Math::Up);
            mesh.colors.push_back(color);
            mesh.uvs.push_back(t);
        }
    }
    auto row = uint32_t(cells + 1);
    for (uint32_t z = 0; z < uint32_t(cells); ++z) {
        for (uint32_t x = 0; x < uint32_t(cells); ++x) {
            uint32_t a = z * row + x, b = a + row, c = b + 1, d = a + 1;
            for (uint32_t index : {a, b, c, a, c, d}) mesh.indices.push_back(index);
        }
    }
    mesh.MarkChanged();
    return mesh;
}

}  // namespace TestMeshes
