// dravik-dev bake-level: runs the level-building tools over a level file and writes what they make.
//
// A level file is JSON: named splines, then the tools that use them: "areaMeshes", "tileAreas", "placers" and
// "probes" (occupant pivots tested against the trigger-zone probes). Three files land in the output folder, named
// after the level file: NAME.glb (the meshes, in world space, coloured per vertex), NAME.placements.json (placed
// templates and probe results) and NAME.png (a top-down preview, north up).
// Rule: a bad file, or a tool that fails, logs one error naming the file and the key, and nothing is written;
// every file is written whole through the storage layer.
#pragma once

#include <filesystem>

// Bakes one level file into a folder; returns the exit status.
int BakeLevel(const std::filesystem::path& levelFile, const std::filesystem::path& outputFolder);
