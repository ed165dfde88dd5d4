/*
 * Holds the preferences as one JSON object in memory and moves it to and from its file. Open
 * replaces the object with the entries it accepts from disk, the getters and setters work on
 * memory alone, and Save writes the whole object back to the path Open stored. The methods rely on
 * values being a JSON object, so each reset assigns an empty object and not null.
 */
#include "Engine/Storage/Preferences/Preferences.h"

#include <nlohmann/json.hpp>

#include <charconv>
#include <cmath>
#include <limits>

#include "Engine/Core/Log.h"

using nlohmann::ordered_json;

namespace {

// A float is kept as the double of its shortest text, so that the file shows 0.1 and not 0.10000000149011612.
double ShortestDouble(float value) {
    // to_chars writes no terminating zero, so the string is built from the range before strtod
    // reads it.
    char text[32];
    auto end = std::to_chars(text, text + sizeof text, value).ptr;
    return std::strtod(std::string(text, end).c_str(), nullptr);
}

}  // namespace

Preferences::Preferences() : values(std::make_unique<ordered_json>(ordered_json::object())) {}
// Defined here because the header only forward-declares the JSON type, and unique_ptr needs the
// complete type to delete it.
Preferences::~Preferences() = default;

Preferences& Preferences::Shared() {
    static Preferences shared;
    return shared;
}

IoStatus Preferences::Open(const std::filesystem::path& file) {
    // The path is kept before anything can fail, so Save still has a target after a missing,
    // unreadable or damaged file.
    path = file;
    *values = ordered_json::object();
    if (!Storage::Exists(file)) return {};
    IoResult<std::string> text = Storage::ReadText(file);
    if (!text) {
        Log::Warning("[Preferences] {}", text.error);
        return {std::move(text.error)};
    }
    // With exceptions off, broken JSON gives a discarded value, which is no object. The same test
    // catches valid JSON of another shape, such as [1, 2].
    ordered_json document = ordered_json::parse(*text, nullptr, false);
    if (!document.is_object()) {
        std::string error = fmt::format("[Preferences] {} is damaged; starting with defaults", file.string());
        Log::Warning("{}", error);
        return {error};
    }
    for (auto& [key, value] : document.items()) {
        if (value.is_number() || value.is_string())
            (*values)[key] = value;
        else
            Log::Warning("[Preferences] ignoring \"{}\" in {}: not a number or text", key, file.string());
    }
    return {};
}

int Preferences::GetInt(std::string_view key, int fallback) const {
    auto it = values->find(key);
    if (it == values->end() || !it->is_number_integer()) return fallback;
    // The parser stores non-negative integers as unsigned, while SetInt stores signed ones, so
    // both forms occur. Each is checked against the range of int before the cast: 3000000000 gives
    // the fallback and does not wrap. A number written as 2.0 is a float and gives the fallback
    // too.
    if (it->is_number_unsigned()) {
        auto value = it->get<uint64_t>();
        return value <= uint64_t(std::numeric_limits<int>::max()) ? int(value) : fallback;
    }
    auto value = it->get<int64_t>();
    return value >= std::numeric_limits<int>::min() && value <= std::numeric_limits<int>::max() ? int(value) : fallback;
}

float Preferences::GetFloat(std::string_view key, float fallback) const {
    auto it = values->find(key);
    if (it == values->end() || !it->is_number()) return fallback;
    return it->get<float>();
}

std::string Preferences::GetString(std::string_view key, std::string_view fallback) const {
    auto it = values->find(key);
    if (it == values->end() || !it->is_string()) return std::string(fallback);
    return it->get<std::string>();
}

void Preferences::SetInt(std::string_view key, int value) { (*values)[std::string(key)] = value; }

void Preferences::SetFloat(std::string_view key, float value) {
    // JSON has no NaN or infinity; such a value is not kept.
    if (!std::isfinite(value)) {
        Log::Warning("[Preferences] \"{}\" not set: {} is not a finite number", key, value);
        return;
    }
    (*values)[std::string(key)] = ShortestDouble(value);
}

void Preferences::SetString(std::string_view key, std::string_view value) {
    (*values)[std::string(key)] = std::string(value);
}

bool Preferences::HasKey(std::string_view key) const { return values->contains(key); }

void Preferences::DeleteKey(std::string_view key) { values->erase(std::string(key)); }

void Preferences::DeleteAll() { *values = ordered_json::object(); }

IoStatus Preferences::Save() {
    if (path.empty()) return {"preferences have no file to save to"};
    if (path.has_parent_path() && !Storage::IsFolder(path.parent_path()))
        if (IoStatus status = Storage::CreateFolders(path.parent_path()); !status) return status;
    // The replace handler writes invalid UTF-8 as the replacement character; the default one would
    // throw.
    return Storage::WriteText(path, values->dump(2, ' ', false, ordered_json::error_handler_t::replace) + "\n");
}
