// A model as loaded from a glTF binary file: its node tree (names matter: the game finds parts by name) and its
// meshes, each with one sub-mesh per primitive. glTF is right-handed; the loader mirrors x so that models keep
// their front toward +z in this left-handed space, and keeps faces wound outward.
// Rule: loading checks every count and offset against the file; a broken file gives none and a reason.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <vector>

#include "Engine/Core/Math.h"
#include "Engine/Render/Mesh.h"

struct ModelNode {
    std::string name;
    Vec3 position{};
    Quat rotation{1, 0, 0, 0};
    Vec3 scale{1};
    int mesh = -1;  // index into meshes, -1 for none
    int parent = -1;
    std::vector<int> children;
};

struct ModelMaterial {
    std::string name;
    Color baseColor{1, 1, 1, 1};
};

struct ModelData {
    std::vector<ModelNode> nodes;
    std::vector<int> roots;  // the default scene's top nodes, in order
    std::vector<Mesh> meshes;
    std::vector<std::vector<int>> meshMaterials;  // per mesh, the material index of each sub-mesh (-1 for none)
    std::vector<ModelMaterial> materials;

    // The first node of that name, depth first from the roots; -1 when there is none.
    int FindNode(std::string_view name) const;
};

// Reads a glTF binary (.glb) file's bytes.
std::optional<ModelData> LoadModel(std::span<const uint8_t> bytes, std::string& error);
