/*
 * Checks how ColonistDirector fills active bases with colonists and how a single ColonistView
 * walks, hides, yields and talks. Base writes a template with a waypoint graph and declares a
 * finished site for it; Start builds the sites and then the director, which creates a colony for
 * each base whose visual stands. Some tests go through the director and its enemy list, while
 * others call the view directly to reach one state without waiting for the director. Bases have to
 * be declared before Start, and a test that fixes the colonist total does so before it as well.
 */
#include "BasesFixture.h"
#include "ColonistViewProbe.h"
#include "Engine/Assets/AssetFixture.h"
#include "Engine/Assets/AssetStore.h"
#include "Engine/Scene/SceneObject.h"
#include "Game/Bases/ColonistDirector.h"
#include "Game/Bases/PopulationService.h"
#include "Game/Movement/StaticObstacle.h"
#include "Game/Progression/GameBalanceConfig.h"
#include "Game/WorldGen/WorldOrigin.h"
#include "GameCore/AddressedTemplateLoader.h"
#include "LogGuard.h"

// The tests' view of the director: the colonies of the active bases, with their colonists and residents.
struct ColonistDirectorProbe {
    static const std::vector<ColonistDirector::BaseColony>& Colonies(const ColonistDirector& o) { return o.colonies; }
};

namespace {

struct Node {
    const char* name;
    Vec3 position;
    WaypointKind kind = WaypointKind::Junction;
};

// A base template whose graph holds the nodes, with edges given as index pairs of stored length 1.
std::string BaseTemplate(const std::vector<Node>& nodes, const std::vector<std::pair<int, int>>& edges) {
    // The result is a root with one child, Graph, that carries the graph component and has the
    // nodes as children. The graph refers to its nodes by path from the root, such as "Graph/A",
    // and edges refer to them by their index in the list.
    nlohmann::ordered_json graph = {{"type", "ColonistWaypointGraph"}}, children = nlohmann::ordered_json::array();
    graph["nodes"] = nlohmann::ordered_json::array();
    graph["edges"] = nlohmann::ordered_json::array();
    for (const Node& n : nodes) {
        graph["nodes"].push_back(std::string("Graph/") + n.name);
        // In nlohmann's brace syntax a list made only of pairs that start with a string becomes an
        // object. The extra braces around the component keep it an array with one entry.
        children.push_back({{"name", n.name},
                            {"position", {n.position.x, n.position.y, n.position.z}},
                            {"components", {{{"type", "ColonistWaypoint"}, {"kind", static_cast<int>(n.kind)}}}}});
    }
    for (auto [a, b] : edges) graph["edges"].push_back({{"a", a}, {"b", b}, {"length", 1}});
    nlohmann::ordered_json root = {
        {"name", "Base"}, {"children", {{{"name", "Graph"}, {"components", {graph}}, {"children", children}}}}};
    return root.dump();
}

// An enemy with a position and a flag for being dead; the rest is fixed.
struct Enemy : IEnemy {
    SceneObject& Transform() const override { return *body; }
    bool IsAttacking() const override { return false; }
    const EnemyDefinition* Definition() const override { return nullptr; }
    void BeginZoneHarvestHit() override {}
    void EndZoneHarvestHit() override {}
    bool IsDead() const override { return dead; }
    bool IsPeacefulWithPlayer() const override { return false; }
    void TakeDamage(float) override {}
    SceneObject* body = nullptr;
    bool dead = false;
};

// Only the enemy list is filled by the tests. The other lists exist because the interface returns
// references.
struct Enemies : IWorldEntityQuery {
    const std::vector<IResourcePoint*>& GetAllResourcePointViews() override { return points; }
    const std::vector<LooseResourceView*>& GetAllLooseResourceViews() override { return pieces; }
    std::vector<LooseResourceView*> pieces;
    const std::vector<IEnemy*>& GetActiveEnemies() override { return list; }
    const std::vector<WallPassageObstacleView*>& GetAllWallPassageViews() override { return passages; }
    std::vector<IResourcePoint*> points;
    std::vector<WallPassageObstacleView*> passages;
    std::vector<IEnemy*> list;
};

// The vehicle's body, needed for colonists to judge whether it is in their way.
struct Body : Component, IVehicleBody {
    float Radius() const override { return 1; }
};

struct Colonists : AssetTest {
    WorldConfig world;
    std::unique_ptr<WorldOriginService> origin;
    ZoneCatalog catalog{std::vector<std::optional<ZoneDefinition>>{}};
    std::vector<PlacedZone> zones;
    std::unique_ptr<ConstructionSiteService> sites;
    // Ten inhabitants, for which the default balance gives a total of five colonists.
    PopulationService population{10};
    Enemies enemies;
    SceneObject* vehicle = nullptr;
    ColonistDirector* director = nullptr;
    GameBalanceConfig balance;

    // A fixed colonist total, whatever the population.
    void Target(int total) {
        // Setting both ends of the population range to zero leaves nothing to scale over, so the
        // count set for the lower end applies to any population.
        balance.minPopulationForColonistScaling = balance.maxPopulationForColonistScaling = 0;
        balance.colonistCountAtMinPopulation = total;
    }

    void SetUp() override {
        AssetTest::SetUp();
        origin = std::make_unique<WorldOriginService>(world, Vec2{0, 0});
        // The view hides its visual root and not its own object, which is why the body is a
        // separate child.
        Write("Colonist.json", R"({"name": "Colonist", "children": [{"name": "Body"}],
                                   "components": [{"type": "ColonistView", "visualRoot": "Body"}]})");
        vehicle = SceneObject::Create("Vehicle");
        vehicle->AddComponent<Body>();
        // Far from the bases used below, so no colonist makes way for it unless a test moves it
        // closer.
        vehicle->SetPosition({500, 0, 500});
    }
    void TearDown() override {
        AddressedTemplateLoader::ReleaseAll();  // the cache outlives the asset folder of one test
        AssetTest::TearDown();
    }

    // The id also serves as the template's name. The single stage costs nothing, so the site is
    // complete at once and its base is active from the start.
    void Base(const std::string& id, Vec2 at, const std::string& templateText) {
        Write(id + ".json", templateText);
        ZoneDefinition zone;
        zone.id = id;
        zone.construction = ConstructionSiteConfig{};
        zone.construction->stages.push_back({"done", {}, id});
        catalog.zoneTypes->push_back(zone);
        zones.push_back({id, ZoneType::Outpost, at, 10, false});
    }

    // The director takes the sites in Init, so they have to exist first. The colonist template it
    // loads is the file written by SetUp.
    void Start() {
        sites = std::make_unique<ConstructionSiteService>(
            ConstructionSiteService::Args{&zones, &catalog, &world, origin.get(), vehicle});
        director = &SceneObject::Create("ColonistDirector")->AddComponent<ColonistDirector>();
        director->Init({ColonistConfig{}, sites.get(), &enemies, vehicle, AssetStore::Load<Template>("Colonist"),
                        origin.get(), &balance, &population});
    }

    // The colony must exist and have at least one colonist, as neither is checked here.
    ColonistView& First(int colony = 0) {
        return *ColonistDirectorProbe::Colonies(*director)[colony].colonists.front();
    }
};

// A square with sides of 6 units and the shelter at its fourth corner, next to the first node.
const std::vector<Node> Square{
    {"A", {0, 0, 0}}, {"B", {6, 0, 0}}, {"C", {6, 0, 6}}, {"S", {0, 0, 6}, WaypointKind::Shelter}};
// Closes the ring, so the shelter can be reached from either side.
const std::vector<std::pair<int, int>> SquareEdges{{0, 1}, {1, 2}, {2, 3}, {3, 0}};

}  // namespace

TEST_F(Colonists, TheTargetIsSharedEvenlyWithAtLeastOnePerColonyAndResidentsNeverCount) {
    Base("One", {100, 100}, BaseTemplate(Square, SquareEdges));
    Base("Two", {300, 100}, BaseTemplate(Square, SquareEdges));
    Start();
    ASSERT_EQ(ColonistDirectorProbe::Colonies(*director).size(), 2u);
    EXPECT_EQ(ColonistDirectorProbe::Colonies(*director)[0].colonists.size(), 2u);  // 2.5 to the even side
    EXPECT_EQ(First(1).Object().Name(), "Colonist_Two_0");

    auto* actor = SceneObject::Create("Storyteller");
    // The position lies about 14 units from Two and some 190 from One, so the resident joins the
    // second colony and is placed under that base's visual.
    ColonistView& resident = director->AddResident(*actor, {290, 110});
    EXPECT_EQ(actor->Parent(), sites->Sites()[1]->VisualRoot());
    EXPECT_EQ(ColonistDirectorProbe::Colonies(*director)[1].residents.size(), 1u);

    population.DebugAdd(90);  // the balance gives 20 for 100
    Frames(1, 5);
    EXPECT_EQ(ColonistDirectorProbe::Colonies(*director)[1].colonists.size(), 10u);
    EXPECT_EQ(ColonistDirectorProbe::Colonies(*director)[1].residents.size(), 1u);
    // A total of 0 still leaves one colonist in each colony. For 7 the share is 3.5, which rounds
    // to the even 4.
    for (auto [total, each] : {std::pair{0, 1u}, std::pair{7, 4u}}) {
        Target(total);
        Frames(1, 5);
        EXPECT_EQ(ColonistDirectorProbe::Colonies(*director)[1].colonists.size(), each) << total;
    }
    EXPECT_TRUE(resident.IsActiveAndEnabled());
}

TEST_F(Colonists, ABaseCompletedWhileItsVisualLoadsGetsItsColonyOnceTheVisualStands) {
    Write("Late/Ruin.json", R"({"name": "Ruin"})");
    Write("Late/Built.json", BaseTemplate(Square, SquareEdges));
    ZoneDefinition zone;
    zone.id = "Late";
    zone.construction = ConstructionSiteConfig{};
    ResourceCosts iron;
    iron.iron = 1;
    // The ruin is free and stands from the start; a single iron completes the second stage.
    zone.construction->stages = {{"ruin", {}, "Late/Ruin"}, {"built", iron, "Late/Built"}};
    catalog.zoneTypes->push_back(zone);
    zones.push_back({"Late", ZoneType::Outpost, {100, 100}, 10, false});
    Target(3);
    Start();
    EXPECT_TRUE(ColonistDirectorProbe::Colonies(*director).empty());  // a ruin is no active base

    TestInventory inventory;
    inventory.Set("Iron", 1);
    ConstructionSite& site = *sites->Sites()[0];
    site.DepositAvailable(&inventory);
    ASSERT_TRUE(site.IsCompleted());
    // The site counts as completed before its new visual has loaded, which is the gap this test is
    // about: a colony needs the graph inside the visual.
    ASSERT_EQ(site.VisualRoot(), nullptr);
    Frames(2);
    ASSERT_TRUE(site.VisualRoot());
    ASSERT_EQ(ColonistDirectorProbe::Colonies(*director).size(), 1u);
    EXPECT_EQ(ColonistDirectorProbe::Colonies(*director)[0].colonists.size(), 3u);
    // Colonists are children of the visual, so they move with the base.
    EXPECT_EQ(First().Object().Parent(), site.VisualRoot());
}

TEST_F(Colonists, AThreatRisesAtItsRadiusClearsBeyondTheMarginAndFreezesInDialogue) {
    Base("One", {100, 100}, BaseTemplate(Square, SquareEdges));
    Target(1);
    Start();
    auto* body = SceneObject::Create("Enemy");
    Enemy enemy;
    enemy.body = body;
    enemies.list = {&enemy};
    Vec3 centre = sites->Sites()[0]->Object().Position();
    // Moves the enemy, runs one frame of 5 s and returns the colony's flag. The result depends on
    // the calls before it, because a threat that is already raised is held over a greater
    // distance.
    auto threatAt = [&](float distance) {
        body->SetPosition(centre + Vec3(distance, 0, 0));
        Frames(1, 5);
        return ColonistDirectorProbe::Colonies(*director)[0].isThreatened;
    };
    // No alarm at 32 but one at 30. At 34, farther than the distance that raised nothing, the
    // alarm stays on, so an enemy at the edge does not make it flicker.
    EXPECT_FALSE(threatAt(32));
    EXPECT_TRUE(threatAt(30));
    EXPECT_TRUE(First().IsFrightened());
    EXPECT_TRUE(threatAt(34));
    enemy.dead = true;
    DialogueMode::Acquire(this);
    // The enemy is dead by now, yet the flag holds while dialogue is active. The next check, at
    // the same distance, clears it.
    EXPECT_TRUE(threatAt(34));
    DialogueMode::Release(this);
    EXPECT_FALSE(threatAt(34));
}

TEST_F(Colonists, AThreatenedColonistHidesInTheShelterAndComesOutAfterTheThreat) {
    Base("One", {100, 100}, BaseTemplate(Square, SquareEdges));
    Target(1);
    vehicle->SetPosition({1000, 0, 1000});
    Start();
    vehicle->SetPosition(sites->Sites()[0]->Object().Position() + Vec3(50, 0, 50));
    ColonistView& colonist = First();
    // Called on the view itself: the enemy list is empty, so the director would not raise this
    // threat.
    colonist.SetThreatened(true);
    ASSERT_EQ(ColonistViewProbe::State(colonist), ColonistState::FleeToShelter);
    // The limit of 300 frames, about 10 s, ends the loop if the colonist never arrives, and the
    // next line then fails the test.
    for (int i = 0; i < 300 && ColonistViewProbe::State(colonist) != ColonistState::Sheltered; ++i) Frames();
    ASSERT_EQ(ColonistViewProbe::State(colonist), ColonistState::Sheltered);
    // Only the body is hidden. The colonist's own object stays active, so it can react when the
    // threat ends.
    EXPECT_FALSE(colonist.Object().Find("Body")->ActiveSelf());
    colonist.SetThreatened(false);
    EXPECT_EQ(ColonistViewProbe::State(colonist), ColonistState::ReturnFromShelter);
    colonist.SetThreatened(true);  // back to the shelter it stands in: arrives at once
    Frames();
    EXPECT_EQ(ColonistViewProbe::State(colonist), ColonistState::Sheltered);
    colonist.SetThreatened(false);
    // A single frame of 4.1 s is enough to finish the return and go back to wandering with the
    // body visible.
    Frames(1, 4.1f);
    EXPECT_EQ(ColonistViewProbe::State(colonist), ColonistState::Wander);
    EXPECT_TRUE(colonist.Object().Find("Body")->ActiveSelf());
}

TEST_F(Colonists, AnIsolatedShelterLeavesTheColonistWanderingWithAWarning) {
    // The edges stop at the third node, so no path leads to the shelter at index 3.
    Base("One", {100, 100}, BaseTemplate(Square, {{0, 1}, {1, 2}}));
    Target(1);
    Start();
    ColonistView& colonist = First();
    colonist.Init(ColonistConfig{}, ColonistDirectorProbe::Colonies(*director)[0].graph.Get(), 0, vehicle, nullptr,
                  origin.get(), true);
    colonist.SetThreatened(true);
    EXPECT_EQ(ColonistViewProbe::State(colonist), ColonistState::Wander);
    // Fright and state are separate: the colonist counts as frightened even though it has nowhere
    // to flee.
    EXPECT_TRUE(colonist.IsFrightened());
}

TEST_F(Colonists, AColonistYieldsToTheNearestNodeClearOfTheVehicle) {
    // Along one axis the nodes stand at -8, 0, 3 and 12, with A in the middle joined to B and Far.
    Base("One", {100, 100},
         BaseTemplate({{"A", {0, 0, 0}}, {"B", {3, 0, 0}}, {"Far", {-8, 0, 0}}, {"Behind", {12, 0, 0}}},
                      {{0, 1}, {0, 2}, {1, 3}}));
    Target(1);
    Start();
    ColonistView& colonist = First();
    SceneObject* a = sites->Sites()[0]->VisualRoot()->Find("Graph/A");
    colonist.Object().SetPosition(a->Position());
    colonist.Init(ColonistConfig{}, ColonistDirectorProbe::Colonies(*director)[0].graph.Get(), 0, vehicle,
                  vehicle->GetComponent<Body>(), origin.get(), true);
    // The vehicle now stands at 4. B is 1 unit from it and not clear. Far is 8 from the colonist
    // and 12 from the vehicle, while Behind is 12 from the colonist and 8 from the vehicle.
    vehicle->SetPosition(a->Position() + Vec3(4, 0, 0));
    Frames();
    ASSERT_EQ(ColonistViewProbe::State(colonist), ColonistState::Yield);
    for (int i = 0; i < 300 && ColonistViewProbe::State(colonist) == ColonistState::Yield; ++i) Frames();
    EXPECT_EQ(ColonistViewProbe::CurrentNodeIndex(colonist),
              2);  // "Far"; "Behind" lies nearer the vehicle than the colonist
}

TEST_F(Colonists, AfterAnOriginShiftTheColonistTakesItsPositionFromTheScene) {
    // Converts nothing, so logical and scene positions can be compared directly, and keeps the
    // handler for the test to call as if the origin had shifted.
    struct Origin : IWorldOrigin {
        Vec3 LogicalToScene(Vec3 v) const override { return v; }
        Vec3 SceneToLogical(Vec3 v) const override { return v; }
        void RegisterAnchor(IWorldAnchor&) override {}
        void UnregisterAnchor(IWorldAnchor&) override {}
        int SubscribeOriginShifted(std::function<void(Vec3)> h) override {
            handler = std::move(h);
            return 1;
        }
        void UnsubscribeOriginShifted(int) override { handler = {}; }
        std::function<void(Vec3)> handler;
    } shifting;
    Base("One", {100, 100}, BaseTemplate(Square, SquareEdges));
    Target(1);
    Start();
    ColonistView& colonist = First();
    colonist.Init(ColonistConfig{}, ColonistDirectorProbe::Colonies(*director)[0].graph.Get(), 0, vehicle, nullptr,
                  &shifting, true);
    // Across the seam the base's anchor re-places it a world's width away from where the shift alone would say.
    SceneObject* base = sites->Sites()[0]->VisualRoot();
    // The base and the colonist under it move by -992, while the shift reported next is 8. A view
    // that only added the shift to its stored position would end up far from its object.
    base->SetPosition(base->Position() + Vec3(-1000 + 8, 0, 0));
    shifting.handler({8, 0, 0});
    EXPECT_EQ(ColonistViewProbe::LogicalPosition(colonist), colonist.Object().Position());
    // A threat right after the shift shows that the colonist can still plan a way to the shelter
    // from its new position.
    colonist.SetThreatened(true);
    EXPECT_EQ(ColonistViewProbe::State(colonist), ColonistState::FleeToShelter);
    // The local origin ends with this test while the view lives on until TearDown, so the view is
    // given the fixture's origin again.
    colonist.Init(ColonistConfig{}, ColonistDirectorProbe::Colonies(*director)[0].graph.Get(), 0, vehicle, nullptr,
                  origin.get(), true);
}

TEST_F(Colonists, AStoryCharacterCannotTalkNearAShelterOrWithEveryHeadingBlocked) {
    Base("One", {100, 100}, BaseTemplate(Square, SquareEdges));
    Target(1);
    Start();
    ColonistView& view = director->AddResident(*SceneObject::Create("Teller"), {100, 100});
    SceneObject* nodeA = sites->Sites()[0]->VisualRoot()->Find("Graph/A");
    SceneObject* shelter = sites->Sites()[0]->VisualRoot()->Find("Graph/S");
    view.Object().SetPosition(nodeA->Position());
    // The first node is 6 units from the shelter and nothing stands near it, so talking is allowed
    // there.
    EXPECT_TRUE(view.CanConverse());
    // At 1.9 units the shelter is too close for a conversation.
    view.Object().SetPosition(shelter->Position() + Vec3(1.9f, 0, 0));
    EXPECT_FALSE(view.CanConverse());
    // Back at the place where talking was allowed, so the rock alone can cause the next refusal.
    view.Object().SetPosition(nodeA->Position());
    Vec3 here = nodeA->Position();
    auto* rock = SceneObject::Create("Rock");
    rock->SetPosition(here);
    rock->AddComponent<StaticObstacle>().radius = 3;  // covers the near end of every heading
    EXPECT_FALSE(view.CanConverse());
    // With radius 3 the rock now reaches from 1 to 7 units on one side, and the opposite side is
    // open. One free heading is enough.
    rock->SetPosition(here + Vec3(4, 0, 0));  // blocks some headings only
    EXPECT_TRUE(view.CanConverse());
}
