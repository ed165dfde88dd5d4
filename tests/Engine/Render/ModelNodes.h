// A loaded model's node placed in the model's own space, which the game never asks for (it builds objects from the
// nodes' local transforms): the tests check where the loader and the baker put a node.
// Rule: reads the model's public nodes only.
#pragma once

#include "Engine/Core/Math.h"
#include "Engine/Render/ModelData.h"

// A node's transform relative to the model's root.
inline Mat4 NodeToRoot(const ModelData& model, int node) {
    Mat4 matrix{1};
    for (int at = node; at >= 0; at = model.nodes[size_t(at)].parent) {
        const ModelNode& n = model.nodes[size_t(at)];
        matrix = Math::TRS(n.position, n.rotation, n.scale) * matrix;
    }
    return matrix;
}
