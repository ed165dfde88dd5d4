/*
 * Builds one term table per language folder and answers text lookups from those tables. Load must
 * run first: it empties the earlier state, fills the language list and the tables, and keeps a
 * pointer to the preferences, which must therefore outlive this object. Problems on the way don't
 * stop the loading; the first becomes the returned status and the rest appear in the log. Lookups
 * then depend on the current code, which SetLanguage changes before it raises the event.
 */
#include "Engine/Localization/Localization.h"

#include <nlohmann/json.hpp>

#include "Engine/Core/Log.h"
#include "Engine/Storage/Preferences/Preferences.h"

using nlohmann::ordered_json;

namespace {

// Logs before the move, which would leave the message empty. An error already in the status stays,
// so the caller sees the first one.
void Note(IoStatus& status, std::string error) {
    Log::Warning("[Localization] {}", error);
    if (status.Ok()) status.error = std::move(error);
}

}  // namespace

IoStatus Localization::Load(const std::filesystem::path& root, Preferences& prefs) {
    preferences = &prefs;
    languages.clear();
    tables.clear();
    IoStatus status;

    IoResult<std::vector<FolderEntry>> folders = Storage::ListFolder(root);
    if (!folders) {
        Note(status, folders.error);
        // The failed result gets an empty list so that it can be read below; loading goes on with
        // no languages.
        folders.value.emplace();
    }
    std::vector<std::string> codes;
    for (const FolderEntry& entry : *folders)
        if (entry.isFolder) codes.push_back(entry.name);

    // Languages.json gives the names and the order; a listed language without a folder is left out.
    if (std::filesystem::path list = root / "Languages.json"; Storage::Exists(list)) {
        IoResult<std::string> text = Storage::ReadText(list);
        // With exceptions turned off, malformed text parses to a discarded value, which the
        // is_object test below rejects too. The ordered type keeps the file's own order, which
        // becomes the display order.
        ordered_json names = text ? ordered_json::parse(*text, nullptr, false) : ordered_json();
        if (!text)
            Note(status, text.error);
        else if (!names.is_object())
            Note(status, list.string() + " is not an object of code to name");
        else
            for (auto& [code, name] : names.items())
                if (name.is_string() && std::ranges::find(codes, code) != codes.end())
                    languages.push_back({code, name.get<std::string>()});
    }
    for (const std::string& code : codes)
        if (!FindLanguage(code)) languages.push_back({code, code});

    // Indexing creates the table even when its files fail to load. LoadLanguage has already logged
    // its problems, so the status is copied here without Note.
    for (const LanguageInfo& language : languages)
        if (IoStatus loaded = LoadLanguage(root / language.code, tables[language.code]); !loaded && status.Ok())
            status = loaded;

    // A saved name works as well as a code, since the match is turned into its code. When nothing
    // matches, the fallback is taken even if it has no folder; Find then returns none.
    std::string saved = preferences->GetString(PreferenceKey, FallbackCode);
    const LanguageInfo* chosen = FindLanguage(saved);
    current = chosen ? chosen->code : std::string(FallbackCode);
    return status;
}

IoStatus Localization::LoadLanguage(const std::filesystem::path& folder, Table& table) {
    IoStatus status;
    IoResult<std::vector<FolderEntry>> files = Storage::ListFolder(folder);
    if (!files) {
        Note(status, files.error);
        return status;
    }
    for (const FolderEntry& file : *files) {
        if (file.isFolder || !file.name.ends_with(".json")) continue;
        std::filesystem::path path = folder / file.name;
        IoResult<std::string> text = Storage::ReadText(path);
        if (!text) {
            Note(status, text.error);
            continue;
        }
        ordered_json terms = ordered_json::parse(*text, nullptr, false);
        if (!terms.is_object()) {
            Note(status, path.string() + " is not an object of term to text");
            continue;
        }
        for (auto& [term, value] : terms.items()) {
            if (!value.is_string()) {
                Note(status, fmt::format("{}: \"{}\" is not a text", path.string(), term));
                continue;
            }
            // The text read last wins. A repeat is only logged and leaves the status as it was.
            if (table.contains(term))
                Log::Warning("[Localization] {}: \"{}\" repeats another area's term", path.string(), term);
            table[term] = value.get<std::string>();
        }
    }
    return status;
}

// The pointer leads into the language list, so it must not be kept across another Load.
const LanguageInfo* Localization::FindLanguage(std::string_view codeOrName) const {
    for (const LanguageInfo& language : languages)
        if (language.code == codeOrName || language.name == codeOrName) return &language;
    return nullptr;
}

std::string Localization::CurrentName() const {
    const LanguageInfo* language = FindLanguage(current);
    return language ? language->name : current;
}

bool Localization::SetLanguage(std::string_view codeOrName) {
    const LanguageInfo* language = FindLanguage(codeOrName);
    if (!language) return false;
    // Stored before the early return: when a saved language was not found and "en" took its place,
    // choosing "en" still overwrites the old preference.
    if (preferences) preferences->SetString(PreferenceKey, language->code);
    if (language->code == current) return true;
    current = language->code;
    onLanguageChanged.Raise();
    return true;
}

std::optional<std::string> Localization::FindIn(std::string_view code, std::string_view term) const {
    auto table = tables.find(code);
    if (table == tables.end()) return std::nullopt;
    auto text = table->second.find(term);
    if (text == table->second.end()) return std::nullopt;
    return text->second;
}

// An empty text counts as found, so "" in the current language does not fall back.
std::optional<std::string> Localization::Find(std::string_view term) const {
    if (auto text = FindIn(current, term)) return text;
    return FindIn(FallbackCode, term);
}
