/*
 * Checks how trigger zones are recognised by layer and how a downward ray finds the surface of a
 * probe collider near a pivot. Colliders are plain structs whose raycast is a lambda, so no
 * physics scene is needed and heights can be set exactly. The zone layer is looked up by name and
 * cached, so a change to the layer table takes effect only after InvalidateLayerCache; the fixture
 * does both around every test.
 */
#include <gtest/gtest.h>

#include "SplineTestShapes.h"
#include "SplineTools/TriggerZoneLayerUtility.h"

namespace Zones = TriggerZoneLayerUtility;

namespace {

// A probe whose surface is one horizontal point at a given place: the ray hits when it passes over it.
ZoneCollider ProbeAt(Vec3 surface) {
    ZoneCollider probe;
    // The layer is looked up by name at this moment, so the layers must be defined before a probe
    // is made.
    probe.layer = Layers::NameToLayer("TriggerZone");
    // The surface is captured by value because the lambda outlives this call.
    probe.raycast = [surface](Vec3 origin, Vec3 direction, float maxDistance) -> std::optional<RayHit> {
        EXPECT_EQ(direction, -Math::Up);
        // Only heights are compared. The ray hits however far to the side the surface point lies,
        // which lets the tests reach the horizontal limit.
        float distance = origin.y - surface.y;
        // The small tolerance keeps a surface exactly at the end of the ray a hit despite float
        // rounding.
        if (distance < 0 || distance > maxDistance + 1e-6f) return std::nullopt;
        return RayHit{surface, Math::Up, distance};
    };
    return probe;
}

class TriggerZoneLayer : public testing::Test {
protected:
    void SetUp() override {
        DefineLevelLayers();
        Zones::InvalidateLayerCache();
    }
    // One test redefines the zone layer, so the table and the cache are put back for the tests
    // that follow.
    void TearDown() override {
        DefineLevelLayers();
        Zones::InvalidateLayerCache();
    }
};

}  // namespace

TEST_F(TriggerZoneLayer, TheProbeRayStartsAboveThePivotAndEndsAtTheScanFloor) {
    Vec3 pivot{0, 2, 0};
    EXPECT_EQ(Zones::GetProbeRayOrigin(pivot, 1), (Vec3{0, 3, 0}));
    // The ray starts 1 above the pivot and ends at the floor 0.2 above it, so it is 0.8 long. A
    // start of 0.1 would give -0.1, which is raised to the minimum of 0.05.
    EXPECT_FLOAT_EQ(Zones::GetProbeRayMaxDistance(1, 0.2f), 0.8f);
    EXPECT_FLOAT_EQ(Zones::GetProbeRayMaxDistance(0.1f, 0.2f), 0.05f);
    EXPECT_FLOAT_EQ(Zones::GetProbeScanFloorY(pivot, 0.2f), 2.2f);
}

TEST_F(TriggerZoneLayer, TheProbeTestAcceptsOrNamesItsOneReason) {
    Vec3 pivot{0, 0, 0};
    // The standard ray ends at the scan floor, so a surface below it is missed; only a ray shorter than its
    // 0.05 minimum reaches below the floor.
    struct Case {
        Vec3 surface;
        float startHeight;
        bool accepted;
        const char* reason;
    } cases[] = {
        {{0, 0.2f, 0}, 1, true, nullptr},
        {{0, 0.19f, 0}, 1, false, "No raycast hit on probe mesh"},
        {{0, 0.08f, 0}, 0.1f, false, "Surface below pivot scan floor"},
        {{0.75f, 0.5f, 0}, 1, true, nullptr},
        {{0.76f, 0.5f, 0}, 1, false, "Hit too far horizontally from pivot"},
        {{0, 1.5f, 0}, 1, false, "No raycast hit on probe mesh"},
    };
    // With a start height of 0.1 the ray runs from 0.1 down to 0.05, so it hits the surface at
    // 0.08, which is then refused for lying below the floor at 0.2. The horizontal limit includes
    // 0.75, and a surface at 1.5 lies above the start at 1.
    for (const auto& [surface, startHeight, accepted, reason] : cases) {
        ZoneCollider probe = ProbeAt(surface);
        auto info = Zones::EvaluateProbeSurfaceRaycast(&probe, {}, pivot, startHeight);
        EXPECT_EQ(info.Accepted, accepted) << surface.x << "," << surface.y;
        EXPECT_EQ(info.RejectReason, reason ? std::optional<std::string>(reason) : std::nullopt);
        // A surface that was hit and then refused still reports a hit. The test of accepted comes
        // first, so a null reason is not compared with a string.
        EXPECT_EQ(info.HasHit, accepted || reason != std::string("No raycast hit on probe mesh"));
        EXPECT_EQ(info.Origin, (Vec3{0, startHeight, 0}));
        Vec3 point;
        EXPECT_EQ(Zones::TryGetProbeSurfacePoint(&probe, {}, pivot, point, startHeight), accepted);
        // After a refusal the point is zero and does not hold the refused hit.
        EXPECT_EQ(point, accepted ? surface : Vec3{});
        EXPECT_EQ(Zones::IsOverProbeSurface(&probe, {}, pivot, startHeight), accepted);
    }
    ZoneCollider floor = ProbeAt({0, 0.2f, 0});
    EXPECT_NEAR(Zones::EvaluateProbeSurfaceRaycast(&floor, {}, pivot).RayEnd.y, 0.2f, 1e-6);
    ZoneCollider far = ProbeAt({3, 0.5f, 0});
    Vec3 contact;
    EXPECT_TRUE(Zones::TryGetProbeContactPoint(&far, {}, pivot, contact));  // no horizontal check
    EXPECT_EQ(contact, (Vec3{3, 0.5f, 0}));
    // A disabled collider is treated like a missing one and gives the same reason.
    far.enabled = false;
    EXPECT_EQ(Zones::EvaluateProbeSurfaceRaycast(&far, {}, pivot).RejectReason, "Probe collider missing or disabled");
    EXPECT_EQ(Zones::EvaluateProbeSurfaceRaycast(nullptr, {}, pivot).RejectReason,
              "Probe collider missing or disabled");
    EXPECT_FALSE(Zones::TryGetProbeContactPoint(&far, {}, pivot, contact));
}

TEST_F(TriggerZoneLayer, TriggersAreZonesOnAnyLayerAndSolidsOnlyOnTheZoneLayer) {
    int zoneLayer = Layers::NameToLayer("TriggerZone");
    struct Case {
        bool trigger;
        int layer;
        bool zone, probe;
    } cases[] = {{true, 0, true, false}, {false, zoneLayer, true, true}, {false, 0, false, false}};
    // A trigger on layer 0 is a zone but not a probe, while a solid collider on the zone layer is
    // both.
    for (const auto& [trigger, layer, zone, probe] : cases) {
        ZoneCollider collider;
        collider.isTrigger = trigger;
        collider.layer = layer;
        EXPECT_EQ(Zones::IsZoneCollider(&collider), zone);
        EXPECT_EQ(Zones::IsProbeCollider(&collider), probe);
    }
    EXPECT_FALSE(Zones::IsZoneCollider(nullptr));
    ZoneCollider mesh;
    // A collider of the default kind supports closest points only once it is convex; a capsule
    // does so without the flag.
    EXPECT_FALSE(Zones::SupportsClosestPoint(&mesh));
    mesh.convex = true;
    EXPECT_TRUE(Zones::SupportsClosestPoint(&mesh));
    mesh.kind = ColliderKind::Capsule;
    mesh.convex = false;
    EXPECT_TRUE(Zones::SupportsClosestPoint(&mesh));
}

TEST_F(TriggerZoneLayer, ObjectsJoinTheLayerAndLeaveNavigationBuilds) {
    ZoneObject object;
    ASSERT_TRUE(Zones::TryAssignLayer(&object));
    EXPECT_EQ(object.layer, Layers::NameToLayer("TriggerZone"));
    // Only bit 9, the zone layer, is cleared from the full mask.
    EXPECT_EQ(Zones::ExcludeLayerFromNavMeshMask(0xffffffffu), ~Layers::Mask(9));

    Zones::EnsureIgnoredFromNavMeshBuild(&object);
    ASSERT_TRUE(object.navMeshModifier);
    EXPECT_TRUE(object.navMeshModifier->ignoreFromBuild && object.navMeshModifier->applyToChildren);
    // The modifier holds nothing beyond what EnsureIgnoredFromNavMeshBuild set, so it is removed
    // as a whole.
    Zones::RemoveAutoNavMeshBuildIgnore(&object);
    EXPECT_FALSE(object.navMeshModifier);

    object.navMeshModifier = NavMeshModifier{true, true, true, false};  // it also overrides the area: kept
    Zones::RemoveAutoNavMeshBuildIgnore(&object);
    EXPECT_TRUE(object.navMeshModifier);
    Zones::RemoveAutoNavMeshBuildIgnore(nullptr);
}

TEST_F(TriggerZoneLayer, WithoutTheLayerNothingIsAssignedAndMasksStay) {
    EXPECT_TRUE(Zones::IsLayerDefined());
    Layers::Define(9, "");
    EXPECT_TRUE(Zones::IsLayerDefined());  // cached until invalidated
    Zones::InvalidateLayerCache();
    EXPECT_EQ(Zones::Layer(), -1);
    EXPECT_FALSE(Zones::IsLayerDefined());
    // Layer() is also -1 at this point, so a plain comparison with it would wrongly accept an
    // undefined layer.
    EXPECT_FALSE(Zones::IsTriggerZoneLayer(-1));
    ZoneObject object;
    EXPECT_FALSE(Zones::TryAssignLayer(&object));
    // With no layer to exclude, the mask must come back unchanged.
    EXPECT_EQ(Zones::ExcludeLayerFromNavMeshMask(0b111), 0b111u);
}
