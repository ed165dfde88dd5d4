// Content checks of the translations and of what names them: every language, listed or only a folder, has the same
// terms as English with the same placeholders, the font has a glyph, regular and bold, for every character of every
// text and of every label's own text in a template, and every term that content or an interface template names has
// an English text, and no two quests of the journal are titled alike or described alike in any language, nor two
// counted things (level, tier, stages) named by one word. The terms that code names are listed here too, with those it
// builds from the ids of module lines, building lines and resources, and need an English text as well.
#include <nlohmann/json.hpp>

#include <algorithm>
#include <filesystem>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string_view>

#include "Dev/ContentChecks.h"
#include "Engine/Assets/AssetPaths.h"
#include "Engine/Core/Utf8.h"
#include "Engine/Render/Font.h"
#include "GameCore/ResourceCatalog.h"
#include "fmt/format.h"

namespace {

using Json = nlohmann::ordered_json;

constexpr const char* LanguageList = "Localization/Languages.json";
constexpr const char* Reference = "en";
// A problem names at most this many missing terms, then counts the rest.
constexpr size_t ListedTerms = 12;

Json ReadJson(const std::string& address) {
    return Json::parse(AssetPaths::ReadText(address).value_or(""), nullptr, false);
}

struct Term {
    std::string text, file;
};

// Every term of one language over its area files, with the file that holds it.
std::map<std::string, Term> TermsOf(const std::string& language, ContentReport& report) {
    std::map<std::string, Term> terms;
    std::vector<std::filesystem::path> files;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(AssetPaths::Root() / "Localization" / language, error))
        if (entry.path().extension() == ".json") files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    for (const auto& path : files) {
        std::string address = "Localization/" + language + "/" + path.filename().string();
        ++report.checked;
        Json json = ReadJson(address);
        if (!json.is_object()) {
            report.problems.push_back(fmt::format("{}: is not a JSON object of terms", address));
            continue;
        }
        for (const auto& [term, text] : json.items()) {
            if (!text.is_string()) {
                report.problems.push_back(fmt::format("{}: \"{}\" is not a text", address, term));
                continue;
            }
            auto [at, added] = terms.emplace(term, Term{text.get<std::string>(), address});
            if (!added)
                report.problems.push_back(fmt::format("{}: \"{}\" is also in {}", address, term, at->second.file));
        }
    }
    return terms;
}

// The placeholders of a text ("{0}", "{1:0.#}"), as a sorted list with repeats.
std::multiset<std::string> Placeholders(const std::string& text) {
    static const std::regex placeholder(R"(\{\d+(:[^}]*)?\})");
    std::multiset<std::string> found;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), placeholder); it != std::sregex_iterator(); ++it)
        found.insert(it->str());
    return found;
}

std::string Joined(const std::multiset<std::string>& values) {
    std::string joined;
    for (const std::string& value : values) joined += (joined.empty() ? "" : " ") + value;
    return joined.empty() ? "none" : joined;
}

// Decodes UTF-8; a malformed sequence yields U+FFFD, which no font of ours has, so it is reported as a glyph.
std::u32string Utf32(const std::string& text) {
    std::u32string out;
    for (size_t i = 0; i < text.size();) {
        auto byte = static_cast<unsigned char>(text[i]);
        int length = byte < 0x80 ? 1 : (byte >> 5) == 0x6 ? 2 : (byte >> 4) == 0xE ? 3 : (byte >> 3) == 0x1E ? 4 : 0;
        if (length == 0 || i + length > text.size()) {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        char32_t c = length == 1 ? byte : byte & (0x7F >> length);
        for (int k = 1; k < length; ++k) c = (c << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
        out.push_back(c);
        i += length;
    }
    return out;
}

// The listed languages in their order, then every other language folder, which the game offers too (by its code).
std::vector<std::string> Languages(ContentReport& report) {
    ++report.checked;
    Json list = ReadJson(LanguageList);
    std::vector<std::string> languages;
    if (list.is_object())
        for (const auto& [code, name] : list.items()) languages.push_back(code);
    if (std::find(languages.begin(), languages.end(), Reference) == languages.end())
        report.problems.push_back(fmt::format("{}: is missing or lacks \"{}\"", LanguageList, Reference));
    std::vector<std::string> unlisted;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(AssetPaths::Root() / "Localization", error))
        if (entry.is_directory() &&
            std::find(languages.begin(), languages.end(), entry.path().filename().string()) == languages.end())
            unlisted.push_back(entry.path().filename().string());
    std::sort(unlisted.begin(), unlisted.end());
    languages.insert(languages.end(), unlisted.begin(), unlisted.end());
    return languages;
}

ContentCheckRegistration languages("languages", [](ContentReport& report) {
    std::vector<std::string> codes = Languages(report);
    std::map<std::string, Term> english = TermsOf(Reference, report);
    if (english.empty()) return;
    for (const std::string& code : codes) {
        if (code == Reference) continue;
        if (!std::filesystem::is_directory(AssetPaths::Root() / "Localization" / code)) {
            report.problems.push_back(fmt::format("Localization/{}: the listed language has no folder", code));
            continue;
        }
        std::map<std::string, Term> terms = TermsOf(code, report);
        std::vector<std::string> missing;
        for (const auto& [term, reference] : english) {
            auto found = terms.find(term);
            if (found == terms.end()) {
                missing.push_back(term);
                continue;
            }
            auto wanted = Placeholders(reference.text), given = Placeholders(found->second.text);
            if (wanted != given)
                report.problems.push_back(fmt::format("{}: \"{}\" has the placeholders {}, English has {}",
                                                      found->second.file, term, Joined(given), Joined(wanted)));
        }
        for (const auto& [term, text] : terms)
            if (!english.contains(term))
                report.problems.push_back(fmt::format("{}: \"{}\" is not an English term", text.file, term));
        if (missing.empty()) continue;
        std::string listed;
        for (size_t i = 0; i < missing.size() && i < ListedTerms; ++i) listed += (i ? ", " : "") + missing[i];
        if (missing.size() > ListedTerms) listed += fmt::format(" and {} more", missing.size() - ListedTerms);
        report.problems.push_back(
            fmt::format("Localization/{} lacks {} of {} terms: {}", code, missing.size(), english.size(), listed));
    }
});

// A text as a reader compares it: in small letters, Latin and Cyrillic, without the closing stop.
std::string Folded(const std::string& shown) {
    std::string small;
    for (size_t at = 0; at < shown.size();) {
        char32_t c = Utf8::Next(shown, at);
        if ((c >= U'A' && c <= U'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7) || (c >= 0x410 && c <= 0x42F))
            c += 32;
        else if (c >= 0x400 && c <= 0x40F)
            c += 80;
        Utf8::Append(small, c);
    }
    while (!small.empty() && (small.back() == '.' || small.back() == ' ')) small.pop_back();
    return small;
}

// The quests the journal lists, story and notebook alike, each with a title of its own in every language: two
// quests named alike read as one. Their descriptions likewise: one that reads as another's, or as a part of it, tells
// the player that two quests ask the same.
ContentCheckRegistration questTitles("quest titles", [](ContentReport& report) {
    struct Quest {
        std::string kind, id, title, description;
    };
    std::vector<Quest> quests;
    for (const auto& [kind, document] : {std::pair{"story quest", "Content/StoryQuests.json"},
                                         std::pair{"notebook quest", "Content/DravikQuestContent.json"}}) {
        std::vector<std::string> ids = IdsIn(document, "quests", "id"), titles = IdsIn(document, "quests", "title"),
                                 descriptions = IdsIn(document, "quests", "description");
        for (size_t i = 0; i < ids.size() && i < titles.size(); ++i)
            quests.push_back({kind, ids[i], titles[i], i < descriptions.size() ? descriptions[i] : std::string()});
    }
    // The language files' own faults are the languages check's to report.
    ContentReport ignored;
    std::map<std::string, Term> english = TermsOf(Reference, ignored);
    for (const std::string& code : Languages(ignored)) {
        std::map<std::string, Term> terms = code == Reference ? english : TermsOf(code, ignored);
        // A term the language lacks shows in English, as the game falls back to it.
        auto text = [&](const std::string& term) {
            if (auto found = terms.find(term); found != terms.end()) return found->second.text;
            auto found = english.find(term);
            return found == english.end() ? term : found->second.text;
        };
        std::map<std::string, const Quest*> named;
        for (const Quest& quest : quests) {
            ++report.checked;
            std::string title = text(quest.title);
            auto [first, added] = named.emplace(Folded(title), &quest);
            if (!added)
                report.problems.push_back(fmt::format("Localization/{}: the {} {} and the {} {} are both titled \"{}\"",
                                                      code, first->second->kind, first->second->id, quest.kind,
                                                      quest.id, title));
        }
        for (size_t i = 0; i < quests.size(); ++i)
            for (size_t j = i + 1; j < quests.size(); ++j) {
                const Quest &a = quests[i], &b = quests[j];
                if (a.description.empty() || b.description.empty()) continue;
                std::string aText = Folded(text(a.description)), bText = Folded(text(b.description));
                const std::string& shorter = aText.size() <= bText.size() ? aText : bText;
                const std::string& longer = aText.size() <= bText.size() ? bText : aText;
                if (!shorter.empty() && longer.find(shorter) != std::string::npos)
                    report.problems.push_back(
                        fmt::format("Localization/{}: the {} {} and the {} {} both ask to \"{}\"", code, a.kind, a.id,
                                    b.kind, b.id, text(aText.size() <= bText.size() ? a.description : b.description)));
            }
    }
});

// The counted things of the game, each named by one word in every language and no word naming two of them: the
// vehicle's level, a module's or building's tier, a stage of the battle pass and a stage of a construction. The word
// is what the thing's terms show beside their number; every term of one thing shows the same word.
ContentCheckRegistration countedThings("counted things", [](ContentReport& report) {
    const std::pair<const char*, std::vector<const char*>> things[] = {
        {"the vehicle's level", {"common/level", "ui/cloud_save/level_format"}},
        {"a tier", {"ui/dravik_setup/tier_format", "ui/upgrade_fx/plus_tier"}},
        {"a stage of the pass", {"ui/battle_pass/stage_format"}},
        {"a stage of a construction", {"ui/construction/stage_short_format"}},
    };
    // The words of a term's text without its placeholders, numbers and signs.
    auto word = [](const std::string& text) {
        std::string plain = std::regex_replace(text, std::regex(R"(\{[^}]*\}|[0-9+/:,.])"), " ");
        std::istringstream words(plain);
        std::string joined;
        for (std::string part; words >> part;) joined += (joined.empty() ? "" : " ") + Folded(part);
        return joined;
    };
    ContentReport ignored;  // the language files' own faults are the languages check's to report
    std::map<std::string, Term> english = TermsOf(Reference, ignored);
    for (const std::string& code : Languages(ignored)) {
        std::map<std::string, Term> terms = code == Reference ? english : TermsOf(code, ignored);
        std::map<std::string, std::string> thingOf;  // a word, the thing it names
        for (const auto& [thing, keys] : things) {
            ++report.checked;
            std::string first;
            for (const char* key : keys) {
                const Term* text = nullptr;  // a term the language lacks shows in English
                if (auto found = terms.find(key); found != terms.end())
                    text = &found->second;
                else if (auto fallback = english.find(key); fallback != english.end())
                    text = &fallback->second;
                if (!text) {
                    report.problems.push_back(fmt::format("Localization/{}: \"{}\" has no text", code, key));
                    continue;
                }
                std::string shown = word(text->text);
                if (first.empty()) {
                    first = shown;
                } else if (shown != first) {
                    report.problems.push_back(fmt::format("Localization/{}: {} is called both \"{}\" and \"{}\" ({})",
                                                          code, thing, first, shown, key));
                }
            }
            if (first.empty()) continue;
            auto [named, added] = thingOf.emplace(first, thing);
            if (!added)
                report.problems.push_back(
                    fmt::format("Localization/{}: \"{}\" names both {} and {}", code, first, named->second, thing));
        }
    }
});

// The literal texts of the labels of one template, which show until code or a term replaces them.
void CollectLabelTexts(const Json& node, const std::string& address, std::map<std::string, std::string>& texts) {
    if (node.is_object()) {
        auto type = node.find("type");
        auto text = node.find("text");
        if (type != node.end() && type->is_string() && (*type == "Label" || *type == "WorldLabel") &&
            text != node.end() && text->is_string())
            texts.emplace(fmt::format("{}: the label \"{}", address, text->get<std::string>()),
                          text->get<std::string>());
        for (const auto& [key, value] : node.items()) CollectLabelTexts(value, address, texts);
    } else if (node.is_array()) {
        for (const auto& value : node) CollectLabelTexts(value, address, texts);
    }
}

ContentCheckRegistration glyphs("glyphs", [](ContentReport& report) {
    ++report.checked;
    std::unique_ptr<Font> font = Font::LoadDefault(AssetPaths::Root());
    if (!font) {
        report.problems.push_back("the font cannot be loaded");
        return;
    }
    // Every text of every language, and every label's own text, by where it is written.
    std::map<std::string, std::string> texts;
    for (const std::string& code : Languages(report)) {
        ContentReport ignored;  // the languages check reports the files themselves
        for (const auto& [term, text] : TermsOf(code, ignored)) texts.emplace(text.file + ": \"" + term, text.text);
    }
    for (const std::string& address : AssetAddressesWith({".json", ".prefab"}))
        if (!address.starts_with("Localization/")) CollectLabelTexts(ReadJson(address), address, texts);
    // Any text may be shown in a bold label.
    std::vector<std::pair<FontStyle, const char*>> styles{{FontStyle::Regular, ""}};
    if (font->HasBold()) styles.emplace_back(FontStyle::Bold, "bold ");
    for (auto [style, styleName] : styles)
        for (const auto& [where, text] : texts) {
            std::set<char32_t> lacking;
            for (char32_t c : Utf32(text))
                if (c >= 0x20 && !font->HasGlyph(c, style)) lacking.insert(c);
            if (lacking.empty()) continue;
            std::string list;
            for (char32_t c : lacking) list += fmt::format("{}U+{:04X}", list.empty() ? "" : " ", uint32_t(c));
            report.problems.push_back(
                fmt::format("{}\" needs characters that the {}font lacks: {}", where, styleName, list));
        }
});

// The keys of content and templates whose values are terms, and what a term looks like ("ui/vip/title",
// "ui/market/category/Deals"), so that addresses ("App/UI/Close") and plain names are not taken for terms.
const std::set<std::string> TermKeys{"term", "title", "description", "displayName", "name", "stageName", "text"};

void CollectTerms(const Json& node, std::set<std::string>& terms) {
    static const std::regex looksLikeTerm(R"(^[a-z][a-z0-9_]*(/[A-Za-z0-9_.\-]+)+$)");
    if (node.is_object()) {
        for (const auto& [key, value] : node.items()) {
            if (value.is_string() && TermKeys.contains(key) &&
                std::regex_match(value.get<std::string>(), looksLikeTerm))
                terms.insert(value.get<std::string>());
            CollectTerms(value, terms);
        }
    } else if (node.is_array()) {
        for (const auto& value : node) CollectTerms(value, terms);
    }
}

ContentCheckRegistration namedTerms("named terms", [](ContentReport& report) {
    ContentReport ignored;
    std::map<std::string, Term> english = TermsOf(Reference, ignored);
    std::vector<std::string> files = AssetAddressesWith({".json", ".prefab"});
    // The kill bonus catalog's display names are shown too, under a kill bonus that a reward or a deal gives.
    std::erase_if(files, [](const std::string& address) { return address.starts_with("Localization/"); });
    for (const std::string& address : files) {
        std::set<std::string> terms;
        CollectTerms(ReadJson(address), terms);
        for (const std::string& term : terms) {
            ++report.checked;
            if (!english.contains(term))
                report.problems.push_back(
                    fmt::format("{}: names the term \"{}\", which has no English text", address, term));
        }
    }
});

// The terms that code names itself, which no content or template names, in one place: a term that code names
// belongs here, so that a missing English text is found before a player sees the bare term.
constexpr std::string_view CodeTermText = R"(
    common/cancel common/close common/decimal_mark common/ok
    ui/ads/claim ui/ads/watch
    ui/base/capacity_format ui/base/damage_format ui/base/electricity_format ui/base/food_format
    ui/base/growth_format ui/base/no_active ui/base/population_format ui/base/splash_damage_format
    ui/battle_pass/days_format ui/battle_pass/hours_minutes_format ui/battle_pass/points_format
    ui/battle_pass/premium ui/battle_pass/stage_format
    ui/cloud_save/choose ui/cloud_save/cloud ui/cloud_save/confirm_body_format ui/cloud_save/failed_body
    ui/cloud_save/failed_title ui/cloud_save/keep_local ui/cloud_save/level_format ui/cloud_save/level_line_format
    ui/cloud_save/load_cloud ui/cloud_save/local ui/cloud_save/no_local ui/cloud_save/no_resources
    ui/cloud_save/not_available
    ui/cloud_save/play_time_format
    ui/construction/guarded ui/construction/restored_format ui/construction/site
    ui/construction/stage_completed_format ui/construction/stage_format ui/construction/stage_name_format
    ui/construction/stage_short_format
    ui/hud/enter
    ui/level_short
    ui/loading/error_body ui/loading/error_title
    ui/market/bought_on_tap ui/market/buy ui/market/category_bits ui/market/claim ui/market/deal_format
    ui/market/discount_format ui/market/free ui/market/left_format ui/market/pack_format ui/market/timer_format
    ui/market/vip_points_format
    ui/migration/body ui/migration/title
    ui/passage/blocked ui/passage/requirement_format
    ui/requirements/impossible
    ui/resource/depleted_format
    ui/save/failing_format ui/save/lost_alone_body ui/save/lost_backup_body ui/save/lost_body ui/save/lost_title
    ui/save/reason_disk_full ui/save/reason_folder_missing ui/save/reason_no_access ui/save/reason_other
    ui/save/restored_body ui/save/restored_missing_body ui/save/restored_title ui/save/restored_untouched_body
    ui/time/hours_minutes ui/time/minutes_seconds
    ui/ufo/requirement_format ui/ufo/title
    ui/unit/per_second
    ui/upgrade_fx/plus_tier
    ui/vip/active ui/vip/battle_pass_points ui/vip/daily_dividends ui/vip/double_kill_bonus ui/vip/double_loot
    ui/vip/food_production ui/vip/free_market_offers ui/vip/in_time_format ui/vip/level_format
    ui/vip/level_up_title_format ui/vip/locked ui/vip/minutes_per_day_format ui/vip/pending ui/vip/population_growth
    ui/vip/storage_capacity ui/vip/thanks ui/vip/warm_up_boost
    ui/world_map/title
    ui/dravik_setup/chassis ui/dravik_setup/damage_power ui/dravik_setup/drones_format
    ui/dravik_setup/free_energy_format ui/dravik_setup/hp_regen ui/dravik_setup/max_hp ui/dravik_setup/module_max
    ui/dravik_setup/need_generator ui/dravik_setup/no_slot ui/dravik_setup/power ui/dravik_setup/prefab_unavailable
    ui/dravik_setup/pull_radius_format ui/dravik_setup/pull_speed_format ui/dravik_setup/speed_format
    ui/dravik_setup/stat_bonus_format ui/dravik_setup/stat_format ui/dravik_setup/tier_format
    ui/dravik_setup/unknown_module ui/dravik_setup/vision_radius_format
    ui/dravik_story/active ui/dravik_story/building ui/dravik_story/combat_test ui/dravik_story/completed
    ui/dravik_story/ice_passage ui/dravik_story/inspect_count ui/dravik_story/installed ui/dravik_story/kill_boss
    ui/dravik_story/kill_kind ui/dravik_story/kills ui/dravik_story/materials ui/dravik_story/module_reward
    ui/dravik_story/no_quests ui/dravik_story/passage ui/dravik_story/repair ui/dravik_story/reward_amount
    ui/dravik_story/scan ui/dravik_story/story_complete ui/dravik_story/upgrade ui/dravik_story/upgrade_building
    ui/settings/language_name
)";

std::vector<std::string> SplitCodeTerms() {
    std::vector<std::string> terms;
    std::istringstream words{std::string(CodeTermText)};
    for (std::string term; words >> term;) terms.push_back(term);
    return terms;
}

// The terms that code builds from ids: the name of every module line and building line (the story's texts and
// rewards name lines so), and of every resource.
std::vector<std::string> BuiltTerms() {
    std::vector<std::string> terms;
    for (const std::string& line : IdsIn("Balance/Dravik/ModuleRegistry.json", "lines", "lineId"))
        terms.push_back("content/module/" + line + "/name");
    for (const std::string& line : IdsIn("Balance/Dravik/BuildingRegistry.json", "lines", "lineId"))
        terms.push_back("content/building/" + line + "/name");
    for (int i = 0; i < GameResourceTypeCount; ++i)
        terms.push_back(ResourceCatalog::DisplayNameKey(static_cast<GameResourceType>(i)));
    return terms;
}

ContentCheckRegistration codeTerms("code terms", [](ContentReport& report) {
    ContentReport ignored;
    std::map<std::string, Term> english = TermsOf(Reference, ignored);
    for (const std::string& term : CodeTerms()) {
        ++report.checked;
        if (!english.contains(term))
            report.problems.push_back(fmt::format("code names the term \"{}\", which has no English text", term));
    }
    for (const std::string& term : BuiltTerms()) {
        ++report.checked;
        if (!english.contains(term))
            report.problems.push_back(fmt::format("code builds the term \"{}\", which has no English text", term));
    }
});

}  // namespace

const std::vector<std::string>& CodeTerms() {
    static const std::vector<std::string> terms = SplitCodeTerms();
    return terms;
}
