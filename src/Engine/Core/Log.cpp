/*
 * Write either stores a message in the calling thread's hold buffer or echoes it and hands it to
 * the sinks. The hold pointer is per thread, while the sink list, the next id and the echo flag
 * are shared by the process. A holding thread returns before it touches any of that shared state.
 */
#include "Engine/Core/Log.h"

#include <cstdio>
#include <vector>

namespace {

struct Listener {
    int id;
    Log::Sink sink;
};

std::vector<Listener>& Listeners() {
    static std::vector<Listener> listeners;
    return listeners;
}

int nextId = 1;
bool echo = true;
// Null means this thread writes directly. The buffer stays owned by whoever passed it to
// HoldOnThisThread, so it must outlive the hold.
thread_local std::vector<Log::HeldMessage>* held = nullptr;

const char* LevelName(LogLevel level) {
    switch (level) {
        case LogLevel::Info: return "info";
        case LogLevel::Warning: return "warning";
        case LogLevel::Error: return "error";
    }
    return "?";
}

}  // namespace

namespace Log {

void Write(LogLevel level, std::string_view message) {
    if (held) {
        held->push_back({level, std::string(message)});
        return;
    }
    if (echo) {
        fmt::print(stderr, "{}: {}\n", LevelName(level), message);
        std::fflush(stderr);
    }
    // A sink may add or remove sinks, so it runs over a copy.
    auto listeners = Listeners();
    for (auto& listener : listeners) listener.sink(level, message);
}

int AddSink(Sink sink) {
    Listeners().push_back({nextId, std::move(sink)});
    return nextId++;
}

void RemoveSink(int id) {
    std::erase_if(Listeners(), [id](const Listener& l) { return l.id == id; });
}

void HoldOnThisThread(std::vector<HeldMessage>* into) { held = into; }

void SetEcho(bool on) { echo = on; }

}  // namespace Log
