// Models: a JSON tree of named parts, each holding coloured shapes, baked into one glTF binary. Every part becomes a
// node with its own transform and at most one mesh, so a model costs one draw call per part.
// Rule: part names are kept as written, because the game finds wheels and anchors by name.
#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <filesystem>
#include <string>
#include <vector>

#include "Bake/FlatMesh.h"

class Palette;

struct ModelPart {
    std::string name;
    glm::vec3 position{0};
    glm::quat rotation{1, 0, 0, 0};
    glm::vec3 scale{1};
    FlatMesh mesh;
    std::vector<ModelPart> children;
};

struct ModelTree {
    std::vector<ModelPart> roots;
    // Every file read to build the model, the model's own first; a change to any of them calls for a new bake.
    std::vector<std::filesystem::path> sources;
};

// The rotation of Euler angles in degrees, applied z first, then x, then y.
glm::quat EulerDegrees(glm::vec3 degrees);

// Reads a model source; includes are resolved from the including file's folder and may not leave `root`.
// Throws BakeError naming the file and key of the first fault.
ModelTree LoadModelSource(const std::filesystem::path& file, const std::filesystem::path& root, const Palette& palette);

// The files a model reads (itself and every include, recursively), for deciding whether it is up to date.
// Throws BakeError when that cannot be told, in which case the model should simply be baked again.
std::vector<std::filesystem::path> ModelSources(const std::filesystem::path& file, const std::filesystem::path& root);

// The glTF binary of a model: nodes with names and TRS, meshes with POSITION, NORMAL, COLOR_0 and indices, and one
// shared white material.
std::vector<uint8_t> EncodeGlb(const ModelTree& model);
