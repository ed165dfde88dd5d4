// A bounded buffer of log lines meant for diagnosing failed world loads. Capture is not switched on: StartCapturing
// does nothing, so the buffer stays empty unless OnLogMessage is called.
// Rule: the buffer never holds more than MaxLines; the oldest line goes first.
#pragma once

#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

enum class LogLevel;

namespace WorldLoadDiagnostics {

inline constexpr size_t MaxLines = 4000;

// Called once at start-up; capture is off in this build.
void StartCapturing();
// Appends "[HH:mm:ss] Level: message", with the stack trace on a new line for errors.
void OnLogMessage(std::string_view message, std::string_view stackTrace, LogLevel level);
// Writes nothing and gives none: there is no public downloads folder on this platform.
std::optional<std::string> DumpToDownloads(std::string_view reason);
// A copy of the buffered lines.
std::vector<std::string> Lines();

}  // namespace WorldLoadDiagnostics
