// The tests' view of a chunk: the terrain meshes it made.
// Rule: read-only; the tests drive the object through what the game calls.
#pragma once

#include "Game/Chunks/ChunkView.h"

// The tests' view of a chunk: the terrain meshes it made.
struct ChunkViewProbe {
    static const Mesh* GroundMesh(const ChunkView& o) { return o.groundMesh.get(); }
    static const Mesh* OverlayMesh(const ChunkView& o) { return o.overlayMesh.get(); }
};
