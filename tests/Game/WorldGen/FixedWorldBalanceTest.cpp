/*
 * Feeds balance documents to the JSON loader and checks which ones it accepts and with which
 * message it stops. ValidDocument supplies a fresh correct document, a test changes one thing in
 * it, and FailureOf sends it through the parser as text and hands back the error. The remaining
 * tests cover the values derived from a deposit and the economic stage that follows from opened
 * wall passages, neither of which needs a document.
 */
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "Game/WorldGen/FixedWorldBalance.h"

namespace {

using Json = nlohmann::ordered_json;

// The smallest document that passes every rule.
Json ValidDocument() {
    // The parts depend on one another, so a change in one place can break a rule in another. The
    // budget of First is 2 because it has one resource site and one lair. Each gate's drill tier
    // has a price available in the region before it: tier 3 in First opens Second, 5 in Second
    // opens Ice, 7 in Ice opens Sand. Boss b1 rewards a drill upgrade, and b2 has its reward
    // through the repair of base Z.
    return Json::parse(R"({
      "revision": 1,
      "encounters": [{"id": "L1", "hp": 10, "totalDamagePerSecond": 2}],
      "deposits": [{"id": "A", "objectCount": 2, "hpPerObject": 1, "crystalHpPerObject": 1, "unitsPerObject": 1,
                    "respawnSeconds": 1, "guardCount": 0}],
      "regions": [
        {"region": "First", "siteBudget": 2, "resourceSites": [{"resource": "Iron", "depositId": "A", "count": 1}],
         "lairs": [{"count": 1, "encounterIds": ["L1"], "respawnSeconds": 5}]},
        {"region": "Second", "siteBudget": 1, "resourceSites": [{"resource": "Iron", "depositId": "A", "count": 1}],
         "lairs": []},
        {"region": "Ice", "siteBudget": 1, "resourceSites": [{"resource": "Water", "depositId": "A", "count": 1}],
         "lairs": []},
        {"region": "Sand", "siteBudget": 1, "resourceSites": [{"resource": "Gold", "depositId": "A", "count": 1}],
         "lairs": []}],
      "upgradePrices": [
        {"lineId": "drill", "tier": 3, "availableAfterEntering": "First", "cost": {"Iron": 5}},
        {"lineId": "drill", "tier": 5, "availableAfterEntering": "Second", "cost": {"Iron": 0, "Copper": 5}},
        {"lineId": "drill", "tier": 7, "availableAfterEntering": "Ice", "cost": {"Water": 5}}],
      "bosses": [{"bossId": "b1", "region": "First", "hp": 5, "totalDamagePerSecond": 1, "rewardLineId": "drill"},
                 {"bossId": "b2", "region": "Ice", "hp": 5, "totalDamagePerSecond": 1}],
      "baseRepairs": [{"zoneId": "Z", "requiredBossId": "b2", "stages": [{"Iron": 1}, {"Ruby": 2}, {"Copper": 3}]}],
      "gates": [{"destination": "Second", "requiredDrillTier": 3, "hp": 160},
                {"destination": "Ice", "requiredDrillTier": 5, "hp": 800},
                {"destination": "Sand", "requiredDrillTier": 7, "hp": 800}]
    })");
}

// Returns an empty string when the document loads, so a broken case that slips through fails the
// comparison with its expected message.
std::string FailureOf(const Json& document) {
    try {
        DravikFixedWorldBalanceJsonLoader::ParseText(document.dump());
    } catch (const std::exception& error) {
        return error.what();
    }
    return "";
}

struct BrokenCase {
    const char* name;
    std::function<void(Json&)> breakIt;
    const char* message;  // after "Dravik fixed balance: "
};

}  // namespace

TEST(FixedWorldBalance, TheSmallestValidDocumentPassesAndReadsItsRecords) {
    auto balance = DravikFixedWorldBalanceJsonLoader::ParseText(ValidDocument().dump());
    EXPECT_EQ(balance.regions->size(), 4u);
    EXPECT_EQ(balance.Upgrade("drill", 5).availableAfterEntering, DravikRegion::Second);
    // Deposit A has no guards and names no encounter, so the optional stays unset; an empty string
    // in its place is refused in the cases below.
    EXPECT_FALSE(balance.Deposit("A").guardEncounterId);
    EXPECT_EQ(balance.Encounter("L1").hp, 10);
    EXPECT_THROW(balance.Encounter("L2"), std::logic_error);
}

TEST(FixedWorldBalance, EveryBrokenRuleStopsTheLoadWithItsMessage) {
    // Each entry must break its rule without tripping an earlier check, because the load stops at
    // the first failure. Renaming Second to First keeps four regions, so the duplicate is what
    // gets reported. Asking for gate tier 4 fails because no drill price has that tier, and moving
    // the tier 5 price to Ice fails because the gate into Ice would then have to be paid for from
    // inside Ice. Handing repair Z to b1 leaves b2 with neither an upgrade line nor a repair.
    const BrokenCase cases[] = {
        {"revision", [](Json& d) { d["revision"] = 0; }, "revision"},
        {"no encounters", [](Json& d) { d["encounters"] = Json::array(); }, "encounters missing"},
        {"duplicate deposit", [](Json& d) { d["deposits"].push_back(d["deposits"][0]); },
         "deposits duplicate/empty ID"},
        {"duplicate region before the count", [](Json& d) { d["regions"][1]["region"] = "First"; },
         "regions duplicate/empty ID"},
        {"three regions", [](Json& d) { d["regions"].erase(3); }, "four regions required"},
        {"no gates", [](Json& d) { d.erase("gates"); }, "gates missing"},
        {"weak encounter", [](Json& d) { d["encounters"][0]["hp"] = 0; }, "invalid encounter L1"},
        {"seven objects", [](Json& d) { d["deposits"][0]["objectCount"] = 7; }, "invalid deposit A"},
        {"one object", [](Json& d) { d["deposits"][0]["objectCount"] = 1; }, "invalid deposit A"},
        {"empty guard id without guards", [](Json& d) { d["deposits"][0]["guardEncounterId"] = ""; },
         "invalid guard A"},
        {"guards without encounter", [](Json& d) { d["deposits"][0]["guardCount"] = 1; }, "invalid guard A"},
        {"budget", [](Json& d) { d["regions"][1]["siteBudget"] = 2; }, "site budget mismatch Second"},
        {"no lairs", [](Json& d) { d["regions"][2].erase("lairs"); }, "empty region"},
        {"unknown deposit", [](Json& d) { d["regions"][0]["resourceSites"][0]["depositId"] = "B"; },
         "invalid resource site"},
        {"gold in the first region", [](Json& d) { d["regions"][0]["resourceSites"][0]["resource"] = "Gold"; },
         "resource in wrong region Gold"},
        {"copper not latent", [](Json& d) { d["regions"][0]["resourceSites"][0]["resource"] = "Copper"; },
         "first region resource unlock"},
        {"latent iron", [](Json& d) { d["regions"][0]["resourceSites"][0]["requiresSecondRegionOpened"] = true; },
         "first region resource unlock"},
        {"latent outside", [](Json& d) { d["regions"][1]["resourceSites"][0]["requiresSecondRegionOpened"] = true; },
         "latent resources outside first region"},
        {"volcanite off lava", [](Json& d) { d["regions"][1]["resourceSites"][0]["resource"] = "Volcanite"; },
         "volcanite must be confined to lava"},
        {"ruby on lava",
         [](Json& d) {
             // The lava rule works in both directions: the case above puts volcanite on a site
             // without lava, and this one asks for lava under another resource.
             d["regions"][1]["resourceSites"][0]["resource"] = "Ruby";
             d["regions"][1]["resourceSites"][0]["requiresLava"] = true;
         },
         "volcanite must be confined to lava"},
        {"lair of an unknown encounter", [](Json& d) { d["regions"][0]["lairs"][0]["encounterIds"][0] = "L9"; },
         "invalid lair First"},
        {"copper in a first price", [](Json& d) { d["upgradePrices"][0]["cost"]["Copper"] = 1; },
         "late resource in first region price"},
        {"water in a second price", [](Json& d) { d["upgradePrices"][1]["cost"]["Water"] = 1; }, "water before ice"},
        {"gold before the sand", [](Json& d) { d["upgradePrices"][2]["cost"]["Gold"] = 1; },
         "gold/emerald before sand"},
        {"volcanite price", [](Json& d) { d["upgradePrices"][1]["cost"]["Volcanite"] = 1; },
         "optional resource in mandatory price"},
        {"only zero amounts",
         [](Json& d) {
             // A zero amount is accepted beside a positive one, as in the valid tier 5 price with
             // Iron 0 and Copper 5, but a price needs at least one amount above zero.
             d["upgradePrices"][0]["cost"] = Json{{"Iron", 0}};
         },
         "empty price"},
        {"negative amount", [](Json& d) { d["upgradePrices"][1]["cost"]["Iron"] = -1; }, "invalid price item"},
        {"tier 0", [](Json& d) { d["upgradePrices"][0]["tier"] = 0; }, "invalid upgrade"},
        {"reward without price", [](Json& d) { d["bosses"][0]["rewardLineId"] = "saw"; },
         "boss reward has no fixed price b1"},
        {"no reward at all", [](Json& d) { d["baseRepairs"][0]["requiredBossId"] = "b1"; }, "boss has no reward"},
        {"two repair stages", [](Json& d) { d["baseRepairs"][0]["stages"].erase(2); }, "invalid base Z"},
        {"water in a repair", [](Json& d) { d["baseRepairs"][0]["stages"][1]["Water"] = 1; }, "water before ice"},
        {"unpriced gate tier", [](Json& d) { d["gates"][1]["requiredDrillTier"] = 4; },
         "gate needs resources beyond itself"},
        {"gate paid inside itself", [](Json& d) { d["upgradePrices"][1]["availableAfterEntering"] = "Ice"; },
         "gate needs resources beyond itself"},
    };
    for (const auto& c : cases) {
        // A new document for each case keeps one breakage from leaking into the next.
        Json document = ValidDocument();
        c.breakIt(document);
        EXPECT_EQ(FailureOf(document), std::string("Dravik fixed balance: ") + c.message) << c.name;
    }
}

TEST(FixedWorldBalance, TheReaderIsStrict) {
    Json unknownKey = ValidDocument();
    unknownKey["deposits"][0]["colour"] = "red";
    EXPECT_NE(FailureOf(unknownKey).find("unknown key colour"), std::string::npos);
    Json numericRegion = ValidDocument();
    numericRegion["gates"][0]["destination"] = 1;
    // Regions are read by name only, so a number is refused; just the fact of a failure is checked
    // here, not its wording.
    EXPECT_NE(FailureOf(numericRegion), "");
    Json unknownResource = ValidDocument();
    unknownResource["upgradePrices"][0]["cost"]["Mithril"] = 1;
    EXPECT_NE(FailureOf(unknownResource).find("unknown resource Mithril"), std::string::npos);
    // The null pointer becomes the JSON text "null", which has a message of its own without the
    // colon of the rule failures.
    EXPECT_EQ(FailureOf(nullptr), "Dravik fixed balance is null");
}

TEST(FixedWorldBalance, DepositDerivedValuesFollowTheirFormulas) {
    DravikFixedDeposit deposit;
    struct Row {
        int units, level, pieces;
    };
    // The level changes at powers of two: 7 units give 2 and 8 give 3, 1000 give 9 and 1024 give
    // 10. The pieces equal the units up to 3, and both values stop at 10, as the 5000 row shows.
    for (Row row : {Row{1, 1, 1},
                    {2, 1, 2},
                    {3, 1, 3},
                    {7, 2, 3},
                    {8, 3, 3},
                    {100, 6, 7},
                    {1000, 9, 10},
                    {1024, 10, 10},
                    {5000, 10, 10}}) {
        deposit.unitsPerObject = row.units;
        EXPECT_EQ(deposit.ResourceLevel(), row.level) << row.units;
        EXPECT_EQ(deposit.LoosePieceCount(), row.pieces) << row.units;
    }
    deposit.objectCount = 6;
    // 6 * 500000000 is 3000000000, more than a 32-bit int holds, and the total must throw instead
    // of wrapping round.
    deposit.unitsPerObject = 500000000;
    EXPECT_THROW(deposit.TotalYield(), std::overflow_error);
    // The floor is the number after a leading L. An id of another form gives 0, while an L
    // followed by no number throws.
    deposit.guardEncounterId = "L12";
    EXPECT_EQ(deposit.GuardFloor(), 12);
    deposit.guardEncounterId = "boss";
    EXPECT_EQ(deposit.GuardFloor(), 0);
    deposit.guardEncounterId = "Lx";
    EXPECT_THROW(deposit.GuardFloor(), std::invalid_argument);
    deposit.hpPerObject = 3;
    deposit.crystalHpPerObject = 9;
    // Ruby takes the crystal health, Water the ordinary one.
    EXPECT_EQ(deposit.Health(GameResourceType::Ruby), 9);
    EXPECT_EQ(deposit.Health(GameResourceType::Water), 3);
}

TEST(EconomicProgression, StagesAndAvailabilityFollowTheKindOfOpenedPassage) {
    using namespace DravikEconomicProgression;
    // A null list counts as no passage opened. The stage comes from the kind of passage that an id
    // belongs to, not from how many are open: a single sand passage already gives 4.
    EXPECT_EQ(Stage(nullptr), 1);
    std::vector<int> inner{2}, sand{13}, ice{4};
    EXPECT_EQ(Stage(&inner), 2);
    EXPECT_EQ(Stage(&sand), 4);
    EXPECT_EQ(Stage(&ice), 3);
    EXPECT_FALSE(ResourceAvailable("Water", nullptr));
    EXPECT_TRUE(ResourceAvailable("Food", nullptr));
    // Resource names are matched with their case, so the same opened passage yields nothing for
    // the lower-case spelling.
    EXPECT_FALSE(ResourceAvailable("water", &ice));
    EXPECT_TRUE(ResourceAvailable("Water", &ice));
    EXPECT_FALSE(ResourceAvailable("Copper", &ice));  // only an inner passage brings copper
    EXPECT_TRUE(ResourceAvailable("Copper", &inner));
    EXPECT_TRUE(ResourceAvailable("Emerald", &sand));
}
