// Turns the art sources into the files the game loads, beside a copy of the hand-written assets, and keeps the
// output folder in step: only outputs older than something they are made from are made again, and outputs whose
// source is gone are removed.
// Rule: the baker removes only files that it wrote itself (it lists them in the output folder), never anything else.
#pragma once

#include <filesystem>
#include <span>
#include <string>
#include <vector>

struct BakeOptions {
    std::filesystem::path art;     // Sources: *.model.json, *.svg, *.sound.json.
    std::filesystem::path assets;  // Copied as they are; holds Palette.json.
    std::filesystem::path out;
    // Files whose change makes every output stale, such as the baker's own program.
    std::vector<std::filesystem::path> alsoDependsOn;
    std::string svgConverter = "rsvg-convert";
};

struct BakeSummary {
    int made = 0, copied = 0, removed = 0, current = 0;
    // One line per broken source: the file, then the key or token at fault.
    std::vector<std::string> errors;
};

BakeSummary BakeAll(const BakeOptions& options);

// Whether the output exists and is at least as new as every input; a missing input makes it stale.
bool IsUpToDate(const std::filesystem::path& output, std::span<const std::filesystem::path> inputs);

// Writes through a temporary file and a rename, so that an interrupted bake never leaves a half file that looks new.
void WriteFileAtomically(const std::filesystem::path& file, std::span<const uint8_t> bytes);
