// The tests' view of a chunk: the terrain meshes it made and whether its building is done.
// Rule: read-only; the tests drive the object through what the game calls.
#pragma once

#include "Game/Chunks/ChunkView.h"

// The tests' view of a chunk: the terrain meshes it made and whether its building is done.
struct ChunkViewProbe {
    static bool IsBuilt(const ChunkView& o) { return o.built == ChunkView::BuildStage::Everything; }
    static const Mesh* GroundMesh(const ChunkView& o) { return o.groundMesh.get(); }
    static const Mesh* OverlayMesh(const ChunkView& o) { return o.overlayMesh.get(); }
};
