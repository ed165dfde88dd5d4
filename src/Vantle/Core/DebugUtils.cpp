#include "Vantle/Core/DebugUtils.h"

#include <algorithm>
#include <array>

#include "Engine/Core/Log.h"

namespace {

// Set once here; changing it is the only way to silence or enable a category.
constexpr std::array debugLogFilter{DebugType::Default, DebugType::Net};

}  // namespace

namespace DebugUtils {

bool IsEnabled(DebugType type) { return std::ranges::find(debugLogFilter, type) != debugLogFilter.end(); }

void Log(std::string_view message, DebugType type) {
    if (IsEnabled(type)) Log::Write(LogLevel::Info, message);
}

void LogWarning(std::string_view message, DebugType type) {
    if (IsEnabled(type)) Log::Write(LogLevel::Warning, message);
}

void LogError(std::string_view message) { Log::Write(LogLevel::Error, message); }

}  // namespace DebugUtils
