// Loads a settings asset from the built-in resources, retrying under a validator, for assets that may come back
// empty or half-made. Its reports go to BaseDiagLog, a switched-off channel: callers log their own message when
// they get none.
#pragma once

#include <fmt/format.h>

#include <functional>
#include <optional>
#include <string_view>

#include "Engine/Assets/Settings.h"

// The diagnostic channel of resource loading; it is switched off and discards every message.
namespace BaseDiagLog {
inline void Log(std::string_view) {}
inline void Warning(std::string_view) {}
inline void Error(std::string_view) {}
}  // namespace BaseDiagLog

namespace ResourcesLoadRetry {

inline constexpr int MaxAttempts = 3;

// The asset at the path once the validator accepts it; none after three missing or rejected attempts. Settings
// are read afresh from their file at every attempt, so a rejected one needs no unloading.
template <class T>
std::optional<T> LoadValidated(std::string_view path, const std::function<bool(const T&)>& isValid) {
    for (int attempt = 1; attempt <= MaxAttempts; ++attempt) {
        std::optional<T> asset = Settings::Load<T>(path);
        if (!asset) {
            BaseDiagLog::Warning(fmt::format("[ResourcesLoadRetry] {} at {} missing (attempt {} of {}).",
                                             typeid(T).name(), path, attempt, MaxAttempts));
            continue;
        }
        if (isValid(*asset)) return asset;
        BaseDiagLog::Warning(fmt::format(
            "[ResourcesLoadRetry] a non-null but invalid or empty instance was returned (attempt {}/{}); forcing a "
            "fresh reload.",
            attempt, MaxAttempts));
    }
    BaseDiagLog::Error(fmt::format("[ResourcesLoadRetry] giving up on {} after {} attempts; treated as unavailable.",
                                   path, MaxAttempts));
    return std::nullopt;
}

}  // namespace ResourcesLoadRetry
