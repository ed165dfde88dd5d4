// Translations: a folder per language under the localisation root (named by its code, "en", "de", ...), a flat
// term-to-text JSON file per area inside it, and Languages.json at the root naming each code in display order.
// The current language is kept in the preferences across runs.
// Rule: Find tells an absent term (none) from an empty text (""); a term the current language lacks comes from
// English.
#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Engine/Core/Event.h"
#include "Engine/Storage/Storage.h"

class Preferences;

struct LanguageInfo {
    std::string code;  // the folder's name, "en"
    std::string name;  // the language's name as the game knows it, "English"
};

class Localization {
public:
    static constexpr std::string_view FallbackCode = "en";
    static constexpr std::string_view PreferenceKey = "Language";

    // Reads every language under root, then selects the language saved in the preferences, or English. An unreadable
    // or damaged file is reported and skipped; the others still load.
    IoStatus Load(const std::filesystem::path& root, Preferences& preferences);

    // The languages found, in the order Languages.json gives (unlisted folders after, by code, named by their code).
    const std::vector<LanguageInfo>& Languages() const { return languages; }
    const LanguageInfo* FindLanguage(std::string_view codeOrName) const;

    // The current language's name ("English"), or its code when it has none.
    std::string CurrentName() const;

    // Switches to a language given by code or name, stores it in the preferences (the caller saves them) and
    // raises onLanguageChanged when the language changed. False for a language that was not found.
    bool SetLanguage(std::string_view codeOrName);

    // The text of a term in the current language, else in English; none when neither has it.
    std::optional<std::string> Find(std::string_view term) const;
    // The text of a term in one language only, without falling back.
    std::optional<std::string> FindIn(std::string_view code, std::string_view term) const;

    Event<> onLanguageChanged;

private:
    // The tests' view of the current language's code.
    friend struct LocalizationProbe;

    using Table = std::map<std::string, std::string, std::less<>>;

    IoStatus LoadLanguage(const std::filesystem::path& folder, Table& table);

    std::vector<LanguageInfo> languages;
    std::map<std::string, Table, std::less<>> tables;
    std::string current{FallbackCode};
    Preferences* preferences = nullptr;
};
