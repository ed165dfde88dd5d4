// The economy's features over the shipped content and balance, with a play session whose answers the test sets:
// whether it is ready, the vehicle's level and which resources the economic stage offers. Every feature asks the
// session the same way the game's features ask the game, so they all see one state.
#pragma once

#include <set>
#include <string>

#include "../Shell/ShellFixture.h"
#include "App/BattlePass/BattlePassFeature.h"
#include "App/Common/GameInventoryFeature.h"
#include "App/Common/ResourcesFeature.h"
#include "App/Common/StaticDataFeature.h"
#include "App/Common/UnlocksFeature.h"
#include "App/Data/UserProgressData.h"
#include "App/Features/IGameFeature.h"
#include "App/Market/MarketFeature.h"
#include "App/Rewards/EconomyContext.h"
#include "App/Rewards/RewardsFeature.h"
#include "App/Vip/VipFeature.h"
#include "Engine/Core/Clock.h"
#include "RewardsFeatureProbe.h"

// A play session that is ready (or not) at a vehicle level, offering a set of resources; it has no world, so what
// acts on the world does nothing.
class PlaySession : public Component, public IAppFeature, public IGameFeature {
public:
    void Initialize(IAppFeatureProvider&) override {}
    void Dispose() override {}

    EventMessenger* Events() const override { return nullptr; }
    // Shares one flag with IsGameReady, so a test cannot set up a game that exists but is not
    // ready yet.
    bool HasGame() const override { return ready; }
    bool IsGameReady() const override { return ready; }
    bool IsVipWarmUpActive() const override { return false; }
    int GetDravikLevel() const override { return level; }
    int GetMaxModuleTier() const override { return 1; }
    std::optional<QuestWorldSnapshot> BuildQuestWorldSnapshot() const override { return std::nullopt; }
    // Looks the id up in the set at the time of the call, so a test may change available between
    // two steps.
    bool IsEconomicResourceAvailable(const std::string& id) const override { return available.count(id) > 0; }
    bool TryComputeKillBonusAmount(KillBonusStat, float, float&) const override { return false; }
    KillBonusStat PickEligibleKillBonusStat() const override { return KillBonusStat{}; }
    bool CanApplyModuleUpgradeKit(const std::string&) const override { return false; }
    bool CanApplyBuildingUpgradeKit(const std::string&) const override { return false; }
    bool CanApplyChassisUpgradeKit() const override { return false; }
    UpgradeResult TryApplyModuleUpgradeKit(const std::string&) override { return UpgradeResult::NotFound; }
    ChassisUpgradeResult TryApplyChassisUpgradeKit() override { return ChassisUpgradeResult{}; }
    void ApplyPremiumParametersBoost(float) override {}
    void ApplyKillBonusPercent(KillBonusStat, float) override {}
    void ApplyKillBonusAmount(KillBonusStat, float) override {}
    bool IsSavingDisabled() const override { return false; }
    const SaveStreak* WorldSaveFailures() const override { return nullptr; }
    bool TryRenderSaveCover() override { return false; }
    void OpenModulesWindow() override {}
    void OpenBaseSetupWindow() override {}

    bool ready = true;
    // Defaults for each test. Tests that expect exact amounts run with this level and the
    // resources below, so changing either can move their numbers.
    int level = 13;
    std::set<std::string> available{"Iron", "Sapphire", "Water"};
};

class EconomyTest : public ShellTest {
protected:
    // Works in a fixed order: virtual time and content files come first, then the features are
    // added, then initialized, then loaded from an empty save. Initialize is handed the feature
    // provider, so the full set is added before InitializeFeatures runs.
    void SetUp() override {
        ShellTest::SetUp();
        // Ten hours past midnight UTC of a fixed day. A test can move the clock up to ten hours
        // back or almost fourteen ahead without changing the day.
        Clock::UseVirtual(DateTicks(2026, 3, 10) + 10 * 3600LL * Clock::TicksPerSecond);
        for (const char* path : {"Content", "Balance/Dravik/MarketConfig.json", "Balance/Dravik/DailyDealsConfig.json"})
            CopySource(path);
        staticData = &registry->AddFeature<StaticDataFeature>(false);
        wallet = &registry->AddFeature<ResourcesFeature>(false);
        inventory = &registry->AddFeature<GameInventoryFeature>(false);
        rewards = &registry->AddFeature<RewardsFeature>(false);
        unlocks = &registry->AddFeature<UnlocksFeature>(false);
        AppFeatureProvider::RegisterKnownType<PlaySession>();
        session = &registry->AddFeature<PlaySession>(false);
        battlePass = &registry->AddFeature<BattlePassFeature>(false);
        vip = &registry->AddFeature<VipFeature>(false);
        market = &registry->AddFeature<MarketFeature>(false);
        registry->InitializeFeatures();
        // Given the inventory feature, since game resources such as Iron are looked for there,
        // while Bits are looked for in the wallet.
        rewards->SetResourceResolver(std::make_shared<DravikGameResourceResolver>(inventory));
        Load(progress);
    }
    // The base class tears down first, while the economy context and virtual time are still in
    // place. Both outlive the fixture, so leaving either set would leak into the next test in the
    // same process.
    void TearDown() override {
        ShellTest::TearDown();
        EconomyContext::Current() = EconomyContext();
        Clock::UseReal();
    }

    // UTC ticks of midnight of a civil date.
    static int64_t DateTicks(int y, unsigned m, unsigned d) {
        // Counts years from March, so January and February belong to the year before and a leap
        // day falls at the end. The days are then summed over 400-year eras of 146097 days. For
        // the Unix epoch, y becomes 1969, era 4, yoe 369, doy 306 and doe 135080; 584388 + 135080
        // - 719468 gives day 0.
        y -= m <= 2;
        int64_t era = (y >= 0 ? y : y - 399) / 400;
        int64_t yoe = y - era * 400;
        int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
        int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
        int64_t days = era * 146097 + doe - 719468;
        return Clock::UnixEpochTicks + days * 86400LL * Clock::TicksPerSecond;
    }
    // Every storable feature takes its section, in registration order.
    void Load(const UserProgressData& data) {
        // Save repeats this list. A feature added to only one of them would be written but not
        // read back, or the other way round.
        for (IStorableAppFeature* feature :
             std::initializer_list<IStorableAppFeature*>{wallet, inventory, rewards, unlocks, battlePass, vip, market})
            feature->LoadData(data);
    }
    // Starts from empty data, not from the progress member, so the result holds only what the
    // features write. Passing it to Load stands in for a restart.
    UserProgressData Save() {
        UserProgressData data;
        for (IStorableAppFeature* feature :
             std::initializer_list<IStorableAppFeature*>{wallet, inventory, rewards, unlocks, battlePass, vip, market})
            feature->SaveData(data);
        return data;
    }
    int Owned(const std::string& id) { return inventory->Inventory()->GetAmount(id); }
    // One frame of the framework's ticks, which lets the reward queue show (and here grant) its head.
    void Tick(int frames = 1) {
        // Tests rely on one queued reward being dealt with per frame, so two entries need Tick(2).
        for (int i = 0; i < frames; ++i) {
            Frames(1);
            VantleBehaviour::CallTick();
        }
    }
    // Builds the list directly instead of through OpenReward, so nothing is merged: two items with
    // the same id stay two.
    static std::shared_ptr<OpenedRewardData> Opened(std::initializer_list<std::pair<const char*, int>> items) {
        auto opened = std::make_shared<OpenedRewardData>();
        for (auto [id, value] : items) {
            auto item = std::make_shared<ResourceRewardData>();
            item->itemId = id;
            item->value = value;
            opened->items.push_back(item);
        }
        return opened;
    }

    // Left empty and loaded at the end of SetUp. A test that changes it must call Load again for
    // the features to see the change.
    UserProgressData progress;
    PlaySession* session = nullptr;
    StaticDataFeature* staticData = nullptr;
    ResourcesFeature* wallet = nullptr;
    GameInventoryFeature* inventory = nullptr;
    RewardsFeature* rewards = nullptr;
    UnlocksFeature* unlocks = nullptr;
    BattlePassFeature* battlePass = nullptr;
    VipFeature* vip = nullptr;
    MarketFeature* market = nullptr;
};
