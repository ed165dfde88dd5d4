/*
 * Turns amounts and second counts into short display text. Amounts are scaled, rounded in the
 * asked direction and then written through Loc for the decimal mark; durations are split into
 * units, and the two largest that matter are printed.
 */
#include "GameCore/NumberFormat.h"

#include <fmt/format.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "Engine/Core/Format.h"
#include "GameCore/Loc.h"

namespace {

// In the current language's style ("1,5" in German).
std::string Tenths(double value) { return Loc::Figures("{0:0.#}", value); }

// Holds magnitudes only; the sign is kept apart as text so that it is printed once, in front.
struct Duration {
    const char* sign;
    int64_t days, hours, minutes, seconds;
};

Duration Split(int totalSeconds) {
    // Widened before taking the absolute value, because the lowest int has no positive int
    // counterpart.
    int64_t rest = std::llabs(int64_t{totalSeconds});
    // Each remainder feeds the next unit: 90061 gives 1 day, 1 hour, 1 minute and 1 second.
    return {totalSeconds < 0 ? "-" : "", rest / 86400, rest % 86400 / 3600, rest % 3600 / 60, rest % 60};
}

}  // namespace

namespace NumberFormat {

double RoundToTenth(double value, NumberRounding rounding) {
    // Directions follow the number line, not the magnitude: -1.25 gives -1.2 for Up and -1.3 for
    // Down.
    return rounding == NumberRounding::Up ? std::ceil(value * 10) / 10 : std::floor(value * 10) / 10;
}

std::string Format(double value, NumberRounding rounding) {
    // No suffix on infinity or NaN: the plain text says it all.
    if (!std::isfinite(value)) return Tenths(value);
    if (value < 10'000) return Tenths(RoundToTenth(value, rounding));
    // Scaling comes before rounding, so 12,340 reads 12.4K for Up and 12.3K for Down. As the
    // suffix is already chosen, 999,999 rounded Up reads 1000K.
    if (value < 1'000'000) return Tenths(RoundToTenth(value / 1'000, rounding)) + "K";
    return Tenths(RoundToTenth(value / 1'000'000, rounding)) + "M";
}

std::string Format(int value, NumberRounding rounding) { return Format(static_cast<double>(value), rounding); }
std::string Format(float value, NumberRounding rounding) { return Format(static_cast<double>(value), rounding); }

}  // namespace NumberFormat

namespace TimeFormat {

std::string FormatTime(int totalSeconds) {
    if (totalSeconds == 0) return "00:00";
    auto [sign, days, hours, minutes, seconds] = Split(totalSeconds);
    if (days >= 1) return fmt::format("{}{}:{}", sign, days, hours);
    if (hours >= 1) return fmt::format("{}{:02}:{:02}", sign, hours, minutes);
    if (minutes >= 1) return fmt::format("{}{:02}:{:02}", sign, minutes, seconds);
    return fmt::format("{}00:{:02}", sign, seconds);
}

std::string FormatTimeWithText(int totalSeconds) {
    if (totalSeconds == 0) return "00s";
    auto [sign, days, hours, minutes, seconds] = Split(totalSeconds);
    if (days >= 1) return fmt::format("{}{}d {}h", sign, days, hours);
    if (hours >= 1) return fmt::format("{}{:02}h {:02}m", sign, hours, minutes);
    if (minutes >= 1) return fmt::format("{}{:02}m {:02}s", sign, minutes, seconds);
    return fmt::format("{}{:02}s", sign, seconds);
}

}  // namespace TimeFormat
