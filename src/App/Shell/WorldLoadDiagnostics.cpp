/*
 * Turns log messages into text lines and keeps them in one process-wide queue that callers on
 * different threads share under one lock.
 */
#include "App/Shell/WorldLoadDiagnostics.h"

#include <fmt/format.h>

#include "Engine/Core/Clock.h"
#include "Engine/Core/Format.h"
#include "Engine/Core/Log.h"

std::mutex& WorldLoadDiagnostics::Lock() {
    static std::mutex lock;
    return lock;
}

std::deque<std::string>& WorldLoadDiagnostics::Lines() {
    static std::deque<std::string> lines;
    return lines;
}

namespace {

const char* LevelName(LogLevel level) {
    switch (level) {
        case LogLevel::Info: return "Log";
        case LogLevel::Warning: return "Warning";
        case LogLevel::Error: return "Error";
    }
    return "Log";
}

}  // namespace

void WorldLoadDiagnostics::StartCapturing() {}

void WorldLoadDiagnostics::OnLogMessage(std::string_view message, std::string_view stackTrace, LogLevel level) {
    // The offset is added to the UTC ticks first, so the stamp shows local time.
    std::string time = TextFormat::ApplyOr("{0:HH:mm:ss}", FormatDate{Clock::UtcTicks() + Clock::LocalOffsetTicks()});
    std::string line = fmt::format("[{}] {}: {}", time, LevelName(level), message);
    if (level == LogLevel::Error) line += fmt::format("\n{}", stackTrace);
    // Taken after the formatting, so the lock covers only the append and the trim.
    std::lock_guard guard(Lock());
    Lines().push_back(std::move(line));
    // One append needs at most one removal: 4001 lines go back to 4000.
    if (Lines().size() > MaxLines) Lines().pop_front();
}

std::optional<std::string> WorldLoadDiagnostics::DumpToDownloads(std::string_view) { return std::nullopt; }
