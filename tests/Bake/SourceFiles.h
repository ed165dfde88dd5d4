// Writes source files for the bake tests into a test's temporary folder.
#pragma once

#include <filesystem>
#include <fstream>
#include <string>

#include "TempFolder.h"

// Writes a file below the folder, making its folders, and returns its path.
inline std::filesystem::path WriteSource(const TempFolder& folder, const std::filesystem::path& relative,
                                         const std::string& text) {
    auto file = folder.path / relative;
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
    return file;
}
