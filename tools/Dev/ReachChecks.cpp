// Content checks that the journal can be finished and every line topped out, from the shipped balance alone:
// - "notebook targets": each notebook quest's number is within what play can give: a held amount within the largest
//   storage that all bases reach, a population within their largest housing, a max HP within the top chassis or
//   the kill bonuses, a building tier within its line; the resource, boss and site it names are in the world, and
//   the battle pass that it asks to finish has a last level.
// - "top tiers": every tier of every module line, of the chassis, of every building line and every construction
//   stage is priced only in resources that the world yields, each amount within the largest storage for it; the
//   top generator powers the top chassis with every line at its top tier, and a base with every building at its
//   top tier has the power and the housing for them.
#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <limits>
#include <set>

#include "App/Notebook/NotebookFeature.h"
#include "Dev/ContentChecks.h"
#include "Engine/Assets/AssetPaths.h"
#include "Game/Bases/BuildingRegistry.h"
#include "Game/Bases/StorageCapacityService.h"
#include "Game/Dravik/ModuleRegistry.h"
#include "Game/Progression/GameBalanceConfig.h"
#include "Game/WorldGen/FixedWorldBalance.h"
#include "Game/WorldGen/ZoneCatalog.h"
#include "GameCore/BalanceResources.h"

namespace {

constexpr float Unlimited = std::numeric_limits<float>::infinity();

// The shipped balance as play reads it, and what follows from it.
struct Balance {
    ModuleRegistry modules;
    ChassisConfig chassis;
    BuildingRegistry buildings;
    std::vector<ZoneDefinition> zones;
    DravikFixedWorldBalance world;
    std::optional<GameBalanceConfig> game;

    struct Base {
        std::string id;
        std::vector<std::string> lines;
        std::optional<DravikRegion> region;  // none when the balance does not tell
    };

    // Every zone that becomes a base, with its building lines and its region: the starting outpost's is the first,
    // and a base that waits for a boss lies in that boss's region.
    std::vector<Base> Bases() const {
        std::vector<Base> bases;
        for (const ZoneDefinition& zone : zones) {
            if (!zone.construction || !zone.construction->becomesActiveBase || !zone.construction->buildingSet ||
                !zone.construction->buildingSet->buildingLineIds)
                continue;
            Base base{zone.id.value_or("?"), *zone.construction->buildingSet->buildingLineIds, std::nullopt};
            if (base.id == "MainOutpost") base.region = DravikRegion::First;
            for (const DravikFixedBoss& boss : world.bosses.value_or(std::vector<DravikFixedBoss>{}))
                if (zone.requiredBossId == boss.bossId) base.region = boss.region;
            bases.push_back(std::move(base));
        }
        return bases;
    }

    template <class Definition>
    const Definition* Top(const std::string& lineId) const {
        const BuildingLine* line = buildings.Find(lineId);
        return line ? dynamic_cast<const Definition*>(line->TierDefinition(line->MaxTier())) : nullptr;
    }

    // The most of a resource that can be held once every base (only those of the regions before `before`, when
    // given) has its storage for it at the top tier; unlimited when none can store it (play sets no limit then).
    float LargestStorage(GameResourceType type, std::optional<DravikRegion> before = std::nullopt) const {
        float sum = 0;
        for (const auto& [lineId, types] : StorageCapacityService::CategoryByLineId) {
            if (std::find(types.begin(), types.end(), type) == types.end()) continue;
            for (const Base& base : Bases())
                if ((!before || (base.region && *base.region < *before)) &&
                    std::find(base.lines.begin(), base.lines.end(), lineId) != base.lines.end())
                    if (const auto* storage = Top<StorageDefinition>(std::string(lineId))) sum += storage->capacity;
        }
        return sum > 0 ? sum : Unlimited;
    }

    float LargestPopulation() const {
        float sum = 0;
        for (const Base& base : Bases())
            for (const std::string& lineId : base.lines) {
                const BuildingLine* line = buildings.Find(lineId);
                if (const BuildingDefinition* top = line ? line->TierDefinition(line->MaxTier()) : nullptr)
                    sum += top->populationCapacity;
            }
        return sum;
    }

    // Whether the world grows the resource somewhere, or, for food, a farm makes it.
    bool Yields(GameResourceType type) const {
        if (type == GameResourceType::Food) {
            const auto* farm = Top<FarmDefinition>("farm");
            return farm && farm->foodPerHour > 0;
        }
        for (const DravikRegionBudget& region : world.regions.value_or(std::vector<DravikRegionBudget>{}))
            for (const DravikResourceQuota& site : region.resourceSites.value_or(std::vector<DravikResourceQuota>{}))
                if (site.resource == type && site.count > 0) return true;
        return false;
    }
};

std::optional<Balance> LoadBalance(ContentReport& report) {
    FolderBalanceResources resources(AssetPaths::Root());
    auto path = [](const char* name) { return fmt::format("Balance/Dravik/{}", name); };
    auto modules = ModuleRegistryJsonLoader().LoadOrDefault(resources, path("ModuleRegistry"), std::nullopt);
    auto chassis = ChassisConfigJsonLoader().LoadOrDefault(resources, path("ChassisConfig"), std::nullopt);
    auto buildings = BuildingRegistryJsonLoader().LoadOrDefault(resources, path("BuildingRegistry"), std::nullopt);
    auto zones = ZoneCatalogJsonLoader().LoadOrDefault(resources, path("ZoneCatalog"), std::nullopt);
    if (!modules || !modules->lines || !chassis || !buildings || !zones || !zones->zoneTypes) {
        report.problems.push_back("Balance/Dravik: the module, chassis, building or zone document is missing");
        return std::nullopt;
    }
    Balance balance{std::move(*modules), std::move(*chassis), std::move(*buildings), {}, {}, std::nullopt};
    for (const auto& zone : *zones->zoneTypes)
        if (zone) balance.zones.push_back(*zone);
    try {
        balance.world = DravikFixedWorldBalanceJsonLoader::ParseText(
            AssetPaths::ReadText(path("FixedWorldBalance.json")).value_or(""));
    } catch (const std::exception& e) {
        report.problems.push_back(fmt::format("Balance/Dravik/FixedWorldBalance.json: {}", e.what()));
        return std::nullopt;
    }
    balance.game = GameBalanceConfigJsonLoader().LoadOrDefault(resources, path("GameBalanceConfig"), std::nullopt);
    return balance;
}

std::string Number(float value) { return value == Unlimited ? "no limit" : fmt::format("{:g}", value); }

ContentCheckRegistration notebookTargets("notebook targets", [](ContentReport& report) {
    constexpr const char* QuestDocument = "Content/DravikQuestContent.json";
    auto balance = LoadBalance(report);
    auto document = nlohmann::ordered_json::parse(AssetPaths::ReadText(QuestDocument).value_or(""), nullptr, false);
    if (!balance || !document.is_object()) return;
    StaticAppData content;
    DravikQuestContent::ParseNotebookConfig(document, content);

    float storage = 0;  // the most of one resource that can be held
    for (int i = 0; i < GameResourceTypeCount; ++i)
        if (balance->Yields(static_cast<GameResourceType>(i)))
            storage = std::max(storage, balance->LargestStorage(static_cast<GameResourceType>(i)));
    float chassisHp = 0;
    for (int tier = 1; tier <= balance->chassis.MaxTier(); ++tier)
        if (const ChassisTierData* data = balance->chassis.TierData(tier))
            chassisHp = std::max(chassisHp, data->maxHp * data->statMultiplier);
    bool killsRaiseHp = balance->game && balance->game->GetKillBonusAmount(KillBonusStat::MaxHp, 1, false) > 0;
    std::set<std::string> bosses;
    for (const DravikFixedBoss& boss : balance->world.bosses.value_or(std::vector<DravikFixedBoss>{}))
        bosses.insert(boss.bossId);

    for (const QuestTemplate& quest : content.notebookConfig.quests) {
        ++report.checked;
        auto problem = [&](const std::string& what) {
            report.problems.push_back(fmt::format("{}: quest \"{}\" {}", QuestDocument, quest.id, what));
        };
        const std::string& c = quest.condition;
        if (c == "HarvestResource") {
            auto type = ParseResourceType(quest.resourceId);
            if (type && !balance->Yields(*type))
                problem(fmt::format("asks for {}, which the world does not yield", quest.resourceId));
        } else if (c == "HarvestOneTypeTotal" && static_cast<float>(quest.amount) > storage) {
            problem(fmt::format("asks to hold {} of one resource; all bases store at most {}", quest.amount,
                                Number(storage)));
        } else if (c == "MaxHpReached" && static_cast<float>(quest.amount) > chassisHp && !killsRaiseHp) {
            problem(fmt::format("asks for {} max HP; the top chassis gives {:g} and kills add none", quest.amount,
                                chassisHp));
        } else if (c == "PopulationReached" && static_cast<float>(quest.amount) > balance->LargestPopulation()) {
            problem(fmt::format("asks for a population of {}; all bases house at most {:g}", quest.amount,
                                balance->LargestPopulation()));
        } else if (c == "BuildingTierReached") {
            const BuildingLine* line = balance->buildings.Find(quest.buildingLineId);
            bool built = std::ranges::any_of(balance->Bases(), [&](const Balance::Base& base) {
                return std::find(base.lines.begin(), base.lines.end(), quest.buildingLineId) != base.lines.end();
            });
            if (!line || !built)
                problem(fmt::format("asks for {}, which no base can build", quest.buildingLineId));
            else if (quest.amount > line->MaxTier())
                problem(fmt::format("asks for {} tier {}; its top tier is {}", quest.buildingLineId, quest.amount,
                                    line->MaxTier()));
        } else if (c == "KillBoss" && !bosses.contains(quest.bossId)) {
            problem(fmt::format("asks to beat {}, whom the world does not place", quest.bossId));
        } else if (c == "CompleteConstruction" && quest.siteId != "Ufo") {
            bool staged = std::ranges::any_of(balance->zones, [&](const ZoneDefinition& zone) {
                return zone.id == quest.siteId && zone.construction && zone.construction->StageCount() > 0;
            });
            if (!staged) problem(fmt::format("asks to build {}, which has no construction stages", quest.siteId));
        } else if (c == "BaseFullyUpgraded" && balance->Bases().empty()) {
            problem("asks for a fully upgraded base, and no zone becomes a base");
        }
    }

    // The notebook's battle pass quest completes at the last level of the season's reward set.
    ++report.checked;
    constexpr const char* PassDocument = "Content/DravikBattlePassContent.json";
    auto pass = nlohmann::ordered_json::parse(AssetPaths::ReadText(PassDocument).value_or(""), nullptr, false);
    bool asked = std::ranges::any_of(content.notebookConfig.quests, [](const QuestTemplate& quest) {
        return quest.condition == "CompleteBattlePass";
    });
    if (!asked) return;
    if (!pass.is_object() || !pass.contains("rewardSetPool") || !pass["rewardSetPool"].is_array() ||
        pass["rewardSetPool"].empty()) {
        report.problems.push_back(fmt::format("{}: has no reward sets, so no season can be finished", PassDocument));
        return;
    }
    for (const auto& set : pass["rewardSetPool"]) {
        int last = -1;
        bool ordered = set.contains("tiers") && set["tiers"].is_array() && !set["tiers"].empty();
        if (ordered)
            for (const auto& tier : set["tiers"]) {
                int threshold = tier.value("pointsThreshold", -1);
                ordered = ordered && threshold >= last;
                last = std::max(last, threshold);
            }
        if (!ordered)
            report.problems.push_back(fmt::format("{}: the reward set \"{}\" has no levels or they fall", PassDocument,
                                                  set.value("id", "?")));
    }
});

// Every amount of a price is of a resource that the world yields and fits the largest storage for it.
void CheckPrice(ContentReport& report, const Balance& balance, const std::string& what, const ResourceCosts& cost) {
    ++report.checked;
    for (auto [type, amount] : cost.NonZeroAmounts()) {
        std::string name(ResourceTypeName(type).value_or("?"));
        if (!balance.Yields(type))
            report.problems.push_back(fmt::format("{} costs {}, which the world does not yield", what, name));
        else if (static_cast<float>(amount) > balance.LargestStorage(type))
            report.problems.push_back(fmt::format("{} costs {} {}; all bases store at most {}", what, amount, name,
                                                  Number(balance.LargestStorage(type))));
    }
}

ContentCheckRegistration topTiers("top tiers", [](ContentReport& report) {
    auto balance = LoadBalance(report);
    if (!balance) return;
    for (const ModuleLine& line : *balance->modules.lines)
        for (int tier = 1; tier <= line.MaxTier(); ++tier)
            if (const ModuleDefinition* definition = line.TierDefinition(tier))
                CheckPrice(report, *balance, fmt::format("ModuleRegistry: {} tier {}", line.lineId, tier),
                           definition->upgradeCost);
    for (int tier = 1; tier <= balance->chassis.MaxTier(); ++tier)
        if (const ChassisTierData* data = balance->chassis.TierData(tier))
            CheckPrice(report, *balance, fmt::format("ChassisConfig: tier {}", tier), data->upgradeCost);
    for (const BuildingLine& line : balance->buildings.lines)
        for (int tier = 1; tier <= line.MaxTier(); ++tier)
            if (const BuildingDefinition* definition = line.TierDefinition(tier))
                CheckPrice(report, *balance,
                           fmt::format("BuildingRegistry: {} tier {}", line.lineId.value_or("?"), tier),
                           definition->upgradeCost);
    for (const ZoneDefinition& zone : balance->zones)
        if (zone.construction)
            for (int stage = 0; stage < zone.construction->StageCount(); ++stage)
                CheckPrice(report, *balance, fmt::format("ZoneCatalog: {} stage {}", zone.id.value_or("?"), stage + 1),
                           zone.construction->Stage(stage)->cost);

    // The vehicle at its top: the generator's top output against the top chassis and every line's top tier.
    ++report.checked;
    const ChassisTierData* chassis = balance->chassis.TierData(balance->chassis.MaxTier());
    float output = 0, cost = chassis ? chassis->energyCost : 0;
    for (const ModuleLine& line : *balance->modules.lines)
        if (const ModuleDefinition* top = line.TierDefinition(line.MaxTier())) {
            output += top->energyOutput;
            cost += top->energyCost;
        }
    if (output < cost)
        report.problems.push_back(
            fmt::format("ModuleRegistry: every line at its top tier needs {:g} energy; the top generator gives {:g}",
                        cost, output));

    // Each base with every building at its top tier.
    for (const Balance::Base& base : balance->Bases()) {
        ++report.checked;
        float power = 0, load = 0, housing = 0, staff = 0;
        for (const std::string& lineId : base.lines) {
            const BuildingLine* line = balance->buildings.Find(lineId);
            const BuildingDefinition* top = line ? line->TierDefinition(line->MaxTier()) : nullptr;
            if (!top) {
                report.problems.push_back(
                    fmt::format("ZoneCatalog: {} names the unknown building line {}", base.id, lineId));
                continue;
            }
            power += top->electricityOutput, load += top->electricityCost;
            housing += top->populationCapacity, staff += top->populationCost;
        }
        if (load > power)
            report.problems.push_back(
                fmt::format("BuildingRegistry: {} with every building at its top tier needs {:g} power and makes {:g}",
                            base.id, load, power));
        if (staff > housing)
            report.problems.push_back(fmt::format(
                "BuildingRegistry: {} with every building at its top tier needs {:g} people and houses {:g}", base.id,
                staff, housing));
    }
});

}  // namespace

float NearSideStorage(GameResourceType type, DravikRegion beyond) {
    ContentReport ignored;  // the reach checks report a missing document themselves
    auto balance = LoadBalance(ignored);
    return balance ? balance->LargestStorage(type, beyond) : Unlimited;
}
