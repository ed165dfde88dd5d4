#include "Engine/Render/DrawList.h"

void DrawList::Add(const Mesh& mesh, std::span<const Material* const> materials, const Mat4& transform,
                   std::optional<Color> baseColor) {
    if (materials.empty()) return;
    for (int part = 0; part < mesh.SubMeshCount(); ++part) {
        const Material* material = materials[std::min(size_t(part), materials.size() - 1)];
        items.push_back({&mesh, material, transform, part, baseColor, material && material->castShadows});
    }
}
