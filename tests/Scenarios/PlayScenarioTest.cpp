// Play in the real application, driven through the script driver: placing the vehicle, fights, the alien ship and
// the chassis tier's pickup reach.
// The fights also write pictures to the folder the tests run in, for judging them by eye.
#include <gtest/gtest.h>

#include <array>
#include <map>
#include <tuple>

#include "../Game/Chunks/ChunkViewProbe.h"
#include "../Game/Enemies/AlienShipBehaviorProbe.h"
#include "../Game/Story/TheGameProbe.h"
#include "Engine/Render/Renderer.h"
#include "Engine/Render/SceneRendering.h"
#include "Engine/Scene/Scene.h"
#include "Engine/Ui/Canvas.h"
#include "Game/Chunks/ChunkStreamingService.h"
#include "Game/Chunks/ChunkView.h"
#include "Game/Common/EnemyRegistry.h"
#include "Game/Common/HeroHealth.h"
#include "Game/Enemies/AlienShip.h"
#include "Game/Enemies/EnemyView.h"
#include "Game/Resources/LooseResourceView.h"
#include "Game/Resources/ResourcePickupCollector.h"
#include "Game/Resources/ResourcePointView.h"
#include "Game/Story/StorySite.h"
#include "Game/WorldGen/WorldConfig.h"
#include "Game/WorldGen/WorldCoordUtils.h"
#include "Game/WorldGen/ZoneWallField.h"
#include "LogGuard.h"
#include "RealApplication.h"

namespace {

class Play : public RealApplicationTest {
protected:
    void SetUp() override { Start(); }

    static float WorldSize() { return static_cast<float>(TheGame::instance()->Config()->WorldSize()); }
    static Vec2 DravikPosition() { return TheGame::instance()->State().position; }
    // The vehicle's health: the component the session puts on it.
    static HeroHealth* VehicleHealth() { return TheGame::instance()->Dravik()->GetComponent<HeroHealth>(); }
    static float WrappedDistance(Vec2 a, Vec2 b) {
        return std::sqrt(WorldCoordUtils::WrapDistanceSquared(a, b, WorldSize()));
    }
    // Whether a scene point lies well inside the picture of the main camera, in front of it: a margin of the given
    // share of the picture on every side keeps a model that moves on for a frame whole.
    static bool InFrame(Vec3 world, float margin = 0.15f) {
        CameraView* camera = CameraView::Main();
        if (!camera) return false;
        Vec2 size = Ui::ScreenSize();
        Vec3 screen = camera->WorldToScreen(world, size);
        Vec2 low = size * margin, high = size * (1 - margin);
        return screen.z > 0 && screen.x >= low.x && screen.x <= high.x && screen.y >= low.y && screen.y <= high.y;
    }
    // The scene position of a model's first drawn part, found by name under the object.
    static std::optional<Vec3> DrawnPart(SceneObject& object) {
        for (MeshRenderer* renderer : object.GetComponentsInChildren<MeshRenderer>())
            if (renderer->IsActiveAndEnabled()) return renderer->Object().Position();
        return std::nullopt;
    }
    // How far a logical position lies from the world's seam on x.
    static float SeamDistance(float x) { return std::min(x, WorldSize() - x); }

    // Whether the vehicle outlives the fight with a guard: it stands alone, and its blows through the test's six
    // seconds of fighting leave the vehicle alive to fight back.
    static bool Survivable(EnemyView& guard) {
        float blows = guard.EffectiveDamage() * guard.Definition()->attackRate * 6;
        if (blows >= VehicleHealth()->MaxHp()) return false;
        for (EnemyView* other : EnemyView::ActiveBodies())
            if (other != &guard && !other->IsDead() &&
                WrappedDistance(other->LogicalPosition(), guard.LogicalPosition()) < 2 * guard.Combat()->AggroRadius)
                return false;
        return true;
    }
    // A living deposit guard within this distance of the seam on x, one the vehicle outlives, looked for along the
    // seam; null for none.
    EnemyView* GuardNearTheSeam(float within) {
        for (float z = 64; z < WorldSize(); z += 128) {
            Run(fmt::format("goto {} {}\nwait 0.5\n", WorldSize() - 40, z));
            for (EnemyView* enemy : EnemyView::ActiveBodies())
                if (!enemy->IsDead() && enemy->SpotId >= 0 && enemy->Definition()->bossId.empty() &&
                    SeamDistance(enemy->LogicalPosition().x) < within && enemy->LogicalPosition().x > WorldSize() / 2 &&
                    Survivable(*enemy))
                    return enemy;
        }
        return nullptr;
    }
};

}  // namespace

TEST_F(Play, GotoWrapsAcrossTheSeamEndsWithTheGroundThereLoadedAndLeavesADeadVehicleAlone) {
    auto lines = Run("ready\ngoto 1100 -60\nstate\n");
    ASSERT_EQ(lines.size(), 1u);
    // 1100 and -60 on a world of 1024 m are 76 and 964; a spot without room around it moves to the nearest one
    // that has it, as a loaded save does.
    Vec2 placed{lines[0]["position"][0].get<float>(), lines[0]["position"][1].get<float>()};
    EXPECT_LT(WrappedDistance(placed, {76, 964}), 32) << lines[0];
    EXPECT_EQ(placed, WorldCoordUtils::Wrap(placed, WorldSize()));
    EXPECT_TRUE(TheGame::instance()->IsFocusAreaLoaded());
    // The vehicle drives on from there.
    auto after = Run("stick 0 1\nwait 1\nstate\n");
    EXPECT_NE(after[0]["position"], lines[0]["position"]);
    // A dead vehicle is the respawn's to place.
    VehicleHealth()->TakeDamage(1e9f);
    std::string error;
    EXPECT_FALSE(driver->Step("goto 300 300", error));
    EXPECT_NE(error.find("dead"), std::string::npos) << error;
}

TEST_F(Play, AGuardChasesTheVehicleAcrossTheSeamAndTheVehicleFightsBack) {
    Run("ready\n");
    EnemyView* guard = GuardNearTheSeam(8);
    ASSERT_TRUE(guard) << "no guard near the seam";
    Vec2 at = guard->LogicalPosition();
    int life = guard->Life();
    // Just across the seam from the guard, within its aggro radius by the wrapped distance only.
    Run(fmt::format("goto {} {}\n", WorldCoordUtils::Wrap(at.x + 9, WorldSize()), at.y));
    Vec2 vehicle = DravikPosition();
    ASSERT_LT(vehicle.x, WorldSize() / 2) << "the vehicle is not across the seam";
    float before = WrappedDistance(guard->LogicalPosition(), vehicle);
    ASSERT_LT(before, guard->Combat()->AggroRadius) << "placed too far from the guard";
    Run("wait 1.5\nshot play-seam-fight.png\n");
    ASSERT_EQ(guard->Life(), life);
    EXPECT_TRUE(guard->IsAware() || guard->IsDead());
    // It closes in, or, where the vehicle was placed within its reach, already strikes.
    HeroHealth* health = VehicleHealth();
    EXPECT_TRUE(WrappedDistance(guard->LogicalPosition(), DravikPosition()) < before ||
                health->CurrentHp() < health->MaxHp());
    // It comes over the seam rather than walking the long way round.
    EXPECT_LT(SeamDistance(guard->LogicalPosition().x), SeamDistance(at.x) + 1);
    float hp = health->CurrentHp();
    Run("wait 4\n");
    EXPECT_LT(health->CurrentHp(), hp);
    // With weapons on board its shots cross the seam too, and the guard dies.
    TheGame::instance()->DebugSetDravikLevel(40);
    float guardHp = guard->Combat()->CurrentHp;
    Run("wait 1.5\nshot play-seam-shots.png\n");
    EXPECT_TRUE(guard->Life() != life || guard->IsDead() || guard->Combat()->CurrentHp < guardHp);
    for (int i = 0; i < 20 && guard->Life() == life && !guard->IsDead(); ++i) Run("wait 1\n");
    EXPECT_TRUE(guard->Life() != life || guard->IsDead());
}

TEST_F(Play, TheVehicleComesBackAtTheBaseWithATenthOfItsHitPointsAndTheHealPadAddsTwelvePercentASecond) {
    Run("ready\ngoto 600 600\n");
    HeroHealth* health = VehicleHealth();
    health->TakeDamage(1e9f);
    int frames = 0;
    for (; frames < 30 * 10 && health->IsDead(); ++frames) Run("wait 0.0333\n");
    ASSERT_FALSE(health->IsDead()) << "no respawn";
    EXPECT_NEAR(frames, 105, 2);  // 3 s dead, then 0.5 s of fading out
    EXPECT_FLOAT_EQ(health->CurrentHp(), health->MaxHp() * 0.1f);
    EXPECT_LT(WrappedDistance(DravikPosition(), {512, 512}), 6);  // on the main base's heal pad
    Run("wait 1\n");
    EXPECT_NEAR(health->CurrentHp(), health->MaxHp() * 0.22f, health->MaxHp() * 0.005f);
}

TEST_F(Play, TheAlienShipComesFlyingAndAHitSendsItFarAway) {
    Run("ready\nwait 1\n");
    auto ship = [] {
        for (EnemyView* enemy : EnemyView::ActiveBodies())
            if (!enemy->IsDead() && enemy->Definition()->enemyId == "alien_ship") return enemy;
        return static_cast<EnemyView*>(nullptr);
    };
    ASSERT_TRUE(ship()) << "no ship came";
    float spawned = WrappedDistance(ship()->LogicalPosition(), DravikPosition());
    EXPECT_GE(spawned, 400);  // 425 to 500 m off, less what it flew since
    // Toward it a chunk at a time: the ship belongs to the vehicle's chunk, which hands it on only to a neighbour.
    for (int step = 0; step < 20 && ship() && WrappedDistance(ship()->LogicalPosition(), DravikPosition()) > 30;
         ++step) {
        Vec2 toward = WorldCoordUtils::WrapDelta(ship()->LogicalPosition(), DravikPosition(), WorldSize());
        Vec2 to = DravikPosition() + toward * std::min(1.0f, 90 / glm::length(toward)) - Vec2(0, 12);
        Run(fmt::format("goto {} {}\n", to.x, to.y));
    }
    ASSERT_TRUE(ship());
    // Close enough to see it: a few metres south of it on open ground (a spot by a cliff moves the vehicle away).
    // The ship flies on while the ground loads, and a portrait picture shows only some 7 m to either side at its
    // height, so the placement is repeated until the ship's hull is in the picture.
    bool seen = false;
    constexpr std::array offsets{Vec2(0, -6),  Vec2(0, -12),  Vec2(-4, -12), Vec2(4, -12),
                                 Vec2(0, -18), Vec2(-4, -20), Vec2(4, -20),  Vec2(0, 4)};
    for (int attempt = 0; attempt < 40 && ship() && !seen; ++attempt) {
        Vec2 at = ship()->LogicalPosition();
        Vec2 offset = offsets[static_cast<size_t>(attempt) % offsets.size()];
        Run(fmt::format("goto {} {}\n", at.x + offset.x, at.y + offset.y));
        std::optional<Vec3> hull = ship() ? DrawnPart(ship()->Object()) : std::nullopt;
        seen = hull && InFrame(*hull);
        if (!seen) Run("wait 1\n");
    }
    ASSERT_TRUE(seen) << "the ship's model never came into the picture";
    Run("shot play-alien-ship.png\n");
    ASSERT_TRUE(ship());
    ship()->TakeDamage(1);
    auto* behavior = ship()->Object().GetComponent<AlienShipBehavior>();
    ASSERT_TRUE(behavior);
    // It heads for a place 300 to 500 m from the vehicle, and flies there.
    Vec3 vehicle = TheGame::instance()->Dravik()->Position();
    auto flat = [](Vec3 a, Vec3 b) { return glm::length(Vec2(a.x - b.x, a.z - b.z)); };
    EXPECT_EQ(AlienShipBehaviorProbe::State(*behavior), AlienShipBehavior::ShipState::Roam);
    EXPECT_GE(flat(AlienShipBehaviorProbe::RoamDestination(*behavior), vehicle), 299);
    float before = flat(AlienShipBehaviorProbe::RoamDestination(*behavior), ship()->Object().Position());
    Run("wait 1.5\nshot play-alien-ship-flees.png\nwait 1.5\n");
    ASSERT_TRUE(ship());
    EXPECT_LT(flat(AlienShipBehaviorProbe::RoamDestination(*behavior), ship()->Object().Position()), before - 10);
}

TEST_F(Play, TheSawRepairsTheCrashedUfoWhoseShipFliesOffAndTheAliensMakePeace) {
    Run("ready\n");
    TheGame& game = *TheGame::instance();
    game.DebugSetDravikLevel(100);  // the saw at tier 10
    std::optional<Vec2> ufo;
    for (const StorySite& site : game.StorySites())
        if (site.id == "Ufo") ufo = site.position;
    ASSERT_TRUE(ufo);
    // Out of the saw's reach at first, so that the repair happens on the way in.
    Run(fmt::format("wait 1\ngoto {} {}\nwait 0.5\n", ufo->x, ufo->y - 24));
    ASSERT_FALSE(TheGameProbe::UfoRepaired(game));
    // A frame at a time, so that the picture after the repair is taken in the very next frame.
    for (int step = 0; step < 900 && !TheGameProbe::UfoRepaired(game); ++step) {
        Vec2 toward = WorldCoordUtils::WrapDelta(*ufo, DravikPosition(), WorldSize());
        float length = glm::length(toward);
        Run(length < 4 ? "stick 0 0\nwait 0.034\n"
                       : fmt::format("stick {} {}\nwait 0.034\n", toward.x / length, toward.y / length));
    }
    ASSERT_TRUE(TheGameProbe::UfoRepaired(game));
    // The repaired ship lifts off where the wreck lay, hovers in the picture, then speeds away.
    SceneObject* departure = Scene::Find("TheGame/AlienShipDeparture");
    ASSERT_TRUE(departure);
    std::optional<Vec3> hull = DrawnPart(*departure);
    ASSERT_TRUE(hull);
    EXPECT_LT(hull->y, 3);
    EXPECT_TRUE(InFrame(*hull)) << "the repaired ship is not in the picture";
    Run("stick 0 0\nshot play-ufo-departure.png\nwait 2\n");
    hull = DrawnPart(*departure);
    ASSERT_TRUE(hull);
    EXPECT_GT(hull->y, 8);
    EXPECT_TRUE(InFrame(*hull, 0.05f)) << "the hovering ship is not in the picture";
    Run("shot play-ufo-departure-later.png\n");
    auto* streaming = dynamic_cast<ChunkStreamingService*>(game.EntityQuery());
    ASSERT_TRUE(streaming);
    EXPECT_TRUE(streaming->AliensAtPeace());
}

TEST_F(Play, ABossKilledInItsLairGivesItsRewardLineExactlyOneFreeTier) {
    Run("ready\n");
    TheGame& game = *TheGame::instance();
    game.DebugSetDravikLevel(60);  // every line at tier 6
    auto boss = [] {
        for (EnemyView* enemy : EnemyView::ActiveBodies())
            if (!enemy->IsDead() && enemy->Definition()->bossId == "world_boss_01") return enemy;
        return static_cast<EnemyView*>(nullptr);
    };
    // Its lair is found by looking over the world three chunks at a time: each place loads the chunks around it.
    float step = 3.0f * static_cast<float>(game.Config()->chunkSize);
    for (float z = step / 2; z < WorldSize() && !boss(); z += step)
        for (float x = step / 2; x < WorldSize() && !boss(); x += step) Run(fmt::format("goto {} {}\n", x, z));
    ASSERT_TRUE(boss()) << "the first boss was not found";
    const int tier = game.Loadout()->CurrentTier("laser_turret");
    ASSERT_GT(tier, 0);
    Vec2 at = boss()->LogicalPosition();
    Run(fmt::format("goto {} {}\nwait 2\nshot play-boss-fight.png\n", at.x, at.y - 12));
    // Six frames in a row: a laser flash of 0.15 s fades out over them.
    for (int frame = 1; frame <= 6; ++frame) Run(fmt::format("shot play-boss-beam-{}.png\n", frame));
    for (int second = 0; second < 90 && boss(); ++second) Run("wait 1\n");
    ASSERT_FALSE(boss()) << "the boss outlived the fight";
    Run("wait 1\nshot play-boss-reward.png\n");
    EXPECT_EQ(game.Loadout()->CurrentTier("laser_turret"), tier + 1);
    EXPECT_TRUE(game.StoryBossDefeated("world_boss_01"));
    Run("wait 2\n");
    EXPECT_EQ(game.Loadout()->CurrentTier("laser_turret"), tier + 1);
}

TEST_F(Play, DrillingAnInnerPassageOpenShowsTheSecondRegionsDepositsWithoutAReload) {
    Run("ready\n");
    TheGame& game = *TheGame::instance();
    game.DebugSetDravikLevel(100);  // the drill at tier 10
    ZoneWallField walls(*game.Config());
    const WallPassageInfo* inner = nullptr;
    for (const WallPassageInfo& passage : walls.Passages())
        if (passage.ring == WallRing::Inner) {
            inner = &passage;
            break;
        }
    ASSERT_TRUE(inner);
    bool northSouth = inner->face == WallFace::North || inner->face == WallFace::South;
    Vec2 across = northSouth ? Vec2(0, 1) : Vec2(1, 0);
    Vec2 at = inner->worldPosition;
    Run(fmt::format("goto {} {}\nwait 0.5\n", at.x - across.x * 14, at.y - across.y * 14));
    size_t before = game.EntityQuery()->GetAllResourcePointViews().size();
    ASSERT_FALSE(game.Config()->secondRegionOpened);
    for (int step = 0; step < 300 && !game.Config()->secondRegionOpened; ++step) {
        Vec2 toward = WorldCoordUtils::WrapDelta(at, DravikPosition(), WorldSize());
        float length = std::max(glm::length(toward), 0.001f);
        Run(fmt::format("stick {} {}\nwait 0.2\n", toward.x / length, toward.y / length));
    }
    ASSERT_TRUE(game.Config()->secondRegionOpened) << "the passage did not open";
    Run("stick 0 0\nwait 1\nshot play-inner-passage-open.png\n");
    EXPECT_GT(game.EntityQuery()->GetAllResourcePointViews().size(), before);
}

// The floor under a whole rock tile is hidden by the rock's top; the frames the game draws beside cliffs leave it
// out, where the opening around the vehicle cannot show it.
TEST_F(Play, FramesDrawnBesideCliffsLeaveOutTheFloorUnderTheRock) {
    int most = 0;
    Run("ready\n");
    for (Vec2 at : {Vec2(233, 512), Vec2(553, 512), Vec2(66, 512)}) {
        Run(fmt::format("goto {} {}\nwait 1\n", at.x, at.y));
        most = std::max(most, Engine::GetRenderer().Stats().covered);
    }
    EXPECT_GT(most, 0);
}

TEST_F(Play, DrivingOverTheSeamThroughOriginShiftsMovesOnlyTheVehicleAndTheGroundKeepsLoading) {
    Run("ready\n");
    TheGame* game = TheGame::instance();
    // A line of open ground across the seam on x, 120 m long.
    std::optional<float> lane;
    for (float z = 20; z < WorldSize() && !lane; z += 8) {
        bool open = true;
        for (float x = -60; x <= 60 && open; x += 2)
            for (float side : {-4.0f, 0.0f, 4.0f}) open = open && game->IsOpenGround({x, z + side});
        if (open) lane = z;
    }
    ASSERT_TRUE(lane) << "no open lane across the seam";
    Run(fmt::format("goto {} {}\nstick 1 0\nwait 1\n", WorldSize() - 56, *lane));

    // A point is known by its spot, its id and the chunk it lies in: a pooled view taken again elsewhere is another.
    auto points = [&] {
        std::map<std::tuple<int, int, int, int>, Vec2> seen;
        Vec3 vehicle = game->Dravik()->Position();
        Vec2 logical = DravikPosition();
        for (IResourcePoint* point : game->EntityQuery()->GetAllResourcePointViews()) {
            auto* view = dynamic_cast<ResourcePointView*>(point);
            if (!view) continue;
            Vec3 p = point->Transform().Position();
            Vec2 at = WorldCoordUtils::Wrap(logical + Vec2(p.x - vehicle.x, p.z - vehicle.z), WorldSize());
            seen[{view->spotId, view->resourceId, static_cast<int>(at.x) / 128, static_cast<int>(at.y) / 128}] = at;
        }
        return seen;
    };
    auto before = points();
    // The terrain layers of the chunks in the scene, built or being built: a chunk that streams in on the way is
    // built a part a frame, so no frame builds two layers.
    auto terrainLayers = [] {
        int layers = 0;
        for (ChunkView* chunk : Scene::FindObjectsOfType<ChunkView>())
            layers += (ChunkViewProbe::GroundMesh(*chunk) ? 1 : 0) + (ChunkViewProbe::OverlayMesh(*chunk) ? 1 : 0);
        return layers;
    };
    // Whether the ground within sight of the vehicle (half a chunk on every side) is loaded whole.
    ChunkStreamingService& streaming = *Scene::FindObjectsOfType<ChunkStreamingService>().at(0);
    auto sightLoaded = [&] {
        int chunkSize = game->Config()->chunkSize, chunks = game->Config()->worldSizeInChunks;
        Vec2 at = DravikPosition();
        for (Vec2 offset : {Vec2(0, 0), Vec2(-64, -64), Vec2(-64, 64), Vec2(64, -64), Vec2(64, 64)}) {
            Vec2 p = WorldCoordUtils::Wrap(at + offset, WorldSize());
            ChunkCoord coord{WorldCoordUtils::Wrap(static_cast<int>(std::floor(p.x / chunkSize)), chunks),
                             WorldCoordUtils::Wrap(static_cast<int>(std::floor(p.y / chunkSize)), chunks)};
            ChunkView* chunk = streaming.TryGetLoadedChunk(coord);
            if (!chunk || !ChunkViewProbe::IsBuilt(*chunk)) return false;
        }
        return true;
    };
    int layers = terrainLayers();
    Vec2 was = DravikPosition();
    Vec3 wasScene = game->Dravik()->Position();
    int shifts = 0, unloadedRun = 0, longestUnloaded = 0, compared = 0;
    bool crossed = false;
    for (int frame = 0; frame < 600 && !(crossed && shifts > 0 && SeamDistance(DravikPosition().x) > 40); ++frame) {
        Run("wait 0.0334\n");
        Vec2 now = DravikPosition();
        Vec3 scene = game->Dravik()->Position();
        float step = WrappedDistance(now, was);
        EXPECT_LT(step, 8.34f / 30 + 0.01f) << "the vehicle jumped at frame " << frame;
        // An origin shift moves the scene under the vehicle, not its logical position.
        if (glm::length(Vec2(scene.x - wasScene.x, scene.z - wasScene.z)) > step + 1) ++shifts;
        crossed = crossed || (was.x > WorldSize() / 2 && now.x < WorldSize() / 2);
        auto after = points();
        for (const auto& [key, at] : after)
            if (auto it = before.find(key); it != before.end()) {
                ++compared;
                EXPECT_LT(WrappedDistance(at, it->second), 0.01f) << "a resource point moved at frame " << frame;
            }
        before = std::move(after);
        int layersNow = terrainLayers();
        EXPECT_LE(layersNow - layers, 1) << "two terrain layers were built at frame " << frame;
        layers = layersNow;
        EXPECT_TRUE(sightLoaded()) << "ground within sight is missing at frame " << frame;
        unloadedRun = game->IsFocusAreaLoaded() ? 0 : unloadedRun + 1;
        longestUnloaded = std::max(longestUnloaded, unloadedRun);
        was = now;
        wasScene = scene;
    }
    EXPECT_TRUE(crossed);
    EXPECT_GE(shifts, 1);
    EXPECT_GT(compared, 100);
    // The new row of three chunks is built a part a frame, about ten frames a chunk, far beyond sight.
    EXPECT_LE(longestUnloaded, 40) << "streaming stalled";
}

TEST_F(Play, AHigherChassisTierPicksUpALyingPieceFromFartherAway) {
    Run("ready\nstick 0 0\nwait 1\n");
    TheGame& game = *TheGame::instance();
    const auto& collector = *game.Dravik()->GetComponent<ResourcePickupCollector>();
    const ChassisConfig& chassis = *game.Loadout()->Chassis();
    EXPECT_FLOAT_EQ(collector.PickupRadius(), chassis.TierData(1)->pickupRadius);
    // A piece of iron dropped twelve units away lands out of reach, and is then laid 3 units from the vehicle:
    // beyond tier 1's reach (2.5 + the piece's 0.4), within tier 3's (2.8 + 0.4).
    Vec3 at = game.Dravik()->Position();
    auto chunks = Scene::FindObjectsOfType<ChunkView>();
    ASSERT_FALSE(chunks.empty());
    ChunkView& chunk = *chunks.front();
    Vec3 away = chunk.Object().InverseTransformPoint(at + Vec3(12, 0, 0));
    auto dropped = chunk.SpawnLooseResources(GameResourceType::Iron, ResourceSize::Size1, 1, 1, away, std::nullopt);
    ASSERT_EQ(dropped.size(), 1u);
    LooseResourceView& piece = *dropped[0];
    Run("wait 0.5\n");
    ASSERT_TRUE(piece.isCollectible && !piece.isBeingCollected);
    piece.Object().SetPosition({at.x + 3, piece.Object().Position().y, at.z});
    auto iron = [&] { return Run("state\n").at(0)["inventory"].value("Iron", 0); };
    const int before = iron();
    Run("wait 0.5\n");
    EXPECT_EQ(iron(), before) << "out of tier 1's reach";
    EXPECT_FALSE(piece.isBeingCollected);

    ASSERT_EQ(game.Loadout()->UpgradeChassisFree(), ChassisUpgradeResult::Ok);
    ASSERT_EQ(game.Loadout()->UpgradeChassisFree(), ChassisUpgradeResult::Ok);
    EXPECT_FLOAT_EQ(collector.PickupRadius(), chassis.TierData(3)->pickupRadius);
    EXPECT_FLOAT_EQ(collector.PickupRadius(), 2.8f);
    Run("wait 0.5\n");
    EXPECT_EQ(iron(), before + 1) << "within tier 3's reach";
}
