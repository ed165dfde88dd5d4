// What the game never reads of the world-load diagnostics: a copy of the buffered lines.
// Rule: read-only; the tests add lines through OnLogMessage.
#pragma once

#include <string>
#include <vector>

#include "App/Shell/WorldLoadDiagnostics.h"

struct WorldLoadDiagnosticsProbe {
    static std::vector<std::string> Lines() {
        std::lock_guard guard(WorldLoadDiagnostics::Lock());
        return {WorldLoadDiagnostics::Lines().begin(), WorldLoadDiagnostics::Lines().end()};
    }
};
