// The meta layer's fixed content: which features unlock when, market offers and store products, the battle pass,
// the VIP tiers and the notebook quests, built once at start-up; and the id tables of the meta layer.
// Rule: content loaders plug into MockStaticAppData in a fixed order; a later loader may read what an earlier filled.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "App/Data/RequirementData.h"
#include "App/Data/RewardData.h"
#include "GameCore/ResourceCatalog.h"
#include "GameCore/UiTemplateConfig.h"
#include "Vantle/Core/Collections/OrderedMap.h"

// A market offer (an IOfferData of the market).
struct MarketOfferTemplate {
    std::string id, category, title;
    RewardPtr price;  // what is paid
    std::string productId, altProductId;
    RewardPtr reward;
    RequirementPtr requirement;
    int32_t limit = 0;
    std::string viewTemplate;  // template address of the offer's view
    bool isBestPrice = false;
    int32_t discountPercent = 0;
    bool isFreeOffer = false, isVipBonusOffer = false, isSoldOut = false;
};

struct ProductTemplate {
    std::string productId;
    float referenceUsdPrice = 0;
};

struct BattlePassTierTemplate {
    int32_t pointsThreshold = 0;
    RewardPtr freeReward, premiumReward, premiumBitsReward;
};

struct BattlePassRewardSetTemplate {
    std::string id;
    std::vector<BattlePassTierTemplate> tiers;
};

struct BattlePassCosmeticSkinTemplate {
    std::string id, displayName, bannerRef, accentColorHex;
};

struct BattlePassConfig {
    int32_t seasonLengthDays = 0;
    int64_t epochUtc = 0;  // UTC ticks
    std::vector<BattlePassRewardSetTemplate> rewardSetPool;
    std::vector<BattlePassCosmeticSkinTemplate> cosmeticSkinPool;
};

struct VipTierTemplate {
    int32_t level = 0;
    int64_t pointsThreshold = 0;
    float dividendPercent = 0, battlePassPointsBonusPercent = 0;
    int32_t freeMarketOfferSlots = 0;
    float doubleLootChancePercent = 0, doubleKillBonusChancePercent = 0, warmUpMinutes = 0,
          populationGrowthBonusPercent = 0, foodProductionBonusPercent = 0, storageCapacityBonusPercent = 0,
          harvestSpeedPercent = 0, movementSpeedPercent = 0, pickupRadiusAdd = 0, discountPercent = 0;
};

struct VipConfig {
    float pointsPerUsd = 100;
    std::vector<VipTierTemplate> tiers;
};

enum class QuestCategory { FirstSteps = 0, Dravik = 1, Enemies = 2, Planet = 3 };
enum class QuestState { InProgress = 0, Claimable = 1, Claimed = 2 };

struct QuestTemplate {
    std::string id;
    QuestCategory category = QuestCategory::FirstSteps;
    std::string title, description;
    std::string condition;  // a QuestConditionId
    std::string resourceId;
    int32_t amount = 0;
    std::string enemyFamily, bossId, siteId;
    std::vector<std::string> moduleLineIds;
    std::string buildingLineId;
    RewardPtr reward;
};

struct NotebookConfig {
    std::vector<QuestTemplate> quests;
};

struct StaticAppData {
    OrderedMap<std::string, RequirementPtr> featureRequirements;
    OrderedMap<std::string, RewardPtr> rewards;  // the named rewards of PredefinedRewardData; empty here
    OrderedMap<std::string, MarketOfferTemplate> marketOffers;
    OrderedMap<std::string, ProductTemplate> products;
    BattlePassConfig battlePassConfig;
    VipConfig vipConfig;
    NotebookConfig notebookConfig;
};

namespace FeatureUnlockId {
inline constexpr const char* Market = "Market";
inline constexpr const char* BattlePass = "BattlePass";
inline constexpr const char* Bases = "Bases";
inline constexpr const char* DailyTasks = "DailyTasks";
inline constexpr const char* RewardedAds = "RewardedAds";
inline constexpr const char* Vip = "Vip";
inline constexpr const char* DailyDeals = "DailyDeals";
}  // namespace FeatureUnlockId

namespace ResourceId {
inline constexpr const char* Bits = "Bits";
inline constexpr const char* NoAds = "NoAds";
inline constexpr const char* WatchAd = "WatchAd";
}  // namespace ResourceId

namespace QuestConditionId {
inline constexpr std::array<const char*, 23> All = {
    "HarvestAny",         "HarvestResource",   "HarvestOneTypeTotal", "KillAnyEnemy",      "KillEnemyFamily",
    "DieAndRespawn",      "UpgradeAny",        "ModulesInstalled",    "OwnAllModuleLines", "OpenInnerPassage",
    "OpenSnowPassage",    "OpenDesertPassage", "KillAnyBoss",         "KillBoss",          "CompleteConstruction",
    "MaxDravik",          "MaxHpReached",      "BuildingTierReached", "PopulationReached", "BaseFullyUpgraded",
    "CompleteBattlePass", "MarketPurchaseAny", "Unimplemented"};
}  // namespace QuestConditionId

// The interface keys of the meta features (UiKeys) are those of the template registry.

// The built-in content composition.
namespace MockStaticAppData {

// The slots of the content loaders, in the order they run.
enum class ContentPart { Unlocks, MarketOffers, Products, BattlePass, Vip, Notebook };
using Loader = std::function<void(StaticAppData&)>;

// Puts a loader in its slot (replacing an earlier one); the features' content plugs in here at start-up.
void SetLoader(ContentPart part, Loader loader);
// A new record filled by every loader present, in slot order.
StaticAppData Create();

}  // namespace MockStaticAppData

namespace PricedItemResolver {

// Whether the id names one of the nine game resources, by its exact name or its number (type starts as Iron).
bool TryResolveGameResource(const std::string& itemId, GameResourceType& type);

}  // namespace PricedItemResolver
