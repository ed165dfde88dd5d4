// The player's preferences: typed values (int, float, text) by key, kept in one JSON file in the data folder.
// Loaded once at start; changes stay in memory until Save, which writes the whole file safely.
// Rule: a getter of the wrong type, like one of a missing key, gives the caller's default.
#pragma once

#include <nlohmann/json_fwd.hpp>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "Engine/Storage/Storage.h"

class Preferences {
public:
    Preferences();
    ~Preferences();

    // The process-wide preferences, opened by the application at start.
    static Preferences& Shared();

    // Reads the file at path (a missing file gives empty preferences) and keeps the path for Save. A damaged file is
    // reported, and the preferences start empty; the file is left as it is until the next Save.
    IoStatus Open(const std::filesystem::path& path);

    int GetInt(std::string_view key, int fallback = 0) const;
    // An int value reads as a float too.
    float GetFloat(std::string_view key, float fallback = 0) const;
    std::string GetString(std::string_view key, std::string_view fallback = {}) const;

    // Each setter replaces whatever value of any type the key had.
    void SetInt(std::string_view key, int value);
    void SetFloat(std::string_view key, float value);
    void SetString(std::string_view key, std::string_view value);

    bool HasKey(std::string_view key) const;
    void DeleteKey(std::string_view key);
    void DeleteAll();

    // Writes every value to the file through a safe write. Without Open, nothing is written and an error says so.
    IoStatus Save();

private:
    std::filesystem::path path;
    std::unique_ptr<nlohmann::ordered_json> values;
};
