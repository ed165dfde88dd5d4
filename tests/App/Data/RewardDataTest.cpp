/*
 * Checks how rewards and requirements are read from JSON in two dialects, one for saves and one
 * for content, and how they are written and cloned. For rewards the save dialect takes kind
 * numbers, kind names and short forms such as a map of amounts, while the content dialect takes
 * kind names and has keys of its own. Save reads go through the shared parser, which gets its
 * classes registered first, or call the save reader directly. The last test covers that
 * registration and the forms of colours and points.
 */
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "App/Data/JsonParserRegister.h"
#include "App/Data/RequirementData.h"
#include "App/Data/RewardData.h"
#include "App/Data/SaveJson.h"
#include "LogGuard.h"
#include "Vantle/Core/Data/ValueTypes.h"
#include "Vantle/Json/JsonParser.h"

namespace {

// Registers the readers itself, so a test can run alone or in any order. Text that gives no reward
// returns the null fallback. The parsed node is gone on return, so a reward must not point into
// it.
RewardPtr SaveRead(const char* text) {
    JsonParserRegister::RegisterClasses();
    auto node = JsonNode::parse(text);
    return JsonParser::ParseObject<RewardPtr>(&node, nullptr);
}

RewardPtr ContentRead(const char* text) {
    auto node = JsonNode::parse(text);
    return RewardDataJsonUtil::Parse(&node);
}

// Gives null for a reward of another kind, so a check on the result checks the kind too.
template <class T>
std::shared_ptr<T> As(const RewardPtr& reward) {
    return std::dynamic_pointer_cast<T>(reward);
}

}  // namespace

TEST(RewardSaveDialect, ShortFormsAndKindNumbersRead) {
    auto iron = As<ResourceRewardData>(SaveRead(R"({"type": 8, "id": "Iron", "value": 5})"));
    ASSERT_TRUE(iron);
    EXPECT_EQ(iron->itemId, "Iron");
    EXPECT_EQ(iron->value, 5);
    EXPECT_EQ(As<ResourceRewardData>(SaveRead(R"({"type": "Resource", "id": "Iron", "value": 5})"))->value, 5);
    // An object without a type is read as a map of amounts: one entry gives a single resource, two
    // give a composite.
    EXPECT_EQ(As<ResourceRewardData>(SaveRead(R"({"Iron": 5})"))->itemId, "Iron");
    EXPECT_EQ(As<CompositeRewardData>(SaveRead(R"({"Iron": 5, "Gold": 2})"))->items.size(), 2u);
    EXPECT_EQ(As<PredefinedRewardData>(SaveRead(R"("starter")"))->rewardId, "starter");
    // The null entry is skipped, so three entries give two items.
    EXPECT_EQ(As<CompositeRewardData>(SaveRead(R"(["a", {"Iron": 1}, null])"))->items.size(), 2u);
    auto opened = As<OpenedRewardData>(SaveRead(R"({"type": "Opened", "items": {"Iron": 5, "Gold": 2}})"));
    ASSERT_EQ(opened->items.size(), 2u);
    // Items keep the order of the text, Iron then Gold. Sorted by name, the second would be Iron
    // with 5.
    EXPECT_EQ(As<ResourceRewardData>(opened->items[1])->value, 2);
    EXPECT_EQ(As<BuildKitRewardData>(SaveRead(R"({"type": 16, "lineId": "farm"})"))->amount, 1);
    EXPECT_EQ(As<KillBonusRewardData>(SaveRead(R"({"type": 15, "stat": 3})"))->stat, KillBonusStat::DrillPower);
}

// A kind no reader knows is no error of the program: the reward reads as none with a warning, and a profile's
// reader keeps the entry as it was.
TEST(RewardSaveDialect, UnknownKindsReadAsNone) {
    EXPECT_FALSE(SaveRead(R"({"id": "Iron", "value": 5})"));
    EXPECT_FALSE(SaveRead(R"({"type": 300, "id": "x"})"));
    // The readable items do not help: a type that is neither a number nor a name makes the whole
    // reward none.
    EXPECT_FALSE(SaveRead(R"({"type": true, "items": [{"Iron": 1}]})"));
    // One unreadable entry makes the whole list none, where a null entry was only skipped.
    EXPECT_FALSE(SaveRead(R"(["a", 7])"));
    EXPECT_FALSE(SaveRead("{}"));
    EXPECT_FALSE(SaveRead("7"));
}

// An opened reward is shown and granted item by item as it stands: an item its grant cannot give (a named reward, a
// list, a resource or kit that names nothing) is not read into it, and a profile's reader keeps it as it was. A
// composite is opened before it is granted, so a named reward in it is read.
TEST(RewardSaveDialect, AnOpenedRewardReadsOnlyTheItemsItsGrantCanGive) {
    auto opened = As<OpenedRewardData>(SaveRead(R"({"type": 1, "items": [
        {"type": 8, "id": "Iron", "value": 3}, "starter", [{"Iron": 1}], {"type": 2, "items": []}, {"type": 8},
        {"type": 8, "id": 5, "value": 4}, {"type": 8, "id": "", "value": 4}, {"type": 10, "lineId": ""},
        {"type": 16}, {"type": 16, "lineId": "farm"}, {"type": 13}]})"));
    ASSERT_TRUE(opened);
    // Of eleven entries three remain: the Iron, the farm kit and the chassis upgrade. The others
    // are a named reward, a list, a composite, and entries whose id or lineId is missing, empty or
    // not a string.
    ASSERT_EQ(opened->items.size(), 3u);
    EXPECT_EQ(As<ResourceRewardData>(opened->items[0])->value, 3);
    EXPECT_EQ(As<BuildKitRewardData>(opened->items[1])->lineId, "farm");
    EXPECT_TRUE(As<ChassisUpgradeRewardData>(opened->items[2]));
    EXPECT_EQ(As<CompositeRewardData>(SaveRead(R"({"type": 2, "items": ["starter", {"type": 13}]})"))->items.size(),
              2u);
    // Its items as a map of amounts are written back as a list: read, and noted.
    SaveReadLog log;
    auto map = JsonNode::parse(R"({"type": 1, "items": {"Iron": 5}})");
    EXPECT_EQ(As<OpenedRewardData>(RewardSaveJson::Read(SaveReader(&map, "reward", &log)))->items.size(), 1u);
    EXPECT_EQ(log.repaired.size(), 1u);
}

TEST(RewardSaveDialect, EveryKindRoundTripsThroughTheWriter) {
    auto composite = std::make_shared<CompositeRewardData>();
    auto resource = std::make_shared<ResourceRewardData>();
    resource->itemId = "Gold";
    resource->value = 120;
    resource->suppressAdDouble = true;
    auto dynamic = std::make_shared<DynamicGameResourceRewardData>();
    dynamic->resourceId = "Water";
    // Differs from the default of 1, so the check after the round trip can tell that it was not
    // read.
    dynamic->amountMultiplier = 0.25f;
    auto random = std::make_shared<RandomRewardData>();
    random->items.push_back(std::make_shared<ChassisUpgradeRewardData>());
    random->weights = std::vector<int32_t>{3};
    auto kill = std::make_shared<KillBonusRewardData>();
    kill->stat = KillBonusStat::SawPower;
    kill->percent = 0.07f;
    composite->items = {resource, dynamic, random, kill, std::make_shared<BattlePassPremiumUnlockRewardData>()};

    JsonNode json = RewardSaveJson::Write(*composite);
    // The writer stores itemId under "id" and the kind as a number, a form the save reader takes.
    EXPECT_EQ(json["items"][0]["id"], "Gold");
    EXPECT_EQ(json["items"][0]["type"], 8);
    auto back = As<CompositeRewardData>(RewardSaveJson::Read(&json));
    ASSERT_EQ(back->items.size(), 5u);
    EXPECT_TRUE(As<ResourceRewardData>(back->items[0])->suppressAdDouble);
    // The save dialect does not read the multiplier.
    EXPECT_EQ(As<DynamicGameResourceRewardData>(back->items[1])->amountMultiplier, 1);
    EXPECT_EQ(As<DynamicGameResourceRewardData>(back->items[1])->resourceId, "Water");
    EXPECT_EQ(*As<RandomRewardData>(back->items[2])->weights, std::vector<int32_t>{3});
    EXPECT_EQ(back->items[3]->ToString(), "[KillBonus SawPower 7%]");

    auto clone = As<CompositeRewardData>(composite->MakeClone());
    // Changing an item of the clone shows that MakeClone copies the items themselves, not only the
    // list of pointers to them.
    As<ResourceRewardData>(clone->items[0])->value = 1;
    EXPECT_EQ(resource->value, 120);
}

TEST(RewardContentDialect, ReadsKindNamesAndItsOwnKeys) {
    // "id" is the save dialect's key. The content reader passes over it and still returns a
    // resource, with an empty itemId, instead of none.
    EXPECT_EQ(As<ResourceRewardData>(ContentRead(R"({"type": "Resource", "id": "Iron", "value": 5})"))->itemId, "");
    EXPECT_EQ(As<ResourceRewardData>(ContentRead(R"({"type": "Resource", "itemId": "Iron"})"))->itemId, "Iron");
    EXPECT_EQ(
        As<DynamicGameResourceRewardData>(ContentRead(R"({"type": "DynamicGameResource", "amountMultiplier": 0.5})"))
            ->amountMultiplier,
        0.5f);
    EXPECT_TRUE(As<CompositeRewardData>(ContentRead(R"({"type": "Composite"})"))->items.empty());
    auto composite = As<CompositeRewardData>(
        ContentRead(R"({"type": "Composite", "items": [{"type": "Opened"}, {"type": "ChassisUpgrade"}]})"));
    // One entry is left out and the list survives, unlike ["a", 7] in the save dialect, which is
    // lost as a whole.
    EXPECT_EQ(composite->items.size(), 1u);
    EXPECT_FALSE(ContentRead(R"({"type": 8})"));
}

TEST(RequirementData, DialectsReadTheirOwnKindsAndClonesShareNothing) {
    JsonParserRegister::RegisterClasses();
    auto saved = JsonNode::parse(R"({"type": 2, "featureId": "Market"})");
    // A kind number is not read for a requirement: the parse logs an error and returns null, so
    // the expected message is announced before the parse.
    ExpectLoggedError("Unknown requirement type: ");
    EXPECT_FALSE(JsonParser::ParseObject<RequirementPtr>(&saved, nullptr));
    auto list = JsonNode::parse(
        R"([{"type": "HasResource", "resourceId": "Bits", "resourceValue": 3}, {"type": "Impossible"}])");
    auto composite = std::dynamic_pointer_cast<Composite_RequirementData>(RequirementSaveJson::Read(&list));
    ASSERT_EQ(composite->items.size(), 2u);
    EXPECT_EQ(std::static_pointer_cast<HasResource_RequirementData>(composite->items[0])->resourceValue, 3);

    auto content = JsonNode::parse(R"({"type": "Composite", "items": [
        {"type": "FeatureUnlocked", "featureId": "Market"}, {"type": "HasResource"}]})");
    auto parsed = std::dynamic_pointer_cast<Composite_RequirementData>(RequirementDataJsonUtil::Parse(&content));
    // HasResource, read from a save above, is left out of a content composite, so one of the two
    // items remains. The unchecked casts below rely on it being the FeatureUnlocked one.
    ASSERT_EQ(parsed->items.size(), 1u);
    auto clone = std::static_pointer_cast<Composite_RequirementData>(parsed->MakeClone());
    std::static_pointer_cast<FeatureUnlocked_RequirementData>(clone->items[0])->featureId = "Vip";
    EXPECT_EQ(std::static_pointer_cast<FeatureUnlocked_RequirementData>(parsed->items[0])->featureId, "Market");

    // Parameters copy into a record of the same class only.
    DravikLevelReached_RequirementData level;
    level.level = 6;
    DravikLevelReached_RequirementData target;
    level.CopyParametersTo(target);
    EXPECT_EQ(target.level, 6);
    // A target of another class stays as it was: tier keeps its 0 and does not take the 6 from
    // level.
    ModuleTierReached_RequirementData other;
    level.CopyParametersTo(other);
    EXPECT_EQ(other.tier, 0);
}

TEST(JsonParserRegister, RegistersOnceAndReadsValueForms) {
    JsonParserRegister::RegisterClasses();
    JsonParserRegister::RegisterClasses();  // a second registration would throw
    auto read = [](const char* text) {
        auto node = JsonNode::parse(text);
        return JsonParser::ParseObject<std::optional<ColorData>>(&node, std::nullopt);
    };
    // Six digits give full alpha, eight carry it in the last two, here 0x80, and the leading # may
    // be absent. Three digits throw instead of giving the fallback.
    EXPECT_EQ(read(R"("#10ff20")")->a, 255);
    EXPECT_EQ(read(R"("10ff2080")")->a, 0x80);
    EXPECT_THROW(read(R"("abc")"), std::invalid_argument);
    auto cell = JsonNode::parse("[2.5, 3.5]");
    auto point = JsonParser::ParseObject<std::optional<CellPoint>>(&cell, std::nullopt);
    // Halves go to the even neighbour: 2.5 gives 2 and 3.5 gives 4. Rounding up would give 3 and
    // 4, cutting off 2 and 3.
    EXPECT_EQ(*point, CellPoint(2, 4));
    // An array with too few numbers gives the fallback, here none, and does not throw.
    auto shortArray = JsonNode::parse("[1]");
    EXPECT_FALSE(JsonParser::ParseObject<std::optional<TransformPoint>>(&shortArray, std::nullopt));
}
