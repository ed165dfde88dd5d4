// The seasonal battle pass: seasons counted in whole days from the content's UTC epoch, each with a tier ladder
// taken from a pool by season index; kills earn points, a reached tier can be claimed once on the free track and,
// after the premium unlock, once on the premium track. At the first start in a new season the old season's reached,
// unclaimed tiers are paid and the progress starts again. Saved as the section "BattlePass".
// Rule: the season is resolved once per start; while it cannot be resolved, saved progress is left untouched.
#pragma once

#include <memory>
#include <string>

#include "App/Common/IBattlePass.h"
#include "App/Data/FeatureSections.h"
#include "App/Data/StaticAppData.h"
#include "App/Features/AppFeature.h"
#include "Engine/Core/Ref.h"
#include "GameCore/PlayContracts.h"
#include "Vantle/Core/Events/EventMessenger.h"

class BattlePassFeature;
class BattlePassPopup;

enum class BattlePassTrack { Free = 0, Premium = 1 };
enum class BattlePassTierState { Locked = 0, Claimable = 1, Claimed = 2 };

class BattlePassPointsSink : public ISeasonPointsSink {
public:
    explicit BattlePassPointsSink(BattlePassFeature& feature) : feature(feature) {}
    void AddPoints(int amount, SeasonPointReason reason) override;

private:
    BattlePassFeature& feature;
};

class BattlePassFeature : public VantleBehaviour,
                          public IAppFeature,
                          public IStorableAppFeature,
                          public IHaveEventsAppFeature,
                          public IBattlePass {
public:
    using VantleBehaviour::Initialize;
    static constexpr const char* SectionType = "BattlePass";

    std::string Type() const override { return SectionType; }
    void Initialize(IAppFeatureProvider& features) override;
    void Dispose() override;
    void LoadData(const UserProgressData& data) override;
    void SaveData(UserProgressData& data) override;
    EventMessenger* Events() const override { return events.get(); }
    ISeasonPointsSink* PointsSink() const { return sink.get(); }

    int Points() const { return progress ? progress->points : 0; }
    int ActiveTierCount() const;
    bool PremiumUnlocked() const override { return progress && progress->premiumUnlocked; }
    // Opens the window when its template exists.
    void Show();

    const BattlePassTierTemplate* GetTier(int tierIndex) const;
    int GetTierThreshold(int tierIndex) const;
    RewardPtr GetTierFreeReward(int tierIndex) const;
    RewardPtr GetTierPremiumReward(int tierIndex) const;
    RewardPtr GetTierPremiumBitsReward(int tierIndex) const;
    BattlePassTierState GetTierState(int tierIndex, BattlePassTrack track) const;
    bool ClaimTier(int tierIndex, BattlePassTrack track);
    void AddPoints(int amount, SeasonPointReason reason);
    void UnlockPremiumForActiveSeason() override;

    int GetCompletedStepCount() const;
    int GetCurrentStageNumber() const;
    float GetProgressFraction() const;
    // Seconds left in the saved season; 0 when over or unknown.
    double GetTimeUntilSeasonEnd() const;
    int GetUnclaimedTierCount() const;
    void RefreshMetaUiAlert();
    bool IsFreeTrackFullyClaimed() const;

    void ResolveActiveSeason();
    // The season whose rewards, tiers and cosmetic are shown and claimed.
    void SetActiveSeason(int index);
    const BattlePassRewardSetTemplate* ResolveRewardSet(int seasonIndex) const;
    int64_t ComputeSeasonStartUtc(int seasonIndex) const;
    // Takes the season from the saved start when the saved index disagrees with it.
    void MatchSeasonToItsStart();
    // Plays on a saved season later than the clock's when its start is its own (the clock set back), so that it is
    // not rolled over.
    void PlaySavedSeasonAheadOfTheClock();
    static int Mod(int value, int modulus);
    void CheckSeasonRollover();
    void GrantUnclaimedTiers(const BattlePassRewardSetTemplate* rewardSet, BattlePassTrack track);
    static RewardPtr ResolveTrackReward(const BattlePassTierTemplate& tier, BattlePassTrack track);

    void DebugAdd100Points() { AddPoints(100, SeasonPointReason::KillEnemy); }
    void DebugClaimNextTier(BattlePassTrack track);
    void DebugClaimNextFreeTier() { DebugClaimNextTier(BattlePassTrack::Free); }
    void DebugClaimNextPremiumTier() { DebugClaimNextTier(BattlePassTrack::Premium); }
    void DebugLogTierStates() const;

protected:
    void OnCreate() override;

private:
    // The tests' view of the stored season record.
    friend struct BattlePassFeatureProbe;

    const BattlePassConfig* Config() const;
    void QueueTrackReward(const BattlePassTierTemplate& tier, BattlePassTrack track);

    std::unique_ptr<EventMessenger> events;
    std::unique_ptr<BattlePassPointsSink> sink;
    std::shared_ptr<BattlePassProgressData> progress;
    IAppFeatureProvider* features = nullptr;
    int activeSeasonIndex = 0;
    const BattlePassRewardSetTemplate* activeRewardSet = nullptr;
    const BattlePassCosmeticSkinTemplate* activeCosmetic = nullptr;
    Ref<BattlePassPopup> popup;
};

namespace DravikBattlePassContent {
void InitBattlePassConfig(StaticAppData& staticAppData);
void ParseBattlePassConfig(const JsonNode& root, StaticAppData& staticAppData);
}  // namespace DravikBattlePassContent
