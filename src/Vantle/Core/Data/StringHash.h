// A 32-bit id computed from a text by a fixed function, the same on every run and device, so that a text key can
// be stored and compared as an integer. A process-wide cache remembers the first text recorded for each hash.
// Rule: the function walks the text's UTF-16 code units; two texts that collide are logged and then share an id.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

struct StringHash {
    int32_t hash = 0;

    StringHash() = default;
    // The hash of the text, recorded in the cache.
    explicit StringHash(std::string_view str);
    // A stored hash, taken as it is; the cache is not touched.
    explicit StringHash(int32_t hash) : hash(hash) {}

    // The hash function; an absent text gives 0, the empty text 757602046.
    static int32_t GetDeterministicHashCode(std::optional<std::string_view> str);
    // The text first recorded for the hash, or none.
    static std::optional<std::string> TryGetString(int32_t hash);

    bool operator==(const StringHash&) const = default;
    int32_t GetHashCode() const { return hash; }
};
