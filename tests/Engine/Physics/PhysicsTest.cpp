#include <gtest/gtest.h>

#include <memory>

#include "../Render/TestMeshes.h"
#include "../Scene/SceneFixture.h"
#include "Engine/Physics/Collider.h"
#include "Engine/Physics/Geometry.h"
#include "Engine/Physics/Physics.h"
#include "Engine/Physics/Physics2D.h"
#include "Engine/Render/Mesh.h"
#include "Engine/Render/SceneRendering.h"

namespace {

void ExpectNear(Vec3 actual, Vec3 expected, float tolerance = 1e-4f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

template <class T>
T& Place(const char* name, Vec3 position, Vec3 euler = Vec3(0), Vec3 scale = Vec3(1)) {
    SceneObject* object = SceneObject::Create(name);
    object->SetPosition(position);
    object->SetRotation(Math::Euler(euler));
    object->SetLocalScale(scale);
    return object->AddComponent<T>();
}

const Ray forward(Vec3(0), Math::Forward);

// The nearest hit: the game reads every hit of a ray, nearest first.
std::optional<RaycastHit> Nearest(const Ray& ray, float maxDistance = Physics::Infinity,
                                  uint32_t layerMask = Physics::DefaultRaycastLayers,
                                  TriggerInteraction triggers = TriggerInteraction::Collide) {
    auto hits = Physics::RaycastAll(ray, maxDistance, layerMask, triggers);
    if (hits.empty()) return std::nullopt;
    return hits.front();
}

// The first collider under the point: the game reads all of them, in the order they were enabled.
Collider2D* FirstUnder(Vec2 point, uint32_t layerMask = Layers::Everything) {
    auto found = Physics2D::OverlapPointAll(point, layerMask);
    return found.empty() ? nullptr : found.front();
}

}  // namespace

using Rays = SceneTest;

TEST_F(Rays, BoxesTurnAndScaleWithTheirObjects) {
    // Stretched four times along its own x and turned a quarter so that x runs along the world's -z.
    auto& box = Place<BoxCollider>("Box", {0, 0, 10}, {0, 90, 0}, {4, 1, 1});
    auto hit = Nearest(forward);
    ASSERT_TRUE(hit);
    EXPECT_NEAR(hit->distance, 8, 1e-4f);
    ExpectNear(hit->point, {0, 0, 8});
    ExpectNear(hit->normal, {0, 0, -1});
    EXPECT_EQ(hit->collider.Get(), &box);

    // Turned 45 degrees, a unit cube meets the ray with its edge.
    box.Object().SetLocalScale(Vec3(1));
    box.Object().SetRotation(Math::Euler(Vec3{0, 45, 0}));
    EXPECT_NEAR(Nearest(forward)->distance, 10 - std::sqrt(0.5f), 1e-4f);

    // A centre and size of its own, in the object's space.
    box.Object().SetRotation(Math::Euler(Vec3(0)));
    box.center = {0, 0, 2};
    box.size = {1, 1, 2};
    EXPECT_NEAR(Nearest(forward)->distance, 11, 1e-4f);

    // Too short a ray, a ray pointing away and a ray from inside miss it.
    EXPECT_FALSE(Nearest(forward, 10.5f));
    EXPECT_FALSE(Nearest(Ray(Vec3(0), -Math::Forward)));
    EXPECT_FALSE(Nearest(Ray({0, 0, 12}, Math::Forward)));
}

TEST_F(Rays, SpheresAndCapsulesScaleTheirRadiusAndCapsulesHaveRoundEnds) {
    auto& sphere = Place<SphereCollider>("Sphere", {0, 0, 10}, Vec3(0), {1, 3, 2});
    auto hit = Nearest(forward);
    ASSERT_TRUE(hit);
    EXPECT_NEAR(hit->distance, 8.5f, 1e-4f);  // radius 0.5 by the largest scale, 3
    ExpectNear(hit->normal, {0, 0, -1});
    sphere.SetEnabled(false);

    auto& capsule = Place<CapsuleCollider>("Capsule", {0, 0, 0});
    capsule.radius = 1;
    capsule.height = 4;  // the inner segment runs from y = -1 to 1
    struct Case {
        Vec3 from, direction;
        float distance;
        Vec3 normal;
    };
    const Case cases[] = {
        {{0, 10, 0}, {0, -1, 0}, 8, {0, 1, 0}},               // the top end
        {{0, -10, 0}, {0, 1, 0}, 8, {0, -1, 0}},              // the bottom end
        {{-10, 0.5f, 0}, {1, 0, 0}, 9, {-1, 0, 0}},           // the side
        {{-10, 1.6f, 0}, {1, 0, 0}, 9.2f, {-0.8f, 0.6f, 0}},  // the shoulder of the top end
    };
    for (auto& c : cases) {
        auto h = Nearest(Ray(c.from, c.direction));
        ASSERT_TRUE(h) << c.from.y;
        EXPECT_NEAR(h->distance, c.distance, 1e-4f) << c.from.y;
        ExpectNear(h->normal, c.normal);
    }
    EXPECT_FALSE(Nearest(Ray({-10, 2.5f, 0}, {1, 0, 0})));  // above the round end

    // Along x, turned a quarter about y, so the segment lies along the world's z.
    capsule.direction = 0;
    capsule.Object().SetRotation(Math::Euler(Vec3{0, 90, 0}));
    EXPECT_NEAR(Nearest(Ray({0, 0, 10}, {0, 0, -1}))->distance, 8, 1e-4f);
}

TEST_F(Rays, LayerMasksTriggersAndInactiveCollidersDecideWhatIsHit) {
    auto& near = Place<BoxCollider>("Near", {0, 0, 5});
    auto& far = Place<BoxCollider>("Far", {0, 0, 10});
    near.Object().SetLayer(8);
    far.Object().SetLayer(9);

    EXPECT_EQ(Nearest(forward)->collider.Get(), &near);
    EXPECT_EQ(Nearest(forward, Physics::Infinity, Layers::Mask(9))->collider.Get(), &far);
    EXPECT_FALSE(Nearest(forward, Physics::Infinity, Layers::Mask(3)));

    near.isTrigger = true;
    EXPECT_EQ(Nearest(forward)->collider.Get(), &near);
    EXPECT_EQ(Nearest(forward, Physics::Infinity, Layers::Everything, TriggerInteraction::Ignore)->collider.Get(),
              &far);

    near.Object().SetLayer(Layers::IgnoreRaycast);  // left out of the default mask
    EXPECT_EQ(Nearest(forward)->collider.Get(), &far);
    // A collider tested alone answers whatever its layer, but not while disabled.
    EXPECT_TRUE(near.Raycast(forward, 100));
    near.SetEnabled(false);
    EXPECT_FALSE(near.Raycast(forward, 100));

    far.Object().SetActive(false);
    EXPECT_FALSE(Nearest(forward, Physics::Infinity, Layers::Everything));
    far.Object().SetActive(true);
    SceneObject::Destroy(&far.Object());
    EXPECT_FALSE(Nearest(forward, Physics::Infinity, Layers::Everything));
    Frames(1);
    EXPECT_TRUE(Physics::Colliders().empty());
}

TEST_F(Rays, RaycastAllReportsEachColliderOnceNearestFirst) {
    Place<BoxCollider>("Middle", {0, 0, 10});
    Place<SphereCollider>("Near", {0, 0, 5});
    Place<BoxCollider>("Far", {0, 0, 15});
    Place<BoxCollider>("Aside", {5, 0, 7});
    auto hits = Physics::RaycastAll(forward);
    ASSERT_EQ(hits.size(), 3u);
    EXPECT_EQ(hits[0].collider->Object().Name(), "Near");
    EXPECT_EQ(hits[1].collider->Object().Name(), "Middle");
    EXPECT_EQ(hits[2].collider->Object().Name(), "Far");
    EXPECT_EQ(Physics::RaycastAll(forward, 12).size(), 2u);
}

TEST_F(Rays, MeshCollidersHitTheFrontOfTheirTriangles) {
    auto quad = std::make_shared<Mesh>(TestMeshes::Plane(2));  // facing +y, from -1 to 1 in x and z
    auto& ground = Place<MeshCollider>("Ground", {0, 1, 0}, {0, 30, 0}, {3, 1, 3});
    ground.SetMesh(quad);

    const Ray down({2, 5, 2}, {0, -1, 0});
    auto hit = Nearest(down);
    ASSERT_TRUE(hit);
    EXPECT_NEAR(hit->distance, 4, 1e-4f);
    ExpectNear(hit->point, {2, 1, 2});
    ExpectNear(hit->normal, {0, 1, 0});
    EXPECT_GE(hit->triangleIndex, 0);
    EXPECT_FALSE(Nearest(Ray({4, 5, 0}, {0, -1, 0})));  // beyond the scaled edge (3 across, turned)

    // From below the ray meets only the back of the faces, which queries pass through.
    const Ray up({0, -5, 0}, {0, 1, 0});
    EXPECT_FALSE(Nearest(up));

    // A mirroring scale keeps the front where it was.
    ground.Object().SetLocalScale({-3, 1, 3});
    EXPECT_TRUE(Nearest(down));
    EXPECT_FALSE(Nearest(up));

    // Without a mesh of its own, a collider uses its renderer's.
    auto& renderer = Place<MeshRenderer>("Rock", {10, 0, 0});
    renderer.SetMesh(std::make_shared<Mesh>(Mesh::Box(Vec3(2))));
    auto& rock = renderer.Object().AddComponent<MeshCollider>();
    EXPECT_NEAR(rock.Raycast(Ray({10, 0, -10}, Math::Forward), 100)->distance, 9, 1e-4f);
}

TEST_F(Rays, BoundsReportWhereARayEntersThem) {
    Bounds box = Bounds::FromCenterSize({0, 0, 10}, Vec3(2));
    auto enters = [&](const Ray& ray) { return Geometry::RayBoxDistance(box.min, box.max, ray.origin, ray.direction); };
    EXPECT_NEAR(enters(forward).value(), 9, 1e-5f);
    EXPECT_EQ(enters(Ray({0, 0, 10}, {1, 0, 0})), 0.0f);  // from inside
    EXPECT_FALSE(enters(Ray({5, 0, 0}, Math::Forward)));

    auto& sphere = Place<SphereCollider>("Ball", {1, 2, 3}, Vec3(0), Vec3(2));
    Bounds world = sphere.WorldBounds();
    ExpectNear(world.min, {0, 1, 2});
    ExpectNear(world.max, {2, 3, 4});
}

TEST_F(Rays, FlatCollidersAnswerPointsAndManualSteppingCounts) {
    SceneObject* panel = SceneObject::Create("Panel");
    panel->SetPosition({10, 0, 5});
    panel->SetRotation(Math::Euler(Vec3{0, 0, 90}));  // turned a quarter in the plane
    auto& box = panel->AddComponent<BoxCollider2D>();
    box.size = {4, 1};  // after turning: 1 wide in x, 4 tall in y
    SceneObject* dot = SceneObject::Create("Dot");
    dot->SetLocalScale({2, 1, 1});
    auto& circle = dot->AddComponent<CircleCollider2D>();  // radius 0.5 by the larger scale, 2

    EXPECT_EQ(FirstUnder({10.4f, 1.9f}), &box);
    EXPECT_FALSE(FirstUnder({11.5f, 0}));
    EXPECT_EQ(FirstUnder({0, 0.9f}), &circle);
    EXPECT_FALSE(FirstUnder({0, 1.1f}));
    dot->SetLayer(7);
    EXPECT_FALSE(FirstUnder({0, 0.5f}, ~Layers::Mask(7)));

    box.Object().SetPosition({0, 0, 0});
    EXPECT_EQ(Physics2D::OverlapPointAll({0, 0}).size(), 2u);

    EXPECT_FALSE(Physics2D::Simulate(0.02f));  // stepping with the frame
    Physics2D::SetSimulationMode(Simulation2D::Manual);
    EXPECT_TRUE(Physics2D::Simulate(0.02f));
    EXPECT_FALSE(Physics2D::Simulate(0));
    Physics2D::SetSimulationMode(Simulation2D::EveryFrame);
}
