/*
 * Builds flat-shaded faces and merges meshes. A face gets one normal from its whole outline, is
 * laid flat in its own plane and cut into triangles there by ear clipping, and the resulting
 * indices are shifted to where its vertices start. Merging transforms positions and normals by
 * different matrices and swaps the winding after a mirror, so that faces keep pointing outward.
 */
#include "Bake/FlatMesh.h"

#include <algorithm>
#include <cmath>

namespace {

float Cross(glm::vec2 a, glm::vec2 b) { return a.x * b.y - a.y * b.x; }

// Shoelace formula, positive for a counter-clockwise outline: the unit square sums to 0 + 1 + 1 +
// 0 = 2 and gives 1. An empty outline gives 0, so this may run before the corner count is checked.
float SignedArea(std::span<const glm::vec2> outline) {
    float area = 0;
    for (size_t i = 0; i < outline.size(); ++i) area += Cross(outline[i], outline[(i + 1) % outline.size()]);
    return area / 2;
}

// Needs a, b, c counter-clockwise. Points on an edge count as inside, so a corner touching a
// candidate ear blocks it.
bool Inside(glm::vec2 p, glm::vec2 a, glm::vec2 b, glm::vec2 c) {
    return Cross(b - a, p - a) >= 0 && Cross(c - b, p - b) >= 0 && Cross(a - c, p - c) >= 0;
}

// Newell's normal: robust for any planar polygon, convex or not.
glm::vec3 PolygonNormal(std::span<const glm::vec3> corners) {
    glm::vec3 normal{0};
    for (size_t i = 0; i < corners.size(); ++i) {
        glm::vec3 a = corners[i], b = corners[(i + 1) % corners.size()];
        normal += glm::vec3{(a.y - b.y) * (a.z + b.z), (a.z - b.z) * (a.x + b.x), (a.x - b.x) * (a.y + b.y)};
    }
    float length = glm::length(normal);
    return length > 0 ? normal / length : glm::vec3{0};
}

}  // namespace

std::vector<uint32_t> Triangulate(std::span<const glm::vec2> outline) {
    std::vector<uint32_t> triangles;
    float area = SignedArea(outline);
    if (outline.size() < 3 || std::abs(area) < 1e-9f) return triangles;
    std::vector<uint32_t> left;
    for (uint32_t i = 0; i < outline.size(); ++i) left.push_back(i);
    if (area < 0) std::reverse(left.begin(), left.end());  // Clip ears of a counter-clockwise ring.
    while (left.size() > 3) {
        bool clipped = false;
        for (size_t i = 0; i < left.size() && !clipped; ++i) {
            uint32_t ia = left[(i + left.size() - 1) % left.size()], ib = left[i], ic = left[(i + 1) % left.size()];
            glm::vec2 a = outline[ia], b = outline[ib], c = outline[ic];
            if (Cross(b - a, c - b) <= 0) continue;  // A reflex or straight corner is no ear.
            bool empty = true;
            for (uint32_t other : left) {
                if (other != ia && other != ib && other != ic && Inside(outline[other], a, b, c)) empty = false;
            }
            if (!empty) continue;
            triangles.insert(triangles.end(), {ia, ib, ic});
            // Setting `clipped` ends the scan, so `i` is not used on the shortened ring; the next
            // pass starts again from its first corner.
            left.erase(left.begin() + static_cast<std::ptrdiff_t>(i));
            clipped = true;
        }
        if (!clipped) return {};  // Self-intersecting: no ear left.
    }
    // The last three corners need no test. An outline of n corners gives n - 2 triangles: a
    // pentagon loses two ears and leaves this one.
    triangles.insert(triangles.end(), {left[0], left[1], left[2]});
    return triangles;
}

void FlatMesh::AddFace(std::span<const glm::vec3> corners, glm::vec3 color) {
    glm::vec3 normal = PolygonNormal(corners);
    auto first = static_cast<uint32_t>(vertices.size());
    for (auto& corner : corners) vertices.push_back({corner, normal, color});
    if (corners.size() == 3) {
        indices.insert(indices.end(), {first, first + 1, first + 2});
        return;
    }
    // Project onto the face's plane and triangulate there, so that concave outlines come out right.
    glm::vec3 u = glm::normalize(corners[1] - corners[0]);
    // With this order u, v and the normal are right-handed (u = +x and normal = +z give v = +y),
    // so the outline stays counter-clockwise in 2D and its triangles face the same way as the
    // polygon.
    glm::vec3 v = glm::cross(normal, u);
    std::vector<glm::vec2> flat;
    for (auto& corner : corners) flat.push_back({glm::dot(corner - corners[0], u), glm::dot(corner - corners[0], v)});
    for (uint32_t index : Triangulate(flat)) indices.push_back(first + index);
}

void FlatMesh::AddTriangle(glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 color) {
    glm::vec3 corners[] = {a, b, c};
    AddFace(corners, color);
}

void FlatMesh::Append(const FlatMesh& other, const glm::mat4& transform) {
    // The inverse transpose keeps normals perpendicular under uneven scale: scaling x by 2 turns
    // the direction (1, 1, 0) into (0.5, 1, 0). The transform must be invertible, so no axis may
    // be scaled to 0.
    glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(transform)));
    bool mirrored = glm::determinant(glm::mat3(transform)) < 0;
    auto first = static_cast<uint32_t>(vertices.size());
    for (auto& vertex : other.vertices) {
        glm::vec3 normal = normalMatrix * vertex.normal;
        float length = glm::length(normal);
        vertices.push_back({glm::vec3(transform * glm::vec4(vertex.position, 1)), length > 0 ? normal / length : normal,
                            vertex.color});
    }
    for (size_t i = 0; i < other.indices.size(); i += 3) {
        uint32_t a = other.indices[i], b = other.indices[i + 1], c = other.indices[i + 2];
        if (mirrored) std::swap(b, c);  // A mirror turns the winding inside out; swap it back.
        indices.insert(indices.end(), {first + a, first + b, first + c});
    }
}
