#include "App/Data/FeatureSections.h"

#include <nlohmann/json.hpp>

namespace {

template <class R>
std::shared_ptr<R> NewSection(const JsonNode* node) {
    if (!node) return nullptr;
    auto section = std::make_shared<R>();
    section->type = JsonUtils::GetString(node, "type", section->type);
    return section;
}

std::vector<std::string> TextList(const JsonNode* node, std::string_view name) {
    return SaveJson::GetTextList(node, name, false).value_or(std::vector<std::string>{});
}

IntMap IntMapOrEmpty(const JsonNode* node, std::string_view name) {
    return SaveJson::GetIntMap(node, name).value_or(IntMap{});
}

PendingRewardPtr ClonePending(const PendingRewardPtr& pending) { return pending ? pending->MakeClone() : nullptr; }

}  // namespace

PendingRewardPtr PendingRewardData::MakeClone() const {
    auto copy = std::make_shared<PendingRewardData>(*this);
    if (reward) copy->reward = std::static_pointer_cast<OpenedRewardData>(reward->MakeClone());
    return copy;
}

JsonNode PendingRewardData::ToJson() const {
    JsonNode out = JsonNode::object();
    if (reward) out["reward"] = RewardSaveJson::Write(*reward);
    SaveJson::PutBool(out, "addToUser", addToUser);
    SaveJson::PutBool(out, "allowDoubleByAd", allowDoubleByAd);
    SaveJson::PutText(out, "adPlacement", adPlacement);
    return out;
}

PendingRewardPtr PendingRewardData::ParseFromJson(const JsonNode* node) {
    if (!node) return nullptr;
    auto pending = std::make_shared<PendingRewardData>();
    pending->reward =
        std::dynamic_pointer_cast<OpenedRewardData>(RewardSaveJson::Read(JsonUtils::GetNode(node, "reward")));
    pending->addToUser = JsonUtils::GetBool(node, "addToUser", false);
    pending->allowDoubleByAd = JsonUtils::GetBool(node, "allowDoubleByAd", false);
    pending->adPlacement = JsonUtils::GetString(node, "adPlacement");
    return pending;
}

std::shared_ptr<FeatureProgressData> AdsProgressData::MakeClone() const {
    auto copy = std::make_shared<AdsProgressData>(*this);
    copy->pendingAdRewardIntent = ClonePending(pendingAdRewardIntent);
    return copy;
}

void AdsProgressData::WriteMembers(JsonNode& out) const {
    SaveJson::PutFloat(out, "lastInterstitialPlaytimeSeconds", lastInterstitialPlaytimeSeconds);
    if (pendingAdRewardIntent) out["pendingAdRewardIntent"] = pendingAdRewardIntent->ToJson();
}

std::shared_ptr<AdsProgressData> AdsProgressData::ParseFromJson(const JsonNode* node) {
    auto section = NewSection<AdsProgressData>(node);
    if (!section) return nullptr;
    section->lastInterstitialPlaytimeSeconds = JsonUtils::GetFloat(node, "lastInterstitialPlaytimeSeconds", -1);
    if (JsonUtils::HasNode(node, "pendingAdRewardIntent"))
        section->pendingAdRewardIntent =
            PendingRewardData::ParseFromJson(JsonUtils::GetNode(node, "pendingAdRewardIntent"));
    return section;
}

void BattlePassProgressData::WriteMembers(JsonNode& out) const {
    SaveJson::PutInt(out, "seasonIndex", seasonIndex);
    SaveJson::PutInt(out, "points", points);
    SaveJson::PutBool(out, "premiumUnlocked", premiumUnlocked);
    SaveJson::PutInt(out, "seasonStartUtcTicks", seasonStartUtcTicks);
    SaveJson::PutIntList(out, "claimedFreeTiers", claimedFreeTiers);
    SaveJson::PutIntList(out, "claimedPremiumTiers", claimedPremiumTiers);
}

std::shared_ptr<BattlePassProgressData> BattlePassProgressData::ParseFromJson(const JsonNode* node) {
    auto section = NewSection<BattlePassProgressData>(node);
    if (!section) return nullptr;
    section->seasonIndex = JsonUtils::GetInt(node, "seasonIndex", 0);
    section->points = JsonUtils::GetInt(node, "points", 0);
    section->premiumUnlocked = JsonUtils::GetBool(node, "premiumUnlocked", false);
    section->seasonStartUtcTicks = JsonUtils::GetLong(node, "seasonStartUtcTicks", 0);
    section->claimedFreeTiers = SaveJson::GetIntList(node, "claimedFreeTiers").value_or(std::vector<int32_t>{});
    section->claimedPremiumTiers = SaveJson::GetIntList(node, "claimedPremiumTiers").value_or(std::vector<int32_t>{});
    return section;
}

void GameInventoryProgressData::WriteMembers(JsonNode& out) const { SaveJson::PutIntMap(out, "items", items); }

std::shared_ptr<GameInventoryProgressData> GameInventoryProgressData::ParseFromJson(const JsonNode* node) {
    auto section = NewSection<GameInventoryProgressData>(node);
    if (section) section->items = SaveJson::GetIntMap(node, "items");
    return section;
}

void MarketData::WriteMembers(JsonNode& out) const {
    SaveJson::PutTextList(out, "purchasesHistory", purchasesHistory);
    SaveJson::PutTextList(out, "freeOfferResourceTypes", freeOfferResourceTypes);
    SaveJson::PutLongList(out, "freeOfferNextUtcTicks", freeOfferNextUtcTicks);
    SaveJson::PutTextList(out, "dailyDealCostResourceType", dailyDealCostResourceType);
    SaveJson::PutTextList(out, "dailyDealRewardResourceType", dailyDealRewardResourceType);
    SaveJson::PutTextList(out, "dailyDealKillBonusStat", dailyDealKillBonusStat);
    SaveJson::PutIntList(out, "dailyDealSeed", dailyDealSeed);
    SaveJson::PutLongList(out, "dailyDealNextUtcTicks", dailyDealNextUtcTicks);
}

std::shared_ptr<MarketData> MarketData::ParseFromJson(const JsonNode* node) {
    auto section = NewSection<MarketData>(node);
    if (!section) return nullptr;
    section->purchasesHistory = SaveJson::GetTextList(node, "purchasesHistory", true);
    section->freeOfferResourceTypes = TextList(node, "freeOfferResourceTypes");
    section->freeOfferNextUtcTicks =
        SaveJson::GetLongList(node, "freeOfferNextUtcTicks").value_or(std::vector<int64_t>{});
    section->dailyDealCostResourceType = TextList(node, "dailyDealCostResourceType");
    section->dailyDealRewardResourceType = TextList(node, "dailyDealRewardResourceType");
    section->dailyDealKillBonusStat = TextList(node, "dailyDealKillBonusStat");
    section->dailyDealSeed = SaveJson::GetIntList(node, "dailyDealSeed").value_or(std::vector<int32_t>{});
    section->dailyDealNextUtcTicks =
        SaveJson::GetLongList(node, "dailyDealNextUtcTicks").value_or(std::vector<int64_t>{});
    return section;
}

void NotebookProgressData::WriteMembers(JsonNode& out) const {
    SaveJson::PutTextList(out, "claimedQuestIds", claimedQuestIds);
    SaveJson::PutTextList(out, "completedQuestIds", completedQuestIds);
    SaveJson::PutTextList(out, "killedFamilies", killedFamilies);
    SaveJson::PutBool(out, "hasDiedAndRespawned", hasDiedAndRespawned);
    SaveJson::PutBool(out, "hasUpgradedAny", hasUpgradedAny);
    SaveJson::PutBool(out, "hasCompletedBattlePass", hasCompletedBattlePass);
    SaveJson::PutBool(out, "hasPurchasedFromMarket", hasPurchasedFromMarket);
}

std::shared_ptr<NotebookProgressData> NotebookProgressData::ParseFromJson(const JsonNode* node) {
    auto section = NewSection<NotebookProgressData>(node);
    if (!section) return nullptr;
    section->claimedQuestIds = TextList(node, "claimedQuestIds");
    section->completedQuestIds = TextList(node, "completedQuestIds");
    section->killedFamilies = TextList(node, "killedFamilies");
    section->hasDiedAndRespawned = JsonUtils::GetBool(node, "hasDiedAndRespawned", false);
    section->hasUpgradedAny = JsonUtils::GetBool(node, "hasUpgradedAny", false);
    section->hasCompletedBattlePass = JsonUtils::GetBool(node, "hasCompletedBattlePass", false);
    section->hasPurchasedFromMarket = JsonUtils::GetBool(node, "hasPurchasedFromMarket", false);
    return section;
}

void RateUsProgressData::WriteMembers(JsonNode& out) const {
    SaveJson::PutInt(out, "lastThresholdShown", lastThresholdShown);
    SaveJson::PutBool(out, "stopped", stopped);
}

std::shared_ptr<RateUsProgressData> RateUsProgressData::ParseFromJson(const JsonNode* node) {
    auto section = NewSection<RateUsProgressData>(node);
    if (!section) return nullptr;
    section->lastThresholdShown = JsonUtils::GetInt(node, "lastThresholdShown", 0);
    section->stopped = JsonUtils::GetBool(node, "stopped", false);
    return section;
}

void ResourcesProgressData::WriteMembers(JsonNode& out) const { SaveJson::PutIntMap(out, "resources", resources); }

std::shared_ptr<ResourcesProgressData> ResourcesProgressData::ParseFromJson(const JsonNode* node) {
    auto section = NewSection<ResourcesProgressData>(node);
    if (section) section->resources = SaveJson::GetIntMap(node, "resources");
    return section;
}

std::shared_ptr<FeatureProgressData> RewardsProgressData::MakeClone() const {
    auto copy = std::make_shared<RewardsProgressData>(*this);
    for (auto& pending : copy->pendingRewards) pending = ClonePending(pending);
    return copy;
}

void RewardsProgressData::WriteMembers(JsonNode& out) const {
    JsonNode list = JsonNode::array();
    for (const auto& pending : pendingRewards)
        if (pending) list.push_back(pending->ToJson());
    out["pendingRewards"] = std::move(list);
}

std::shared_ptr<RewardsProgressData> RewardsProgressData::ParseFromJson(const JsonNode* node) {
    auto section = NewSection<RewardsProgressData>(node);
    if (!section) return nullptr;
    const JsonNode* list = JsonUtils::GetNode(node, "pendingRewards");
    if (JsonUtils::IsList(list)) {
        for (const auto& element : *list) {
            auto pending = PendingRewardData::ParseFromJson(&element);
            if (pending && pending->reward && !pending->reward->items.empty())
                section->pendingRewards.push_back(pending);
        }
    }
    return section;
}

void UnlocksProgressData::WriteMembers(JsonNode& out) const { SaveJson::PutTextList(out, "features", features); }

std::shared_ptr<UnlocksProgressData> UnlocksProgressData::ParseFromJson(const JsonNode* node) {
    auto section = NewSection<UnlocksProgressData>(node);
    if (section) section->features = SaveJson::GetTextList(node, "features", false);
    return section;
}

void UserStatsProgressData::WriteMembers(JsonNode& out) const {
    SaveJson::PutFloat(out, "playTime", playTime);
    SaveJson::PutInt(out, "sessionCount", sessionCount);
}

std::shared_ptr<UserStatsProgressData> UserStatsProgressData::ParseFromJson(const JsonNode* node) {
    auto section = NewSection<UserStatsProgressData>(node);
    if (!section) return nullptr;
    section->playTime = JsonUtils::GetFloat(node, "playTime", 0);
    section->sessionCount = JsonUtils::GetInt(node, "sessionCount", 0);
    return section;
}

void VipProgressData::WriteMembers(JsonNode& out) const {
    SaveJson::PutInt(out, "totalPoints", totalPoints);
    SaveJson::PutIntMap(out, "dividendAccrual", dividendAccrual);
    SaveJson::PutIntMap(out, "dividendClaimable", dividendClaimable);
    SaveJson::PutInt(out, "dividendPendingDayUtcTicks", dividendPendingDayUtcTicks);
    SaveJson::PutInt(out, "lastWarmUpUtcTicks", lastWarmUpUtcTicks);
}

std::shared_ptr<VipProgressData> VipProgressData::ParseFromJson(const JsonNode* node) {
    auto section = NewSection<VipProgressData>(node);
    if (!section) return nullptr;
    section->totalPoints = JsonUtils::GetLong(node, "totalPoints", 0);
    section->dividendAccrual = IntMapOrEmpty(node, "dividendAccrual");
    section->dividendClaimable = IntMapOrEmpty(node, "dividendClaimable");
    section->dividendPendingDayUtcTicks = JsonUtils::GetLong(node, "dividendPendingDayUtcTicks", 0);
    section->lastWarmUpUtcTicks = JsonUtils::GetLong(node, "lastWarmUpUtcTicks", 0);
    return section;
}
