// VIP: lifetime points from bought products, a level from the tier table of "DravikVipContent", and what the
// current tier gives: perks for the running game, a daily warm-up, a daily dividend of collected resources, a
// battle pass points bonus and extra free market offer slots. Saved as the section "Vip".
// Rule: days are UTC calendar days; a day boundary is noticed only when an operation runs.
#pragma once

#include <memory>
#include <string>

#include "App/Data/FeatureSections.h"
#include "App/Data/StaticAppData.h"
#include "App/Features/AppFeature.h"
#include "Engine/Core/Ref.h"
#include "Game/Progression/VipBonusService.h"
#include "GameCore/PlayContracts.h"
#include "Vantle/Core/Events/EventMessenger.h"

class VipFeature;
class VipPopup;

enum class VipPointReason { Purchase = 0, Debug = 1 };
enum class VipEventType { _First = 3800, LevelUp = 3801, DividendChanged = 3802, Last = 3803 };

// Counts the resources the vehicle collects towards the dividend; every other report is ignored.
class VipProgressSink : public IGameProgressSink {
public:
    explicit VipProgressSink(VipFeature& feature) : feature(feature) {}
    void OnResourceCollected(GameResourceType type, int amount) override;
    void OnEnemyKilled(const std::string&, const std::string&, const std::string&) override {}
    void OnDravikRespawned() override {}
    void OnModuleUpgraded(const std::string&, int) override {}
    void OnModulePurchased(const std::string&, int) override {}
    void OnLoadoutChanged() override {}
    void OnWallPassageOpened(int) override {}
    void OnBossDefeated(const std::string&) override {}
    void OnConstructionSiteCompleted(const std::string&) override {}
    void OnMaxHpChanged(float) override {}
    void Reconcile(const QuestWorldSnapshot&) override {}

private:
    VipFeature& feature;
};

class VipFeature : public VantleBehaviour,
                   public IAppFeature,
                   public IStorableAppFeature,
                   public IHaveEventsAppFeature {
public:
    using VantleBehaviour::Initialize;
    static constexpr const char* SectionType = "Vip";

    std::string Type() const override { return SectionType; }
    void Initialize(IAppFeatureProvider& features) override;
    void Dispose() override;
    void LoadData(const UserProgressData& data) override;
    void SaveData(UserProgressData& data) override;
    EventMessenger* Events() const override { return events.get(); }
    IGameProgressSink* ProgressSink() const { return sink.get(); }

    int64_t TotalPoints() const { return progress ? progress->totalPoints : 0; }
    int Level() const;
    int MaxLevel() const;
    const VipTierTemplate* GetTier(int level) const;
    const VipTierTemplate* GetTierTemplate(int level) const { return GetTier(level); }
    const VipTierTemplate* CurrentTier() const { return GetTier(Level()); }
    float CurrentBattlePassBonusPercent() const;
    int FreeMarketOfferBonusSlots() const;
    static int ComputePointsForProduct(const StaticAppData* staticAppData, const std::string& productId);
    void AddPoints(int64_t amount, VipPointReason reason);
    void GrantVipPoints(const std::string& productId);
    VipGamePerks BuildGamePerks() const;

    bool IsWarmUpAvailableToday() const;
    // Seconds until the warm-up can be taken again; 0 when it can be now.
    double TimeUntilWarmUpAvailable() const;
    float TryConsumeDailyWarmUp();

    void AccrueDividend(GameResourceType type, int amount);
    void AccrueDividend(const std::string& resourceName, int amount);
    const IntMap* PendingDividendAccrual();
    const IntMap* ClaimableDividendAccrual();
    // True when the claimable count pays at least one unit at the current tier's percent.
    bool HasClaimableDividend();
    // Seconds until the next UTC midnight.
    double TimeUntilDividendAvailable() const;
    static int DividendAmount(int accrual, float percent);
    bool ClaimDividend();
    void EnsureDividendRollover();

    // Opens the window when its template exists.
    void Show();

    void DebugSetLevel(int level);
    void DebugResetProgress();
    void DebugAdd500Points();
    void DebugJumpToMaxLevel();

protected:
    void OnCreate() override;

private:
    const VipConfig* Config() const;
    void ApplyLevelChange(int oldLevel, int newLevel, bool withMessage);
    void ShowLevelUpMessage(int oldLevel, int newLevel);

    std::unique_ptr<EventMessenger> events;
    std::shared_ptr<VipProgressData> progress;
    std::unique_ptr<VipProgressSink> sink;
    IAppFeatureProvider* features = nullptr;
    Ref<VipPopup> popup;
};

namespace DravikVipContent {
// Reads "DravikVipContent" into the static content's VIP configuration.
void InitVipConfig(StaticAppData& staticAppData);
void ParseVipConfig(const JsonNode& root, StaticAppData& staticAppData);
}  // namespace DravikVipContent
