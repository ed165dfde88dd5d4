// The framework's logging: the engine's log behind a category filter.
// Rule: the message is written unchanged; callers put their own bracketed tag at its head.
#pragma once

#include <string>
#include <string_view>
#include <typeinfo>

enum class DebugType { Default = 0, Net = 1, NetFull = 2 };

namespace DebugUtils {

// Writes the message at information level when its category passes the filter.
void Log(std::string_view message, DebugType type = DebugType::Default);
// The same at warning level.
void LogWarning(std::string_view message, DebugType type = DebugType::Default);
// Writes the message at error level, whatever the filter.
void LogError(std::string_view message);

// Whether messages of the category are written; Default and Net are, NetFull is not.
bool IsEnabled(DebugType type);

// The short name of a type for messages: no namespaces, no template arguments; a shared record is named after
// what it points to.
std::string ShortTypeName(const std::type_info& type);

}  // namespace DebugUtils
