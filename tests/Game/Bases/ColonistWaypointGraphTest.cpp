/*
 * Builds small waypoint graphs in a scene and checks path search, node queries, keep-out zones and
 * which tiers a building accepts. The fixture adds nodes one by one and the tests write the edges
 * by hand as two node indices and a length, so the order of the Add calls fixes the index that
 * every edge and expectation uses.
 */
#include "BasesFixture.h"
#include "Engine/Scene/SceneFixture.h"
#include "Engine/Scene/SceneObject.h"
#include "Game/Bases/BaseBuildings.h"
#include "Game/Bases/ColonistWaypointGraph.h"
#include "LogGuard.h"

namespace {

struct Graph : SceneTest {
    ColonistWaypointGraph* graph = nullptr;
    void SetUp() override {
        SceneTest::SetUp();
        graph = &SceneObject::Create("Graph")->AddComponent<ColonistWaypointGraph>();
    }
    ColonistWaypoint& Add(Vec3 position, WaypointKind kind = WaypointKind::Junction) {
        auto* object = SceneObject::Create("Node" + std::to_string(graph->NodeCount()), &graph->Object());
        object->SetPosition(position);
        auto& node = object->AddComponent<ColonistWaypoint>();
        node.kind = kind;
        graph->nodes.push_back(RefTo(&node));
        return node;
    }
    // The vector starts with a stale 99, so an expected empty path also proves that a failed
    // search clears what the caller passed in.
    std::vector<int> Path(int from, int to) {
        std::vector<int> path{99};
        graph->TryFindPath(from, to, path);
        return path;
    }
};

}  // namespace

TEST_F(Graph, PathsAreShortestByStoredLengthAndTiesKeepTheFirstPredecessor) {
    for (int i = 0; i < 8; ++i) Add({float(i), 0, 0});
    // From 0 to 3 the ways over 1 and 2 both cost 2, and node 1 wins as the first found. From 3 to
    // 4 the direct edge costs 5, the detour over 5 only 2. The doubled edge and the one to the
    // absent node 9 must not disturb the search.
    graph->edges = {{0, 1, 1}, {1, 3, 1}, {0, 2, 1}, {2, 3, 1}, {3, 4, 5},
                    {3, 5, 1}, {5, 4, 1}, {0, 1, 1}, {6, 7, 1}, {3, 9, 1}};
    EXPECT_EQ(Path(0, 4), (std::vector<int>{0, 1, 3, 5, 4}));
    EXPECT_EQ(Path(6, 6), std::vector<int>{6});
    EXPECT_TRUE(Path(0, 7).empty());
    EXPECT_TRUE(Path(0, 8).empty());
    EXPECT_TRUE(Path(-1, 2).empty());
}

TEST_F(Graph, AHiddenBuildingClosesItsActivityNodeToDestinationsButNotToPaths) {
    Add({0, 0, 0});
    auto* building = SceneObject::Create("Farm");
    auto& toggle = building->AddComponent<BuildingVisualToggle>();
    ColonistWaypoint& work = Add({5, 0, 0}, WaypointKind::Activity);
    work.requiredBuilding = RefTo(&toggle);
    Add({10, 0, 0}, WaypointKind::Shelter).requiredBuilding = RefTo(&toggle);
    Add({20, 0, 0});
    graph->nodes.push_back({});  // an empty slot is skipped by every query
    graph->edges = {{0, 1, 5}, {1, 3, 5}};
    std::vector<int> wander;
    graph->NodesForWander(wander);
    // Node 2 is a shelter and so no wander goal, even while its building is shown.
    EXPECT_EQ(wander, (std::vector<int>{0, 1, 3}));
    building->SetActive(false);
    graph->NodesForWander(wander);
    EXPECT_EQ(wander, (std::vector<int>{0, 3}));
    EXPECT_EQ(graph->NearestNodeOfKind({9, 0, 0}, WaypointKind::Shelter), -1);
    // Unlike the search by kind, the plain nearest query still returns the shelter of the hidden
    // building.
    EXPECT_EQ(graph->NearestNode({9, 0, 0}), 2);
    EXPECT_EQ(Path(0, 3), (std::vector<int>{0, 1, 3}));
}

TEST_F(Graph, AKeepOutZoneHoldsOnlyPointsStrictlyInside) {
    auto& zone = SceneObject::Create("KeepOut")->AddComponent<ColonistKeepOutZone>();
    zone.Object().SetPosition({1, 7, 1});
    // Measured from the centre at 1, 4.9 lies 3.9 away and is inside, while 5 lies exactly 4 away
    // and is out. The zone's height of 7 plays no part.
    EXPECT_TRUE(zone.Overlaps({4.9f, 1}));
    EXPECT_FALSE(zone.Overlaps({5, 1}));
}

TEST(BaseBuildings, AFarmRefusesAnotherKindOfTierWhileOtherBuildingsTakeAny) {
    FarmDefinition farm;
    StorageDefinition storage;
    FarmBuilding farmBuilding;
    farmBuilding.Bind(&farm);
    EXPECT_EQ(farmBuilding.Definition(), &farm);
    farmBuilding.Bind(nullptr);
    EXPECT_EQ(farmBuilding.Definition(), nullptr);
    EXPECT_THROW(farmBuilding.Bind(&storage), std::invalid_argument);
    StorageBuilding store;
    store.Bind(&farm);
    EXPECT_EQ(store.Definition(), &farm);
}
