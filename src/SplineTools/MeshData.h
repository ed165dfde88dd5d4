// The meshes that the level-building tools produce, as plain arrays that a renderer or an exporter copies.
// Rule: a triangle is clockwise seen from its front, so cross(b - a, c - a) points out of the front.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Engine/Core/Math.h"
#include "Engine/Render/Mesh.h"

struct Color32 {
    uint8_t r = 255, g = 255, b = 255, a = 255;
    bool operator==(const Color32&) const = default;
};

struct MeshBounds {
    Vec3 center{};
    Vec3 size{};
    Vec3 Min() const { return center - size * 0.5f; }
    Vec3 Max() const { return center + size * 0.5f; }
};

struct MeshData {
    std::string name;
    std::vector<Vec3> vertices;
    std::vector<Vec3> normals;
    std::vector<Vec2> uvs;                         // channel 0; empty when the mesh has none
    std::vector<Color32> colours;                  // empty when the mesh has none
    std::vector<std::vector<uint32_t>> subMeshes;  // triangle lists
    bool use32BitIndices = false;
    MeshBounds bounds;

    // Area-weighted vertex normals from the triangles of every sub-mesh.
    void RecalculateNormals();
    // The box around every vertex.
    void RecalculateBounds();
};
