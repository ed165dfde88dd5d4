/*
 * Checks the conversion of the session's progress record into the saved section, on to JSON and
 * back. One filled record and one field-by-field comparison serve the round trip, which must keep
 * every value compared and the order of map entries. The other tests cover what is read from
 * empty, mistyped or out-of-range members, and that clones and snapshots can be changed without
 * touching the section.
 */
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "App/Data/GameProgressData.h"

namespace {

// A field left at its default would compare equal even if a conversion dropped it, so a new field
// needs a distinct value here as well as a line in ExpectSame.
PlayerProgressSaveData FullSnapshot() {
    PlayerProgressSaveData s;
    s.logicalX = 12.5f;
    s.logicalZ = -3.25f;
    s.moduleTiers.emplace();
    s.moduleTiers->Set("saw", 2);
    s.moduleTiers->Set("drill", 3);  // document order, not sorted
    s.chassisTier = 2;
    s.currentHpFraction = 0.5f;
    s.totalEnemiesKilled = 17;
    s.bossRewards = DravikBossRewardSaveData{{"boss_a"}};
    // Eight different values reveal members that were swapped on the way.
    s.bonuses = KillBonusesSaveData{1, 2, 3, 4, 5, 6, 7, 8};
    s.constructionSites.emplace();
    // The deposited map must be present, though empty, because the next line writes through it.
    s.constructionSites->Set("zone1", ConstructionSiteSaveData{1, OrderedMap<std::string, int32_t>{}});
    s.constructionSites->Find("zone1")->value().deposited->Set("Iron", 40);
    s.defeatedBossIds = std::vector<std::string>{"boss_a"};
    s.openedWallPassageIds = std::vector<int32_t>{4, 9};
    s.currentPopulation = 23;
    s.baseLoadouts.emplace();
    BaseLoadoutSaveData loadout;
    loadout.tiers.emplace();
    loadout.tiers->Set("farm", 2);
    loadout.hp.emplace();
    loadout.hp->Set("farm", 80.5f);
    s.baseLoadouts->Set("zone1", loadout);
    // The value is odd and of a size where neighbouring doubles are 128 apart, so its last digits
    // survive only if the count never passes through a double on its way to the JSON and back.
    s.lastProductionTickUtcTicks = 638'000'000'000'000'123;
    s.ufoRepaired = true;
    return s;
}

void ExpectSame(const PlayerProgressSaveData& a, const PlayerProgressSaveData& b) {
    EXPECT_EQ(a.logicalX, b.logicalX);
    EXPECT_EQ(a.logicalZ, b.logicalZ);
    EXPECT_EQ(a.moduleTiers, b.moduleTiers);
    EXPECT_EQ(a.chassisTier, b.chassisTier);
    EXPECT_EQ(a.currentHpFraction, b.currentHpFraction);
    EXPECT_EQ(a.totalEnemiesKilled, b.totalEnemiesKilled);
    EXPECT_EQ(a.bossRewards, b.bossRewards);
    // The assertion leaves the helper if just one side has bonuses, so the block below may
    // dereference both after testing one.
    ASSERT_EQ(a.bonuses.has_value(), b.bonuses.has_value());
    if (a.bonuses) {
        const auto &x = *a.bonuses, &y = *b.bonuses;
        EXPECT_EQ(std::vector<float>({x.maxHp, x.hpRegen, x.thresherPower, x.drillPower, x.sawPower, x.laserTurret,
                                      x.missileTurret, x.droneDamage}),
                  std::vector<float>({y.maxHp, y.hpRegen, y.thresherPower, y.drillPower, y.sawPower, y.laserTurret,
                                      y.missileTurret, y.droneDamage}));
    }
    EXPECT_EQ(a.constructionSites, b.constructionSites);
    EXPECT_EQ(a.defeatedBossIds, b.defeatedBossIds);
    EXPECT_EQ(a.openedWallPassageIds, b.openedWallPassageIds);
    EXPECT_EQ(a.currentPopulation, b.currentPopulation);
    EXPECT_EQ(a.baseLoadouts, b.baseLoadouts);
    EXPECT_EQ(a.lastProductionTickUtcTicks, b.lastProductionTickUtcTicks);
    EXPECT_EQ(a.ufoRepaired, b.ufoRepaired);
}

}  // namespace

TEST(GameProgressData, TheSessionRecordSurvivesTheSectionAndItsJson) {
    PlayerProgressSaveData s = FullSnapshot();
    auto section = GameProgressData::FromGameSnapshot(s);
    ExpectSame(section->ToGameSnapshot(), s);

    JsonNode json = JsonNode::object();
    section->WriteMembers(json);
    auto read = GameProgressData::ParseFromJson(SaveReader(&json));
    ExpectSame(read->ToGameSnapshot(), s);
    // Sorted keys would put drill first; finding saw here shows that the insertion order came
    // through the JSON.
    EXPECT_EQ(read->moduleTiers->begin()->first, "saw");
}

// Empty containers are not all treated alike: {} for the construction sites reads as none, while
// [] for the defeated bosses reads as a list that is present and empty. Absent members take their
// defaults, 1 for the HP fraction and 10 for the population.
TEST(GameProgressData, ReadersGiveNoneForEmptyOrMistypedMembers) {
    auto json = JsonNode::parse(R"({"type": "Game", "bossRewards": [1], "constructionSites": {},
                                   "defeatedBossIds": [], "openedWallPassageIds": 3})");
    auto game = GameProgressData::ParseFromJson(SaveReader(&json));
    EXPECT_FALSE(game->bossRewards);
    EXPECT_FALSE(game->constructionSites);
    ASSERT_TRUE(game->defeatedBossIds);
    EXPECT_TRUE(game->defeatedBossIds->empty());
    EXPECT_FALSE(game->openedWallPassageIds);
    EXPECT_EQ(game->currentHpFraction, 1);
    EXPECT_EQ(game->currentPopulation, 10);
}

TEST(GameProgressData, ClonesAndSnapshotsShareNoContainerWithTheSection) {
    auto section = GameProgressData::FromGameSnapshot(FullSnapshot());
    auto clone = std::static_pointer_cast<GameProgressData>(section->MakeClone());
    // The section reaches each site through a pointer, so a clone that copied only the map would
    // share the records, and setting Iron to 1 here would change the section's 40.
    clone->constructionSites->Find("zone1")->get()->deposited->Set("Iron", 1);
    (*clone->bossRewards)["settledBossIds"].push_back("boss_b");
    EXPECT_EQ(*section->constructionSites->Find("zone1")->get()->deposited->Find("Iron"), 40);
    EXPECT_EQ(section->bossRewards->at("settledBossIds").size(), 1u);

    // The loaded section is written back after a failed start, so the session must not change it.
    auto snapshot = section->ToGameSnapshot();
    snapshot.moduleTiers->Set("saw", 9);
    snapshot.baseLoadouts->Find("zone1")->value().tiers->Set("farm", 5);
    EXPECT_EQ(*section->moduleTiers->Find("saw"), 2);
    EXPECT_EQ(*section->baseLoadouts->Find("zone1")->get()->tiers->Find("farm"), 2);
}

// Values the writer never leaves are noted, each once by its field, and the rest of the section is read as it was. A
// line's tier below 1 is read as it stands: the loadouts read a tier the line lacks as its first, and the start notes
// it then.
TEST(GameProgressData, ValuesTheWriterNeverLeavesAreNotedAndTheRestIsRead) {
    auto json = JsonNode::parse(R"({"type": "Game", "moduleTiers": {"saw": 2, "drill": -2}, "chassisTier": -1,
                                   "bonuses": {"maxHp": 18446744073709551615, "drillPower": 3},
                                   "bossRewards": {"settledBossIds": {"zz": 1}},
                                   "baseLoadouts": {"zone1": {"tiers": {"farm": 0, "hab": 1}}}})");
    SaveReadLog log;
    auto game = GameProgressData::ParseFromJson(SaveReader(&json, "features.Game", &log));
    IntMap saw, hab;
    saw.Set("saw", 2), saw.Set("drill", -2);
    hab.Set("farm", 0), hab.Set("hab", 1);
    EXPECT_EQ(game->moduleTiers, saw);
    EXPECT_EQ(game->chassisTier, 0);
    EXPECT_EQ(game->bonuses->drillPower, 3);
    // Only the mistyped inner member is dropped; bossRewards itself stays. In the same way the bad
    // maxHp, 2^64 - 1, does not cost drillPower its 3.
    EXPECT_FALSE(game->bossRewards->contains("settledBossIds"));
    EXPECT_EQ(game->baseLoadouts->Find("zone1")->get()->tiers, hab);
    std::vector<std::string> fields;
    // A note starts with the field's path, built on the "features.Game" given to the reader, then
    // a colon. The notes follow the order in which the section reads its members, not that of the
    // text: bossRewards comes before bonuses.
    for (const std::string& line : log.repaired) fields.push_back(line.substr(0, line.find(':')));
    EXPECT_EQ(fields, (std::vector<std::string>{"features.Game.chassisTier", "features.Game.bossRewards.settledBossIds",
                                                "features.Game.bonuses.maxHp"}));
}
