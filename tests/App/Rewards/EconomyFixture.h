// The economy's features over the shipped content and balance, with the session's answers set by the test: whether
// a session is ready, the vehicle's level and which resources the economic stage offers.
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
#include "App/Market/MarketFeature.h"
#include "App/Rewards/EconomyContext.h"
#include "App/Rewards/RewardsFeature.h"
#include "App/Shell/GameFeature.h"
#include "App/Vip/VipFeature.h"
#include "Engine/Core/Clock.h"

class EconomyTest : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        Clock::UseVirtual(DateTicks(2026, 3, 10) + 10 * 3600LL * Clock::TicksPerSecond);
        for (const char* path : {"Content", "Balance/Dravik/MarketConfig.json", "Balance/Dravik/DailyDealsConfig.json"})
            CopySource(path);
        EconomyContext& context = EconomyContext::Current();
        context.sessionReady = [this] { return ready; };
        context.dravikLevel = [this] { return level; };
        context.resourceAvailable = [this](const std::string& id) { return available.count(id) > 0; };
        staticData = &registry->AddFeature<StaticDataFeature>(false);
        wallet = &registry->AddFeature<ResourcesFeature>(false);
        inventory = &registry->AddFeature<GameInventoryFeature>(false);
        rewards = &registry->AddFeature<RewardsFeature>(false);
        unlocks = &registry->AddFeature<UnlocksFeature>(false);
        registry->AddFeature<GameFeature>(
            false);  // requirement checks ask it; without a session its answers are neutral
        battlePass = &registry->AddFeature<BattlePassFeature>(false);
        vip = &registry->AddFeature<VipFeature>(false);
        market = &registry->AddFeature<MarketFeature>(false);
        registry->InitializeFeatures();
        rewards->SetResourceResolver(std::make_shared<DravikGameResourceResolver>(inventory));
        Load(progress);
    }
    void TearDown() override {
        ShellTest::TearDown();
        EconomyContext::Current() = EconomyContext();
        Clock::UseReal();
    }

    // UTC ticks of midnight of a civil date.
    static int64_t DateTicks(int y, unsigned m, unsigned d) {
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
        for (IStorableAppFeature* feature :
             std::initializer_list<IStorableAppFeature*>{wallet, inventory, rewards, unlocks, battlePass, vip, market})
            feature->LoadData(data);
    }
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
        for (int i = 0; i < frames; ++i) {
            Frames(1);
            VantleBehaviour::CallTick();
        }
    }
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

    bool ready = true;
    int level = 13;
    std::set<std::string> available{"Iron", "Sapphire", "Water"};
    UserProgressData progress;
    StaticDataFeature* staticData = nullptr;
    ResourcesFeature* wallet = nullptr;
    GameInventoryFeature* inventory = nullptr;
    RewardsFeature* rewards = nullptr;
    UnlocksFeature* unlocks = nullptr;
    BattlePassFeature* battlePass = nullptr;
    VipFeature* vip = nullptr;
    MarketFeature* market = nullptr;
};
