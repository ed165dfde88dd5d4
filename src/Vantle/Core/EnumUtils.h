// Enumeration values as integers, the list of an enumeration's members, and parsing by member name.
// Rule: an enumeration that wants names declares, beside it, a function found by argument lookup:
//     constexpr auto DescribeEnum(MyEnum) { return std::array{EnumEntry{MyEnum::A, "A"}, EnumEntry{MyEnum::B, "B"}}; }
// Without it the enumeration has no members to list and no names to parse.
#pragma once

#include <algorithm>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

template <class E>
struct EnumEntry {
    E value;
    std::string_view name;
};
template <class E>
EnumEntry(E, const char*) -> EnumEntry<E>;

template <class E>
concept DescribedEnum = std::is_enum_v<E> && requires(E e) {
    DescribeEnum(e);
};

namespace EnumUtils {

// The value's integer; throws when it does not fit a 32-bit signed integer.
template <class E>
requires std::is_enum_v<E> int32_t ToInt(E enumVal) {
    using U = std::underlying_type_t<E>;
    auto raw = static_cast<U>(enumVal);
    if (!std::in_range<int32_t>(raw)) throw std::overflow_error("enumeration value outside a 32-bit integer");
    return static_cast<int32_t>(raw);
}

// The value as an unsigned byte; throws outside 0 to 255.
template <class E>
requires std::is_enum_v<E> uint8_t ToByte(E enumVal) {
    auto raw = static_cast<std::underlying_type_t<E>>(enumVal);
    if (!std::in_range<uint8_t>(raw)) throw std::overflow_error("enumeration value outside a byte");
    return static_cast<uint8_t>(raw);
}

// The declared members in ascending order of value, read as unsigned numbers.
template <class E>
requires std::is_enum_v<E> std::vector<E> GetAllValues() {
    std::vector<E> values;
    if constexpr (DescribedEnum<E>) {
        for (const auto& entry : DescribeEnum(E{})) values.push_back(entry.value);
        using U = std::make_unsigned_t<std::underlying_type_t<E>>;
        std::ranges::stable_sort(values, {}, [](E v) { return static_cast<U>(v); });
    }
    return values;
}

// The name of a declared member, or none.
template <class E>
requires std::is_enum_v<E> std::optional<std::string_view> NameOf(E value) {
    if constexpr (DescribedEnum<E>) {
        for (const auto& entry : DescribeEnum(E{}))
            if (entry.value == value) return entry.name;
    }
    return std::nullopt;
}

// The member whose name is exactly the text (case-sensitive, no spaces, no numbers); false with the zero value
// otherwise.
template <class E>
requires std::is_enum_v<E>
bool TryParseValue(std::string_view value, E& result) {
    if constexpr (DescribedEnum<E>) {
        for (const auto& entry : DescribeEnum(E{})) {
            if (entry.name == value) {
                result = entry.value;
                return true;
            }
        }
    }
    result = E{};
    return false;
}

// The member named by the text, else the default.
template <class E>
requires std::is_enum_v<E> E ParseValue(std::string_view valueStr, E defaultValue) {
    E result{};
    return TryParseValue(valueStr, result) ? result : defaultValue;
}

}  // namespace EnumUtils
