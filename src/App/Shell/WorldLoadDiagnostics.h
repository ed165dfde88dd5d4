// A bounded buffer of log lines meant for diagnosing failed world loads. Capture is not switched on: StartCapturing
// does nothing, so the buffer stays empty unless OnLogMessage is called.
// Rule: the buffer never holds more than MaxLines; the oldest line goes first.
#pragma once

#include <cstddef>
#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

enum class LogLevel;

class WorldLoadDiagnostics {
public:
    static constexpr size_t MaxLines = 4000;

    // Called once at start-up; capture is off in this build.
    static void StartCapturing();
    // Appends "[HH:mm:ss] Level: message", with the stack trace on a new line for errors.
    static void OnLogMessage(std::string_view message, std::string_view stackTrace, LogLevel level);
    // Writes nothing and gives none: there is no public downloads folder on this platform.
    static std::optional<std::string> DumpToDownloads(std::string_view reason);

private:
    // The tests' view of the buffer, which the game never reads.
    friend struct WorldLoadDiagnosticsProbe;

    // The buffer and the lock every append holds, made on first use.
    static std::mutex& Lock();
    static std::deque<std::string>& Lines();
};
