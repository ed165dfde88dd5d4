#include <gtest/gtest.h>

#include <optional>
#include <set>

#include "Engine/Scene/SceneFixture.h"
#include "Engine/Scene/SceneObject.h"
#include "Game/Movement/LocalGridPathfinder.h"
#include "Game/Movement/MovementStrategies.h"
#include "Game/Movement/StaticObstacle.h"
#include "Game/WorldGen/BiomeField.h"
#include "Game/WorldGen/MountainField.h"
#include "Game/WorldGen/WorldCoordUtils.h"
#include "Game/WorldGen/WorldOrigin.h"
#include "Game/WorldGen/ZoneWallField.h"
#include "GameCore/WorldEntityQuery.h"

// The tests' view of a path follower: the waypoints left, in its chunk's space.
struct EnemyPathFollowerProbe {
    static const std::vector<Vec2>& LocalWaypoints(const EnemyPathFollower& o) { return o.localWaypoints; }
};

namespace {

// A grid whose blocked cells are listed, counting how often each cell is asked about.
struct Grid {
    std::set<std::pair<int, int>> blocked;
    std::map<std::pair<int, int>, int> asked;
    CellTest Test() {
        return [this](int gx, int gz) {
            ++asked[{gx, gz}];
            return blocked.contains({gx, gz});
        };
    }
};

std::vector<Vec2> Path(Grid& grid, Vec2 from, Vec2 to, int radius = 12) {
    std::vector<Vec2> path{{99, 99}};
    EXPECT_TRUE(LocalGridPathfinder::TryFindPath(from, to, 4, radius, grid.Test(), path));
    return path;
}

}  // namespace

TEST(LocalGridPathfinder, EqualScoresExpandTheEarlierEntryFirst) {
    Grid grid;
    EXPECT_TRUE(Path(grid, {1, 1}, {3, 3}).empty());  // the same cell: nothing to walk
    // Through (1, 0) or (1, 1) costs the same; (1, 0) is appended first and wins.
    EXPECT_EQ(Path(grid, {2, 2}, {10, 6}), (std::vector<Vec2>{{6, 2}, {10, 6}}));
}

TEST(LocalGridPathfinder, ABlockedGoalLeadsToTheNearestReachableCellAskingEachCellOnce) {
    Grid grid;
    for (int x = 3; x <= 5; ++x)
        for (int z = -1; z <= 1; ++z) grid.blocked.insert({x, z});
    auto path = Path(grid, {2, 2}, {18, 2});  // goal cell (4, 0) is inside the block
    ASSERT_FALSE(path.empty());
    EXPECT_EQ(path.back(), (Vec2{10, 2}));  // cell (2, 0), next to the block on the start's side
    for (auto [cell, times] : grid.asked) EXPECT_EQ(times, 1) << cell.first << "," << cell.second;
    for (auto [cell, times] : grid.asked) EXPECT_LE(std::max(std::abs(cell.first), std::abs(cell.second)), 12);
}

TEST(LocalGridPathfinder, AStartInsideABlockedCellMayLeaveButNotCutACorner) {
    Grid grid;
    grid.blocked = {{0, 0}, {1, 0}, {0, 1}, {-1, 0}, {0, -1}, {1, -1}, {-1, -1}, {-1, 1}};
    // Only the diagonal (1, 1) is free, and both its side cells are blocked: no way out.
    std::vector<Vec2> path;
    EXPECT_FALSE(LocalGridPathfinder::TryFindPath({2, 2}, {30, 30}, 4, 12, grid.Test(), path));
    grid.blocked.erase({1, 0});
    EXPECT_TRUE(LocalGridPathfinder::TryFindPath({2, 2}, {30, 30}, 4, 12, grid.Test(), path));
    EXPECT_EQ(path.front(), (Vec2{6, 2}));
}

TEST(GridLineOfSight, ALineThroughACornerIsBlockedByEitherSideCell) {
    Grid grid;
    EXPECT_TRUE(GridLineOfSight::HasClearLine({2, 2}, {14, 14}, 4, grid.Test()));
    grid.blocked = {{1, 0}};
    EXPECT_FALSE(GridLineOfSight::HasClearLine({2, 2}, {14, 14}, 4, grid.Test()));
    grid.blocked = {{0, 0}};  // the starting cell is never tested
    EXPECT_TRUE(GridLineOfSight::HasClearLine({2, 2}, {14, 14}, 4, grid.Test()));
    grid.blocked = {{3, 0}};
    EXPECT_FALSE(GridLineOfSight::HasClearLine({2, 2}, {14, 2}, 4, grid.Test()));
    EXPECT_TRUE(GridLineOfSight::HasClearLine({2, 6}, {14, 6}, 4, grid.Test()));
}

namespace {

// A world with no mountains or lava whose origin sits near the seam; obstacles are placed in scene space.
class PathFollowing : public SceneTest {
protected:
    WorldConfig config;
    WorldOriginService origin{config, {1020, 500}};
    EnemyPathFollower follower{nullptr, nullptr, &origin, config};

    SceneObject* Chunk(Vec2 logicalOrigin) {
        auto* chunk = SceneObject::Create("Chunk");
        chunk->SetPosition(origin.LogicalToScene({logicalOrigin.x, 0, logicalOrigin.y}));
        return chunk;
    }
    void Wall(Vec3 at, Vec2 halfExtents) {
        auto* o = SceneObject::Create("Wall");
        o->SetPosition(at);
        o->AddComponent<StaticObstacle>().Configure(StaticObstacle::Shape::Rect, halfExtents, {0, 0}, 0);
    }
};

}  // namespace

TEST_F(PathFollowing, AtTheSeamTheFollowerPlansTowardTheNearestImageOfTheGoal) {
    // The body stands at logical x 1022, the goal at logical x 6: 8 m apart across the seam, with a wall between.
    Vec3 body = origin.LogicalToScene({1022, 0, 502}), goal = origin.LogicalToScene({6, 0, 502});
    ASSERT_NEAR(goal.x - body.x, 8, 1e-4f);
    Wall({(body.x + goal.x) / 2, 0, body.z}, {0.5f, 6});
    SceneObject* chunk = Chunk({896, 384});
    Vec3 target = follower.Tick(body, goal, chunk, {896, 384}, false, 0.5f, 0.1f);
    ASSERT_FALSE(EnemyPathFollowerProbe::LocalWaypoints(follower).empty());
    EXPECT_LT(glm::length(Vec2{target.x - body.x, target.z - body.z}), 20);
    Vec3 last = chunk->TransformPoint({EnemyPathFollowerProbe::LocalWaypoints(follower).back().x, 0,
                                       EnemyPathFollowerProbe::LocalWaypoints(follower).back().y});
    EXPECT_LE(glm::length(Vec2{last.x - goal.x, last.z - goal.z}), 4.01f);  // the goal cell touches the wall
}

TEST_F(PathFollowing, AGoalOnACellBorderAcrossTheSeamStaysInItsCellFromEveryStartSoThePlanKeepsItsSide) {
    // The goal lies exactly on the border between two cells (z 500); planned from these starts within one cell, it
    // once fell into the cell below on some of them by rounding, and a chasing body turned back and forth.
    Vec3 goal = origin.LogicalToScene({10, 0, 500});
    Wall(origin.LogicalToScene({1026, 0, 500}), {0.5f, 5});
    SceneObject* chunk = Chunk({896, 384});
    for (float z : {500.0f, 500.3f, 501.73f, 502.0f, 502.9f, 503.6f}) {
        follower.ForceRepathNextTick();
        follower.Tick(origin.LogicalToScene({1018, 0, z}), goal, chunk, {896, 384}, false, 0.5f, 0.1f);
        ASSERT_FALSE(EnemyPathFollowerProbe::LocalWaypoints(follower).empty()) << z;
        Vec2 last = EnemyPathFollowerProbe::LocalWaypoints(follower).back() + Vec2{896, 384};
        EXPECT_EQ(WorldCoordUtils::Wrap(last, 1024), (Vec2{10, 502})) << "from z " << z;  // the goal's own cell
        EXPECT_GT(EnemyPathFollowerProbe::LocalWaypoints(follower).front().y + 384, z)
            << "from z " << z;  // by the nearer side
    }
}

TEST_F(PathFollowing, InPlainSightTheGoalIsTakenStraightAndAReachedPathIsCleared) {
    SceneObject* chunk = Chunk({1024 - 128, 384});
    Vec3 body = origin.LogicalToScene({1000, 0, 500}), goal = origin.LogicalToScene({1000, 0, 540});
    EXPECT_EQ(follower.Tick(body, goal, chunk, {896, 384}, false, 0.5f, 0.1f), goal);
    EXPECT_TRUE(EnemyPathFollowerProbe::LocalWaypoints(follower).empty());

    Wall(origin.LogicalToScene({1000, 0, 520}), {6, 0.5f});
    follower.ForceRepathNextTick();
    Vec3 target = follower.Tick(body, goal, chunk, {896, 384}, false, 0.5f, 0.1f);
    ASSERT_FALSE(EnemyPathFollowerProbe::LocalWaypoints(follower).empty());
    EXPECT_NE(target, goal);
    // Walk the path; within the tolerance of the last waypoint the path clears and the goal comes back.
    for (int i = 0; i < 200 && !EnemyPathFollowerProbe::LocalWaypoints(follower).empty(); ++i) {
        Vec3 next = follower.Tick(body, goal, chunk, {896, 384}, false, 0.5f, 0);
        if (EnemyPathFollowerProbe::LocalWaypoints(follower).empty()) {
            EXPECT_EQ(next, goal);
            break;
        }
        Vec3 d = next - body;
        float length = glm::length(Vec2{d.x, d.z});
        body += length > 1 ? d / length : d;
    }
    EXPECT_TRUE(EnemyPathFollowerProbe::LocalWaypoints(follower).empty());
    EXPECT_GT(body.z, origin.LogicalToScene({1000, 0, 521}).z);  // it got round the wall
}

namespace {

struct Points : IWorldEntityQuery {
    std::vector<IResourcePoint*> list;
    const std::vector<IResourcePoint*>& GetAllResourcePointViews() override { return list; }
    const std::vector<LooseResourceView*>& GetAllLooseResourceViews() override { return pieces; }
    std::vector<LooseResourceView*> pieces;
    const std::vector<IEnemy*>& GetActiveEnemies() override { return enemies; }
    const std::vector<WallPassageObstacleView*>& GetAllWallPassageViews() override { return passages; }
    std::vector<IEnemy*> enemies;
    std::vector<WallPassageObstacleView*> passages;
};

struct Point : IResourcePoint {
    SceneObject* object = SceneObject::Create("Point");
    SceneObject& Transform() const override { return *object; }
    GameResourceType ResourceType() const override { return GameResourceType::Iron; }
    ResourceSize Size() const override { return ResourceSize::Size1; }
    float Radius() const override { return 1.8f; }
    void BeginHarvesting() override {}
    void EndHarvesting() override {}
    void SetProgress(float) override {}
    float AddProgress(float) override { return 0; }
    void CompleteHarvest() override {}
};

}  // namespace

TEST_F(PathFollowing, TheVehicleStepIsPushedOutOfPointsWithinTwoMetresOfHeightAndWraps) {
    Points query;
    Point point;
    point.object->SetPosition({0, 0, 3});
    query.list.push_back(&point);
    auto strategy = DravikMovementStrategyFactory::Create(DravikMovementMode::TileGrid, nullptr, &query, config);
    Vec3 moved = strategy->ResolveMove({0, 0, 0}, {1023, 5, 10}, {0, 1}, 1);
    EXPECT_NEAR(moved.z, 10 + 3 - 2.8f, 1e-4f);  // stopped touching the point's 1.8 m circle
    EXPECT_EQ(moved.y, 5);
    point.object->SetPosition({0, 2.5f, 3});
    moved = strategy->ResolveMove({0, 0, 0}, {1023, 5, 10}, {2, 1}, 1);
    EXPECT_FLOAT_EQ(moved.x, 1);  // 1023 + 2 wrapped
    EXPECT_FLOAT_EQ(moved.z, 11);
}

TEST(EnemyMovementStrategyFactory, StraightLineHeadsForTheGoalAndBlocksNothing) {
    WorldConfig config;
    auto straight =
        EnemyMovementStrategyFactory::Create(EnemyMovementMode::StraightLine, nullptr, nullptr, nullptr, config);
    EXPECT_EQ(straight->Tick({0, 0, 0}, {5, 0, 5}, nullptr, {0, 0}, true, 1, 0.1f), (Vec3{5, 0, 5}));
    EXPECT_FALSE(straight->IsPositionBlocked({1, 1}, true, 1));
    auto follower = EnemyMovementStrategyFactory::Create(EnemyMovementMode::AStar, nullptr, nullptr, nullptr, config);
    EXPECT_NE(dynamic_cast<EnemyPathFollower*>(follower.get()), nullptr);
}

// The ground of a world of the seed, with its lava.
struct LavaGround {
    explicit LavaGround(int seed) : config(Seeded(seed)) {}
    static WorldConfig Seeded(int seed) {
        WorldConfig seeded;
        seeded.worldSeed = seed;
        return seeded;
    }
    WorldConfig config;
    ZoneWallField walls{config};
    MountainField mountains{config, &walls};
    std::vector<PlacedZone> zones;
    BiomeField biomes{config, &zones, &walls};
    LavaField lava{biomes, mountains};
};

// A process builds one world after another (a new game, the tests): a new world's lava field may take the address
// of the last one's, and its followers must still answer from the new field, not from what the old one said.
TEST(EnemyPathFollower, FollowersOfANewWorldAnswerFromItsLavaEvenAtTheAddressOfTheLastWorldsField) {
    std::vector<Vec2> centres;  // of every other 4 m cell of the world, each way
    for (int gx = 0; gx < 256; gx += 2)
        for (int gz = 0; gz < 256; gz += 2) centres.push_back({gx * 4.0f + 2, gz * 4.0f + 2});
    std::optional<LavaGround> ground(std::in_place, 1);
    std::vector<bool> first;
    EnemyPathFollower earlier{nullptr, &ground->lava, nullptr, ground->config};
    for (Vec2 centre : centres) first.push_back(earlier.IsPositionBlocked(centre, true, 0));
    ground.reset();
    ground.emplace(2);  // the same storage, so the same address

    EnemyPathFollower later{nullptr, &ground->lava, nullptr, ground->config};
    int differing = 0, stale = 0;
    for (size_t i = 0; i < centres.size(); ++i) {
        bool lava = ground->lava.BlocksMovement(centres[i]);
        stale += later.IsPositionBlocked(centres[i], true, 0) != lava;
        differing += lava != first[i];
    }
    EXPECT_EQ(stale, 0) << "cells answered from the last world's lava, of " << differing << " that differ";
    EXPECT_GT(differing, 0) << "the two worlds lie alike, so the test shows nothing";
}
