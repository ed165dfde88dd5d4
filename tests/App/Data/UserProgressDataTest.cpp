/*
 * Feeds hand-written JSON and records built in code through the profile reader, and checks three
 * outcomes together: the value a field ends up with, what ReadLog lists as repaired or kept, and
 * what ToJson writes back. Text enters through Read; RoundTrip serializes a record first and then
 * takes the same way. A value that cannot be used gives way to a default, while an entry with no
 * place in the typed data is held aside and put back on writing. The log is compared by exact text
 * and order, or by count, so a changed message or an extra entry fails a test.
 */
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "App/Data/FeatureSections.h"
#include "App/Data/GameProgressData.h"
#include "App/Data/JsonParserRegister.h"
#include "App/Data/StoryQuestProgressData.h"
#include "App/Data/UserProgressData.h"
#include "LogGuard.h"
#include "Vantle/Json/JsonParser.h"

namespace {

// Registers the classes on each call, so a test can run alone; the registration therefore has to
// bear being repeated. The result is null for a root that is no object, such as the array in the
// last test.
std::shared_ptr<UserProgressData> Read(const std::string& text) {
    JsonParserRegister::RegisterClasses();
    auto node = JsonUtils::Parse(text);
    // A failed parse is handed on as a null pointer. Otherwise the pointer leads into the local
    // node, which lives until the call has returned.
    return JsonParser::ParseObject<std::shared_ptr<UserProgressData>>(node ? &*node : nullptr, nullptr);
}

std::shared_ptr<UserProgressData> RoundTrip(const UserProgressData& record) { return Read(record.Serialize()); }

}  // namespace

TEST(UserProgressData, TheProfileKeepsRootValuesAndSectionsAndLeavesZerosOut) {
    UserProgressData record;
    record.version = "1.0.0";
    record.revision = 4;
    auto stats = std::make_shared<UserStatsProgressData>();
    stats->playTime = 12.5f;
    stats->sessionCount = 3;
    record.SetFeatureProgressData(FeatureId::UserStats, stats);
    auto ads = std::make_shared<AdsProgressData>();
    // Zero is the telling value here because the reader's defaults for these fields are not zero:
    // -1 for this one, 1 and 10 for the two game fields below. A zero left out on writing
    // therefore comes back as a different number.
    ads->lastInterstitialPlaytimeSeconds = 0;
    record.SetFeatureProgressData(FeatureId::Ads, ads);
    auto game = std::make_shared<GameProgressData>();
    game->currentHpFraction = 0;
    game->currentPopulation = 0;
    record.SetFeatureProgressData(FeatureId::Game, game);

    auto json = record.ToJson();
    EXPECT_FALSE(json.contains("pendingMigrationCompensationHours"));
    EXPECT_EQ(json["features"]["UserStats"]["type"], "UserStats");
    EXPECT_FALSE(json["features"]["Game"].contains("currentHpFraction"));

    auto back = RoundTrip(record);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->version, "1.0.0");
    EXPECT_EQ(back->revision, 4);
    EXPECT_EQ(back->GetFeatureProgressData<UserStatsProgressData>(FeatureId::UserStats)->sessionCount, 3);
    // A zero is not written and reads back as the reader's default.
    EXPECT_EQ(back->GetFeatureProgressData<AdsProgressData>(FeatureId::Ads)->lastInterstitialPlaytimeSeconds, -1);
    EXPECT_EQ(back->GetFeatureProgressData<GameProgressData>(FeatureId::Game)->currentHpFraction, 1);
    EXPECT_EQ(back->GetFeatureProgressData<GameProgressData>(FeatureId::Game)->currentPopulation, 10);
    // Asking for a section as another type gives null instead of a wrongly cast pointer.
    EXPECT_FALSE(back->GetFeatureProgressData<MarketData>(FeatureId::Ads));
}

TEST(UserProgressData, SetFeatureProgressDataFixesTheTypeAndRefusesAnEmptyKey) {
    UserProgressData record;
    auto game = std::make_shared<GameProgressData>();
    game->type = "";
    record.SetFeatureProgressData("Game", game);
    EXPECT_EQ(game->type, "Game");
    // The record holds the very object it was given, not a copy, so later edits through the
    // caller's pointer reach the profile.
    EXPECT_EQ(record.GetFeatureProgressData<GameProgressData>("Game"), game);

    ExpectLoggedError("Invalid type");
    record.SetFeatureProgressData("", std::make_shared<VipProgressData>());
    // Still the Game section alone: the refused one was not added under some other name.
    EXPECT_EQ(record.features->Size(), 1u);

    // Storing null removes the section. The container itself stays, empty, which is why it can
    // still be asked on the next line.
    record.SetFeatureProgressData("Game", nullptr);
    EXPECT_TRUE(record.features->Empty());
}

TEST(UserProgressData, SectionsAreReadByTheirKeyOrTypeAndUnreadableOnesAreWrittenBackAsTheyWere) {
    auto record = Read(R"({"version": "1.0.0", "features": {
        "Old": {"type": "Vip", "totalPoints": 5},
        "Hero": {"type": "Hero", "level": 3},
        "Resources": {"type": "Vip", "resources": {"Bits": 7}},
        "Game": 12}})");
    ASSERT_TRUE(record && record->features);
    // Four entries come in and four are counted: the renamed Vip, Resources, and also Hero and
    // Game, although neither of those two can be read as a section.
    EXPECT_EQ(record->features->Size(), 4u);
    // Under a name that is no section key, a section whose type names one the profile lacks is that section renamed.
    EXPECT_EQ(record->GetFeatureProgressData<VipProgressData>("Vip")->totalPoints, 5);
    // Under a section key, the key does, and a type that differs is repaired.
    auto resources = record->GetFeatureProgressData<ResourcesProgressData>("Resources");
    ASSERT_TRUE(resources);
    EXPECT_EQ(resources->type, "Resources");
    EXPECT_EQ(*resources->resources->Find("Bits"), 7);
    EXPECT_FALSE(record->GetFeatureProgressData<GameProgressData>("Game"));
    // The messages follow the order of the keys in the text: Old, Resources, Game. Reading from a
    // node that sorts its keys would put Game first and fail this comparison.
    EXPECT_EQ(record->ReadLog().repaired,
              (std::vector<std::string>{"features.Old: a Vip section under a key no reader knows",
                                        "features.Resources.type: \"Vip\" is not the section's key",
                                        "features.Game: not a section"}));
    // The wording is the same as for Game but the list differs: a non-section under a known key
    // counts as repaired, while one under a key no reader knows counts as kept.
    EXPECT_EQ(record->ReadLog().kept, (std::vector<std::string>{"features.Hero: not a section"}));

    auto json = record->ToJson();
    EXPECT_EQ(json["features"]["Hero"], JsonNode::parse(R"({"type": "Hero", "level": 3})"));
    // The typed getter gave null for this key, yet the 12 is still written, so saving does not
    // lose what the reader could not use.
    EXPECT_EQ(json["features"]["Game"], 12);
    EXPECT_EQ(json["features"]["Resources"]["type"], "Resources");
    EXPECT_FALSE(json["features"].contains("Old"));
    EXPECT_EQ(json["features"]["Vip"]["totalPoints"], 5);
}

TEST(UserProgressData, ARenamedSectionIsReadUnderItsKeyAndOneBesideItsKeyIsWrittenBackAsItWas) {
    // Three situations for a section under an unknown key: its real key holds something that is no
    // section (Game), its real key holds a good section (Resources), or its real key is absent and
    // two candidates compete (Vip).
    auto record = Read(R"({"version": "1.0.0", "features": {
        "Game": 12,
        "OldGame": {"type": "Game", "chassisTier": 3},
        "Resources": {"type": "Resources", "resources": {"Bits": 7}},
        "Resources2": {"type": "Resources", "resources": {"Bits": 9}},
        "Vip1": {"type": "Vip", "totalPoints": 5},
        "Vip2": {"type": "Vip", "totalPoints": 6}}})");
    ASSERT_TRUE(record && record->features);
    // The renamed section is played under its key; what stood there, no section, is carried under the renamed key.
    EXPECT_EQ(record->GetFeatureProgressData<GameProgressData>("Game")->chassisTier, 3);
    EXPECT_EQ(*record->GetFeatureProgressData<ResourcesProgressData>("Resources")->resources->Find("Bits"), 7);
    // Of two renamed ones, the first.
    EXPECT_EQ(record->GetFeatureProgressData<VipProgressData>("Vip")->totalPoints, 5);
    // The exchange between Game and OldGame is logged as two entries, one for the 12 that stood
    // under the key and one for the section that took its place.
    EXPECT_EQ(record->ReadLog().repaired,
              (std::vector<std::string>{"features.Game: not a section",
                                        "features.OldGame: a Game section under a key no reader knows",
                                        "features.Vip1: a Vip section under a key no reader knows"}));
    EXPECT_EQ(record->ReadLog().kept,
              (std::vector<std::string>{"features.Resources2: not a section", "features.Vip2: not a section"}));

    auto json = record->ToJson();
    EXPECT_EQ(json["features"]["OldGame"], 12);
    EXPECT_EQ(json["features"]["Game"]["chassisTier"], 3);
    EXPECT_EQ(json["features"]["Resources2"], JsonNode::parse(R"({"type": "Resources", "resources": {"Bits": 9}})"));
    EXPECT_EQ(json["features"]["Vip2"], JsonNode::parse(R"({"type": "Vip", "totalPoints": 6})"));
    // Vip1 has moved to Vip, so its old key must go; otherwise the same 5 points would be stored
    // twice.
    EXPECT_FALSE(json["features"].contains("Vip1"));
}

TEST(UserProgressData, AMistypedValueTakesItsDefaultAndAnUnreadableEntryIsKept) {
    auto record = Read(R"({"version": "1.0.0", "revision": "x", "pendingMigrationCompensationHours": 100000,
        "features": {
        "Market": {"type": "Market", "freeOfferResourceTypes": ["Food", 5], "freeOfferNextUtcTicks": [1, "x", "7"]},
        "Game": {"type": "Game", "logicalX": 1e39, "logicalZ": "12.5", "chassisTier": true, "currentHpFraction": 7,
                 "moduleTiers": {"drill": 3, "saw": "high"}, "defeatedBossIds": ["Worm", 4, ""],
                 "openedWallPassageIds": [2, "x"], "constructionSites": {"Mine": 5, "Farm": {"stageIndex": null}}},
        "Unlocks": {"type": "Unlocks", "features": ["Market", null, {"id": "Bases"}]},
        "StoryQuests": {"type": "StoryQuests", "dialogueStages": {"offer:q1": "2", "offer:q2": "x"},
                        "siteKinds": {"a": "Wreck", "b": 7},
                        "awarded": {"q1": [{"resource": "Iron", "amount": 5}], "q2": [{"resource": 7, "amount": 1}]}},
        "Vip": {"type": "Vip", "dividendAccrual": {"Iron": 5}, "dividendPendingDayUtcTicks": ""},
        "Rewards": {"type": "Rewards", "pendingRewards": [
            {"reward": {"type": 8, "id": "Iron", "value": 5}}, 3,
            {"reward": {"type": 1, "items": [{"type": 8, "id": "Iron", "value": 2}]}, "addToUser": "yes"},
            {"reward": {"type": 1, "items": []}}]}}})");
    ASSERT_TRUE(record);
    EXPECT_EQ(record->revision, 0);
    // 100000 is a proper number but outside what the field accepts. It falls back to 0 and is not
    // cut down to some upper limit.
    EXPECT_EQ(record->pendingMigrationCompensationHours, 0);
    // Lists that run parallel keep every place; text of a number is read, and noted.
    auto market = record->GetFeatureProgressData<MarketData>("Market");
    EXPECT_EQ(market->freeOfferResourceTypes, (std::vector<std::string>{"Food", ""}));
    // The place of "x" is filled with 0, so 7 stays at index 2. Dropping the bad entry would shift
    // 7 to index 1 and pair it with another offer.
    EXPECT_EQ(market->freeOfferNextUtcTicks, (std::vector<int64_t>{1, 0, 7}));
    auto game = record->GetFeatureProgressData<GameProgressData>("Game");
    // 1e39 is past the largest float, about 3.4e38, so it counts as unreadable and does not become
    // infinity.
    EXPECT_EQ(game->logicalX, 0);
    EXPECT_EQ(game->logicalZ, 12.5f);
    // A boolean is not taken as a number: true would otherwise have become tier 1.
    EXPECT_EQ(game->chassisTier, 0);
    EXPECT_EQ(game->currentHpFraction, 1);
    // A line's tier that is no whole number is the line's first, so the line stays with the vehicle.
    ASSERT_EQ(game->moduleTiers->Size(), 2u);
    EXPECT_EQ(*game->moduleTiers->Find("saw"), 1);
    // These ids stand for themselves and have no parallel list, so the bad entries leave no gap
    // here. They are held aside and reappear in the written array below.
    EXPECT_EQ(*game->defeatedBossIds, std::vector<std::string>{"Worm"});
    EXPECT_EQ(*game->openedWallPassageIds, std::vector<int32_t>{2});
    // Mine holds 5, which is no site, and is set aside. Farm is an object, so it survives its null
    // stageIndex with that one field at 0.
    EXPECT_EQ(game->constructionSites->Size(), 1u);
    EXPECT_EQ(game->constructionSites->Find("Farm")->get()->stageIndex, 0);
    EXPECT_EQ(*record->GetFeatureProgressData<UnlocksProgressData>("Unlocks")->features,
              std::vector<std::string>{"Market"});
    // Text of a number is read and noted; a quest's granted reward that cannot be read is kept, and the quest's
    // other rewards are read.
    auto story = record->GetFeatureProgressData<StoryQuestProgressData>("StoryQuests");
    EXPECT_EQ(*story->dialogueStages.Find("offer:q1"), 2);
    EXPECT_FALSE(story->dialogueStages.Find("offer:q2"));
    EXPECT_EQ(story->siteKinds.Size(), 1u);
    EXPECT_EQ(story->awarded.Size(), 2u);
    EXPECT_TRUE(story->awarded.Find("q1"));
    ASSERT_TRUE(story->awarded.Find("q2"));
    EXPECT_TRUE(story->awarded.Find("q2")->empty());
    // A pending day that cannot be read is a day unknown; the accrual stays.
    auto vip = record->GetFeatureProgressData<VipProgressData>("Vip");
    EXPECT_LT(vip->dividendPendingDayUtcTicks, 0);
    EXPECT_EQ(*vip->dividendAccrual.Find("Iron"), 5);
    auto rewards = record->GetFeatureProgressData<RewardsProgressData>("Rewards");
    // Of four entries only the third is read. The first wraps a bare resource, the second is the
    // number 3, and the fourth is an opened reward with no items.
    ASSERT_EQ(rewards->pendingRewards.size(), 1u);
    EXPECT_FALSE(rewards->pendingRewards[0]->addToUser);
    // The fourteen: revision, the compensation hours, three entries in Market, logicalX, logicalZ,
    // chassisTier, currentHpFraction, the saw tier, Farm's stageIndex, offer:q1, the pending day
    // of Vip, and addToUser. Text that was read as a number counts too, as with "7" and "12.5".
    EXPECT_EQ(record->ReadLog().repaired.size(), 14u) << testing::PrintToString(record->ReadLog().repaired);
    // The pending reward whose reward is of a kind no pending reward holds counts twice: its type, and itself.
    EXPECT_EQ(record->ReadLog().kept.size(), 13u) << testing::PrintToString(record->ReadLog().kept);

    // The features write their sections anew; what could not be read goes back where it was.
    auto unlocks = std::make_shared<UnlocksProgressData>();
    unlocks->features = std::vector<std::string>{"Market", "Vip"};
    // The new section object knows nothing of the entries set aside earlier, and they still appear
    // in the output. The record must therefore keep them apart from the section objects, or
    // replacing a section would lose them.
    record->SetFeatureProgressData("Unlocks", unlocks);
    auto json = record->ToJson();
    // Kept entries follow the readable ones: null stood at index 1 in the text and now stands at
    // index 2, after the added "Vip".
    EXPECT_EQ(json["features"]["Unlocks"]["features"], JsonNode::parse(R"(["Market", "Vip", null, {"id": "Bases"}])"));
    const JsonNode& saved = json["features"]["Game"];
    EXPECT_EQ(saved["moduleTiers"], JsonNode::parse(R"({"drill": 3, "saw": 1})"));
    EXPECT_EQ(saved["defeatedBossIds"], JsonNode::parse(R"(["Worm", 4, ""])"));
    EXPECT_EQ(saved["openedWallPassageIds"], JsonNode::parse(R"([2, "x"])"));
    EXPECT_EQ(saved["constructionSites"]["Mine"], 5);
    // The repaired value is 0, and zeros are left out, so the next read finds nothing to repair in
    // this field.
    EXPECT_FALSE(saved.contains("logicalX"));
    // One entry that was read plus three that were kept.
    EXPECT_EQ(json["features"]["Rewards"]["pendingRewards"].size(), 4u);
    EXPECT_EQ(json["features"]["StoryQuests"]["siteKinds"], JsonNode::parse(R"({"a": "Wreck", "b": 7})"));
    EXPECT_EQ(json["features"]["StoryQuests"]["dialogueStages"],
              JsonNode::parse(R"({"offer:q1": 2, "offer:q2": "x"})"));
    EXPECT_EQ(json["features"]["StoryQuests"]["awarded"]["q2"], JsonNode::parse(R"([{"resource": 7, "amount": 1}])"));

    // Read again, the record repairs nothing more: the kept entries are kept again, unchanged.
    auto again = Read(JsonUtils::Serialize(json));
    EXPECT_TRUE(again->ReadLog().repaired.empty()) << testing::PrintToString(again->ReadLog().repaired);
    EXPECT_EQ(again->ToJson(), json);
}

TEST(FeatureSections, ReadersApplyTheirDefaults) {
    auto record = Read(R"({"version": "1.0.0", "features": {
        "Market": {"type": "Market", "purchasesHistory": [], "freeOfferNextUtcTicks": [true, 5]},
        "Notebook": {"type": "Notebook", "claimedQuestIds": []},
        "Unlocks": {"type": "Unlocks"},
        "Ads": {"type": "Ads"},
        "Rewards": {"type": "Rewards", "pendingRewards": [
            {"reward": {"type": 8, "id": "Iron", "value": 5}},
            {"reward": {"type": 1, "items": [{"type": 8, "id": "Gold", "value": 2}]}, "addToUser": true}]}}})");
    auto market = record->GetFeatureProgressData<MarketData>("Market");
    // An empty array reads as no history at all, the same null that a missing list gives for
    // Unlocks below, whereas claimedQuestIds is a plain list that is simply empty.
    EXPECT_FALSE(market->purchasesHistory);
    EXPECT_EQ(market->freeOfferNextUtcTicks, (std::vector<int64_t>{0, 5}));
    EXPECT_TRUE(record->GetFeatureProgressData<NotebookProgressData>("Notebook")->claimedQuestIds.empty());
    EXPECT_FALSE(record->GetFeatureProgressData<UnlocksProgressData>("Unlocks")->features);
    EXPECT_EQ(record->GetFeatureProgressData<AdsProgressData>("Ads")->lastInterstitialPlaytimeSeconds, -1);
    // A pending reward whose reward is not an opened reward could never be granted, so it is kept unread.
    auto rewards = record->GetFeatureProgressData<RewardsProgressData>("Rewards");
    ASSERT_EQ(rewards->pendingRewards.size(), 1u);
    EXPECT_TRUE(rewards->pendingRewards[0]->addToUser);
    EXPECT_EQ(rewards->pendingRewards[0]->reward->items.size(), 1u);
}

TEST(FeatureSections, AllSectionsRoundTripAndClonesShareNothing) {
    UserProgressData record;
    record.version = "1.0.0";
    auto vip = std::make_shared<VipProgressData>();
    // Nine billion does not fit in 32 bits, so a narrowed field on the way out or back would show.
    vip->totalPoints = 9'000'000'000;
    vip->dividendAccrual.Set("Iron", 3);
    auto rewards = std::make_shared<RewardsProgressData>();
    auto pending = std::make_shared<PendingRewardData>();
    pending->reward = std::make_shared<OpenedRewardData>();
    auto iron = std::make_shared<ResourceRewardData>();
    iron->itemId = "Iron";
    iron->value = 4;
    pending->reward->items.push_back(iron);
    pending->adPlacement = "double";
    rewards->pendingRewards.push_back(pending);
    auto pass = std::make_shared<BattlePassProgressData>();
    pass->claimedFreeTiers = {1, 2};
    // The final 1 guards against a detour through double. At this size doubles lie 128 apart, so
    // the value would come back ending in 0.
    pass->seasonStartUtcTicks = 638'000'000'000'000'001;
    record.SetFeatureProgressData("Vip", vip);
    record.SetFeatureProgressData("Rewards", rewards);
    record.SetFeatureProgressData("BattlePass", pass);
    auto story = Read(R"({"version": "1", "features": {"StoryQuests": {"type": "StoryQuests", "stage": 3}}})");
    // The clone is made through the general section pointer, so it has to keep the concrete kind
    // and its data for stage 3 to be written later.
    record.SetFeatureProgressData("StoryQuests", story->features->Find("StoryQuests")->get()->MakeClone());

    auto back = RoundTrip(record);
    EXPECT_EQ(back->GetFeatureProgressData<VipProgressData>("Vip")->totalPoints, 9'000'000'000);
    EXPECT_EQ(*back->GetFeatureProgressData<VipProgressData>("Vip")->dividendAccrual.Find("Iron"), 3);
    EXPECT_EQ(back->GetFeatureProgressData<BattlePassProgressData>("BattlePass")->seasonStartUtcTicks,
              638'000'000'000'000'001);
    auto backPending = back->GetFeatureProgressData<RewardsProgressData>("Rewards")->pendingRewards.at(0);
    EXPECT_EQ(backPending->adPlacement, "double");
    // Items are held through a shared base type. The text form shows that reading rebuilt the
    // resource kind with its id and amount.
    EXPECT_EQ(backPending->reward->items.at(0)->ToString(), "[Resource Iron 4]");
    EXPECT_EQ(back->ToJson()["features"]["StoryQuests"]["stage"], 3);

    auto clone = std::static_pointer_cast<RewardsProgressData>(rewards->MakeClone());
    // The change goes through three levels of shared pointers: pending reward, opened reward,
    // item. If the clone shared one of them with the source, iron would become 99 as well.
    std::static_pointer_cast<ResourceRewardData>(clone->pendingRewards[0]->reward->items[0])->value = 99;
    EXPECT_EQ(iron->value, 4);
}

TEST(UserProgressData, ARecordWithoutFeaturesOrVersionStillReads) {
    auto record = Read(R"({"revision": 2, "features": {}})");
    ASSERT_TRUE(record);
    EXPECT_TRUE(record->version.empty());
    // An empty features object leaves the container null, not empty, so code that reads a profile
    // has to check it before use.
    EXPECT_FALSE(record->features);
    EXPECT_FALSE(Read("[1]"));
}
