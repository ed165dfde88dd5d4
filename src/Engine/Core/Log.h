// The engine's log: three levels, written to standard error and to any listening sink.
// Rule: messages carry their own area tag ("[Audio] ..."); the log adds only the level.
#pragma once

#include <fmt/format.h>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

enum class LogLevel { Info, Warning, Error };

namespace Log {

using Sink = std::function<void(LogLevel, std::string_view)>;

// Writes one message to standard error (unless muted) and to every sink.
void Write(LogLevel level, std::string_view message);

// Adds a sink and returns its id, for RemoveSink.
int AddSink(Sink sink);
void RemoveSink(int id);

// Stops or resumes echoing to standard error; sinks still hear everything.
void SetEcho(bool echo);

// A message kept back on a worker thread, to be written later on the main thread.
struct HeldMessage {
    LogLevel level;
    std::string text;
};

// From now on this thread's messages go into `into` instead (none writes them again); the sinks are main-thread
// code, so a worker holds its messages and the main thread writes them.
void HoldOnThisThread(std::vector<HeldMessage>* into);

template <class... Args>
void Info(fmt::format_string<Args...> format, Args&&... args) {
    Write(LogLevel::Info, fmt::format(format, std::forward<Args>(args)...));
}

template <class... Args>
void Warning(fmt::format_string<Args...> format, Args&&... args) {
    Write(LogLevel::Warning, fmt::format(format, std::forward<Args>(args)...));
}

template <class... Args>
void Error(fmt::format_string<Args...> format, Args&&... args) {
    Write(LogLevel::Error, fmt::format(format, std::forward<Args>(args)...));
}

}  // namespace Log
