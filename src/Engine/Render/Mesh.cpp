/*
 * Keeps a mesh's derived data in step with its lists, checks those lists, and builds new meshes
 * from a box size or from placed instances. Box and Combine fill the lists and end with
 * MarkChanged, which computes the bounds and raises the version. Combine reads its source meshes
 * without checks, so each should already satisfy Validate.
 */
#include "Engine/Render/Mesh.h"

#include <fmt/format.h>

#include <algorithm>
#include <map>

void Mesh::MarkChanged() {
    bounds = Bounds::FromPoints(positions);
    // Indices past the lists are left out here; Validate keeps such a mesh from being drawn.
    for (SubMesh& part : subMeshes) {
        part.bounds = {};
        // Added in 64 bits, since a start and count near the 32-bit limit would wrap to a small
        // end. The end is then cut to the list's length.
        uint64_t end = std::min<uint64_t>(uint64_t(part.indexStart) + part.indexCount, indices.size());
        for (uint64_t i = part.indexStart; i < end; ++i)
            if (indices[i] < positions.size()) part.bounds.Encapsulate(positions[indices[i]]);
    }
    ++version;
}

SubMesh Mesh::Part(int subMesh) const {
    // Without explicit sub-meshes the argument is ignored, and the bounds are as of the last
    // MarkChanged.
    if (subMeshes.empty()) return {0, uint32_t(indices.size()), bounds};
    // A negative number becomes a huge size_t, so at() throws for it just as for one past the end.
    return subMeshes.at(size_t(subMesh));
}

bool Mesh::Validate(std::string& error) const {
    // Stops at the first problem found, and error is written only on failure.
    size_t count = positions.size();
    if ((!normals.empty() && normals.size() != count) || (!colors.empty() && colors.size() != count) ||
        (!uvs.empty() && uvs.size() != count)) {
        error = fmt::format("mesh \"{}\": attribute lists differ in length from its {} positions", name, count);
        return false;
    }
    if (indices.size() % 3 != 0) {
        error = fmt::format("mesh \"{}\": {} indices do not make whole triangles", name, indices.size());
        return false;
    }
    for (uint32_t index : indices) {
        if (index >= count) {
            error = fmt::format("mesh \"{}\": index {} is past its {} vertices", name, index, count);
            return false;
        }
    }
    for (const SubMesh& part : subMeshes) {
        if (uint64_t(part.indexStart) + part.indexCount > indices.size()) {
            error = fmt::format("mesh \"{}\": a sub-mesh runs past its {} indices", name, indices.size());
            return false;
        }
    }
    return true;
}

// Corners are not shared between faces, because each face needs its own normal: 6 faces give 24
// vertices and 36 indices.
Mesh Mesh::Box(Vec3 size, Color color) {
    Mesh mesh;
    mesh.name = "Box";
    Vec3 h = size * 0.5f;
    // Each face: its normal and two axes (u, v) with u x v = normal in our left-handed sense.
    struct Face {
        Vec3 normal, u, v;
    };
    const Face faces[] = {{{1, 0, 0}, {0, 0, 1}, {0, 1, 0}},  {{-1, 0, 0}, {0, 0, -1}, {0, 1, 0}},
                          {{0, 1, 0}, {1, 0, 0}, {0, 0, 1}},  {{0, -1, 0}, {1, 0, 0}, {0, 0, -1}},
                          {{0, 0, 1}, {-1, 0, 0}, {0, 1, 0}}, {{0, 0, -1}, {1, 0, 0}, {0, 1, 0}}};
    for (const Face& face : faces) {
        auto base = uint32_t(mesh.positions.size());
        const Vec2 corners[] = {{-1, -1}, {-1, 1}, {1, 1}, {1, -1}};
        for (Vec2 corner : corners) {
            // The product is per component. For size (2, 4, 6), h is (1, 2, 3), and the first
            // corner of the +x face is (1, -1, -1) * h = (1, -2, -3).
            mesh.positions.push_back((face.normal + face.u * corner.x + face.v * corner.y) * h);
            mesh.normals.push_back(face.normal);
            mesh.colors.push_back(color);
            // Maps corners from -1..1 to 0..1, so (-1, 1) becomes (0, 1).
            mesh.uvs.push_back((corner + 1.0f) * 0.5f);
        }
        for (uint32_t index : {0u, 1u, 2u, 0u, 2u, 3u}) mesh.indices.push_back(base + index);
    }
    mesh.MarkChanged();
    return mesh;
}

CombinedMesh Combine(std::span<const CombineInstance> instances) {
    // Gather each material's triangles first, so the result's sub-meshes are contiguous.
    std::map<int, std::vector<uint32_t>> byMaterial;
    CombinedMesh result;
    Mesh& out = result.mesh;
    out.name = "Combined";
    // If one instance has an attribute, the result must have it for every vertex, or the lists
    // would differ in length. Instances without it get a filler value below.
    bool anyNormals = false, anyColors = false, anyUvs = false;
    for (const auto& instance : instances) {
        if (!instance.mesh) continue;
        anyNormals |= !instance.mesh->normals.empty();
        anyColors |= !instance.mesh->colors.empty();
        anyUvs |= !instance.mesh->uvs.empty();
    }
    for (const auto& instance : instances) {
        const Mesh* mesh = instance.mesh;
        if (!mesh) continue;
        // Shifts this instance's indices past the vertices already added: after one Box, index 0
        // becomes 24.
        auto base = uint32_t(out.positions.size());
        // The inverse transpose keeps normals perpendicular to their surfaces under uneven
        // scaling, where the plain matrix would tilt them.
        glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(instance.transform)));
        bool mirrored = glm::determinant(glm::mat3(instance.transform)) < 0;
        for (size_t i = 0; i < mesh->positions.size(); ++i) {
            out.positions.push_back(Vec3(instance.transform * Vec4(mesh->positions[i], 1)));
            if (anyNormals) {
                Vec3 normal = mesh->normals.empty() ? Math::Up : normalMatrix * mesh->normals[i];
                float length = glm::length(normal);
                // Scaling changes a normal's length, so it is made 1 again. A zero normal becomes
                // Up instead of dividing by zero.
                out.normals.push_back(length > 0 ? normal / length : Math::Up);
            }
            if (anyColors)
                out.colors.push_back(mesh->colors.empty() ? Color{1, 1, 1, 1} : mesh->colors[i]);  // none is white
            if (anyUvs) out.uvs.push_back(mesh->uvs.empty() ? Vec2(0) : mesh->uvs[i]);
        }
        for (int part = 0; part < mesh->SubMeshCount(); ++part) {
            // Sub-meshes beyond the materials list fall back to their own index: with materials
            // {5} and two sub-meshes, the keys are 5 and 1.
            int key = part < int(instance.materials.size()) ? instance.materials[size_t(part)] : part;
            auto& target = byMaterial[key];
            SubMesh range = mesh->Part(part);
            // Takes whole triangles only; one or two indices left at the end of a range are
            // skipped.
            for (uint32_t i = range.indexStart; i + 2 < range.indexStart + range.indexCount; i += 3) {
                uint32_t a = mesh->indices[i], b = mesh->indices[i + 1], c = mesh->indices[i + 2];
                // A mirror turns the winding inside out; swapping two corners turns it back.
                if (mirrored) std::swap(b, c);
                for (uint32_t index : {a, b, c}) target.push_back(base + index);
            }
        }
    }
    // The map iterates in ascending key order, so sub-meshes and result.materials stay parallel:
    // keys 5 and 2 give sub-mesh 0 for 2 and sub-mesh 1 for 5.
    for (auto& [key, indices] : byMaterial) {
        out.subMeshes.push_back({uint32_t(out.indices.size()), uint32_t(indices.size())});
        out.indices.insert(out.indices.end(), indices.begin(), indices.end());
        result.materials.push_back(key);
    }
    // Also fills the bounds of the sub-meshes, which were added with only a start and a count.
    out.MarkChanged();
    return result;
}
