/*
 * Checks which base a respawn route leads to in the default world. A fixture builds walls,
 * mountains and the route grid from one config, and each test calls Select with a start, a list of
 * bases, optional passage progress and a fallback. The answer is the base reached in the fewest
 * grid steps, or the fallback when none can be reached. Passages count as closed unless the
 * progress service says otherwise.
 */
#include <gtest/gtest.h>

#include "Engine/Scene/SceneFixture.h"
#include "Engine/Scene/SceneObject.h"
#include "Game/Movement/DravikRespawnRoutes.h"
#include "Game/Progression/ProgressionServices.h"
#include "Game/WorldGen/MountainField.h"
#include "Game/WorldGen/WorldConfig.h"
#include "Game/WorldGen/ZoneWallField.h"

namespace {

// The default world's walls and mountains. The inner north passage (id 0) stands at (512, 700): the first region
// lies below it, the second above.
class RespawnRoutes : public SceneTest {
protected:
    // Each member below is built from those above it, so the declaration order must stay.
    WorldConfig config;
    ZoneWallField walls{config};
    MountainField mountains{config, &walls};
    DravikRespawnRoutes routes{config, &mountains, nullptr, &walls};
    // Equal to none of the bases used here, so getting it back proves that no base was chosen.
    const Vec2 fallback{1, 2};
    const Vec2 beforeGate{512, 670}, beyondGate{512, 730}, centre{512, 512};
};

}  // namespace

TEST_F(RespawnRoutes, TheDefaultWorldHasAGridPointEveryFourMetres) {
    EXPECT_FLOAT_EQ(routes.Step(), 4);
    EXPECT_EQ(routes.Select(beforeGate, {}, nullptr, fallback), fallback);
}

TEST_F(RespawnRoutes, ABaseBehindAClosedPassageIsNeverChosenUntilThePassageOpens) {
    auto& gates = SceneObject::Create("Gates")->AddComponent<WallPassageProgressionService>();
    // An empty list means no passage has been opened yet, which must give the same answer as
    // passing no service at all.
    gates.Init(std::vector<int>{});
    // The base beyond the gate is listed first and lies 60 m from the start, against 158 m for the
    // centre, so only the closed gate can make the centre win.
    std::vector<Vec2> bases{beyondGate, centre};
    EXPECT_EQ(routes.Select(beforeGate, bases, nullptr, fallback), centre);
    EXPECT_EQ(routes.Select(beforeGate, bases, &gates, fallback), centre);
    gates.RegisterOpened(0);
    EXPECT_EQ(routes.Select(beforeGate, bases, &gates, fallback), beyondGate);
    // Alone behind the closed gate, the base is unreachable and the fallback comes back.
    EXPECT_EQ(routes.Select(beforeGate, std::vector<Vec2>{beyondGate}, nullptr, fallback), fallback);
}

TEST_F(RespawnRoutes, TheNearerBaseByStepsWinsAndTheEarlierOneOnTies) {
    // At 4 m a step, east and west are both 5 steps away and near is 2, so swapping the first two
    // tests list order alone.
    Vec2 east = centre + Vec2{20, 0}, west = centre - Vec2{20, 0}, near = centre + Vec2{0, 8};
    EXPECT_EQ(routes.Select(centre, std::vector<Vec2>{east, west}, nullptr, fallback), east);
    EXPECT_EQ(routes.Select(centre, std::vector<Vec2>{west, east}, nullptr, fallback), west);
    EXPECT_EQ(routes.Select(centre, std::vector<Vec2>{west, near, east}, nullptr, fallback), near);
    // Positions beyond the world's edge are wrapped first.
    EXPECT_EQ(routes.Select(centre + Vec2{1024, -1024}, std::vector<Vec2>{east, near}, nullptr, fallback), near);
}

TEST_F(RespawnRoutes, DeepInsideMountainsThereIsNoStartAndNoBase) {
    std::optional<Vec2> deep;
    // Looks for the first point whose surroundings, 16 m each way sampled every 4 m, are all
    // blocked, so that no free grid point lies close by to start from or arrive at.
    for (float x = 16; x < 1008 && !deep; x += 16)
        for (float z = 16; z < 1008 && !deep; z += 16) {
            bool blocked = true;
            for (float dx = -16; dx <= 16 && blocked; dx += 4)
                for (float dz = -16; dz <= 16 && blocked; dz += 4) blocked = mountains.BlocksMovement({x + dx, z + dz});
            if (blocked) deep = Vec2{x, z};
        }
    // Without such a point the dereferences below would be invalid, so the test stops here.
    ASSERT_TRUE(deep);
    EXPECT_EQ(routes.Select(*deep, std::vector<Vec2>{centre}, nullptr, fallback), fallback);
    Vec2 other = centre + Vec2{0, 8};
    EXPECT_EQ(routes.Select(centre, std::vector<Vec2>{*deep, other}, nullptr, fallback), other);
}
