// Number and duration text for every view: amounts with "K" and "M" suffixes rounded in a chosen direction, and
// seconds as a clock (01:15) or with unit letters (01m 15s).
// Rule: costs and prices round Up, so a price never reads lower than what is asked; holdings, hit points and stats
// round Down, so nothing reads as more than there is.
#pragma once

#include <string>

enum class NumberRounding { Up = 0, Down = 1 };

namespace NumberFormat {

// Below 10,000 as is, below 1,000,000 in thousands with "K", else in millions with "M", each rounded to a tenth
// and written with at most one decimal ("0.#") after the current language's decimal mark. The thresholds look at the
// unrounded value, and negative values never take a suffix.
std::string Format(double value, NumberRounding rounding);
// The exact value of the int or float, as a double.
std::string Format(int value, NumberRounding rounding);
std::string Format(float value, NumberRounding rounding);

// ceiling(value * 10) / 10 for Up, floor(value * 10) / 10 for Down.
double RoundToTenth(double value, NumberRounding rounding);

}  // namespace NumberFormat

namespace TimeFormat {

// "01:15" for 75 s, "01:00" for an hour (hours and minutes), "1:0" for a day (days and hours, unpadded).
std::string FormatTime(int totalSeconds);
// "05s", "01m 15s", "01h 01m", "1d 0h".
std::string FormatTimeWithText(int totalSeconds);

}  // namespace TimeFormat
