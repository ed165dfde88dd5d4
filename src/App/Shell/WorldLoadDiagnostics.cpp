#include "App/Shell/WorldLoadDiagnostics.h"

#include <fmt/format.h>

#include <deque>

#include "Engine/Core/Clock.h"
#include "Engine/Core/Format.h"
#include "Engine/Core/Log.h"

namespace WorldLoadDiagnostics {

namespace {

std::mutex& Lock() {
    static std::mutex lock;
    return lock;
}

std::deque<std::string>& Buffer() {
    static std::deque<std::string> lines;
    return lines;
}

const char* LevelName(LogLevel level) {
    switch (level) {
        case LogLevel::Info: return "Log";
        case LogLevel::Warning: return "Warning";
        case LogLevel::Error: return "Error";
    }
    return "Log";
}

}  // namespace

void StartCapturing() {}

void OnLogMessage(std::string_view message, std::string_view stackTrace, LogLevel level) {
    std::string time = TextFormat::ApplyOr("{0:HH:mm:ss}", FormatDate{Clock::UtcTicks() + Clock::LocalOffsetTicks()});
    std::string line = fmt::format("[{}] {}: {}", time, LevelName(level), message);
    if (level == LogLevel::Error) line += fmt::format("\n{}", stackTrace);
    std::lock_guard guard(Lock());
    Buffer().push_back(std::move(line));
    if (Buffer().size() > MaxLines) Buffer().pop_front();
}

std::optional<std::string> DumpToDownloads(std::string_view) { return std::nullopt; }

std::vector<std::string> Lines() {
    std::lock_guard guard(Lock());
    return {Buffer().begin(), Buffer().end()};
}

}  // namespace WorldLoadDiagnostics
