// Opens reward trees into flat lists: composites are walked, random rewards rolled, named rewards looked up,
// level-scaled amounts fixed at the vehicle's current level, and like resource items merged.
// Rule: the content records are never changed; every item of the result is the result's own copy.
#pragma once

#include <memory>

#include "App/Data/RewardData.h"

class IAppFeatureProvider;
class Random;
struct StaticAppData;

class OpenRewardHelper {
public:
    explicit OpenRewardHelper(IAppFeatureProvider& features);

    // None for no reward; throws "[Rewards] Unknown type {0}" for a kind it cannot open.
    std::shared_ptr<OpenedRewardData> OpenReward(const RewardData* reward, Random* random) const;

    // The amount of a level-scaled item: the market amount at the vehicle's level times the multiplier, rounded
    // half to even, at least 1.
    static int DynamicAmount(const IAppFeatureProvider& features, float amountMultiplier);

private:
    void OpenInto(const RewardData* reward, Random* random, OpenedRewardData& opened) const;
    static void Merge(const ResourceRewardData& item, OpenedRewardData& opened);
    static const RewardData* SelectRandom(const RandomRewardData& random, Random* source);

    IAppFeatureProvider& features;
    const StaticAppData* staticAppData = nullptr;
};
