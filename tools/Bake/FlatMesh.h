// A flat-shaded, vertex-coloured triangle mesh as the game draws it: every face has its own vertices, so each
// vertex carries its face's normal. Faces wind counter-clockwise seen from outside: cross(b - a, c - a) points out.
#pragma once

#include <glm/glm.hpp>

#include <cstdint>
#include <span>
#include <vector>

struct FlatVertex {
    glm::vec3 position{0};
    glm::vec3 normal{0};
    glm::vec3 color{1};
};

struct FlatMesh {
    std::vector<FlatVertex> vertices;
    std::vector<uint32_t> indices;

    // Adds a planar polygon, convex or not, as one flat face; its corners run counter-clockwise seen from outside.
    void AddFace(std::span<const glm::vec3> corners, glm::vec3 color);
    void AddTriangle(glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 color);
    // Adds another mesh moved by a transform. A mirroring transform (negative determinant) keeps faces outward.
    void Append(const FlatMesh& other, const glm::mat4& transform);

    size_t TriangleCount() const { return indices.size() / 3; }
};

// The triangles of a simple polygon (counter-clockwise or not) by ear clipping, as index triples into the outline.
// Returns an empty list for a degenerate outline.
std::vector<uint32_t> Triangulate(std::span<const glm::vec2> outline);
