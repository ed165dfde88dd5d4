// The one text formatter for "{0}" and "{0:0.#}" patterns, in code and inside translations.
// Rule: numbers are locale-free ('.' and ',') unless a decimal mark is given, round half away from zero on the value's
// significant digits (seven for a float, fifteen for a double: 2.35f with "0.#" gives 2.4), and booleans print as True
// and False. A malformed pattern, an index without an argument or an unsupported format gives none, so the caller can
// fall back to the raw text.
//
// A hole is {index[,alignment][:format]}; "{{" and "}}" stand for braces. Formats of numbers:
//   custom   0 (digit or zero), # (digit if any), . (decimal point), , (grouping between digits, or a division by
//            1000 right before the point), % (times 100), 'text' or "text" or \c (literal), ; (sections for
//            positive, negative, zero); anything else is copied.
//   standard D[n] (integers, zero-padded), F[n] (fixed, 2 decimals by default), N[n] (grouped), P[n] (times 100,
//            then "%"), G[n] (general), R (shortest round trip).
// Formats of a FormatDate: custom yyyy yy MM M dd d HH H hh h mm m ss s f.. tt with literals as above, or the
// standard d (MM/dd/yyyy), t (HH:mm), T (HH:mm:ss), g (d and t), G (d and T, also the plain form) and s
// (yyyy-MM-ddTHH:mm:ss).
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>

// A calendar time for a pattern, in ticks (100 ns since year 1) of whatever clock the caller chose (UTC or local).
struct FormatDate {
    int64_t ticks = 0;
};

// One argument of a pattern: an integer, a float, a double, a boolean, a text or a date.
class FormatArg {
public:
    using Value = std::variant<int64_t, uint64_t, float, double, bool, std::string, FormatDate>;

    template <class T>
    requires std::is_integral_v<T> &&(!std::is_same_v<T, bool>)&&(!std::is_same_v<T, char>)FormatArg(T v) {
        if constexpr (std::is_signed_v<T>)
            value = static_cast<int64_t>(v);
        else
            value = static_cast<uint64_t>(v);
    }
    // An enumeration prints as its number.
    template <class E>
    requires std::is_enum_v<E> FormatArg(E v) : FormatArg(static_cast<std::underlying_type_t<E>>(v)) {}
    FormatArg(float v) : value(v) {}
    FormatArg(double v) : value(v) {}
    FormatArg(bool v) : value(v) {}
    FormatArg(char v) : value(std::string(1, v)) {}
    FormatArg(const char* v) : value(std::string(v ? v : "")) {}
    FormatArg(std::string_view v) : value(std::string(v)) {}
    FormatArg(const std::string& v) : value(v) {}
    FormatArg(std::string&& v) : value(std::move(v)) {}
    FormatArg(FormatDate v) : value(v) {}

    Value value;
};

namespace TextFormat {

// The pattern with every hole filled, or none.
std::optional<std::string> Apply(std::string_view pattern, std::span<const FormatArg> args);
// Likewise, with the numbers' decimal point written as the mark (a language's own, "," in German).
std::optional<std::string> ApplyWithDecimalMark(std::string_view pattern, std::span<const FormatArg> args,
                                                std::string_view decimalMark);

template <class... Args>
std::optional<std::string> Apply(std::string_view pattern, const Args&... args) {
    const FormatArg list[] = {FormatArg(args)..., FormatArg(0)};
    return Apply(pattern, std::span<const FormatArg>(list, sizeof...(Args)));
}

// The pattern filled, or the pattern itself when it cannot be.
template <class... Args>
std::string ApplyOr(std::string_view pattern, const Args&... args) {
    auto text = Apply(pattern, args...);
    return text ? std::move(*text) : std::string(pattern);
}

// One value in one format ("0.#", "F1", or empty for the plain form), or none for an unsupported format.
std::optional<std::string> Value(const FormatArg& value, std::string_view format = {});

}  // namespace TextFormat
