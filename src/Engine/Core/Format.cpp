/*
 * Fills "{0}" patterns by turning each number into decimal digits with an exponent, then rounding,
 * scaling and laying out those digits instead of working in floating point. ApplyWithDecimalMark
 * cuts a pattern into literal text and holes and hands each hole to Value, which sends dates to
 * Date, letter formats to Standard and other number formats to Custom. Both number paths take
 * their digits from NumberOf, with floats and doubles already cut to their significant digits;
 * only R asks for the shortest digits instead. Whatever cannot be formatted returns none, and one
 * such hole makes the whole pattern none.
 */
#include "Engine/Core/Format.h"

#include <fmt/format.h>

#include <cctype>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace {

// A number as decimal digits: 0.d1 d2 d3 ... times 10^exponent, without leading or trailing zeros; no digits is 0.
struct Decimal {
    // Stays set when rounding leaves zero, so Fixed and Custom test IsZero before they write a
    // minus sign.
    bool negative = false;
    std::string digits;
    // Where the point falls: 123.45 is "12345" with exponent 3, and 0.05 is "5" with exponent -1.
    int exponent = 0;

    bool IsZero() const { return digits.empty(); }
};

// Restores the form the other functions rely on. Each leading zero removed lowers the exponent by
// one, so "0012" with 3 becomes "12" with 1, both 1.2. Trailing zeros go without a change to the
// exponent, since they add nothing after the point.
void Normalise(Decimal& d) {
    size_t first = d.digits.find_first_not_of('0');
    if (first == std::string::npos) {
        d.digits.clear();
        d.exponent = 0;
        return;
    }
    d.digits.erase(0, first);
    d.exponent -= static_cast<int>(first);
    d.digits.erase(d.digits.find_last_not_of('0') + 1);
}

// Keeps the first `keep` digits, rounding half away from zero.
void RoundAt(Decimal& d, int keep) {
    if (keep >= static_cast<int>(d.digits.size())) return;
    // The first digit lies at least two places below the last one kept, so it can never round up
    // to it.
    if (keep < 0) {
        d.digits.clear();
        d.exponent = 0;
        return;
    }
    // With keep 0 the first digit alone decides: 0.06 to one decimal is "6" with exponent -1, and
    // becomes "1" with exponent 0, which is 0.1.
    bool up = d.digits[keep] >= '5';
    d.digits.resize(keep);
    if (up) {
        int i = keep - 1;
        while (i >= 0 && d.digits[i] == '9') d.digits[i--] = '0';
        // The carry ran off the front: "996" cut to two digits becomes "100" with the exponent one
        // higher, and Normalise leaves "1".
        if (i < 0) {
            d.digits.insert(0, 1, '1');
            ++d.exponent;
        } else {
            ++d.digits[i];
        }
    }
    Normalise(d);
}

Decimal FromInteger(uint64_t magnitude, bool negative) {
    Decimal d{negative, std::to_string(magnitude), 0};
    // All digits stand before the point: 1200 has exponent 4, and keeps it when Normalise shortens
    // the digits to "12".
    d.exponent = static_cast<int>(d.digits.size());
    Normalise(d);
    return d;
}

// Digits and exponent from scientific text such as "1.2345e+02".
Decimal FromScientific(std::string_view text, bool negative) {
    Decimal d{negative, {}, 0};
    size_t e = text.find_first_of("eE");
    for (char c : text.substr(0, e))
        if (c >= '0' && c <= '9') d.digits += c;
    int exponent = 0;
    std::string_view tail = text.substr(e + 1);
    // from_chars does not accept a leading plus sign.
    if (!tail.empty() && tail[0] == '+') tail.remove_prefix(1);
    std::from_chars(tail.data(), tail.data() + tail.size(), exponent);
    // Scientific text has one digit before the point and Decimal has none, hence the extra one:
    // "1.2345e+02" becomes "12345" with exponent 3.
    d.exponent = exponent + 1;
    Normalise(d);
    return d;
}

// The exact binary value rounded half away from zero to that many significant digits.
Decimal FromDouble(double value, int significant) {
    // Negative zero also ends here and loses its sign.
    if (value == 0) return {};
    // Sixty-one digits are far more than any default precision keeps, so RoundAt decides the
    // halves. 2.35f is really 2.3499999..., which seven digits turn into 2.35, and a later "0.#"
    // then gives 2.4; rounding once from the binary value would give 2.3.
    Decimal d = FromScientific(fmt::format("{:.60e}", std::fabs(value)), std::signbit(value));
    RoundAt(d, significant);
    return d;
}

// The shortest digits that read back as the same value.
template <class F>
Decimal FromShortest(F value) {
    if (value == 0) return {};
    char text[64];
    // The overload for F matters: 0.1f gives "1e-01", while the same value widened to double would
    // need many more digits to read back.
    auto end = std::to_chars(text, text + sizeof text, std::fabs(value), std::chars_format::scientific).ptr;
    return FromScientific(std::string_view(text, end - text), std::signbit(value));
}

// What NumberOf found, with the kind of its source: D accepts only integers, and G picks its
// default precision by the kind.
struct Number {
    Decimal value;
    bool isInteger = false;
    bool isFloat = false;
};

std::string IntegerDigits(const Decimal& d) {
    // A value below one has no whole digits. Fixed and D write "0" themselves, while Custom leaves
    // it to the placeholders.
    if (d.exponent <= 0) return {};
    std::string digits = d.digits.substr(0, std::min<size_t>(d.digits.size(), d.exponent));
    // Puts back the zeros that Normalise removed: "12" with exponent 4 becomes "1200".
    digits.append(d.exponent - digits.size(), '0');
    return digits;
}

// The first `count` digits after the point.
std::string FractionDigits(const Decimal& d, int count) {
    std::string digits;
    for (int i = 0; i < count; ++i) {
        // Places outside the stored digits are zeros on either side: "5" with exponent -1 and a
        // count of 3 gives "050".
        int index = d.exponent + i;
        digits += index >= 0 && index < static_cast<int>(d.digits.size()) ? d.digits[index] : '0';
    }
    return digits;
}

std::string Group(const std::string& digits) {
    std::string grouped;
    for (size_t i = 0; i < digits.size(); ++i) {
        // A comma goes before a digit when the digits left, itself included, are a multiple of
        // three: 1234567 becomes 1,234,567.
        if (i > 0 && (digits.size() - i) % 3 == 0) grouped += ',';
        grouped += digits[i];
    }
    return grouped;
}

std::string Fixed(Decimal d, int decimals, bool grouping) {
    // Comes before the sign is chosen, so -0.001 with two decimals prints as 0.00 without a minus.
    RoundAt(d, d.exponent + decimals);
    std::string whole = IntegerDigits(d);
    if (whole.empty()) whole = "0";
    std::string text = (d.negative && !d.IsZero() ? "-" : "") + (grouping ? Group(whole) : whole);
    if (decimals > 0) text += "." + FractionDigits(d, decimals);
    return text;
}

// Fixed notation for moderate exponents, else d.dddE+XX.
std::string General(const Decimal& d, int precision) {
    if (d.IsZero()) return "0";
    std::string sign = d.negative ? "-" : "";
    int e = d.exponent - 1;
    if (e > -5 && e < precision) {
        // Just enough decimals for every stored digit, so Fixed rounds nothing away.
        int decimals = std::max(0, static_cast<int>(d.digits.size()) - d.exponent);
        return Fixed(d, decimals, false);
    }
    std::string mantissa = d.digits.substr(0, 1);
    if (d.digits.size() > 1) mantissa += "." + d.digits.substr(1);
    return fmt::format("{}{}E{}{:02}", sign, mantissa, e < 0 ? '-' : '+', std::abs(e));
}

// A custom numeric format such as "#,##0.0#" or "0.#%".
std::optional<std::string> Custom(Decimal d, std::string_view format) {
    // Sections split at unquoted ';': positive (and the rest), negative, zero.
    std::vector<std::string_view> sections;
    {
        size_t start = 0;
        char quote = 0;
        for (size_t i = 0; i < format.size(); ++i) {
            char c = format[i];
            if (quote) {
                if (c == quote) quote = 0;
            } else if (c == '\'' || c == '"') {
                quote = c;
            } else if (c == '\\') {
                ++i;
            } else if (c == ';') {
                sections.push_back(format.substr(start, i - start));
                start = i + 1;
            }
        }
        sections.push_back(format.substr(start));
    }
    std::string_view section = sections[0];
    bool addSign = true;
    // The negative section brings its own sign: -5 in "0;(0)" gives (5). An empty section falls
    // back to the first one. The choice is made before rounding, so 0.001 does not use the zero
    // section even if it prints as 0.
    if (d.negative && !d.IsZero() && sections.size() >= 2 && !sections[1].empty()) {
        section = sections[1];
        addSign = false;
    } else if (d.IsZero() && sections.size() >= 3 && !sections[2].empty()) {
        section = sections[2];
    }

    // First pass: the shape of the placeholders.
    int intPlaceholders = 0, firstZero = -1, fracPlaceholders = 0, minFraction = 0, scale = 0, pendingCommas = 0,
        percent = 0;
    bool grouping = false, hasPoint = false;
    for (size_t i = 0; i < section.size(); ++i) {
        char c = section[i];
        if (c == '\'' || c == '"') {
            size_t close = section.find(c, i + 1);
            // The second pass looks for the same closing quote without a check and relies on this
            // refusal.
            if (close == std::string_view::npos) return std::nullopt;
            i = close;
        } else if (c == '\\') {
            ++i;
        } else if (c == '0' || c == '#') {
            if (hasPoint) {
                ++fracPlaceholders;
                // The last '0' after the point sets how many decimals must appear: "0.0#" allows
                // two and demands one.
                if (c == '0') minFraction = fracPlaceholders;
            } else {
                // Commas mean grouping only when another integer placeholder follows. Those still
                // pending at the point or at the end of the section each divide by 1000: "#,##0"
                // groups, "0,,.0" shows millions.
                if (pendingCommas > 0) grouping = true;
                pendingCommas = 0;
                // From the first '0' to the point every place must be filled: "#,##0" demands one
                // digit, "0##" three.
                if (c == '0' && firstZero < 0) firstZero = intPlaceholders;
                ++intPlaceholders;
            }
        } else if (c == ',') {
            if (!hasPoint && intPlaceholders > 0) ++pendingCommas;
        } else if (c == '.') {
            if (!hasPoint) {
                hasPoint = true;
                scale += pendingCommas;
                pendingCommas = 0;
            }
        } else if (c == '%') {
            ++percent;
        } else if ((c == 'E' || c == 'e') && i + 1 < section.size()) {
            size_t next = i + 1;
            if (section[next] == '+' || section[next] == '-') ++next;
            if (next < section.size() && section[next] == '0') return std::nullopt;  // exponent forms: unsupported
        }
    }
    if (!hasPoint) scale += pendingCommas;

    // Scaling only moves the point, so it costs no accuracy: 0.256 in "0.#%" becomes 25.6. Zero
    // must keep exponent 0, or IntegerDigits would write "00" for it under a percent sign.
    if (!d.IsZero()) d.exponent += 2 * percent - 3 * scale;
    // Follows the scaling, because the placeholders count decimals of the scaled number.
    RoundAt(d, d.exponent + fracPlaceholders);
    std::string whole = IntegerDigits(d);
    int minInteger = firstZero < 0 ? 0 : intPlaceholders - firstZero;
    if (static_cast<int>(whole.size()) < minInteger) whole.insert(0, minInteger - whole.size(), '0');
    // Digits are fetched for every fraction placeholder, then zeros under a trailing '#' are
    // dropped: 2.5 in "0.0#" goes from "50" to "5".
    std::string fraction = FractionDigits(d, fracPlaceholders);
    while (static_cast<int>(fraction.size()) > minFraction && fraction.back() == '0') fraction.pop_back();

    // Second pass: digits into their places, literals as they stand.
    std::string text = addSign && d.negative && !d.IsZero() ? "-" : "";
    int length = static_cast<int>(whole.size());
    auto emitDigit = [&](int index) {
        text += whole[index];
        // Counts the digits still to come, so grouping follows the number and not where the
        // pattern has its commas.
        int position = length - 1 - index;
        if (grouping && position > 0 && position % 3 == 0) text += ',';
    };
    int intSeen = 0, fracSeen = 0;
    bool pointDone = false;
    for (size_t i = 0; i < section.size(); ++i) {
        char c = section[i];
        if (c == '\'' || c == '"') {
            size_t close = section.find(c, i + 1);
            text.append(section.substr(i + 1, close - i - 1));
            i = close;
        } else if (c == '\\') {
            if (i + 1 < section.size()) text += section[++i];
        } else if ((c == '0' || c == '#') && !pointDone) {
            // The number of integer placeholders to the right of this one, which ties it to a
            // digit counted from the point.
            int position = intPlaceholders - 1 - intSeen;
            if (intSeen == 0) {
                // The first placeholder also takes the digits that have no place of their own. For
                // 1234567 in "#,##0" it writes "1,234," and the other three write 5, 6 and 7.
                for (int index = 0; index < length - position; ++index) emitDigit(index);
            } else if (length - 1 - position >= 0) {
                emitDigit(length - 1 - position);
            }
            ++intSeen;
        } else if (c == '0' || c == '#') {
            if (fracSeen < static_cast<int>(fraction.size())) text += fraction[fracSeen];
            ++fracSeen;
        } else if (c == '.') {
            if (!pointDone) {
                // A pattern such as ".00" has no integer placeholder, so the whole digits go in at
                // the point: 12.5 gives 12.50.
                if (intPlaceholders == 0) text += whole;
                // With no decimals left the point goes too: 3 in "0.#" gives 3.
                if (!fraction.empty()) text += '.';
                pointDone = true;
            }
        } else if (c != ',') {
            text += c;
        }
    }
    return text;
}

// Takes significant as the digits to keep of a float or double, with 0 for the default of 7 or 15.
// Integers keep all their digits, and booleans, texts and dates give none.
std::optional<Number> NumberOf(const FormatArg& arg, int significant) {
    return std::visit(
        [&](const auto& v) -> std::optional<Number> {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, int64_t>) {
                // Negated as unsigned, because the magnitude of the lowest int64_t does not fit in
                // int64_t.
                uint64_t magnitude = v < 0 ? 0 - static_cast<uint64_t>(v) : static_cast<uint64_t>(v);
                return Number{FromInteger(magnitude, v < 0), true, false};
            } else if constexpr (std::is_same_v<T, uint64_t>) {
                return Number{FromInteger(v, false), true, false};
            } else if constexpr (std::is_same_v<T, float>) {
                return Number{FromDouble(v, significant > 0 ? significant : 7), false, true};
            } else if constexpr (std::is_same_v<T, double>) {
                return Number{FromDouble(v, significant > 0 ? significant : 15), false, false};
            } else {
                return std::nullopt;
            }
        },
        arg.value);
}

// Value asks this before any digits are made, since infinity and NaN have no exponent text for
// FromScientific to read.
std::optional<double> NonFinite(const FormatArg& arg) {
    if (auto* f = std::get_if<float>(&arg.value); f && !std::isfinite(*f)) return *f;
    if (auto* d = std::get_if<double>(&arg.value); d && !std::isfinite(*d)) return *d;
    return std::nullopt;
}

// A standard format: one letter and up to two digits of precision.
bool IsStandard(std::string_view format) {
    // "F1" and "N" pass and "0.#" does not. A single letter always counts as standard, so an
    // unknown one gives none instead of being copied as a literal.
    if (format.empty() || format.size() > 3 || !std::isalpha(static_cast<unsigned char>(format[0]))) return false;
    for (char c : format.substr(1))
        if (c < '0' || c > '9') return false;
    return true;
}

std::optional<std::string> Standard(const FormatArg& arg, char letter, std::optional<int> precision) {
    letter = static_cast<char>(std::toupper(static_cast<unsigned char>(letter)));
    if (letter == 'R') {
        // The limit of 99 keeps large values in fixed notation: 1e20 prints all its 21 digits.
        // Integers match neither line and end as unsupported.
        if (auto* f = std::get_if<float>(&arg.value)) return General(FromShortest(*f), 99);
        if (auto* d = std::get_if<double>(&arg.value)) return General(FromShortest(*d), 99);
    }
    // Only G reads its precision as significant digits, and G0 means the default. For F, N and P
    // the precision counts decimals, applied after the cut to 7 or 15 digits, so 1234.5678f under
    // F2 goes through 1234.568 to 1234.57.
    int significant = letter == 'G' && precision && *precision > 0 ? *precision : 0;
    auto number = NumberOf(arg, significant);
    if (!number) return std::nullopt;
    const Decimal& d = number->value;
    switch (letter) {
        case 'D': {
            if (!number->isInteger) return std::nullopt;
            std::string digits = IntegerDigits(d);
            if (digits.empty()) digits = "0";
            // The width counts digits without the sign: -5 under D3 gives -005.
            if (precision && static_cast<int>(digits.size()) < *precision)
                digits.insert(0, *precision - digits.size(), '0');
            return (d.negative ? "-" : "") + digits;
        }
        case 'F': return Fixed(d, precision.value_or(2), false);
        case 'N': return Fixed(d, precision.value_or(2), true);
        case 'P': {
            Decimal scaled = d;
            // Times 100 by moving the point, with zero left alone as in Custom.
            if (!scaled.IsZero()) scaled.exponent += 2;
            return Fixed(scaled, precision.value_or(2), false) + "%";
        }
        case 'G': {
            // An integer is written in full whatever precision was given.
            if (number->isInteger) return General(d, 99);
            return General(d, significant > 0 ? significant : number->isFloat ? 7 : 15);
        }
        default: return std::nullopt;
    }
}

// A date by a custom pattern of field letters; runs of a letter choose the field's width.
std::optional<std::string> Date(FormatDate date, std::string_view format) {
    using namespace std::chrono;
    constexpr int64_t ticksPerDay = 864'000'000'000;
    // Ticks start at year 1, and a negative remainder would break the split into day and time.
    if (date.ticks < 0) return std::nullopt;
    int64_t dayCount = date.ticks / ticksPerDay, inDay = date.ticks % ticksPerDay;
    // The calendar types handle month lengths and leap years; day 0 is 1 January of year 1.
    year_month_day ymd{sys_days{year{1} / January / 1} + days{dayCount}};
    // The divisors are the ticks in an hour, a minute and a second: 45,000,000,000 ticks into the
    // day are 1 hour and 75 % 60 = 15 minutes.
    int64_t hour = inDay / 36'000'000'000, minute = inDay / 600'000'000 % 60, second = inDay / 10'000'000 % 60;
    int64_t fraction = inDay % 10'000'000;
    // One character alone is always a standard form, so "H" gives none, not the hour.
    if (format.size() == 1) {
        switch (format[0]) {
            case 'd': format = "MM/dd/yyyy"; break;
            case 't': format = "HH:mm"; break;
            case 'T': format = "HH:mm:ss"; break;
            case 'g': format = "MM/dd/yyyy HH:mm"; break;
            case 'G': format = "MM/dd/yyyy HH:mm:ss"; break;
            case 's': format = "yyyy-MM-dd'T'HH:mm:ss"; break;
            default: return std::nullopt;
        }
    }
    std::string text;
    for (size_t i = 0; i < format.size();) {
        char c = format[i];
        size_t run = 1;
        while (i + run < format.size() && format[i + run] == c) ++run;
        // The width is a minimum: "d" writes 15 in full, and "dd" writes 5 as 05.
        auto number = [&](int64_t value, size_t width) { text += fmt::format("{:0{}}", value, width); };
        switch (c) {
            case 'y':
                if (run <= 2)
                    number(static_cast<int>(ymd.year()) % 100, run);
                else
                    number(static_cast<int>(ymd.year()), run);
                break;
            case 'M':
                if (run > 2) return std::nullopt;  // month names: unsupported
                number(static_cast<unsigned>(ymd.month()), run);
                break;
            case 'd':
                if (run > 2) return std::nullopt;  // day names: unsupported
                number(static_cast<unsigned>(ymd.day()), run);
                break;
            case 'H': number(hour, std::min<size_t>(run, 2)); break;
            // Midnight and noon both show as 12, and 13 shows as 1.
            case 'h': number(hour % 12 == 0 ? 12 : hour % 12, std::min<size_t>(run, 2)); break;
            case 'm': number(minute, std::min<size_t>(run, 2)); break;
            case 's': number(second, std::min<size_t>(run, 2)); break;
            case 'f':
                if (run > 7) return std::nullopt;
                // Cut, not rounded, so the fraction cannot spill into the next second: 0.1296 s
                // under "ff" gives 12. Seven digits are the resolution of a tick.
                text += fmt::format("{:07}", fraction).substr(0, run);
                break;
            case 't': text += run == 1 ? (hour < 12 ? "A" : "P") : (hour < 12 ? "AM" : "PM"); break;
            case '\'':
            case '"': {
                size_t close = format.find(c, i + 1);
                if (close == std::string_view::npos) return std::nullopt;
                text.append(format.substr(i + 1, close - i - 1));
                // Replaces the count of equal characters, so that the step below skips the text
                // and both quotes.
                run = close - i + 1;
                break;
            }
            case '\\':
                if (i + 1 < format.size()) text += format[i + 1];
                // The backslash and the character after it, even when that is a second backslash.
                run = 2;
                break;
            default: text.append(run, c);
        }
        i += run;
    }
    return text;
}

// Pads to the alignment's width: on the left for a positive one, on the right for a negative one.
void Align(std::string& text, int alignment) {
    size_t width = static_cast<size_t>(std::abs(alignment));
    size_t length = 0;
    // Counts UTF-8 characters by skipping continuation bytes (10xxxxxx), so an accented letter of
    // two bytes takes one column.
    for (char c : text) length += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    // Longer text is never cut.
    if (length >= width) return;
    if (alignment > 0)
        text.insert(0, width - length, ' ');
    else
        text.append(width - length, ' ');
}

// Integers, floats and doubles: what a decimal mark applies to.
bool IsNumber(const FormatArg& arg) {
    return std::holds_alternative<int64_t>(arg.value) || std::holds_alternative<uint64_t>(arg.value) ||
           std::holds_alternative<float>(arg.value) || std::holds_alternative<double>(arg.value);
}

// A number's text with its decimal point written as the mark.
std::string WithDecimalMark(const std::string& number, std::string_view mark) {
    std::string text;
    for (char c : number)
        if (c == '.')
            text += mark;
        else
            text += c;
    return text;
}

}  // namespace

namespace TextFormat {

// A wider field is refused rather than filled, so that a stray translation cannot ask for megabytes of spaces.
constexpr int MaxAlignment = 10'000;

std::optional<std::string> Value(const FormatArg& arg, std::string_view format) {
    // Booleans and texts ignore the format, so "F2" on a text returns the text itself.
    if (auto* b = std::get_if<bool>(&arg.value)) return *b ? "True" : "False";
    if (auto* s = std::get_if<std::string>(&arg.value)) return *s;
    if (auto* date = std::get_if<FormatDate>(&arg.value)) return Date(*date, format.empty() ? "G" : format);
    if (auto value = NonFinite(arg)) return std::isnan(*value) ? "NaN" : *value > 0 ? "Infinity" : "-Infinity";
    if (format.empty()) return Standard(arg, 'G', std::nullopt);
    if (IsStandard(format)) {
        std::optional<int> precision;
        // IsStandard has let through at most two digits, so this is 0 to 99.
        if (format.size() > 1) precision = std::atoi(std::string(format.substr(1)).c_str());
        return Standard(arg, format[0], precision);
    }
    auto number = NumberOf(arg, 0);
    if (!number) return std::nullopt;
    return Custom(number->value, format);
}

std::optional<std::string> Apply(std::string_view pattern, std::span<const FormatArg> args) {
    return ApplyWithDecimalMark(pattern, args, ".");
}

std::optional<std::string> ApplyWithDecimalMark(std::string_view pattern, std::span<const FormatArg> args,
                                                std::string_view decimalMark) {
    std::string text;
    size_t i = 0;
    while (i < pattern.size()) {
        char c = pattern[i];
        if (c == '}') {
            if (i + 1 < pattern.size() && pattern[i + 1] == '}') {
                text += '}';
                i += 2;
                continue;
            }
            // A single closing brace outside a hole makes the pattern malformed.
            return std::nullopt;
        }
        if (c != '{') {
            text += c;
            ++i;
            continue;
        }
        if (i + 1 < pattern.size() && pattern[i + 1] == '{') {
            text += '{';
            i += 2;
            continue;
        }
        // A hole: index, then an optional alignment, then an optional format up to the closing brace.
        size_t close = pattern.find('}', i);
        // The first closing brace ends the hole, so a format cannot contain one, even in quotes.
        if (close == std::string_view::npos) return std::nullopt;
        std::string_view hole = pattern.substr(i + 1, close - i - 1);
        std::string_view format;
        // The format is split off before the alignment is looked for, or the comma in "{0:#,##0}"
        // would be taken for an alignment.
        if (size_t colon = hole.find(':'); colon != std::string_view::npos) {
            format = hole.substr(colon + 1);
            hole = hole.substr(0, colon);
        }
        std::string_view alignmentText;
        if (size_t comma = hole.find(','); comma != std::string_view::npos) {
            alignmentText = hole.substr(comma + 1);
            hole = hole.substr(0, comma);
        }
        while (!hole.empty() && hole.back() == ' ') hole.remove_suffix(1);
        size_t index = 0;
        auto [end, error] = std::from_chars(hole.data(), hole.data() + hole.size(), index);
        // The number must fill the whole hole, so "{1x}" is refused, and so are an empty hole and
        // an index past the arguments.
        if (hole.empty() || error != std::errc() || end != hole.data() + hole.size() || index >= args.size())
            return std::nullopt;
        int alignment = 0;
        if (!alignmentText.empty()) {
            while (!alignmentText.empty() && alignmentText.front() == ' ') alignmentText.remove_prefix(1);
            while (!alignmentText.empty() && alignmentText.back() == ' ') alignmentText.remove_suffix(1);
            auto [alignEnd, alignError] =
                std::from_chars(alignmentText.data(), alignmentText.data() + alignmentText.size(), alignment);
            if (alignError != std::errc() || alignEnd != alignmentText.data() + alignmentText.size() ||
                std::abs(alignment) > MaxAlignment)
                return std::nullopt;
        }
        auto value = Value(args[index], format);
        if (!value) return std::nullopt;
        // Only numbers change, so dots in texts and dates stay. It comes before Align, which then
        // measures the text as it will appear.
        if (decimalMark != "." && IsNumber(args[index])) *value = WithDecimalMark(*value, decimalMark);
        Align(*value, alignment);
        text += *value;
        i = close + 1;
    }
    return text;
}

}  // namespace TextFormat
