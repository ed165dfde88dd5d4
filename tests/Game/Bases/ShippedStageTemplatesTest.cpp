// The shipped stage templates of the bases and the colonist, instantiated from the baked assets the way play does,
// keep what the loadout, the heal zone and the colonists rely on.
#include <cmath>
#include <set>

#include "../../Engine/Animation/AnimatorProbe.h"
#include "BasesFixture.h"
#include "Engine/Animation/AnimationSystem.h"
#include "Engine/Animation/Animator.h"
#include "Engine/Assets/AssetFixture.h"
#include "Engine/Assets/TemplateFields.h"
#include "Game/Bases/BaseBuildings.h"
#include "Game/Bases/BaseTurrets.h"
#include "Game/Bases/ColonistView.h"
#include "Game/Bases/ColonistWaypointGraph.h"
#include "Game/Bases/DravikHealZone.h"
#include "Game/Movement/StaticObstacle.h"
#include "Game/WorldGen/ZoneCatalog.h"
#include "GameCore/BalanceResources.h"
#include "GameCore/GameConfig.h"
#include "LogGuard.h"

namespace {

// Each test reads the balance tables and the prefabs from one baked folder. The root is set before
// the store is reset and installed, so the store in use is the one installed with that root in
// force.
struct StageTemplates : AssetTest {
    void SetUp() override {
        AssetTest::SetUp();
        AssetPaths::SetRoot(DRAVIK_BAKED_ASSETS);
        AssetStore::Reset();
        AssetStore::Install();
        AnimationSystem::Install();
        // The fallback is std::nullopt, so no built-in registry stands in for a missing table; the
        // dereference needs a table that loaded.
        registry = *BuildingRegistryJsonLoader().LoadOrDefault(resources, Path("BuildingRegistry"), std::nullopt);
        catalog = *ZoneCatalogJsonLoader().LoadOrDefault(resources, Path("ZoneCatalog"), std::nullopt);
    }
    void TearDown() override { AssetTest::TearDown(); }
    static std::string Path(const char* name) { return GameConfigExtensions::BalancePath(nullptr, name); }

    FolderBalanceResources resources{std::filesystem::path(DRAVIK_BAKED_ASSETS)};
    BuildingRegistry registry;
    ZoneCatalog catalog;
};

// Grows the set of nodes reachable from node 0, treating edges as two-way, until a pass adds
// nothing. With the edges (1,2) and (0,1), the first pass skips (1,2) and adds 1, the second adds
// 2, the third ends the loop. A graph without nodes counts as unconnected, since the set starts
// with one entry.
bool Connected(const ColonistWaypointGraph& graph) {
    std::set<int> seen{0};
    for (bool grew = true; grew;) {
        grew = false;
        for (const auto& e : graph.edges)
            if (seen.contains(e.a) != seen.contains(e.b)) {
                // Exactly one end is new here; inserting both saves asking which, as a set ignores
                // the one it has.
                seen.insert(e.a);
                seen.insert(e.b);
                grew = true;
            }
    }
    return static_cast<int>(seen.size()) == graph.NodeCount();
}

}  // namespace

TEST_F(StageTemplates, EveryStageOfEveryBaseLoadsAndTheLastHoldsTheWholeBase) {
    for (const auto& zone : *catalog.zoneTypes) {
        // Zones without a construction are no bases and have no stages to load.
        if (!zone || !zone->construction) continue;
        const auto& stages = zone->construction->stages;
        for (const auto& stage : stages) {
            ASSERT_TRUE(stage.stagePrefab) << *zone->id;
            SceneObject* visual = AssetStore::Instantiate(*stage.stagePrefab);
            ASSERT_TRUE(visual) << *stage.stagePrefab;
            SceneObject::Destroy(visual);
        }
        SCOPED_TRACE(*zone->id);
        SceneObject* base = AssetStore::Instantiate(*stages.back().stagePrefab);
        ASSERT_TRUE(base);

        // Each line of the base's set once, authored inactive, with its tier decorations; turrets on their own.
        std::set<std::string> lines;
        // The argument true includes inactive objects; without it the buildings, which are
        // authored inactive, would not be found.
        for (IBaseBuilding* building : base->GetComponentsInChildren<IBaseBuilding>(true)) {
            auto& object = dynamic_cast<Component*>(building)->Object();
            // The insert reports false for a line that is already in the set, which is how a
            // duplicate building shows up.
            EXPECT_TRUE(lines.insert(building->LineId()).second) << building->LineId();
            EXPECT_FALSE(object.ActiveSelf()) << building->LineId();
            EXPECT_NE(&object, base);
            EXPECT_EQ(object.GetComponents<IBaseBuilding>().size(), 1u);
        }
        for (const std::string& id : *zone->construction->buildingSet->buildingLineIds)
            EXPECT_TRUE(lines.contains(id)) << id;
        // Compared as sets: several toggles may share a line, but a line without a toggle fails,
        // and so does a toggle whose line has no building.
        std::set<std::string> toggled;
        for (auto* toggle : base->GetComponentsInChildren<BuildingVisualToggle>(true)) toggled.insert(toggle->lineId);
        EXPECT_EQ(toggled, lines);

        // A heal zone in the middle, which no obstacle covers.
        auto* heal = base->GetComponentInChildren<DravikHealZone>(true);
        ASSERT_TRUE(heal);
        // Measured on the ground plane, so the height of the zone does not count.
        EXPECT_LT(glm::length(Vec2{heal->Object().Position().x, heal->Object().Position().z}), 1.0f);
        auto obstacles = base->GetComponentsInChildren<StaticObstacle>(true);
        EXPECT_GE(obstacles.size(), lines.size());
        // The circle is taken around the origin, from which the check above lets the zone stray by
        // less than 1; the 2 added to the radius more than covers that.
        for (StaticObstacle* obstacle : obstacles)
            EXPECT_FALSE(obstacle->Overlaps({0, 0}, heal->healRadius + 2)) << obstacle->Object().Path();

        // A connected walking graph with a shelter, edges as long as they are, wander spots spread over the base.
        auto* graph = base->GetComponentInChildren<ColonistWaypointGraph>(true);
        ASSERT_TRUE(graph);
        EXPECT_TRUE(Connected(*graph));
        for (const auto& e : graph->edges) {
            Vec3 a = graph->Node(e.a)->Object().Position(), b = graph->Node(e.b)->Object().Position();
            // The stored length is the full 3D distance, height included, so moving a node in the
            // template means updating its edges.
            EXPECT_NEAR(e.length, glm::length(a - b), 0.01f);
        }
        EXPECT_GE(graph->NearestNodeOfKind({0, 0, 0}, WaypointKind::Shelter), 0);
        std::vector<int> wander;
        graph->NodesForWander(wander);
        ASSERT_GE(wander.size(), 8u);
        float widest = 0;
        for (int i : wander)
            for (int j : wander) {
                // Takes each pair once and never a spot with itself, whose distance of 0 would
                // fail the spacing check.
                if (i >= j) continue;
                float d = glm::length(graph->Node(i)->Object().Position() - graph->Node(j)->Object().Position());
                EXPECT_GT(d, 1.5f);
                widest = std::max(widest, d);
            }
        EXPECT_GT(widest, 12);

        // The loadout binds what is built and leaves the rest hidden.
        BaseLoadout loadout =
            BaseLoadout::CreateDefault(*zone->id, &registry, zone->construction->buildingSet->startingLineIds);
        loadout.AttachToBase(base, {}, &registry);
        EXPECT_TRUE(base->Find("Buildings/generator")->ActiveSelf());
        EXPECT_TRUE(base->Find("Buildings/generator/Sign")->ActiveSelf());
        // ActiveSelf reads the object's own switch, so this holds although its parent, the
        // generator, is active.
        EXPECT_FALSE(base->Find("Buildings/generator/Tier3")->ActiveSelf());
        EXPECT_FALSE(base->Find("Buildings/farm")->ActiveSelf());
        SceneObject::Destroy(base);
        // Lets a frame pass after the destruction before the next base is instantiated.
        Frames(1);
    }
}

TEST_F(StageTemplates, TheColonistWalksOnAnAnimatorHeldByAChild) {
    SceneObject* colonist = AssetStore::Instantiate("Game/Prefabs/Colonists/Colonist.prefab");
    ASSERT_TRUE(colonist);
    ASSERT_TRUE(colonist->GetComponent<ColonistView>());
    auto* animator = colonist->GetComponentInChildren<Animator>(true);
    ASSERT_TRUE(animator);
    // The search in children could also have found an animator on the root, so the identity is
    // checked separately.
    EXPECT_NE(&animator->Object(), colonist);
    for (const char* part : {"body/head", "body/arm_l", "body/arm_r", "leg_l", "leg_r"})
        EXPECT_TRUE(animator->Object().Find(part)) << part;
    Frames(2);
    EXPECT_EQ(AnimatorProbe::CurrentState(*animator), "Idle");
    // Speed is the parameter that moves the animator from Idle to Walk; ten frames leave time for
    // the transition before the state is read.
    animator->SetFloat(Animator::StringToHash("Speed"), 1);
    Frames(10);
    EXPECT_EQ(AnimatorProbe::CurrentState(*animator), "Walk");
}
