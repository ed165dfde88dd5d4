/*
 * Flattens a reward tree by a depth-first walk that appends to one result list. Containers, random
 * picks and named rewards lead to further calls of OpenInto, while the leaves either merge by
 * resource id or are cloned. The same random source is passed down the whole walk, so the order of
 * the items also decides the order of the rolls.
 */
#include "App/Rewards/OpenRewardHelper.h"

#include <cmath>
#include <stdexcept>

#include "App/Common/IMarketPrices.h"
#include "App/Common/StaticDataFeature.h"
#include "App/Data/StaticAppData.h"
#include "App/Features/AppFeatureProvider.h"
#include "Engine/Core/Log.h"
#include "Vantle/Core/RandomUtils.h"

namespace {

std::string KindName(const RewardData& reward) {
    return std::string(EnumUtils::NameOf(reward.Type()).value_or("Unknown"));
}

}  // namespace

// The static data is looked up once, here. A helper built before that feature offers its data
// finds no named rewards later, and both the provider and the data must outlive the helper.
OpenRewardHelper::OpenRewardHelper(IAppFeatureProvider& features) : features(features) {
    if (auto* staticData = features.GetAppFeature<StaticDataFeature>()) staticAppData = staticData->staticAppData();
}

// A null reward gives a null result, while a reward that opens to nothing, such as an empty
// composite, gives an empty list.
std::shared_ptr<OpenedRewardData> OpenRewardHelper::OpenReward(const RewardData* reward, Random* random) const {
    if (!reward) return nullptr;
    auto opened = std::make_shared<OpenedRewardData>();
    OpenInto(reward, random, *opened);
    return opened;
}

int OpenRewardHelper::DynamicAmount(const IAppFeatureProvider& features, float amountMultiplier) {
    int marketAmount = 0;
    if (auto* market = features.GetAppFeature<IMarketPrices>()) marketAmount = market->GetDynamicResourceAmount("");
    float scaled = static_cast<float>(marketAmount) * amountMultiplier;
    // A market amount of 25 with multiplier 0.5 is 12.5 and becomes 12; with 1.5 it is 37.5 and
    // becomes 38. Without a market the amount is 0, which the lower bound raises to 1.
    return std::max(1, static_cast<int>(std::nearbyint(scaled)));
}

void OpenRewardHelper::OpenInto(const RewardData* reward, Random* random, OpenedRewardData& opened) const {
    if (!reward) return;
    switch (reward->Type()) {
        case RewardTypeId::Opened:
        case RewardTypeId::Composite:
            for (const RewardPtr& item : static_cast<const RewardListData*>(reward)->items)
                OpenInto(item.get(), random, opened);
            return;
        case RewardTypeId::Random:
            // The pick may itself be a container or another random reward, so it is opened in
            // turn. An empty random reward yields null, which the check at the top absorbs.
            OpenInto(SelectRandom(*static_cast<const RandomRewardData*>(reward), random), random, opened);
            return;
        case RewardTypeId::Predefined: {
            const auto& id = static_cast<const PredefinedRewardData*>(reward)->rewardId;
            const RewardPtr* named = staticAppData ? staticAppData->rewards.Find(id) : nullptr;
            // An unknown name costs only its own entry: the walk goes on with the remaining items.
            if (!named) {
                Log::Warning("{} not found", id);
                return;
            }
            OpenInto(named->get(), random, opened);
            return;
        }
        case RewardTypeId::Resource: Merge(*static_cast<const ResourceRewardData*>(reward), opened); return;
        case RewardTypeId::DynamicGameResource: {
            const auto& dynamic = *static_cast<const DynamicGameResourceRewardData*>(reward);
            // From here on it is an ordinary resource item with a fixed value, so it can merge
            // with plain items of the same id.
            ResourceRewardData item;
            item.itemId = dynamic.resourceId;
            item.value = DynamicAmount(features, dynamic.amountMultiplier);
            Merge(item, opened);
            return;
        }
        case RewardTypeId::ModuleUpgrade:
        case RewardTypeId::BattlePassPremiumUnlock:
        case RewardTypeId::ChassisUpgrade:
        case RewardTypeId::PremiumParametersBoost:
        case RewardTypeId::KillBonus:
        // These kinds are never merged: two equal ones stay two entries.
        case RewardTypeId::BuildKit: opened.items.push_back(reward->MakeClone()); return;
        default: throw std::runtime_error("[Rewards] Unknown type " + KindName(*reward));
    }
}

void OpenRewardHelper::Merge(const ResourceRewardData& item, OpenedRewardData& opened) {
    // Iron 10, copper 3, iron 5 end as iron 15, copper 3, each id keeping its first position. An
    // item with suppressAdDouble skips the search and is appended as an entry of its own.
    if (!item.suppressAdDouble) {
        for (RewardPtr& existing : opened.items) {
            if (existing->Type() != RewardTypeId::Resource) continue;
            auto& resource = static_cast<ResourceRewardData&>(*existing);
            if (resource.itemId != item.itemId) continue;
            resource.value += item.value;
            return;
        }
    }
    opened.items.push_back(item.MakeClone());
}

const RewardData* OpenRewardHelper::SelectRandom(const RandomRewardData& random, Random* source) {
    if (random.items.empty()) return nullptr;
    std::vector<const RewardData*> items;
    for (const RewardPtr& item : random.items) items.push_back(item.get());
    std::vector<int32_t> weights;
    // Weights pair with items by index and surplus ones are dropped: 3 items with 5 weights use
    // the first 3. With no weights at all the pick goes to RandomListElement.
    if (random.weights)
        for (size_t i = 0; i < random.weights->size() && i < items.size(); ++i) weights.push_back((*random.weights)[i]);
    if (!weights.empty()) return RandomUtils::ChanceRoulette(items, weights, source);
    return RandomUtils::RandomListElement(items, source);
}
