// The saved sections of the meta features and the pending-reward record that two of them hold. Each reader gives
// none for no node and applies its own defaults to absent or mistyped members, noting the mistyped ones.
// Rule: MakeClone gives new containers (none stays none) and a deep copy of any pending reward inside.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "App/Data/RewardData.h"
#include "App/Data/SaveJson.h"
#include "App/Data/StoryQuestProgressData.h"
#include "App/Data/UserProgressData.h"

// A reward that waits to be shown and granted.
struct PendingRewardData {
    std::shared_ptr<OpenedRewardData> reward;
    bool addToUser = false;
    bool allowDoubleByAd = false;
    std::string adPlacement;
    // The entries of the reward that could not be read, by the JSON pointer of their container in this record;
    // written back with it, so that they go when the reward is granted and not before.
    std::shared_ptr<const JsonNode> kept;

    std::shared_ptr<PendingRewardData> MakeClone() const;
    JsonNode ToJson() const;
    // "reward" that is not an opened reward reads as no reward.
    static std::shared_ptr<PendingRewardData> ParseFromJson(const JsonNode* node);
    // The same, noting fields that took their default and keeping the reward's entries that cannot be read.
    static std::shared_ptr<PendingRewardData> ParseFromJson(const SaveReader& in);
    // The kept entries under the record's own place in its section.
    void AddKeptEntries(JsonNode& entries, const std::string& pointer) const;
};
using PendingRewardPtr = std::shared_ptr<PendingRewardData>;

// The common part of every section: the copy through the copy constructor, which copies containers by value.
template <class R>
struct SectionOf : FeatureProgressData {
    std::shared_ptr<FeatureProgressData> MakeClone() const override {
        return std::make_shared<R>(static_cast<const R&>(*this));
    }
    void CopyPropertiesTo(FeatureProgressData& target) const override {
        if (auto* same = dynamic_cast<R*>(&target))
            *same = static_cast<const R&>(*this);
        else
            FeatureProgressData::CopyPropertiesTo(target);
    }
};

struct AdsProgressData : SectionOf<AdsProgressData> {
    float lastInterstitialPlaytimeSeconds = -1;  // play time of the last interstitial ad; -1 when none was shown
    PendingRewardPtr pendingAdRewardIntent;
    // An intent that could not be read, as it was: written back in its place while no intent replaces it.
    std::shared_ptr<const JsonNode> unreadIntent;

    std::shared_ptr<FeatureProgressData> MakeClone() const override;
    void WriteMembers(JsonNode& out) const override;
    JsonNode KeptEntries() const override;
    // An intent without a reward, or whose reward holds no item that can be read, could never be granted: it is
    // kept unread, as a pending reward of the Rewards section is.
    static std::shared_ptr<AdsProgressData> ParseFromJson(const SaveReader& in);
};

struct BattlePassProgressData : SectionOf<BattlePassProgressData> {
    int32_t seasonIndex = 0;
    int32_t points = 0;
    bool premiumUnlocked = false;
    int64_t seasonStartUtcTicks = 0;
    std::vector<int32_t> claimedFreeTiers;
    std::vector<int32_t> claimedPremiumTiers;

    void WriteMembers(JsonNode& out) const override;
    static std::shared_ptr<BattlePassProgressData> ParseFromJson(const SaveReader& in);
};

struct GameInventoryProgressData : SectionOf<GameInventoryProgressData> {
    std::optional<IntMap> items;

    void WriteMembers(JsonNode& out) const override;
    static std::shared_ptr<GameInventoryProgressData> ParseFromJson(const SaveReader& in);
};

struct MarketData : SectionOf<MarketData> {
    MarketData() { type = "Market"; }

    std::optional<std::vector<std::string>> purchasesHistory;
    std::vector<std::string> freeOfferResourceTypes;
    std::vector<int64_t> freeOfferNextUtcTicks;  // parallel to the previous list
    std::vector<std::string> dailyDealCostResourceType;
    std::vector<std::string> dailyDealRewardResourceType;
    std::vector<std::string> dailyDealKillBonusStat;
    std::vector<int32_t> dailyDealSeed;
    std::vector<int64_t> dailyDealNextUtcTicks;

    void WriteMembers(JsonNode& out) const override;
    static std::shared_ptr<MarketData> ParseFromJson(const SaveReader& in);
};

struct NotebookProgressData : SectionOf<NotebookProgressData> {
    std::vector<std::string> claimedQuestIds;
    std::vector<std::string> completedQuestIds;
    std::vector<std::string> killedFamilies;
    bool hasDiedAndRespawned = false;
    bool hasUpgradedAny = false;
    bool hasCompletedBattlePass = false;
    bool hasPurchasedFromMarket = false;

    void WriteMembers(JsonNode& out) const override;
    static std::shared_ptr<NotebookProgressData> ParseFromJson(const SaveReader& in);
};

struct RateUsProgressData : SectionOf<RateUsProgressData> {
    int32_t lastThresholdShown = 0;
    bool stopped = false;

    void WriteMembers(JsonNode& out) const override;
    static std::shared_ptr<RateUsProgressData> ParseFromJson(const SaveReader& in);
};

struct ResourcesProgressData : SectionOf<ResourcesProgressData> {
    std::optional<IntMap> resources;  // meta resource id ("Bits", "NoAds") -> amount

    void WriteMembers(JsonNode& out) const override;
    static std::shared_ptr<ResourcesProgressData> ParseFromJson(const SaveReader& in);
};

struct RewardsProgressData : SectionOf<RewardsProgressData> {
    std::vector<PendingRewardPtr> pendingRewards;  // oldest first

    std::shared_ptr<FeatureProgressData> MakeClone() const override;
    void WriteMembers(JsonNode& out) const override;
    JsonNode KeptEntries() const override;
    // A pending reward without a reward, or whose reward holds no item that can be read, could never be granted: it
    // is kept unread.
    static std::shared_ptr<RewardsProgressData> ParseFromJson(const SaveReader& in);
};

struct UnlocksProgressData : SectionOf<UnlocksProgressData> {
    std::optional<std::vector<std::string>> features;

    void WriteMembers(JsonNode& out) const override;
    static std::shared_ptr<UnlocksProgressData> ParseFromJson(const SaveReader& in);
};

struct UserStatsProgressData : SectionOf<UserStatsProgressData> {
    float playTime = 0;  // seconds
    int32_t sessionCount = 0;

    void WriteMembers(JsonNode& out) const override;
    static std::shared_ptr<UserStatsProgressData> ParseFromJson(const SaveReader& in);
};

struct VipProgressData : SectionOf<VipProgressData> {
    int64_t totalPoints = 0;
    IntMap dividendAccrual;
    IntMap dividendClaimable;
    int64_t dividendPendingDayUtcTicks = 0;  // negative when the saved one could not be read
    int64_t lastWarmUpUtcTicks = 0;

    void WriteMembers(JsonNode& out) const override;
    static std::shared_ptr<VipProgressData> ParseFromJson(const SaveReader& in);
};
