/*
 * Turns JSON text into a node tree and nodes into plain C++ values, giving none or the caller's
 * default where text or node does not fit. The Parse forms meet in ParseChecked, which refuses
 * blank, too deeply nested and malformed text before a tree reaches the caller; ParseOrThrow
 * leaves failures to the caller as exceptions. The converters take a node pointer that may be
 * null, so the result of GetNode can go straight into them. They share the helpers at the top:
 * IntegerOf and DoubleOf for numbers, Text for strings, ParseDate for times.
 */
#include "Vantle/Json/JsonUtils.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <cctype>
#include <charconv>
#include <chrono>
#include <cmath>
#include <stdexcept>
#include <unordered_set>

#include "Vantle/Json/JsonKeysTwice.h"

namespace {

// A tick is 100 nanoseconds, so a fraction of a second written with seven digits is already a
// count of ticks.
constexpr int64_t TicksPerSecond = 10'000'000;

// The result is a view into the caller's text and lives no longer than it does; blank text gives
// an empty view.
std::string_view Trim(std::string_view text) {
    constexpr std::string_view space = " \t\n\r\f\v";
    auto first = text.find_first_not_of(space);
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(space) - first + 1);
}

// Whether objects and arrays nest deeper than the limit, counted outside strings.
bool NestsTooDeep(std::string_view text) {
    // Closing brackets without an opening one take this below zero. That needs no test here, since
    // the parser itself rejects such text.
    int depth = 0;
    bool inString = false, escaped = false;
    for (char c : text) {
        if (inString) {
            // The character after a backslash is passed over, so \" stays within the string, while
            // in \\" the quote ends it.
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            // Exactly MaxDepth levels pass; the first bracket beyond them ends the scan.
            if (++depth > JsonUtils::MaxDepth) return true;
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return false;
}

// The length is tested first, so a range that runs past the end gives false instead of reading
// there.
bool Digits(std::string_view text, size_t from, size_t count) {
    if (text.size() < from + count) return false;
    for (size_t i = from; i < from + count; ++i)
        if (text[i] < '0' || text[i] > '9') return false;
    return true;
}

// Digits must have accepted the same range first: nothing here checks the bounds or the
// characters. The calls pass at most four digits, so the int cannot overflow.
int Number(std::string_view text, size_t from, size_t count) {
    int value = 0;
    for (size_t i = from; i < from + count; ++i) value = value * 10 + (text[i] - '0');
    return value;
}

// "yyyy-MM-ddTHH:mm:ss", an optional fraction of up to seven digits, then an optional "Z" or "+HH:mm"/"-HH:mm",
// as UTC ticks.
std::optional<int64_t> ParseDate(std::string_view t) {
    // The length test must stay first, because the fixed positions after it are read without
    // another check.
    if (t.size() < 19 || !Digits(t, 0, 4) || t[4] != '-' || !Digits(t, 5, 2) || t[7] != '-' || !Digits(t, 8, 2) ||
        t[10] != 'T' || !Digits(t, 11, 2) || t[13] != ':' || !Digits(t, 14, 2) || t[16] != ':' || !Digits(t, 17, 2))
        return std::nullopt;
    using namespace std::chrono;
    year_month_day date{year{Number(t, 0, 4)}, month{static_cast<unsigned>(Number(t, 5, 2))},
                        day{static_cast<unsigned>(Number(t, 8, 2))}};
    int64_t hour = Number(t, 11, 2), minute = Number(t, 14, 2), second = Number(t, 17, 2);
    // ok() knows the lengths of months, so 2023-02-29 is refused. Year 0 is refused because ticks
    // count from the start of year 1, and a leap second (:60) is refused too.
    if (!date.ok() || date.year() < year{1} || hour > 23 || minute > 59 || second > 59) return std::nullopt;
    size_t i = 19;
    int64_t fraction = 0;
    if (i < t.size() && t[i] == '.') {
        size_t digits = 0;
        for (++i; i < t.size() && t[i] >= '0' && t[i] <= '9'; ++i, ++digits) {
            if (digits >= 7) return std::nullopt;
            fraction = fraction * 10 + (t[i] - '0');
        }
        if (digits == 0) return std::nullopt;
        // Pads to seven digits: ".5" arrives as 5 with one digit and is multiplied six times, to
        // 5,000,000 ticks.
        for (; digits < 7; ++digits) fraction *= 10;
    }
    int64_t offsetSeconds = 0;
    if (i < t.size() && t[i] == 'Z') {
        ++i;
    } else if (i < t.size() && (t[i] == '+' || t[i] == '-')) {
        if (t.size() < i + 6 || !Digits(t, i + 1, 2) || t[i + 3] != ':' || !Digits(t, i + 4, 2)) return std::nullopt;
        // "+02:30" gives 9000 and "-02:30" gives -9000. The offset is subtracted below, since a
        // clock ahead of UTC shows a later time than UTC does.
        offsetSeconds =
            (int64_t{Number(t, i + 1, 2)} * 3600 + int64_t{Number(t, i + 4, 2)} * 60) * (t[i] == '-' ? -1 : 1);
        i += 6;
    }
    // Anything left over, even a trailing space, means that the text is not a date.
    if (i != t.size()) return std::nullopt;
    int64_t days = (sys_days{date} - sys_days{year{1} / January / 1}).count();
    // 0001-01-02T00:00:01Z is 1 day and 1 second, so 86,401 seconds and 864,010,000,000 ticks. A
    // text without a zone has offset 0 and so counts as UTC.
    int64_t seconds = days * 86400 + hour * 3600 + minute * 60 + second - offsetSeconds;
    return seconds * TicksPerSecond + fraction;
}

// The pointer leads into the node, so it holds only while the node is alive and unchanged.
const std::string* Text(const JsonNode* node) {
    return node && node->is_string() ? node->get_ptr<const std::string*>() : nullptr;
}

// from_chars takes neither spaces nor a leading plus, so both are removed first; the second sign
// test keeps "+-5" from then reading as -5. The whole text must be used up: "12.5" stops at the
// point and gives none.
std::optional<int64_t> TextToInteger(std::string_view text) {
    text = Trim(text);
    if (text.starts_with('+')) {
        text.remove_prefix(1);
        if (text.starts_with('-')) return std::nullopt;
    }
    int64_t value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

std::optional<double> TextToDouble(std::string_view text) {
    text = Trim(text);
    if (text.starts_with('+')) {
        text.remove_prefix(1);
        if (text.starts_with('-')) return std::nullopt;
    }
    // Only decimal numbers: no "inf", "nan" or hexadecimal forms.
    if (text.empty() || text.find_first_not_of("0123456789.eE+-") != std::string_view::npos) return std::nullopt;
    double value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // A number too large for a double, such as "1e999", gives none and not infinity.
    if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(value)) return std::nullopt;
    return value;
}

// An integer node, a float node rounded half to even, or numeric text, as a 64-bit integer when it fits.
std::optional<int64_t> IntegerOf(const JsonNode* node) {
    if (!node) return std::nullopt;
    // Must come before the is_number_integer test, which is also true for unsigned nodes:
    // 9223372036854775808 would pass there and wrap to a negative number.
    if (node->is_number_unsigned()) {
        auto value = node->get<uint64_t>();
        if (!std::in_range<int64_t>(value)) return std::nullopt;
        return static_cast<int64_t>(value);
    }
    if (node->is_number_integer()) return node->get<int64_t>();
    if (node->is_number_float()) {
        // In the default rounding mode 2.5 becomes 2 and 3.5 becomes 4. The range is tested before
        // the cast, because casting a double that does not fit is undefined.
        double rounded = std::nearbyint(node->get<double>());
        // 2^63 is exact in a double; anything from there up does not fit.
        if (!std::isfinite(rounded) || rounded >= 9223372036854775808.0 || rounded < -9223372036854775808.0)
            return std::nullopt;
        return static_cast<int64_t>(rounded);
    }
    // Text is not rounded as a float node is: the number 2.5 gives 2, the text "2.5" gives none.
    if (auto* text = Text(node)) return TextToInteger(*text);
    return std::nullopt;
}

// Integers beyond 2^53 may lose their last digits here; use IntegerOf where they matter.
std::optional<double> DoubleOf(const JsonNode* node) {
    if (!node) return std::nullopt;
    if (node->is_number()) return node->get<double>();
    if (auto* text = Text(node)) return TextToDouble(*text);
    return std::nullopt;
}

std::string NumberText(const JsonNode& node) {
    if (node.is_number_float()) return fmt::format("{}", node.get<double>());
    return node.dump();
}

// Follows the parser's events to name each key an object holds twice and to skip its later copies. The parser
// gives the depth of every event but leaves the end of a skipped object or list unreported, so the open objects
// and lists are cut to the depth of each event before it is taken.
class KeysTwice {
public:
    // The parser holds its callback by value, so the findings go into the caller's list through
    // this reference.
    explicit KeysTwice(std::vector<std::string>& twice) : twice(twice) {}

    bool operator()(int depth, JsonNode::parse_event_t event, JsonNode& parsed) {
        using Event = JsonNode::parse_event_t;
        size_t at = static_cast<size_t>(depth);
        // After the cut, the last entry of `open` is the object or list that the event happens in.
        // The end of an object has the same depth as its start, so the cut also removes the one
        // just closed.
        open.resize(std::min(open.size(), at));
        if (event == Event::object_end || event == Event::array_end) return true;
        // The skipped copy begins at the depth of its key and ends before the next key there, or before anything
        // further out.
        if (skipping && (event == Event::key ? at <= skipDepth : at < skipDepth)) skipping = false;
        if (event == Event::key) {
            if (open.empty()) return true;
            Open& object = open.back();
            object.key = parsed.get<std::string>();
            // Keys inside a skipped copy are still recorded but not reported, since that whole
            // copy is dropped. A third copy of a key is reported again: {"a":1,"a":2,"a":3} lists
            // "a" twice and keeps 1.
            if (object.keys.insert(object.key).second || skipping) return true;
            twice.push_back(Path());
            // The copy's own value goes unread, and so does anything within it.
            skipping = true;
            // Equals the depth of the key, which the test above compares with later events to find
            // where the copy ends.
            skipDepth = open.size();
            return false;
        }
        // A value, an object or a list begins: in a list, it is the next entry.
        if (!open.empty() && open.back().list) open.back().index = open.back().entries++;
        if (event == Event::object_start || event == Event::array_start)
            open.push_back(Open{event == Event::array_start});
        return true;
    }

private:
    struct Open {
        bool list = false;
        // `entries` counts the list's entries begun so far, `index` is the current one: in
        // [5,{"a":1,"a":2}] the object has index 1.
        size_t entries = 0, index = 0;
        std::string key;
        std::unordered_set<std::string> keys;
    };

    // Joins the current key or index of each open level, outermost first. An object under "a"
    // whose list entry 1 repeats "id" gives "a[1].id" when "a" holds the list; a list at the top
    // gives "[1].id".
    std::string Path() const {
        std::string path;
        for (const Open& at : open) {
            if (at.list)
                path += fmt::format("[{}]", at.index);
            else
                path += (path.empty() ? "" : ".") + at.key;
        }
        return path;
    }

    std::vector<std::string>& twice;
    std::vector<Open> open;
    bool skipping = false;
    size_t skipDepth = 0;
};

// The parse that Parse gives, with the parser's callback when the caller asks for the keys written twice. Why text
// gives none goes to `error` when the caller asks for it, else to the log.
std::optional<JsonNode> ParseChecked(std::string_view jsonText, std::vector<std::string>* twice,
                                     std::string* error = nullptr) {
    // Gives none whatever it does with the reason, so that a failing step can return its result
    // directly.
    auto fail = [error](std::string why) -> std::optional<JsonNode> {
        if (error)
            *error = std::move(why);
        else
            DebugUtils::LogWarning("Json parse error: " + why);
        return std::nullopt;
    };
    // Blank text gives none quietly: nothing is logged and `error` stays as it was.
    if (Trim(jsonText).empty()) return std::nullopt;
    // Must come before the parse. ParseOrThrow reports depth with a std::runtime_error, which the
    // catch below, made for the library's own exceptions, would let through.
    if (NestsTooDeep(jsonText)) return fail(fmt::format("nesting deeper than {} levels", JsonUtils::MaxDepth));
    try {
        // The two ways differ on a repeated key: for {"a":1,"a":2} the parse with a list keeps 1,
        // the plain one keeps 2.
        JsonNode node = twice ? JsonUtils::ParseOrThrow(jsonText, *twice) : JsonNode::parse(jsonText);
        // The library also accepts a lone number, text or null as a document.
        if (!node.is_object() && !node.is_array()) return fail("the top level is not an object or an array");
        return node;
    } catch (const JsonNode::exception& thrown) {
        return fail(thrown.what());
    }
}

}  // namespace

namespace JsonUtils {

std::optional<JsonNode> Parse(std::string_view jsonText) { return ParseChecked(jsonText, nullptr); }

// Paths are added to what the list already holds. If the text fails later on, those found before
// that point remain in it.
std::optional<JsonNode> Parse(std::string_view jsonText, std::vector<std::string>& twice) {
    return ParseChecked(jsonText, &twice);
}

std::optional<JsonNode> Parse(std::string_view jsonText, std::vector<std::string>& twice, std::string& error) {
    return ParseChecked(jsonText, &twice, &error);
}

// Unlike Parse, it accepts a single value at the top level, and blank text throws the library's
// parse error.
JsonNode ParseOrThrow(std::string_view jsonText, std::vector<std::string>& twice) {
    if (NestsTooDeep(jsonText))
        throw std::runtime_error(fmt::format("nesting deeper than {} levels", JsonUtils::MaxDepth));
    return JsonNode::parse(jsonText, KeysTwice(twice));
}

std::string Serialize(const JsonNode& node, bool useFormatting) {
    // Invalid UTF-8 in a text is replaced rather than failing the whole write.
    return node.dump(useFormatting ? 2 : -1, ' ', false, JsonNode::error_handler_t::replace);
}

bool IsString(const JsonNode* node) { return node && node->is_string(); }
bool IsNumber(const JsonNode* node) { return node && node->is_number(); }
bool IsList(const JsonNode* node) { return node && node->is_array(); }
bool IsObject(const JsonNode* node) { return node && node->is_object(); }

// A member that holds null counts as present.
bool HasNode(const JsonNode* node, std::string_view child) { return GetNode(node, child) != nullptr; }

// True only for an object or list with something in it; a number or text gives false whatever its
// value.
bool HasNodeWithValue(const JsonNode* node, std::string_view child) {
    auto* value = GetNode(node, child);
    return value && (value->is_object() || value->is_array()) && !value->empty();
}

// The result points into the parent node, so it must not be kept after the parent is changed or
// destroyed.
const JsonNode* GetNode(const JsonNode* node, std::string_view child) {
    if (!node || !node->is_object()) return nullptr;
    auto it = node->find(child);
    return it == node->end() ? nullptr : &*it;
}

// An empty object gives an empty list; none means that the node is not an object.
std::optional<std::vector<std::string>> Keys(const JsonNode* node) {
    if (!node || !node->is_object()) return std::nullopt;
    std::vector<std::string> keys;
    for (const auto& item : node->items()) keys.push_back(item.key());
    return keys;
}

// Names are copied, but the values are pointers into the node, which must outlive the result.
std::optional<std::vector<std::pair<std::string, const JsonNode*>>> Members(const JsonNode* node) {
    if (!node || !node->is_object()) return std::nullopt;
    std::vector<std::pair<std::string, const JsonNode*>> members;
    for (const auto& item : node->items()) members.emplace_back(item.key(), &item.value());
    return members;
}

int32_t ToInt(const JsonNode* node, int32_t defaultValue) {
    auto value = IntegerOf(node);
    // A value outside 32 bits, such as 3000000000, gives the default instead of wrapping.
    return value && std::in_range<int32_t>(*value) ? static_cast<int32_t>(*value) : defaultValue;
}

int64_t ToLong(const JsonNode* node, int64_t defaultValue) { return IntegerOf(node).value_or(defaultValue); }

float ToFloat(const JsonNode* node, float defaultValue) {
    auto value = DoubleOf(node);
    return value ? static_cast<float>(*value) : defaultValue;
}

double ToDouble(const JsonNode* node, double defaultValue) { return DoubleOf(node).value_or(defaultValue); }

bool ToBool(const JsonNode* node, bool defaultValue) {
    if (!node) return defaultValue;
    if (node->is_boolean()) return node->get<bool>();
    if (node->is_number()) return node->get<double>() != 0;
    if (auto* text = Text(node)) {
        std::string lower(Trim(*text));
        // The cast to unsigned char is needed because tolower is undefined for negative values,
        // which bytes of UTF-8 text can be.
        for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (lower == "true") return true;
        if (lower == "false") return false;
    }
    return defaultValue;
}

// The text is not trimmed, so a space around the date gives the default, as does a number node.
int64_t ToDateTime(const JsonNode* node, int64_t defaultTicks) {
    auto* text = Text(node);
    if (!text) return defaultTicks;
    return ParseDate(*text).value_or(defaultTicks);
}

std::string ToString(const JsonNode* node, std::string_view defaultValue) {
    auto* text = Text(node);
    // Text that reads as a full date and time counts as a date, not as text, and gives the
    // default. "2024-05-01" alone is too short for ParseDate and is returned. GetStringList and
    // EnumText make no such distinction.
    if (!text || ParseDate(*text)) return std::string(defaultValue);
    return *text;
}

std::optional<std::vector<std::string>> GetStringList(const JsonNode* node) {
    if (!node || !node->is_array()) return std::nullopt;
    std::vector<std::string> list;
    for (const auto& element : *node) {
        // One nested object or list makes the whole result none, whereas a null entry becomes an
        // empty text so that later entries keep their positions.
        if (element.is_structured()) return std::nullopt;
        if (element.is_string())
            list.push_back(element.get<std::string>());
        else if (element.is_boolean())
            list.emplace_back(element.get<bool>() ? "True" : "False");
        else if (element.is_number())
            list.push_back(NumberText(element));
        else
            list.emplace_back();
    }
    return list;
}

// With nullIfEmpty, an empty list looks the same to the caller as a missing member.
std::optional<std::vector<std::string>> GetStringList(const JsonNode* node, std::string_view child, bool nullIfEmpty) {
    auto list = GetStringList(GetNode(node, child));
    if (list && list->empty() && nullIfEmpty) return std::nullopt;
    return list;
}

std::optional<std::vector<float>> GetFloatList(const JsonNode* node) {
    if (!node || !node->is_array()) return std::nullopt;
    std::vector<float> list;
    // An unreadable element becomes 0 and is not dropped, so positions match the node: [1,"x",2]
    // gives 1, 0, 2.
    for (const auto& element : *node) list.push_back(ToFloat(&element, 0));
    return list;
}

std::optional<std::vector<int32_t>> GetIntList(const JsonNode* node) {
    if (!node || !node->is_array()) return std::nullopt;
    std::vector<int32_t> list;
    // Follows ToInt, so 2.5 is stored as 2 and a number beyond 32 bits as 0.
    for (const auto& element : *node) list.push_back(ToInt(&element, 0));
    return list;
}

// A missing node and a null one both give empty text; an object or list gives its JSON on one
// line.
std::string EnumText(const JsonNode* node) {
    if (!node || node->is_null()) return {};
    if (auto* text = Text(node)) return *text;
    if (node->is_boolean()) return node->get<bool>() ? "True" : "False";
    if (node->is_number()) return NumberText(*node);
    return Serialize(*node, false);
}

}  // namespace JsonUtils
