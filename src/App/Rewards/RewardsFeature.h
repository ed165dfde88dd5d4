// Every reward of the game passes through here: trees are opened into flat lists, queued, shown one at a time in
// the reward popup while a game session is ready, and granted item by item when their popup closes; prices (reward
// records read as costs) are checked and paid here too. Saved as the section "Rewards".
// Rule: only opened rewards that hold items can be queued; the reward on screen is saved at the head of the queue,
// so a reward whose popup was open when the application ended is shown again first at the next start. A granted
// reward's items that could not be read stay in the save, unpaid.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "App/Data/FeatureSections.h"
#include "App/Features/AppFeature.h"
#include "App/Rewards/GameResourceResolver.h"
#include "App/Rewards/OpenRewardHelper.h"
#include "Engine/Core/Ref.h"

class RewardPopup;
class Random;

// One queue entry: the saved record and an optional action run after the reward was closed and granted.
struct PendingReward {
    PendingRewardPtr rewardData;
    std::function<void()> callback;

    const std::shared_ptr<OpenedRewardData>& reward() const { return rewardData->reward; }
    bool addToUser() const { return rewardData->addToUser; }
    bool allowDoubleByAd() const { return rewardData->allowDoubleByAd; }
    const std::string& adPlacement() const { return rewardData->adPlacement; }
    bool IsValid() const { return rewardData && rewardData->reward; }
};

class RewardsFeature : public VantleBehaviour, public IAppFeature, public IStorableAppFeature {
public:
    using VantleBehaviour::Initialize;
    static constexpr const char* SectionType = "Rewards";

    std::string Type() const override { return SectionType; }
    void Initialize(IAppFeatureProvider& features) override;
    void Dispose() override;
    void LoadData(const UserProgressData& data) override;
    void SaveData(UserProgressData& data) override;

    // Replaces the resolver of game resources (the shell sets it once after the second feature pass).
    void SetResourceResolver(std::shared_ptr<IGameResourceResolver> resolver);

    // Opens a reward tree; none for no reward. A null random source means the shared one.
    std::shared_ptr<OpenedRewardData> OpenReward(const RewardData* reward, Random* random = nullptr) const;
    // Appends an entry at the tail; throws when the reward is missing or holds no items.
    void AddPendingReward(std::shared_ptr<OpenedRewardData> reward, bool addToUser,
                          std::function<void()> callback = nullptr, bool allowDoubleByAd = false,
                          const std::string& adPlacement = "");
    // Appends a record as it stands, with the entries it carries unread; throws as the above does.
    void AddPendingReward(PendingRewardPtr record, std::function<void()> callback = nullptr);
    // True while an entry is shown or the queue is not empty.
    bool HasPendingRewards() const;
    // Grants every item at once, without a popup, then marks progress changed.
    void AddReward(const OpenedRewardData* reward);

    // Whether the price can be paid now; no price is payable.
    bool CheckPrice(const RewardData* price) const;
    // Opens the price without a random source, then pays it.
    bool PayPrice(const RewardData* price);
    // Pays an opened price when it can be paid; false with a warning otherwise, nothing spent.
    bool PayPrice(const OpenedRewardData* openedPrice);

protected:
    void Tick() override;

private:
    // The tests read the queue through their probe.
    friend struct RewardsFeatureProbe;

    void OnRewardShowed();
    void GrantItem(const RewardData& item);
    int OwnedAmount(const std::string& itemId) const;

    IAppFeatureProvider* features = nullptr;
    std::unique_ptr<OpenRewardHelper> openHelper;
    std::shared_ptr<IGameResourceResolver> resourceResolver;
    Ref<RewardPopup> popup;
    std::vector<PendingReward> queue;
    std::optional<PendingReward> current;
    // What rewards granted since the load held that could not be read (an item of no kind, one with a member no
    // field reads): each saved as a reward of its own, as it was, which no start shows, so that it is never lost.
    std::vector<std::shared_ptr<const JsonNode>> unpaid;
};
