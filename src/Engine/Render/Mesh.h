// A triangle mesh whose data stays readable on the CPU (for rays, combining and tests). Each sub-mesh is a range
// of the index list drawn with its own material. Vertex colours multiply the material colour, which is how the
// baked models are coloured.
// Rule: after changing any list, call MarkChanged; the GPU copy is refreshed lazily at the next draw.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "Engine/Core/Math.h"
#include "Engine/Render/Bounds.h"
#include "Engine/Render/GpuResource.h"

struct SubMesh {
    uint32_t indexStart = 0;
    uint32_t indexCount = 0;
    Bounds bounds;  // around the sub-mesh's own triangles, kept by MarkChanged
};

class Mesh {
public:
    std::string name;
    std::vector<Vec3> positions;
    std::vector<Vec3> normals;  // empty, or one per position
    std::vector<Color> colors;  // empty (white), or one per position
    std::vector<Vec2> uvs;      // empty, or one per position
    std::vector<uint32_t> indices;
    std::vector<SubMesh> subMeshes;  // empty means one sub-mesh over all indices
    Bounds bounds;

    // Recomputes the bounds (the whole mesh's and each sub-mesh's) and moves the version on, so the GPU copy is
    // refreshed.
    void MarkChanged();
    uint64_t Version() const { return version; }

    int SubMeshCount() const { return subMeshes.empty() ? 1 : int(subMeshes.size()); }
    // The sub-mesh's range and bounds; the whole index list and the mesh's bounds when the mesh has no explicit
    // sub-meshes.
    SubMesh Part(int subMesh) const;
    int TriangleCount() const { return int(indices.size() / 3); }

    // Whether the lists agree in length and every index names a vertex; the reason otherwise.
    bool Validate(std::string& error) const;

    // A box of the given size centred on the origin, one colour, flat normals, four vertices per face.
    static Mesh Box(Vec3 size, Color color = {1, 1, 1, 1});

    mutable GpuSlot gpu;

private:
    uint64_t version = 1;
};

// One mesh placed for combining. materials gives the material key of each of its sub-meshes; empty means the
// sub-mesh index itself.
struct CombineInstance {
    const Mesh* mesh = nullptr;
    Mat4 transform{1};
    std::vector<int> materials;
};

// A combined mesh and the material key of each of its sub-meshes, in ascending key order.
struct CombinedMesh {
    Mesh mesh;
    std::vector<int> materials;
};

// Joins meshes into one in world space, so that a static group costs one draw per material. Sub-meshes that share
// a material key become one sub-mesh; normals follow the transforms, and a mirroring transform keeps faces
// turned outward. Uses 32-bit indices, so there is no vertex limit short of memory.
CombinedMesh Combine(std::span<const CombineInstance> instances);
