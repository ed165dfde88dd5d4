/*
 * Checks the floating origin: logical positions live in a wrapping world, and scene positions are
 * the shortest offsets from an origin that follows a focus. Registered anchors are placed at once
 * and again whenever the origin moves. The first tests use a bare TestAnchor, the later ones
 * WorldPositionAnchor on real scene objects, and the last one the spawner that hangs zone prefabs
 * on such anchors. Loading and destruction finish in later frames, so those tests run Frames
 * before they look at the outcome.
 */
#include <gtest/gtest.h>

#include "Engine/Assets/AssetFixture.h"
#include "Engine/Assets/AssetStore.h"
#include "Engine/Scene/SceneFixture.h"
#include "Engine/Scene/SceneObject.h"
#include "Game/WorldGen/WorldConfig.h"
#include "Game/WorldGen/WorldOrigin.h"
#include "Game/WorldGen/WorldPositionAnchor.h"
#include "Game/WorldGen/WorldZoneContentSpawner.h"
#include "LogGuard.h"

namespace {

// Records how often it was placed. Changing logical doesn't move scene; only ApplyScenePosition
// does.
struct TestAnchor : IWorldAnchor {
    Vec3 logical{0, 0, 0};
    Vec3 scene{0, 0, 0};
    int placed = 0;
    Vec3 LogicalPosition() const override { return logical; }
    Vec3 ScenePosition() const override { return scene; }
    void ApplyScenePosition(const IWorldOrigin& origin) override {
        scene = origin.LogicalToScene(logical);
        ++placed;
    }
};

}  // namespace

TEST(WorldOrigin, ScenePositionsWrapAroundTheOriginAndBack) {
    WorldConfig config;
    Vec4 published{-1};
    // The start is wrapped first: 1030 becomes 6 and -4 becomes 1020. The callback already runs
    // during construction, with the vector's y in the third slot, since it stands for world z.
    WorldOriginService origin(config, {1030, -4}, [&](Vec4 v) { published = v; });
    EXPECT_EQ(origin.originLogicalPosition, Vec2(6, 1020));
    EXPECT_EQ(published, Vec4(6, 0, 1020, 0));
    // x is 1018 - 6 = 1012, which is shorter as -12 the other way round. z is 10 - 1020 = -1010,
    // which becomes 14. Height passes through unchanged.
    EXPECT_EQ(origin.LogicalToScene({1018, 2, 10}), Vec3(-12, 2, 14));
    EXPECT_EQ(origin.SceneToLogical({-12, 2, 14}), Vec3(1018, 2, 10));
    EXPECT_EQ(origin.LogicalToScene({6 + 512, 0, 1020}).x, 512);  // half the world east stays positive
}

TEST(WorldOrigin, TheOriginFollowsTheFocusOnlyBeyondTheThreshold) {
    WorldConfig config;
    TestAnchor focus, other;  // outlive the origin, which they never leave
    WorldOriginService origin(config, {100, 100});
    // Set before registering, because registering places the anchor from its logical position.
    focus.logical = {170, 0, 100};
    other.logical = {300, 1, 300};
    origin.RegisterAnchor(focus);
    origin.RegisterAnchor(other);
    std::vector<Vec3> shifts;
    origin.SubscribeOriginShifted([&](Vec3 shift) { shifts.push_back(shift); });
    origin.UpdateFocus(focus);  // 70 units out: within 70.4
    EXPECT_TRUE(shifts.empty());
    focus.logical = {171, 0, 100};
    // The scene position still holds 70 from registration, so it is brought up to 71 before the
    // focus is measured.
    focus.ApplyScenePosition(origin);
    origin.UpdateFocus(focus);
    ASSERT_EQ(shifts.size(), 1u);
    // The shift is the old origin minus the new one, 100 - 171, the amount by which scene
    // positions move.
    EXPECT_EQ(shifts[0], Vec3(-71, 0, 0));
    EXPECT_EQ(focus.scene, Vec3(0, 0, 0));
    // 300 - 171 = 129 and 300 - 100 = 200, measured from the new origin.
    EXPECT_EQ(other.scene, Vec3(129, 1, 200));
}

TEST(WorldOrigin, AnAnchorRegisteredTwiceIsPlacedTwiceAndLeavesOnce) {
    WorldConfig config;
    TestAnchor anchor, focus;
    WorldOriginService origin(config, {0, 0});
    origin.RegisterAnchor(anchor);
    origin.RegisterAnchor(anchor);
    EXPECT_EQ(anchor.placed, 2);
    focus.logical = {200, 0, 0};
    // The focus isn't registered, so nothing places it and its scene position is set by hand.
    focus.scene = {200, 0, 0};
    origin.UpdateFocus(focus);
    // The one shift places the anchor once for each of its two entries, on top of the two
    // placements at registration.
    EXPECT_EQ(anchor.placed, 4);
    origin.UnregisterAnchor(anchor);
    EXPECT_EQ(origin.Anchors().size(), 1u);
}

class WorldPositionAnchorTest : public SceneTest {};

TEST_F(WorldPositionAnchorTest, AnchorsFollowTheOriginAndLeaveItWhenDestroyed) {
    WorldConfig config;
    WorldOriginService origin(config, {1000, 20});
    auto* object = SceneObject::Create("Rock");
    auto& anchor = object->AddComponent<WorldPositionAnchor>();
    anchor.logicalPosition = {10, 2, 30};  // stored only
    EXPECT_EQ(object->Position(), Vec3(0, 0, 0));
    anchor.Bind(origin);
    EXPECT_EQ(object->Position(), Vec3(34, 2, 10));  // across the seam from the origin
    anchor.SetLogicalPosition({990, 0, 20});
    // Once bound, a new logical position moves the object at once: 990 - 1000 = -10.
    EXPECT_EQ(object->Position(), Vec3(-10, 0, 0));

    auto* vehicle = SceneObject::Create("Vehicle");
    auto& focus = vehicle->AddComponent<WorldPositionAnchor>();
    focus.Bind(origin);
    focus.SetLogicalPosition({100, 0, 20});
    // The vehicle is 100 - 1000 = -900, or 124 the short way round, from the origin. That is
    // beyond the threshold, so the origin moves to (100, 20) and the rock ends at 990 - 100 = 890,
    // which wraps to -134.
    origin.UpdateFocus(focus);
    EXPECT_EQ(vehicle->Position(), Vec3(0, 0, 0));
    EXPECT_EQ(object->Position(), Vec3(-134, 0, 0));

    SceneObject::Destroy(object);
    Frames();
    // The destroyed rock has left the list; the vehicle's anchor remains.
    EXPECT_EQ(origin.Anchors().size(), 1u);
}

TEST_F(WorldPositionAnchorTest, AnAnchorOutlivingItsOriginForgetsIt) {
    WorldConfig config;
    auto* object = SceneObject::Create("Rock");
    auto& anchor = object->AddComponent<WorldPositionAnchor>();
    {
        WorldOriginService origin(config, {0, 0});
        anchor.Bind(origin);
    }
    // The origin clears the pointer when it goes away, so the next call has no dead object to
    // reach.
    EXPECT_EQ(anchor.origin, nullptr);
    anchor.SetLogicalPosition({5, 0, 5});  // unbound: stored only
    SceneObject::Destroy(object);
    Frames();
}

class ZoneContentTest : public AssetTest {};

TEST_F(ZoneContentTest, ZoneContentLoadsOnlyForPlainZonesAndAFailureNamesTheZone) {
    WorldConfig config;
    WorldOriginService origin(config, {512, 512});
    ZoneCatalog catalog{std::vector<std::optional<ZoneDefinition>>{}};
    // Adds a definition to the catalog and returns the placed zone with the same id, which is what
    // links the two.
    auto entry = [&](const std::string& id, std::optional<std::string> prefab, bool construction = false) {
        ZoneDefinition zone;
        zone.id = id;
        zone.spawnPrefab = std::move(prefab);
        if (construction) zone.construction = ConstructionSiteConfig{};
        catalog.zoneTypes->push_back(zone);
        return PlacedZone{id, ZoneType::Outpost, {500, 500}, 10, false};
    };
    Write("Zones/Camp.json", R"({"name": "Camp"})");
    // Only Camp ends up with content. Bare has no prefab, Site is a construction site, Ufo gets
    // nothing although its prefab exists, and Lost names a template that can't be loaded.
    std::vector<PlacedZone> zones{entry("Bare", std::nullopt), entry("Site", "Zones/Camp", true),
                                  entry("Ufo", "Zones/Camp"), entry("Lost", "Zones/NoSuchTemplate"),
                                  entry("Camp", "Zones/Camp")};
    // Lies beyond the world's edge on purpose: the anchor must store the wrapped x, 1030 - 1024 =
    // 6.
    zones.back().position = {1030, 20};
    auto* parent = SceneObject::Create("World");
    WorldZoneContentSpawner::SpawnAll(&zones, &catalog, config, origin, parent);
    EXPECT_EQ(parent->ChildCount(), 0) << "the prefabs load in a later frame";
    // Announced before the frames run, since the load fails during them.
    ExpectLoggedError("WorldZoneContentSpawner: failed to load spawn prefab for zone Lost.");
    Frames();
    EXPECT_TRUE(AllExpectedErrorsLogged());
    ASSERT_EQ(parent->ChildCount(), 1);
    SceneObject* camp = parent->Child(0);
    EXPECT_EQ(camp->Name(), "Zone_Camp");
    EXPECT_EQ(camp->GetComponent<WorldPositionAnchor>()->logicalPosition, Vec3(6, 0, 20));
    // Offsets from the origin at (512, 512): 6 - 512 and 20 - 512.
    EXPECT_EQ(camp->Position(), Vec3(-506, 0, -492));
    EXPECT_EQ(origin.Anchors().size(), 1u);
}
