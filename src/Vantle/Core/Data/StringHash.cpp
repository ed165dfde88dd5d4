/*
 * Hashes a text in two interleaved lanes, and the text constructor files the text under its hash
 * so that TryGetString can turn the number back into words.
 */
#include "Vantle/Core/Data/StringHash.h"

#include <map>

#include "Vantle/Core/DebugUtils.h"
#include "Vantle/Core/Utf16.h"

namespace {

std::map<int32_t, std::string>& HashCache() {
    // Built on first use, so it is ready even for a StringHash constructed during static
    // initialisation.
    static std::map<int32_t, std::string> cache;
    return cache;
}

}  // namespace

int32_t StringHash::GetDeterministicHashCode(std::optional<std::string_view> str) {
    if (!str) return 0;
    auto units = Utf16::Units(*str);
    uint32_t h1 = 352654597u, h2 = 352654597u;
    // Even units feed h1 and odd units h2, wrapping in 32 bits; with an odd length the last unit
    // reaches only h1.
    for (size_t i = 0; i < units.size(); i += 2) {
        h1 = (h1 * 33u) ^ units[i];
        if (i + 1 == units.size()) break;
        h2 = (h2 * 33u) ^ units[i + 1];
    }
    return static_cast<int32_t>(h1 + h2 * 1566083941u);
}

StringHash::StringHash(std::string_view str) : hash(GetDeterministicHashCode(str)) {
    auto [entry, added] = HashCache().emplace(hash, std::string(str));
    if (!added && entry->second != str)
        DebugUtils::LogError("[StringHash] duplicated hash: " + entry->second + " vs " + std::string(str));
}

std::optional<std::string> StringHash::TryGetString(int32_t hash) {
    auto entry = HashCache().find(hash);
    if (entry == HashCache().end()) return std::nullopt;
    return entry->second;
}
