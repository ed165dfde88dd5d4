/*
 * Checks the story quests against what the shipped game content offers and reports each mismatch
 * as a line of text. The registered check reads the quest catalog, gathers the facts from the
 * balance documents and English texts, and hands both to a checker that lives for one run. The
 * checker looks at each quest alone first, then at the prerequisites between quests, since some
 * conditions depend on which quests can be open together. Problems are collected and do not stop
 * the run, so one pass shows them all.
 */
#include "Dev/StoryContentChecks.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <functional>

#include "App/Story/StoryQuestFeature.h"
#include "Dev/ContentChecks.h"
#include "Engine/Assets/AssetPaths.h"
#include "Game/Bases/StorageCapacityService.h"
#include "GameCore/ResourceCatalog.h"
#include "Vantle/Json/JsonRecord.h"

namespace {

using Json = nlohmann::ordered_json;

// A document that cannot be read and one that does not parse give the same empty result. Parsing
// runs with exceptions off, so bad text comes back as a discarded value, which is tested here.
std::optional<Json> ReadJson(const std::string& address) {
    auto text = AssetPaths::ReadText(address);
    if (!text) return std::nullopt;
    Json json = Json::parse(*text, nullptr, false);
    if (json.is_discarded()) return std::nullopt;
    return json;
}

// Gives an empty string when the key is missing, the value is not a string or the node is not an
// object, so callers can read loosely shaped entries without testing them first.
std::string Text(const Json& node, const char* key) {
    auto found = node.find(key);
    return found != node.end() && found->is_string() ? found->get<std::string>() : std::string();
}

// Inspection goals by site kind: the number of inspections each condition needs.
int InspectionsNeeded(const StoryQuestDefinition& quest, const std::string& kind) {
    // Zero means the quest needs no inspection of this kind. Only the plain "artifact" condition
    // takes its number from the quest: with an amount of 5 it needs 5, while "artifact3" needs 3
    // whatever the amount says.
    const std::string& c = quest.condition;
    if (kind == "wreck") return c == "wreck1" ? 1 : c == "wreck3" ? 3 : 0;
    if (kind == "artifact") return c == "artifact1" ? 1 : c == "artifact3" ? 3 : c == "artifact" ? quest.amount : 0;
    // For these three kinds the condition has the same name as the kind, and one inspection
    // fulfils it.
    if (kind == "memorial" || kind == "base" || kind == "ufo") return c == kind ? 1 : 0;
    return 0;
}

// Site kind and the id of the quest that an inspection of it advances. A kind added here also
// needs a case in InspectionsNeeded, or its quest is reported as needing no inspection.
constexpr std::pair<const char*, const char*> NamedQuests[] = {{"wreck", "survey_wreck"},
                                                               {"artifact", "read_marks"},
                                                               {"memorial", "leave_memorial"},
                                                               {"base", "equip_outpost"},
                                                               {"ufo", "signal_in_the_ice"}};

// Keeps references to the catalog and the facts and pointers into the catalog's quests, so both
// must outlive it and the quest list must not change meanwhile. Run adds to the problem list, so
// one checker is meant for one run.
class Checker {
public:
    // For a repeated id emplace keeps the first quest, so prerequisites are followed through that
    // one; Run reports the repetition.
    Checker(const StoryQuestCatalog& catalog, const StoryWorldFacts& facts) : catalog(catalog), facts(facts) {
        for (const StoryQuestDefinition& quest : catalog.quests) byId.emplace(quest.id, &quest);
    }

    std::vector<std::string> Run() {
        if (!catalog.encounters.Empty()) Problem("", "has encounter lines, which are never shown");
        std::set<std::string> seen;
        for (const StoryQuestDefinition& quest : catalog.quests) {
            if (quest.id.empty()) Problem("", "has a quest without an id");
            if (!seen.insert(quest.id).second) Problem(quest.id, "is defined twice");
            // Quests with an empty or repeated id are still checked in full, so their other
            // problems show in the same run.
            CheckQuest(quest);
        }
        CheckCycles();
        CheckNamedInspections();
        CheckOneOpenAtATime("kills");
        CheckOneOpenAtATime("combat_test");
        return problems;
    }

private:
    void Problem(const std::string& quest, const std::string& what) {
        // An empty quest id marks a problem of the catalog as a whole, and the line then names no
        // quest.
        problems.push_back(quest.empty() ? "StoryQuests " + what
                                         : fmt::format("StoryQuests: quest {} {}", quest, what));
    }

    void Term(const std::string& quest, const std::string& key) {
        // With no texts at all the check is left out; otherwise each title and line in the catalog
        // would be reported. Once there are texts, an empty key counts as missing.
        if (facts.texts.empty()) return;
        if (key.empty() || !facts.texts.count(key)) Problem(quest, fmt::format("has no English text for \"{}\"", key));
    }

    void Character(const std::string& quest, const std::string& id, bool giver) {
        // Left out when no characters are known, as for the texts. "Driver" may speak a line but
        // may not give a quest, even when listed among the characters.
        if (facts.characters.empty()) return;
        if (!facts.characters.count(id) || (giver && id == "Driver"))
            Problem(quest,
                    fmt::format("names {} \"{}\", who is no story character", giver ? "the giver" : "the speaker", id));
    }

    std::vector<std::string> Prerequisites(const StoryQuestDefinition& quest) const {
        // The list wins over the single field: when both are filled, the single prerequisite is
        // ignored.
        if (!quest.prerequisites.empty()) return quest.prerequisites;
        if (!quest.prerequisite.empty()) return {quest.prerequisite};
        return {};
    }

    // Every quest that must be completed before this one unlocks.
    std::set<std::string> Before(const StoryQuestDefinition& quest) const {
        // Walks the prerequisites with a list of open ids. If C waits for B and B for A, the
        // result for C is B and A. An id already found is not followed again, which ends the walk
        // even in a cycle. The quest's own id is not put in at the start, so it appears only when
        // the quest waits for itself, and CheckCycles relies on that. Unknown ids stay in the
        // result but lead no further.
        std::set<std::string> found;
        std::vector<std::string> open = Prerequisites(quest);
        while (!open.empty()) {
            std::string id = open.back();
            open.pop_back();
            if (!found.insert(id).second) continue;
            auto next = byId.find(id);
            if (next == byId.end()) continue;
            for (const std::string& more : Prerequisites(*next->second)) open.push_back(more);
        }
        return found;
    }

    void CheckQuest(const StoryQuestDefinition& quest) {
        Character(quest.id, quest.giver, true);
        // Offer and finish lines follow the same rules, so one loop goes over both lists.
        for (const auto* lines : {&quest.offer, &quest.finish})
            for (const StoryLine& line : *lines) {
                Character(quest.id, line.speaker, false);
                Term(quest.id, line.text);
            }
        Term(quest.id, quest.title);
        Term(quest.id, quest.description);
        for (const std::string& id : Prerequisites(quest))
            if (!byId.count(id)) Problem(quest.id, fmt::format("waits for the unknown quest \"{}\"", id));

        const std::string& c = quest.condition;
        // These three conditions test a module line, which must be known. "chassis" is accepted
        // without being in the registry, but only for "module_tier".
        bool moduleGoal = c == "installed" || c == "module_tier" || c == "combat_test";
        if (moduleGoal && !facts.moduleLines.count(quest.moduleLineId) &&
            !(c == "module_tier" && quest.moduleLineId == "chassis"))
            Problem(quest.id, fmt::format("tests the unknown module line \"{}\"", quest.moduleLineId));
        if (c == "building") {
            // The list of lines is used when filled, otherwise the single field. An empty id is
            // passed over, so a building quest that names no line is not reported here.
            std::vector<std::string> lines = quest.moduleLineIds;
            if (lines.empty()) lines.push_back(quest.moduleLineId);
            for (const std::string& line : lines)
                if (!line.empty() && !facts.buildingLines.count(line))
                    Problem(quest.id, fmt::format("tests the unknown building line \"{}\"", line));
        }
        if (c == "kill_type") {
            // Uses the story feature's own matching in place of plain equality, so that a target
            // is judged by the same function here as there. One matching enemy is enough; when no
            // spawned enemies are known, each such quest is reported.
            bool spawned = std::any_of(
                facts.spawnedEnemyIds.begin(), facts.spawnedEnemyIds.end(),
                [&](const std::string& id) { return StoryQuestFeature::MatchesTarget(id, quest.targetId); });
            if (!spawned) Problem(quest.id, fmt::format("counts \"{}\", which the world never spawns", quest.targetId));
            // The target's display name is looked up under a key made from its id, so a new target
            // also needs an English text.
            Term(quest.id, "content/dravik_story/enemies/" + quest.targetId);
        }
        if (c == "kill_boss" && !facts.bossIds.count(quest.targetId))
            Problem(quest.id, fmt::format("counts the unknown boss \"{}\"", quest.targetId));
        if (c == "materials" && quest.costs.empty()) Problem(quest.id, "asks for materials but names none");

        std::set<std::string> costNames;
        for (const StoryCost& cost : quest.costs) {
            // The remaining cost checks need a known resource, so an unknown one is reported once
            // and skipped.
            if (!ParseResourceType(cost.resource)) {
                Problem(quest.id, fmt::format("costs the unknown resource \"{}\"", cost.resource));
                continue;
            }
            if (!costNames.insert(cost.resource).second)
                Problem(quest.id, fmt::format("names {} twice in its costs", cost.resource));
            // The limit is inclusive: with room for 50, a cost of 50 passes and 51 is reported. A
            // resource without a storage entry has no limit here.
            auto room = facts.storage.find(cost.resource);
            if (room != facts.storage.end() && cost.amount > room->second)
                Problem(quest.id, fmt::format("costs {} {}, more than the first storage holds ({})", cost.amount,
                                              cost.resource, room->second));
        }
        for (const StoryReward& reward : quest.rewards) {
            // The first filled field decides what a reward is, in the order module, kit, bits,
            // resource, and the fields after it are not looked at. A reward of 5 bits therefore
            // passes whatever its resource says, and one with 0 bits and no resource is reported
            // as granting nothing.
            if (!reward.module.empty()) {
                if (!facts.moduleLines.count(reward.module))
                    Problem(quest.id, fmt::format("grants the unknown module line \"{}\"", reward.module));
            } else if (!reward.kit.empty()) {
                if (!facts.buildingLines.count(reward.kit))
                    Problem(quest.id, fmt::format("grants kits of the unknown building line \"{}\"", reward.kit));
            } else if (reward.bits < 1 && !reward.resource.empty() && !ParseResourceType(reward.resource)) {
                Problem(quest.id, fmt::format("grants the unknown resource \"{}\"", reward.resource));
            } else if (reward.bits < 1 && reward.resource.empty()) {
                Problem(quest.id, "has a reward that grants nothing");
            }
        }
    }

    void CheckCycles() {
        // Each quest on a loop is reported: if A waits for B and B for A, there are two lines. A
        // quest that merely waits for one on the loop is not, since its own id is not among those
        // before it.
        for (const StoryQuestDefinition& quest : catalog.quests)
            if (Before(quest).count(quest.id)) Problem(quest.id, "waits for itself through its prerequisites");
    }

    // A site counts only while its named quest is active, so that quest must need the most inspections of its
    // kind, and no quest that needs an inspection may come before it.
    void CheckNamedInspections() {
        for (auto [kind, id] : NamedQuests) {
            auto named = byId.find(id);
            // Without the named quest there is nothing to compare with, so the kind is reported
            // once and the others go on.
            if (named == byId.end()) {
                Problem(id, fmt::format("is missing: inspecting a {} site advances it", kind));
                continue;
            }
            // If the named quest needs 1 wreck and another quest has "wreck3", that one needs 3
            // and is reported.
            int most = InspectionsNeeded(*named->second, kind);
            if (most == 0) Problem(id, fmt::format("must need an inspection of a {} site", kind));
            std::set<std::string> before = Before(*named->second);
            // The named quest passes through this loop as well without harm: its need equals the
            // most allowed, and it comes before itself only in a cycle.
            for (const StoryQuestDefinition& quest : catalog.quests) {
                int needed = InspectionsNeeded(quest, kind);
                if (needed > most)
                    Problem(quest.id,
                            fmt::format("needs {} inspections of {} sites, more than {} counts", needed, kind, id));
                if (needed > 0 && before.count(quest.id))
                    Problem(quest.id, fmt::format("needs a {} inspection but comes before {}", kind, id));
            }
        }
    }

    // Two such quests share one counter, so one must be completed before the other can open.
    void CheckOneOpenAtATime(const std::string& condition) {
        std::vector<const StoryQuestDefinition*> quests;
        for (const StoryQuestDefinition& quest : catalog.quests)
            if (quest.condition == condition) quests.push_back(&quest);
        // Looks at each pair once. It is enough that one of the two comes before the other,
        // directly or through a chain; two quests that merely share a prerequisite can be open
        // together and are reported under the later one's id.
        for (size_t i = 0; i < quests.size(); ++i)
            for (size_t j = i + 1; j < quests.size(); ++j)
                if (!Before(*quests[i]).count(quests[j]->id) && !Before(*quests[j]).count(quests[i]->id))
                    Problem(quests[j]->id, fmt::format("can be open together with {}, and both count \"{}\"",
                                                       quests[i]->id, condition));
    }

    const StoryQuestCatalog& catalog;
    const StoryWorldFacts& facts;
    std::map<std::string, const StoryQuestDefinition*> byId;
    std::vector<std::string> problems;
};

// Built at program start, which registers the check. An unreadable catalog or one that is not an
// object ends it with a single problem, as there are no quests to look at.
ContentCheckRegistration storyQuests("story quests", [](ContentReport& report) {
    auto text = AssetPaths::ReadText("Content/StoryQuests.json");
    ++report.checked;
    if (!text) {
        report.problems.push_back("Content/StoryQuests.json: cannot be read");
        return;
    }
    auto catalog = JsonRecord::FromText<StoryQuestCatalog>(*text);
    if (!catalog) {
        report.problems.push_back("Content/StoryQuests.json: is not a JSON object");
        return;
    }
    // The problems are returned by value and live for the whole loop, so their texts can be moved
    // into the report.
    for (std::string& problem : StoryContentChecks::Check(*catalog, StoryContentChecks::ReadShippedFacts()))
        report.problems.push_back(std::move(problem));
});

}  // namespace

namespace StoryContentChecks {

// A missing document leaves its facts empty, which does not mean the same everywhere: without
// characters or texts those checks are left out, while without module or building lines each quest
// that names one is reported.
StoryWorldFacts ReadShippedFacts() {
    StoryWorldFacts facts;
    if (auto characters = ReadJson("Content/StoryCharacters.json"); characters && characters->contains("characters"))
        for (const Json& character : (*characters)["characters"]) facts.characters.insert(Text(character, "id"));
    if (auto modules = ReadJson("Balance/Dravik/ModuleRegistry.json"); modules && modules->contains("lines"))
        for (const Json& line : (*modules)["lines"]) facts.moduleLines.insert(Text(line, "lineId"));
    // Smallest capacity among the tiers of each building line: tiers of 50, 200 and 800 give 50. A
    // quest must be payable with the first storage, so larger tiers do not count.
    std::map<std::string, int> lineCapacity;
    if (auto buildings = ReadJson("Balance/Dravik/BuildingRegistry.json"); buildings && buildings->contains("lines"))
        for (const Json& line : (*buildings)["lines"]) {
            std::string id = Text(line, "lineId");
            facts.buildingLines.insert(id);
            for (const Json& tier : line.value("tiers", Json::array()))
                if (tier.contains("capacity") && tier["capacity"].is_number()) {
                    int capacity = tier["capacity"].get<int>();
                    // The first tier with a number sets the entry; later ones can only lower it.
                    auto [entry, added] = lineCapacity.emplace(id, capacity);
                    if (!added) entry->second = std::min(entry->second, capacity);
                }
        }
    // Passes the capacity of a storage line on to the resource types it holds. A line without a
    // capacity in the registry is skipped and sets no limit for its types.
    for (const auto& [lineId, types] : StorageCapacityService::CategoryByLineId) {
        auto capacity = lineCapacity.find(std::string(lineId));
        if (capacity == lineCapacity.end()) continue;
        for (GameResourceType type : types)
            if (auto name = ResourceTypeName(type)) facts.storage[std::string(*name)] = capacity->second;
    }

    // The fixed layout guards its deposits with the big enemy of the deposit's resource, and places every boss.
    auto enemies = ReadJson("Balance/Dravik/EnemyRegistry.json");
    auto fixed = ReadJson("Balance/Dravik/FixedWorldBalance.json");
    // Both documents are needed: the layout says what is placed, the registry which enemy that is.
    // If either is missing, boss ids and spawned enemies both stay empty.
    if (enemies && fixed) {
        // Goes from deposit to site to enemy. A deposit "d1" with a guardCount of 2 makes its id
        // guarded, a site with depositId "d1" and resource "Iron" makes Iron a guarded type, and
        // the first big Iron enemy is then taken as spawned. Deposits with no guards add nothing.
        std::set<std::string> guarded;
        for (const Json& deposit : fixed->value("deposits", Json::array()))
            if (deposit.value("guardCount", 0) > 0) guarded.insert(Text(deposit, "id"));
        std::set<std::string> guardTypes;
        for (const Json& region : fixed->value("regions", Json::array()))
            for (const Json& site : region.value("resourceSites", Json::array()))
                if (guarded.count(Text(site, "depositId"))) guardTypes.insert(Text(site, "resource"));
        for (const std::string& type : guardTypes)
            for (const Json& enemy : enemies->value("enemies", Json::array()))
                if (Text(enemy, "resourceType") == type && enemy.value("isBig", false)) {
                    facts.spawnedEnemyIds.push_back(Text(enemy, "enemyId"));
                    // Only the first big enemy of a type counts, in the registry's order; another
                    // one further down is not taken as spawned.
                    break;
                }
        // The layout's boss ids must be complete before the next loop, which uses them to pick
        // from the registry only the bosses that are placed.
        for (const Json& boss : fixed->value("bosses", Json::array())) facts.bossIds.insert(Text(boss, "bossId"));
        for (const Json& boss : enemies->value("bosses", Json::array()))
            if (facts.bossIds.count(Text(boss, "bossId"))) facts.spawnedEnemyIds.push_back(Text(boss, "enemyId"));
    }

    std::error_code error;
    std::filesystem::path english = AssetPaths::Root() / "Localization" / "en";
    // The error code versions do not throw: a missing folder or a failed step ends the loop, and
    // the texts found so far are kept.
    for (auto it = std::filesystem::directory_iterator(english, error);
         !error && it != std::filesystem::directory_iterator(); it.increment(error)) {
        if (it->path().extension() != ".json") continue;
        auto texts = ReadJson("Localization/en/" + it->path().filename().string());
        if (!texts || !texts->is_object()) continue;
        // Only the top-level keys are taken, since a check asks whether a text exists and not what
        // it says. Keys of all files go into one set, so a text may stand in any of them.
        for (const auto& [key, value] : texts->items()) facts.texts.insert(key);
    }
    return facts;
}

std::vector<std::string> Check(const StoryQuestCatalog& catalog, const StoryWorldFacts& facts) {
    return Checker(catalog, facts).Run();
}

}  // namespace StoryContentChecks
