/*
 * Checks what a loadout owns, what it installs on the vehicle and how boss kills turn into
 * upgrades. The registry and chassis tables feed the loadout; attaching or upgrading asks the
 * instance store for objects, and a module becomes installed when the test lets the queued answer
 * through. Ownership therefore changes at once and installation later, so tests that look at
 * installed modules complete the queue first. Small fakes record the radius, speed and health that
 * the loadout sends to the vehicle, and the reward tests run on the same fixture.
 */
#include <gtest/gtest.h>

#include <deque>

#include "Engine/Scene/SceneFixture.h"
#include "Engine/Scene/SceneObject.h"
#include "Game/Dravik/DravikBossRewardService.h"
#include "Game/Dravik/DravikInstanceStore.h"
#include "Game/Dravik/DravikLoadout.h"
#include "Game/Progression/ProgressionServices.h"
#include "Game/WorldGen/FixedWorldBalance.h"
#include "GameCore/GameInventory.h"
#include "LogGuard.h"

namespace {

// A module that records what the loadout does to it.
class TestModule : public Component, public IDravikModule {
public:
    const ModuleDefinition* Definition() const override { return definition.get(); }
    void Bind(std::shared_ptr<const ModuleDefinition> d) override { definition = std::move(d); }
    void OnInstalled(const DravikModuleContext&) override { ++installs; }
    void OnRemoved() override { ++removals; }

    std::shared_ptr<const ModuleDefinition> definition;
    int installs = 0, removals = 0;
};

// A module that settles rewards from inside its own reinstallation, as a kill by that very module would.
class ReentrantModule : public TestModule {
public:
    // Runs while the loadout is replacing this module, which is in the middle of the reward pass
    // that asked for the upgrade.
    void OnRemoved() override {
        TestModule::OnRemoved();
        if (rewards) reentered = rewards->ResolvePending();
    }
    // Static, because the store creates the module from an address alone and passes nothing on to
    // it; the test therefore has to clear the pointer before its service goes away.
    static inline DravikBossRewardService* rewards = nullptr;
    // Starts as true so that a false afterwards proves the nested call took place.
    static inline bool reentered = true;
};

// Instances arrive only when the test says so; addresses starting with "missing" fail.
class QueuedInstances : public IDravikInstanceStore {
public:
    void InstantiateAsync(const std::string& address, SceneObject& parent,
                          std::function<void(SceneObject*)> done) override {
        // The parent may be destroyed while the request waits; the Ref notices that and the
        // request then ends with null.
        Ref<SceneObject> at(&parent);
        pending.push_back([=] {
            if (address.starts_with("missing") || !at) return done(nullptr);
            SceneObject* o = SceneObject::Create(address, at.Get());
            // Tested before the prefix, which this address matches too.
            if (address == "module-reentrant")
                o->AddComponent<ReentrantModule>();
            else if (address.starts_with("module"))
                o->AddComponent<TestModule>();
            // Gives an anchor to the front slot alone, so the other slots have to use their
            // fallback places.
            if (address.starts_with("chassis")) {
                auto& anchors = o->AddComponent<ChassisSlotAnchors>();
                SceneObject* front = SceneObject::Create("front", o);
                front->SetLocalPosition({0, 1, 2});
                anchors.slots.push_back({"front", front});
            }
            done(o);
        });
    }
    void Release(SceneObject* instance) override {
        ++released;
        SceneObject::Destroy(instance);
    }
    // The request leaves the queue before it runs, because its callback may queue more; those are
    // handled in the same loop, in the order they were made.
    void CompleteAll() {
        while (!pending.empty()) {
            auto next = std::move(pending.front());
            pending.pop_front();
            next();
        }
    }

    std::deque<std::function<void()>> pending;
    int released = 0;
};

// Keeps the running product, so a factor applied twice or not taken back shows in speed.
struct Controller : IDravikControllerTuning {
    float radius = 0, speed = 1;
    void SetRadius(float r) override { radius = r; }
    void MultiplySpeedMultipliers(float f) override { speed *= f; }
    void DivideSpeedMultipliers(float f) override { speed /= f; }
};

struct Health : IDravikMaxHp {
    float maxHp = 0;
    void SetMaxHp(float hp) override { maxHp = hp; }
};

// After the tier number come the energy it uses, the energy it gives and its price in iron:
// Tier(2, 3, 0, 10) uses 3, gives 0 and costs 10 iron to reach.
std::shared_ptr<ModuleDefinition> Tier(int tier, float cost = 0, float output = 0, int iron = 0,
                                       std::string prefab = "module") {
    auto d = std::make_shared<ModuleDefinition>();
    d->tier = tier;
    d->energyCost = cost;
    d->energyOutput = output;
    d->upgradeCost.iron = iron;
    d->modulePrefab = std::move(prefab);
    return d;
}

ModuleLine Line(std::string id, std::vector<std::shared_ptr<const ModuleDefinition>> tiers, bool mandatory = false) {
    ModuleLine line;
    line.lineId = std::move(id);
    line.mandatory = mandatory;
    line.tiers = std::move(tiers);
    return line;
}

class Loadout : public SceneTest {
protected:
    // The energy figures drive the budget tests: the four starting lines use 1 + 2 + 0 + 1 = 4 of
    // the generator's 10. Its second tier gives less, 4, and its third 20, so upgrading it can
    // lower the budget as well as raise it. Five lines share four slots, so drill finds none while
    // the other four are installed.
    void SetUp() override {
        SceneTest::SetUp();
        registry.lines = std::vector<ModuleLine>{
            Line("engine", {Tier(1, 1), Tier(2, 1), Tier(3, 1)}, true),
            Line("thresher", {Tier(1, 2), Tier(2, 3, 0, 10), Tier(3, 9)}),
            Line("generator", {Tier(1, 0, 10), Tier(2, 0, 4), Tier(3, 0, 20)}),
            Line("radar", {Tier(1, 1), Tier(2, 1)}),
            Line("drill", {Tier(1, 2), Tier(2, 2)}),
        };
        chassis.tiers = std::vector<ChassisTierData>(2);
        for (int i = 0; i < 2; ++i) {
            ChassisTierData& t = (*chassis.tiers)[i];
            t.radius = 1.5f + i, t.pickupRadius = 2.5f + i, t.maxHp = 300 + 100 * i, t.statMultiplier = 1 + i;
            t.chassisPrefab = "chassis";
            t.upgradeCost.iron = 50;
            t.slots = std::vector<SlotDefinition>{};
            for (const char* id : {"front", "a", "b", "c"})
                t.slots->push_back({id, std::vector<std::string>{"engine", "thresher", "generator", "radar", "drill"}});
        }
        dravik = SceneObject::Create("Dravik");
        kills = &dravik->AddComponent<PersistentProgressionService>();
        kills->Init(nullptr);
    }

    const ModuleLine& L(const char* id) { return *registry.Find(id); }

    // Attaching queues the requests and CompleteAll answers them, so the modules and the chassis
    // are in place when this returns.
    std::unique_ptr<DravikLoadout> Attached() {
        auto loadout = DravikLoadout::CreateDefault(&registry, &chassis);
        DravikModuleContext context{.dravikController = &controller, .dravikHealth = &health, .killProgression = kills};
        context.loadout = loadout.get();
        loadout->AttachToDravik(*dravik, context, &registry, instances);
        instances.CompleteAll();
        return loadout;
    }

    ModuleRegistry registry;
    ChassisConfig chassis;
    QueuedInstances instances;
    Controller controller;
    Health health;
    SceneObject* dravik = nullptr;
    PersistentProgressionService* kills = nullptr;
    GameInventory inventory;
};

}  // namespace

TEST_F(Loadout, TheDefaultLoadoutOwnsTheFourStartingLinesAtLevelFive) {
    auto loadout = DravikLoadout::CreateDefault(&registry, &chassis);
    EXPECT_EQ(loadout->DravikLevel(), 5);
    std::vector<std::string> ids;
    for (const auto& [id, tier] : loadout->ToSaveData()) ids.push_back(id);
    EXPECT_EQ(ids, DravikLoadout::DefaultStartingLineIds);
    EXPECT_FLOAT_EQ(loadout->AvailableEnergy(), 10 - 4);
    // The level is the sum of the tiers, and a chassis tier of 0 counts as 1: no lines give 1, and
    // 2 + 3 + 1 gives 6.
    EXPECT_EQ(DravikLoadout::ComputeDravikLevel(std::nullopt, 0), 1);
    EXPECT_EQ(DravikLoadout::ComputeDravikLevel(std::vector<int>{2, 3}, 1), 6);

    ExpectLoggedError("no tier 1 for 'engine'");
    ExpectLoggedError("no tier 1 for 'thresher'");
    ExpectLoggedError("no tier 1 for 'generator'");
    ExpectLoggedError("no tier 1 for 'radar'");
    // Without a registry the four starting lines are each reported and left out, and the loadout
    // still exists, empty.
    EXPECT_TRUE(DravikLoadout::CreateDefault(nullptr, &chassis)->Lines().Empty());
}

// A line the registry has at a tier it lacks keeps its module at the first tier; one the registry lacks is dropped.
TEST_F(Loadout, ASaveKeepsItsOrderGainsTheRadarAndDropsUnknownLines) {
    // Two of the five entries are read as they are, drill and engine. laser is unknown, 7 is above
    // the thresher's three tiers and 0 is below the first. The generator is not in the save and is
    // not added.
    OrderedMap<std::string, int> saved;
    saved.Set("drill", 2), saved.Set("laser", 1), saved.Set("engine", 3), saved.Set("thresher", 7),
        saved.Set("radar", 0);
    auto loadout = DravikLoadout::LoadFrom(saved, 0, &registry, &chassis);
    auto data = loadout->ToSaveData();
    std::vector<std::pair<std::string, int>> tiers(data.begin(), data.end());
    EXPECT_EQ(tiers,
              (std::vector<std::pair<std::string, int>>{{"drill", 2}, {"engine", 3}, {"thresher", 1}, {"radar", 1}}));
    EXPECT_EQ(loadout->ChassisTier(), 1);
    EXPECT_EQ(DravikLoadout::LoadFrom(saved, 2, &registry, &chassis)->ChassisTier(), 2);
}

TEST_F(Loadout, AChangeIsOverBudgetOnlyWhenItEndsBelowZeroAndBelowTheCurrentBudget) {
    auto loadout = DravikLoadout::CreateDefault(&registry, &chassis);  // 10 out, 4 used
    inventory.Add("Iron", 100);
    // Generator 1 -> 2 drops output to 4: budget 0, allowed.
    EXPECT_EQ(loadout->CanUpgrade(L("generator"), inventory), UpgradeResult::Ok);
    EXPECT_EQ(loadout->Upgrade(L("generator"), inventory), UpgradeResult::Ok);
    // Thresher 1 -> 2 costs one more: budget -1, refused.
    EXPECT_EQ(loadout->CanUpgrade(L("thresher"), inventory), UpgradeResult::EnergyOverBudget);
    // Generator 2 -> 3 raises output: allowed. Then an upgrade that keeps a negative budget no worse passes too.
    loadout->UpgradeFree(L("generator"));
    EXPECT_EQ(loadout->CanUpgrade(L("thresher"), inventory), UpgradeResult::Ok);
    // A line not owned is refused here; UpgradeFree, used for grants, would give its first tier.
    EXPECT_EQ(loadout->CanUpgrade(L("drill"), inventory), UpgradeResult::NotOwned);
    EXPECT_EQ(loadout->CanUpgrade(L("radar"), inventory), UpgradeResult::Ok);
    loadout->UpgradeFree(L("radar"));
    EXPECT_EQ(loadout->CanUpgrade(L("radar"), inventory), UpgradeResult::AlreadyMaxTier);
    GameInventory poor;
    EXPECT_EQ(loadout->CanUpgrade(L("thresher"), poor), UpgradeResult::NotEnoughResources);
    EXPECT_EQ(loadout->Upgrade(L("thresher"), poor), UpgradeResult::NotEnoughResources);
    EXPECT_EQ(loadout->CanUpgradeChassis(poor), ChassisUpgradeResult::NotEnoughResources);
}

TEST_F(Loadout, APaidUpgradeSpendsAndRaisesChangedUpgradedPurchasedInOrder) {
    auto loadout = DravikLoadout::CreateDefault(&registry, &chassis);
    inventory.Add("Iron", 65);
    loadout->UpgradeFree(L("generator"));
    loadout->UpgradeFree(L("generator"));
    std::vector<std::string> events;
    loadout->onChanged.Subscribe(nullptr, [&] { events.push_back("changed"); });
    loadout->onUpgraded.Subscribe(nullptr, [&](std::optional<std::string> id, int tier) {
        events.push_back("upgraded " + id.value_or("chassis") + " " + std::to_string(tier));
    });
    loadout->onPurchased.Subscribe(nullptr, [&](std::optional<std::string> id, int tier) {
        events.push_back("purchased " + id.value_or("chassis") + " " + std::to_string(tier));
    });
    EXPECT_EQ(loadout->Upgrade(L("thresher"), inventory), UpgradeResult::Ok);
    EXPECT_EQ(inventory.GetAmount("Iron"), 55);
    EXPECT_EQ(loadout->UpgradeChassis(inventory), ChassisUpgradeResult::Ok);
    EXPECT_EQ(inventory.GetAmount("Iron"), 5);
    // There are two chassis tiers, so this is refused, and the list below shows that a refusal
    // raises no event.
    EXPECT_EQ(loadout->UpgradeChassisFree(), ChassisUpgradeResult::AlreadyMaxTier);
    EXPECT_EQ(loadout->UpgradeFree(L("drill")), UpgradeResult::Ok);  // grants tier 1 of a line not owned
    // A free grant raises changed and upgraded but not purchased, which belongs to paid upgrades.
    EXPECT_EQ(events,
              (std::vector<std::string>{"changed", "upgraded thresher 2", "purchased thresher 2", "changed",
                                        "upgraded chassis 2", "purchased chassis 2", "changed", "upgraded drill 1"}));
    EXPECT_EQ(loadout->Remove(L("engine")), RemoveResult::Mandatory);
    EXPECT_EQ(loadout->Remove(L("drill")), RemoveResult::Ok);
    EXPECT_EQ(loadout->Remove(L("drill")), RemoveResult::NotInstalled);
}

TEST_F(Loadout, AttachingSpawnsTheModulesInSlotsAndAppliesTheChassis) {
    kills->AddBonus(KillBonusStat::MaxHp, 20);
    auto loadout = Attached();
    for (const char* id : {"engine", "thresher", "generator", "radar"}) EXPECT_TRUE(loadout->IsInstalled(id)) << id;
    // Three of the four modules slow the vehicle by 0.95 each, about 0.857 together.
    EXPECT_FLOAT_EQ(controller.speed, 0.95f * 0.95f * 0.95f);  // the engine weighs nothing
    EXPECT_FLOAT_EQ(controller.radius, 1.5f);
    EXPECT_FLOAT_EQ(health.maxHp, 320);
    ASSERT_NE(loadout->ChassisVisualTransform(), nullptr);
    EXPECT_EQ(loadout->ChassisVisualTransform()->Name(), "ChassisVisual");
    // The engine took the first slot, whose anchor is known; the others sit at their fallback places.
    EXPECT_EQ(FindDeep(dravik, "engine")->LocalPosition(), (Vec3{0, 1, 2}));
    // The fourth slot has index 3 and no anchor, so it sits 1.1 per index along x, at 3.3.
    EXPECT_EQ(FindDeep(dravik, "radar")->LocalPosition(), (Vec3{3 * 1.1f, 1.55f, 0}));
    EXPECT_EQ(loadout->ModulesOf<TestModule>().size(), 4u);

    // The kill bonus reaches the vehicle at once, with no call to the loadout in between.
    kills->RegisterKill(KillBonusStat::MaxHp, 5);
    EXPECT_FLOAT_EQ(health.maxHp, 325);
    EXPECT_EQ(loadout->UpgradeChassisFree(), ChassisUpgradeResult::Ok);
    instances.CompleteAll();
    // The bonus is added before the multiplier: 400 + 25 = 425, doubled to 850. Multiplying first
    // would give 825.
    EXPECT_FLOAT_EQ(health.maxHp, (400 + 25) * 2.0f);
    EXPECT_FLOAT_EQ(controller.radius, 2.5f);
    EXPECT_EQ(loadout->Remove(L("radar")), RemoveResult::Ok);
    EXPECT_FLOAT_EQ(controller.speed, 0.95f * 0.95f * 0.95f / 0.95f);
    EXPECT_EQ(loadout->InstalledModuleTransforms().size(), 3u);
}

TEST_F(Loadout, OnlyTheNewestRequestOfALineIsInstalled) {
    auto loadout = Attached();
    TestModule* first = FindDeep(dravik, "thresher")->GetComponent<TestModule>();
    // Two requests for one line are now waiting, for tiers 2 and 3. The old module goes with the
    // first upgrade and is not removed twice, and until the queue runs the line has no module at
    // all.
    loadout->UpgradeFree(L("thresher"));
    loadout->UpgradeFree(L("thresher"));
    EXPECT_EQ(first->removals, 1);
    EXPECT_FALSE(loadout->IsInstalled("thresher"));
    int releasedBefore = instances.released;
    instances.CompleteAll();
    EXPECT_EQ(instances.released, releasedBefore + 1);  // the stale second-tier instance
    auto modules = loadout->ModulesOf<TestModule>();
    auto thresher =
        std::find_if(modules.begin(), modules.end(), [](TestModule* m) { return m->definition->tier == 3; });
    ASSERT_NE(thresher, modules.end());
    EXPECT_EQ((*thresher)->installs, 1);
    // One factor for the thresher again: the stale instance must not leave its own 0.95 behind.
    EXPECT_FLOAT_EQ(controller.speed, 0.95f * 0.95f * 0.95f);
}

TEST_F(Loadout, AModuleArrivingWhileTheVehicleIsDeadStaysOff) {
    auto loadout = Attached();
    loadout->SetModulesActive(false);
    for (TestModule* m : loadout->ModulesOf<TestModule>()) EXPECT_FALSE(m->Enabled());
    // The old module is replaced here, so the loop below also checks one that was not there when
    // the modules were switched off.
    loadout->UpgradeFree(L("thresher"));
    instances.CompleteAll();
    for (TestModule* m : loadout->ModulesOf<TestModule>()) EXPECT_FALSE(m->Enabled());
    loadout->SetModulesActive(true);
    for (TestModule* m : loadout->ModulesOf<TestModule>()) EXPECT_TRUE(m->Enabled());
}

TEST_F(Loadout, ALineWithoutASlotStaysOwnedButUninstalledAndGrantReasonsSaySo) {
    for (auto& tier : *chassis.tiers) tier.slots->resize(4);
    (*chassis.tiers)[0].slots->back().allowedModuleLineIds = std::vector<std::string>{"radar"};
    auto loadout = Attached();
    // Drill is owned after this, but the first three slots are taken and the last admits radar
    // alone.
    loadout->UpgradeFree(L("drill"));
    instances.CompleteAll();
    EXPECT_EQ(loadout->CurrentTier("drill"), 1);
    EXPECT_FALSE(loadout->IsInstalled("drill"));
    EXPECT_EQ(loadout->StoryGrantBlockReason(&L("drill")), "ui/dravik_setup/no_slot");
    EXPECT_EQ(loadout->StoryGrantBlockReason(nullptr), "ui/dravik_setup/unknown_module");
    EXPECT_EQ(loadout->StoryGrantBlockReason(&L("engine")), std::nullopt);
    loadout->UpgradeFree(L("radar"));
    EXPECT_EQ(loadout->StoryGrantBlockReason(&L("radar")), "ui/dravik_setup/module_max");
}

// A saved tier the table lacks is read as the first, as one below it is: the vehicle has a chassis, its level is the
// first tier's (the largest whole number would overflow the sum) and the chassis can grow again.
TEST_F(Loadout, ASavedChassisTierBeyondTheTableIsReadAsTheFirstAndCanGrow) {
    const int first = DravikLoadout::LoadFrom(OrderedMap<std::string, int>{}, 1, &registry, &chassis)->DravikLevel();
    for (int saved : {3, 2147483647}) {
        SCOPED_TRACE(saved);
        auto loadout = DravikLoadout::LoadFrom(OrderedMap<std::string, int>{}, saved, &registry, &chassis);
        EXPECT_EQ(loadout->ChassisTier(), 1);
        EXPECT_EQ(loadout->DravikLevel(), first);
    }
    auto loadout = DravikLoadout::LoadFrom(OrderedMap<std::string, int>{}, 2147483647, &registry, &chassis);
    // The context has no controller and no health, and the queue is not run: whether the chassis
    // can grow is answered without its visual.
    loadout->AttachToDravik(*dravik, DravikModuleContext{}, &registry, instances);
    inventory.Add("Iron", 999);
    EXPECT_NE(loadout->CanUpgradeChassis(inventory), ChassisUpgradeResult::AlreadyMaxTier);
}

namespace {

class BossRewards : public Loadout {
protected:
    void SetUp() override {
        Loadout::SetUp();
        // The registry holds its definitions as const, hence the cast. Swapping the prefab of tier
        // 1 alone means the reward to tier 2 removes a ReentrantModule and puts a plain one in its
        // place.
        std::const_pointer_cast<ModuleDefinition>((*registry.Find("thresher")->tiers)[0])->modulePrefab =
            "module-reentrant";
        bosses = &dravik->AddComponent<BossProgressionService>();
        bosses->Init(std::nullopt);
        balance.bosses = std::vector<DravikFixedBoss>{{.bossId = "boss_a", .rewardLineId = "thresher"},
                                                      {.bossId = "boss_b", .rewardLineId = ""},
                                                      {.bossId = "boss_c", .rewardLineId = "laser"}};
    }
    DravikFixedWorldBalance balance;
    BossProgressionService* bosses = nullptr;
};

}  // namespace

TEST_F(BossRewards, ABossKilledByTheModuleItRewardsGivesExactlyOneTierAndNoneAfterAReload) {
    auto loadout = Attached();
    DravikBossRewardService rewards(&balance, bosses, loadout.get(), &registry, nullptr);
    ReentrantModule::rewards = &rewards;
    ReentrantModule::reentered = true;
    bosses->RegisterBossKill("boss_a");
    bosses->RegisterBossKill("boss_b");
    // The pass raises the thresher, the loadout removes the old module, and its OnRemoved asks for
    // another pass inside this one. Were that pass let through, the same kill could be rewarded
    // twice.
    EXPECT_TRUE(rewards.ResolvePending());
    EXPECT_FALSE(ReentrantModule::reentered);  // the replaced module's pass returned at once
    EXPECT_EQ(loadout->CurrentTier("thresher"), 2);
    EXPECT_TRUE(rewards.IsSettled("boss_b"));
    EXPECT_FALSE(rewards.ResolvePending());
    instances.CompleteAll();
    Frames(1);

    auto saved = rewards.ToSaveData();
    EXPECT_EQ(saved.settledBossIds, (std::vector<std::string>{"boss_a", "boss_b"}));
    // The kills are still registered, so the saved list of settled bosses is what keeps the reward
    // from being given again.
    DravikBossRewardService reloaded(&balance, bosses, loadout.get(), &registry, &saved);
    EXPECT_FALSE(reloaded.ResolvePending());
    EXPECT_EQ(loadout->CurrentTier("thresher"), 2);
    // The service is a local of this test, while the static pointer outlives it.
    ReentrantModule::rewards = nullptr;
}

TEST_F(BossRewards, AMissingRewardLineStopsThePassAndIsTriedAgain) {
    auto loadout = DravikLoadout::CreateDefault(&registry, &chassis);
    DravikBossRewardService rewards(&balance, bosses, loadout.get(), &registry, nullptr);
    // The kills come in as c then b, but the pass follows the order of the balance table, so
    // boss_b is reached first.
    bosses->RegisterBossKill("boss_c");
    bosses->RegisterBossKill("boss_b");
    EXPECT_THROW(rewards.ResolvePending(), std::runtime_error);
    EXPECT_TRUE(rewards.IsSettled("boss_b"));  // earlier in the list, settled before the stop
    EXPECT_FALSE(rewards.IsSettled("boss_c"));
    // A guard left set by the first throw would make this call return false, as the nested one
    // does, and the reward would not be tried again.
    EXPECT_THROW(rewards.ResolvePending(), std::runtime_error);  // the guard was cleared
}
