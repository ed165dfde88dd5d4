// Bases in the real application, played through the script driver: a guarded outpost that opens to deposits once
// its boss falls and keeps a partial deposit across a restart, and a colony that stays at its base while the
// vehicle drives once round the planet without a break.
#include <gtest/gtest.h>

#include <cmath>

#include "../Game/Bases/ColonistViewProbe.h"
#include "App/Common/GameInventoryFeature.h"
#include "Engine/Scene/Scene.h"
#include "Engine/Scene/SceneObject.h"
#include "Game/Bases/ColonistView.h"
#include "Game/Bases/ConstructionSite.h"
#include "Game/Common/EnemyRegistry.h"
#include "Game/Enemies/EnemyView.h"
#include "Game/WorldGen/WorldConfig.h"
#include "Game/WorldGen/WorldCoordUtils.h"
#include "Game/WorldGen/WorldPositionAnchor.h"
#include "GameCore/GameInventory.h"
#include "LogGuard.h"
#include "RealApplication.h"

namespace {

class PlayedBases : public RealApplicationTest {
protected:
    // Draws one frame in ten: these runs play long stretches, and a shot draws its own frame.
    void SetUp() override {
        drawEvery = 10;
        Start();
    }

    static float WorldSize() { return static_cast<float>(TheGame::instance()->Config()->WorldSize()); }
    static ConstructionSite* Site(const std::string& id) {
        for (SceneObject* object : Scene::AllObjects())
            if (auto* site = object->GetComponent<ConstructionSite>(); site && site->SiteId() == id) return site;
        return nullptr;
    }
    static std::vector<ColonistView*> Colonists(const std::string& siteId) {
        std::vector<ColonistView*> found;
        for (SceneObject* object : Scene::AllObjects())
            if (auto* view = object->GetComponent<ColonistView>();
                view && object->Name().starts_with("Colonist_" + siteId + "_"))
                found.push_back(view);
        return found;
    }
    static IGameInventory& Inventory() { return *Features().GetAppFeature<IGameInventoryFeature>()->Inventory(); }
    static bool Has(const nlohmann::json& list, const std::string& end) {
        for (const auto& item : list)
            if (item.get<std::string>().ends_with(end)) return true;
        return false;
    }
    static bool HasTextStarting(const nlohmann::json& list, const std::string& start) {
        for (const auto& item : list)
            if (item.get<std::string>().starts_with(start)) return true;
        return false;
    }
    static EnemyView* LivingBoss(const std::string& bossId) {
        for (EnemyView* enemy : EnemyView::ActiveBodies())
            if (!enemy->IsDead() && enemy->Definition()->bossId == bossId) return enemy;
        return nullptr;
    }
};

}  // namespace

TEST_F(PlayedBases, AGuardedOutpostRefusesDepositsUntilItsBossFallsAndKeepsAPartialDepositAcrossARestart) {
    Run("ready\n");
    TheGame& game = *TheGame::instance();
    game.DebugSetDravikLevel(100);
    ConstructionSite* site = Site("FarOutpostA");
    ASSERT_TRUE(site);
    ASSERT_TRUE(site->IsLocked());
    const Vec2 at = site->Position();

    // Next to the guarded site the card names it as guarded and offers no way in; a deposit takes nothing.
    Inventory().Add("Iron", 150);
    auto guarded = Run(fmt::format("goto {} {}\nwait 0.5\nui\n", at.x, at.y - 6));
    ASSERT_EQ(guarded.size(), 1u);
    EXPECT_TRUE(HasTextStarting(guarded[0]["texts"], "Guarded")) << guarded[0];
    EXPECT_FALSE(Has(guarded[0]["buttons"], "ObjectInfo/Enter")) << guarded[0];
    site->DepositAvailable(&Inventory());
    EXPECT_EQ(site->DepositedThisStage().Amount(GameResourceType::Iron), 0);
    EXPECT_EQ(Inventory().GetAmount("Iron"), 150);

    // The guard falls in its lair.
    auto lair = game.BossLair("world_boss_04");
    ASSERT_TRUE(lair);
    Run(fmt::format("goto {} {}\n", lair->x, lair->y - 12));
    ASSERT_TRUE(LivingBoss("world_boss_04"));
    for (int second = 0; second < 120 && LivingBoss("world_boss_04"); ++second) Run("wait 1\n");
    ASSERT_FALSE(LivingBoss("world_boss_04")) << "the guard outlived the fight";
    ASSERT_FALSE(site->IsLocked());

    // Back at the site the card offers the way in; the window takes the iron there is, short of the stage.
    auto open = Run(fmt::format("goto {} {}\nwait 0.5\ntap ObjectInfo/Enter\nwait 0.3\nui\n", at.x, at.y - 6));
    ASSERT_EQ(open.size(), 1u);
    EXPECT_TRUE(Has(open[0]["buttons"], "/Deposit")) << open[0];
    Run("tap Deposit\nwait 0.3\nshot bases-partial-deposit.png\n");
    EXPECT_EQ(site->DepositedThisStage().Amount(GameResourceType::Iron), 150);
    EXPECT_EQ(site->StageIndex(), 0);
    EXPECT_EQ(Inventory().GetAmount("Iron"), 0);
    Run("wait 1\n");

    Stop();
    Start();
    Run("ready\n");
    ConstructionSite* again = Site("FarOutpostA");
    ASSERT_TRUE(again);
    EXPECT_FALSE(again->IsLocked());
    EXPECT_EQ(again->StageIndex(), 0);
    EXPECT_EQ(again->DepositedThisStage().Amount(GameResourceType::Iron), 150);
}

TEST_F(PlayedBases, TheColonyStaysAtItsBaseThroughAContinuousLapOfThePlanet) {
    Run("ready\nwait 2\n");
    TheGame& game = *TheGame::instance();
    ConstructionSite* base = Site("MainOutpost");
    ASSERT_TRUE(base && base->VisualRoot());
    ASSERT_FALSE(Colonists("MainOutpost").empty());
    auto* anchor = game.Dravik()->GetComponent<WorldPositionAnchor>();
    ASSERT_TRUE(anchor);
    const Vec3 start = anchor->LogicalPosition();

    // Once round along the start row at twice the vehicle's top speed, a step every frame, so the origin follows
    // the vehicle in its ordinary shifts and the base passes over to the other side of the torus on the way.
    const float speed = 16;
    const int frames = static_cast<int>(std::ceil(WorldSize() / speed * ScriptDriver::FramesPerSecond));
    for (int frame = 1; frame <= frames; ++frame) {
        float travelled = speed * static_cast<float>(frame) / ScriptDriver::FramesPerSecond;
        anchor->SetLogicalPosition({std::fmod(start.x + travelled, WorldSize()), start.y, start.z});
        driver->Frames(1);
    }
    anchor->SetLogicalPosition(start);
    Run("wait 3\nshot bases-colony-after-lap.png\n");

    Vec3 centre = base->Object().Position();
    std::vector<ColonistView*> colonists = Colonists("MainOutpost");
    ASSERT_FALSE(colonists.empty());
    for (ColonistView* colonist : colonists) {
        Vec3 p = colonist->Object().Position();
        EXPECT_LT(glm::length(Vec2(p.x - centre.x, p.z - centre.z)), 40.f) << colonist->Object().Name();
        EXPECT_LT(glm::length(ColonistViewProbe::LogicalPosition(*colonist) - p), 0.01f) << colonist->Object().Name();
    }
    // And they still walk: within a few seconds some colonist has left the node it stood on.
    std::vector<Vec3> before;
    for (ColonistView* colonist : colonists) before.push_back(colonist->Object().Position());
    Run("wait 4\n");
    bool moved = false;
    for (size_t i = 0; i < colonists.size(); ++i)
        moved |= glm::length(colonists[i]->Object().Position() - before[i]) > 0.5f;
    EXPECT_TRUE(moved);
}
