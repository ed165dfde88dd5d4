#include "Engine/Render/DrawList.h"

#include <algorithm>

void DrawList::Add(const Mesh& mesh, std::span<const Material* const> materials, const Mat4& transform,
                   std::optional<Color> baseColor) {
    if (materials.empty()) return;
    for (int part = 0; part < mesh.SubMeshCount(); ++part) {
        const Material* material = materials[std::min(size_t(part), materials.size() - 1)];
        items.push_back({&mesh, material, transform, part, baseColor, material && material->castShadows});
    }
}

void SortBlended(std::vector<const DrawItem*>& items, Vec3 eye) {
    auto distance = [&](const DrawItem* item) {
        return glm::length(Vec3(item->transform * Vec4(item->mesh->bounds.Center(), 1)) - eye);
    };
    std::stable_sort(items.begin(), items.end(), [&](const DrawItem* a, const DrawItem* b) {
        if (a->material->queue != b->material->queue) return a->material->queue < b->material->queue;
        if (a->sortingPlace != b->sortingPlace) return a->sortingPlace < b->sortingPlace;
        return distance(a) > distance(b);
    });
}
