// Content checks of the notebook's quests: the document loads through the game's own reader, every quest has its
// own id, a condition the evaluator knows (never the placeholder "Unimplemented"), the parameters that condition
// reads naming real things (resources, bosses by canonical id, enemy families, construction sites, module and
// building lines), a single-item reward that the row can draw, and English texts.
#include <nlohmann/json.hpp>

#include <algorithm>
#include <filesystem>
#include <set>

#include "App/Notebook/NotebookFeature.h"
#include "Dev/ContentChecks.h"
#include "Engine/Assets/AssetPaths.h"
#include "Game/Common/EnemyRegistry.h"
#include "fmt/format.h"

namespace {

// Serves both as the address to read and as the prefix of each problem reported below.
constexpr const char* QuestDocument = "Content/DravikQuestContent.json";

// With exceptions turned off, text that does not parse gives a discarded value, for which
// is_object() is false. Callers therefore test is_object() before they look inside.
nlohmann::ordered_json ReadJson(const std::string& address) {
    return nlohmann::ordered_json::parse(AssetPaths::ReadText(address).value_or(""), nullptr, false);
}

// Every English term, over all area files.
std::set<std::string> EnglishTerms() {
    std::set<std::string> terms;
    std::error_code error;
    // The error_code overload turns a missing folder into an empty walk instead of an exception.
    // The set then stays empty, and each quest's title and description is reported as lacking a
    // text.
    for (const auto& file : std::filesystem::directory_iterator(AssetPaths::Root() / "Localization" / "en", error)) {
        if (file.path().extension() != ".json") continue;
        auto json = ReadJson("Localization/en/" + file.path().filename().string());
        // Only the keys are gathered; a term that stands in several area files is kept once.
        if (json.is_object())
            for (const auto& [term, text] : json.items()) terms.insert(term);
    }
    return terms;
}

ContentCheckRegistration notebookQuests("notebook quests", [](ContentReport& report) {
    // The document counts as one check of its own, so ten quests give a total of eleven.
    ++report.checked;
    auto document = ReadJson(QuestDocument);
    if (!document.is_object()) {
        report.problems.push_back(fmt::format("{}: is missing or not a JSON object", QuestDocument));
        return;
    }
    // The quests below are a reference into this object, so it has to live until the loop ends.
    StaticAppData content;
    DravikQuestContent::ParseNotebookConfig(document, content);
    const auto& quests = content.notebookConfig.quests;
    if (quests.empty()) report.problems.push_back(fmt::format("{}: holds no quests", QuestDocument));

    auto asSet = [](std::vector<std::string> values) { return std::set<std::string>(values.begin(), values.end()); };
    std::set<std::string> bosses = asSet(IdsIn("Balance/Dravik/EnemyRegistry.json", "bosses", "bossId"));
    std::set<std::string> modules = asSet(IdsIn("Balance/Dravik/ModuleRegistry.json", "lines", "lineId"));
    std::set<std::string> buildings = asSet(IdsIn("Balance/Dravik/BuildingRegistry.json", "lines", "lineId"));
    // This site is accepted without an entry in the zone catalogue; the others come from zones
    // that have both a construction and an id. If the catalogue does not load, it is the only site
    // known.
    std::set<std::string> sites{"Ufo"};
    auto zones = ReadJson("Balance/Dravik/ZoneCatalog.json");
    if (zones.is_object() && zones.contains("zoneTypes"))
        for (const auto& zone : zones["zoneTypes"])
            if (zone.contains("construction") && zone.contains("id")) sites.insert(zone["id"].get<std::string>());
    // Families come from the code's constants, not from a balance file: a new family must be added
    // here too, or quests that name it are reported.
    const std::set<std::string> families{std::string(EnemyFamilyId::Golem), std::string(EnemyFamilyId::Lava),
                                         std::string(EnemyFamilyId::Robot), std::string(EnemyFamilyId::AlienShip),
                                         std::string(EnemyFamilyId::Alien)};
    std::set<std::string> terms = EnglishTerms();

    std::set<std::string> ids;
    for (const QuestTemplate& quest : quests) {
        ++report.checked;
        // Problems do not end a quest's checks, so one quest can add several lines, each naming
        // its id.
        auto problem = [&](const std::string& what) {
            report.problems.push_back(fmt::format("{}: quest \"{}\" {}", QuestDocument, quest.id, what));
        };
        // The empty test comes first and keeps an empty id out of the set. Of two quests sharing
        // an id, the second is the one reported.
        if (quest.id.empty() || !ids.insert(quest.id).second) problem("has an empty or repeated id");
        bool known = std::any_of(QuestConditionId::All.begin(), QuestConditionId::All.end(),
                                 [&](const char* id) { return quest.condition == id; });
        // The placeholder is refused by name, so it fails even when the list of known conditions
        // contains it.
        if (!known || quest.condition == "Unimplemented")
            problem(fmt::format("has the condition \"{}\", which can never complete", quest.condition));
        // The missing reward is tested first because the branches after it dereference the
        // pointer.
        if (!quest.reward)
            problem("has no reward");
        else if (quest.reward->Type() == RewardTypeId::Composite || quest.reward->Type() == RewardTypeId::Random)
            problem("has a reward of several items, which its row cannot draw");
        for (const std::string& term : {quest.title, quest.description})
            if (!terms.contains(term)) problem(fmt::format("names the term \"{}\" without an English text", term));

        // From here a parameter is checked only under the condition that reads it: a leftover
        // bossId on a HarvestResource quest passes. An unknown condition matches none of these
        // tests and is reported above.
        const std::string& c = quest.condition;
        if (c == "HarvestResource" && !ParseResourceType(quest.resourceId))
            problem(fmt::format("names the unknown resource \"{}\"", quest.resourceId));
        // Tests only that the registry has the id; whether the world places that boss is left to
        // the "notebook targets" check.
        if (c == "KillBoss" && !bosses.contains(quest.bossId))
            problem(fmt::format("names \"{}\", which is no boss id", quest.bossId));
        if (c == "KillEnemyFamily" && !families.contains(quest.enemyFamily))
            problem(fmt::format("names the unknown enemy family \"{}\"", quest.enemyFamily));
        if (c == "CompleteConstruction" && !sites.contains(quest.siteId))
            problem(fmt::format("names \"{}\", which is no construction site", quest.siteId));
        // An empty list needs its own test, since the loop would pass it silently. Each unknown
        // line is reported separately, so two bad names give two problems.
        if (c == "ModulesInstalled") {
            if (quest.moduleLineIds.empty()) problem("lists no module lines");
            for (const std::string& line : quest.moduleLineIds)
                if (!modules.contains(line)) problem(fmt::format("names the unknown module line \"{}\"", line));
        }
        // Only the line's existence is tested here; "notebook targets" compares the quest's amount
        // with the line's top tier.
        if (c == "BuildingTierReached" && !buildings.contains(quest.buildingLineId))
            problem(fmt::format("names the unknown building line \"{}\"", quest.buildingLineId));
    }
});

}  // namespace
