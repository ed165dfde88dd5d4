// Starting the engine without a display for a developer command that draws pictures.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "Engine/Runtime/Engine.h"

namespace HeadlessEngine {

// Starts the engine on the asset folder at a "WIDTHxHEIGHT" window size. None on success; otherwise the status to
// exit with, after one line "command: reason" on standard error (2 for a bad size, 1 when the engine cannot start).
std::optional<int> Start(std::string_view command, const std::string& assets, const std::string& window);

// The options of a play on the virtual clock from its fixed start time, at 540 x 960, that draws only the frames
// captured as pictures.
EngineOptions UndrawnPlay(const std::string& assets, uint64_t seed);

// Runs one frame and writes its picture to a PNG file; false when the file cannot be written.
bool SaveFrame(const std::string& file);

}  // namespace HeadlessEngine
