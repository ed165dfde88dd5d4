/*
 * Derives normals and the bounding box from the vertex and index arrays. Neither is kept up to
 * date by itself, so call both methods after changing the geometry.
 */
#include "SplineTools/MeshData.h"

#include <algorithm>
#include <cmath>

void MeshData::RecalculateNormals() {
    normals.assign(vertices.size(), Vec3{});
    for (const auto& indices : subMeshes) {
        for (size_t i = 0; i + 2 < indices.size(); i += 3) {
            Vec3 a = vertices[indices[i]], b = vertices[indices[i + 1]], c = vertices[indices[i + 2]];
            // The cross product is left unnormalised: its length is twice the triangle's area,
            // which gives the weighting.
            Vec3 face = glm::cross(b - a, c - a);
            for (size_t k = 0; k < 3; ++k) normals[indices[i + k]] += face;
        }
    }
    for (auto& normal : normals) {
        float squared = glm::dot(normal, normal);
        // A vertex that no triangle uses keeps a zero normal instead of dividing by zero.
        normal = squared > 0 ? normal / std::sqrt(squared) : Vec3{};
    }
}

void MeshData::RecalculateBounds() {
    if (vertices.empty()) {
        bounds = {};
        return;
    }
    Vec3 low = vertices[0], high = vertices[0];
    for (const auto& vertex : vertices) {
        low = glm::min(low, vertex);
        high = glm::max(high, vertex);
    }
    bounds = {(low + high) * 0.5f, high - low};
}
