// The shipped balance documents of the bases load through their real loaders and keep the promises that play
// relies on.
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>

#include "BasesFixture.h"
#include "Game/Bases/BaseBuildingBalanceConfig.h"
#include "Game/Bases/ColonistConfig.h"
#include "Game/Bases/StorageCapacityService.h"
#include "Game/WorldGen/FixedWorldBalance.h"
#include "Game/WorldGen/ZoneCatalog.h"
#include "GameCore/GameConfig.h"
#include "LogGuard.h"

namespace {

// Climbs from the folder of the running executable to the first parent that holds the building
// registry, so the tests find the assets from any build folder below them. The root folder itself
// is not tried. If nothing is found, the path is relative to the working directory.
std::filesystem::path AssetsFolder() {
    auto folder = std::filesystem::read_symlink("/proc/self/exe").parent_path();
    for (; !folder.empty() && folder != folder.root_path(); folder = folder.parent_path())
        if (std::filesystem::exists(folder / "assets/Balance/Dravik/BuildingRegistry.json")) return folder / "assets";
    return "assets";
}

struct ShippedBases : testing::Test {
    FolderBalanceResources resources{AssetsFolder()};
    static std::string Path(const char* name) { return GameConfigExtensions::BalancePath(nullptr, name); }
};

// WithAdded returns the new cost and leaves its object as it was, so each step has to assign the
// result back.
ResourceCosts FromFixed(const FixedCost& fixed) {
    ResourceCosts cost;
    for (const auto& [type, amount] : fixed) cost = cost.WithAdded(type, amount);
    return cost;
}

bool HalfStep(float v) { return std::nearbyint(v * 2) == v * 2; }

}  // namespace

TEST_F(ShippedBases, TheBuildingRegistryOffersEveryLineWithSoundTiers) {
    // The fallback is empty on purpose of the check: a document that fails to load gives no value
    // and stops the test, where a default registry would hide it.
    auto registry = BuildingRegistryJsonLoader().LoadOrDefault(resources, Path("BuildingRegistry"), std::nullopt);
    ASSERT_TRUE(registry);
    auto fixed = DravikFixedWorldBalanceJsonLoader().LoadOrDefault(resources, Path("FixedWorldBalance"), std::nullopt);
    ASSERT_TRUE(fixed);
    // The highest single price per resource type, over the world's upgrade prices and the upgrade
    // costs of all building tiers. Repair costs are not part of it. A type that no price names
    // reads as 0.
    std::map<GameResourceType, int> dearest;
    auto note = [&](const ResourceCosts& c) {
        for (const auto& [type, amount] : c.NonZeroAmounts()) dearest[type] = std::max(dearest[type], amount);
    };
    for (const auto& price : *fixed->upgradePrices) note(FromFixed(*price.cost));
    for (const auto& line : registry->lines)
        for (const auto& tier : line.tiers) note(tier->upgradeCost);

    // The ids are written out here, so a line that disappears from the document fails the test
    // instead of being skipped by a loop over what is left.
    for (const char* id : {"generator", "hab", "radar", "ore_storage", "crystal_storage", "supply_depot", "farm",
                           "turret_laser", "turret_missile"}) {
        const BuildingLine* line = registry->Find(id);
        ASSERT_TRUE(line) << id;
        ASSERT_GT(line->MaxTier(), 0) << id;
        // Tiers count from 1, and each definition must carry the number of the place it is found
        // under.
        for (int t = 1; t <= line->MaxTier(); ++t) {
            const BuildingDefinition& d = *line->TierDefinition(t);
            EXPECT_EQ(d.tier, t) << id;
            EXPECT_FALSE(d.repairCost.NonZeroAmounts().empty()) << id << " " << t;
            // This holds for the highest tier as well, so a new tier needs both a repair and an
            // upgrade cost.
            EXPECT_FALSE(d.upgradeCost.NonZeroAmounts().empty()) << id << " " << t;
            EXPECT_TRUE(HalfStep(d.electricityCost) && HalfStep(d.populationCost)) << id << " " << t;
            if (auto* storage = dynamic_cast<const StorageDefinition*>(&d))
                for (const auto& [lineId, types] : StorageCapacityService::CategoryByLineId)
                    for (GameResourceType type : types)
                        if (lineId == id) {
                            // A player must be able to save up for every noted price, even with
                            // one store of the lowest tier. If the dearest iron price were 500, an
                            // iron store for 400 would fail here.
                            EXPECT_GE(storage->capacity, dearest[type]) << id;
                        }
        }
    }
    EXPECT_GT(registry->Find("hab")->TierDefinition(1)->populationCapacity, 10);
    EXPECT_GT(dynamic_cast<const StorageDefinition*>(registry->Find("supply_depot")->TierDefinition(1))->capacity, 700);
    EXPECT_GT(dynamic_cast<const RadarBuildingDefinition*>(registry->Find("radar")->TierDefinition(1))->visionRadius,
              150);
    // The cast gives null when the loader built another kind of definition, so the assertion has
    // to come before the fields are read.
    auto* missile = dynamic_cast<const TurretMissileDefinition*>(registry->Find("turret_missile")->TierDefinition(1));
    ASSERT_TRUE(missile);
    EXPECT_GT(missile->splashRadius, 1.7f);
    EXPECT_TRUE(missile->missileTemplate);
    EXPECT_TRUE(dynamic_cast<const TurretDefinition*>(registry->Find("turret_laser")->TierDefinition(1)));
    EXPECT_TRUE(dynamic_cast<const FarmDefinition*>(registry->Find("farm")->TierDefinition(1)));
}

TEST_F(ShippedBases, BasesAreBuiltInStagesThatMirrorTheFixedRepairsAndListEveryLine) {
    auto zones = ZoneCatalogJsonLoader().LoadOrDefault(resources, Path("ZoneCatalog"), std::nullopt);
    auto registry = BuildingRegistryJsonLoader().LoadOrDefault(resources, Path("BuildingRegistry"), std::nullopt);
    auto fixed = DravikFixedWorldBalanceJsonLoader().LoadOrDefault(resources, Path("FixedWorldBalance"), std::nullopt);
    ASSERT_TRUE(zones && registry && fixed);
    // Comparing sets makes the order of the ids in a zone's building list irrelevant, but a line
    // added to the registry must also be added to each of the four bases below.
    std::set<std::string> allLines;
    for (const auto& line : registry->lines) allLines.insert(*line.lineId);

    const ZoneDefinition* main = zones->Find("MainOutpost");
    ASSERT_TRUE(main && main->construction);
    // With one stage the site is complete from the start, so the main outpost is an active base
    // without deposits or a boss kill.
    EXPECT_EQ(main->construction->stages.size(), 1u);
    EXPECT_FALSE(main->requiredBossId);
    for (const char* id : {"MainOutpost", "FarOutpostA", "FarOutpostB", "Mine"}) {
        const ZoneDefinition* zone = zones->Find(id);
        ASSERT_TRUE(zone && zone->construction) << id;
        const auto& site = *zone->construction;
        EXPECT_TRUE(site.becomesActiveBase);
        ASSERT_TRUE(site.buildingSet && site.buildingSet->buildingLineIds) << id;
        EXPECT_EQ(
            std::set<std::string>(site.buildingSet->buildingLineIds->begin(), site.buildingSet->buildingLineIds->end()),
            allLines)
            << id;
        // Starts at 1 because stage 0 is the state a site begins in and is never paid for. Each
        // later stage needs a price.
        for (size_t i = 1; i < site.stages.size(); ++i)
            EXPECT_FALSE(site.stages[i].cost.NonZeroAmounts().empty()) << id << " " << i;
        if (std::string(id) != "MainOutpost") {
            EXPECT_GT(site.stages.size(), 1u) << id;
        }
    }
    // The same repairs stand in two documents, and both must agree on the costs and on the boss
    // that guards the base.
    for (const auto& repair : *fixed->baseRepairs) {
        const auto& stages = zones->Find(repair.zoneId)->construction->stages;
        // The zone has one stage more than the repair, its unpaid first one, so repair step i
        // matches stage i + 1: two steps need three stages. The assertion also keeps the index
        // below within the list.
        ASSERT_EQ(stages.size(), repair.stages->size() + 1) << repair.zoneId;
        for (size_t i = 0; i < repair.stages->size(); ++i)
            EXPECT_EQ(stages[i + 1].cost.NonZeroAmounts(), FromFixed((*repair.stages)[i]).NonZeroAmounts())
                << repair.zoneId << " " << i;
        EXPECT_EQ(zones->Find(repair.zoneId)->requiredBossId, repair.requiredBossId);
    }
}

TEST_F(ShippedBases, TheBaseBalanceAndColonistTuningLoad) {
    auto balance =
        BaseBuildingBalanceConfigJsonLoader().LoadOrDefault(resources, Path("BaseBuildingBalanceConfig"), std::nullopt);
    ASSERT_TRUE(balance);
    EXPECT_GT(balance->populationGrowthPerHour, 0);
    auto colonists = ColonistConfigJsonLoader().LoadOrDefault(resources, Path("ColonistConfig"), std::nullopt);
    ASSERT_TRUE(colonists);
    // The bounds must differ, as equal delays fail here too.
    EXPECT_LT(colonists->reEmergeDelayMin, colonists->reEmergeDelayMax);
}

TEST_F(ShippedBases, EveryNameOfTheBasesDocumentsHasAnEnglishText) {
    // Gathers the top-level keys of all files in the folder, so a term may stand in any of them. A
    // file that cannot be opened or parsed adds nothing, and its terms then show up as missing
    // below.
    std::set<std::string> terms;
    for (const auto& file : std::filesystem::directory_iterator(AssetsFolder() / "Localization/en"))
        if (std::ifstream in(file.path()); in) {
            std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            if (auto parsed = JsonUtils::Parse(text))
                for (const auto& [key, value] : parsed->items()) terms.insert(key);
        }
    // Stops here when no text was read at all, before every single name is reported as missing.
    ASSERT_FALSE(terms.empty());
    auto registry = BuildingRegistryJsonLoader().LoadOrDefault(resources, Path("BuildingRegistry"), std::nullopt);
    auto zones = ZoneCatalogJsonLoader().LoadOrDefault(resources, Path("ZoneCatalog"), std::nullopt);
    ASSERT_TRUE(registry && zones);
    for (const auto& line : registry->lines) {
        // The names in the documents are themselves the localization keys, so they are looked up
        // unchanged.
        EXPECT_TRUE(terms.contains(*line.displayName)) << *line.displayName;
        EXPECT_TRUE(terms.contains(*line.description)) << *line.description;
    }
    // The card of a guarded site shows this key, which is not read from the zones or the registry
    // here and so has to be named by hand.
    EXPECT_TRUE(terms.contains("ui/construction/guarded"));
    // The list may hold empty slots and zones without a construction, which have no names to
    // check.
    for (const auto& zone : *zones->zoneTypes)
        if (zone && zone->construction) {
            EXPECT_TRUE(terms.contains(zone->construction->displayName)) << *zone->id;
            // The info card shows the name of the coming stage as its description, so stage names
            // need a text as much as the site's title does.
            for (const auto& stage : zone->construction->stages)
                EXPECT_TRUE(terms.contains(*stage.stageName)) << *zone->id;
        }
}
