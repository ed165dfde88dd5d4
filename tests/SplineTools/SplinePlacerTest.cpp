/*
 * Exercises the spline placer end to end: settings are built, a spline is placed in the world with
 * an identity matrix, and the resulting placements are compared with positions worked out by hand.
 * The tests start from one baseline without jitter or ground ray and switch on only what they are
 * about, so a wrong number points at one feature. Layers and log sinks are global state, so the
 * layers are defined before settings are made and the sink is removed when its counter dies. The
 * last tests sample the noise functions directly, without a spline.
 */
#include <gtest/gtest.h>

#include <set>

#include "Engine/Core/Log.h"
#include "SplineTestShapes.h"
#include "SplineTools/SimplexNoise.h"
#include "SplineTools/SplinePlacer.h"

namespace Placement = SplinePlacerPlacement;

namespace {

// Jitter and the ground ray are off so that positions follow from the spline and the spacing
// alone. The layers are defined before the settings object exists, and the ground mask is left at
// its default; later tests expect that mask to be the Terrain layer.
SplinePlacerSettings Settings(SplinePlacerMode mode = SplinePlacerMode::Edge) {
    DefineLevelLayers();
    SplinePlacerSettings settings;
    settings.mode = mode;
    settings.entries.push_back({"Rocks/Small"});
    settings.global.enableGroundRaycast = false;
    settings.edge.jitterRange = 0;
    settings.surface.jitterRange = 0;
    return settings;
}

// Without an error pointer a failed generation fails the test, and with one the caller judges the
// message itself. An empty result is no failure by itself. The default cap of -1 differs from 0,
// which places nothing.
std::vector<SplinePlacerPlacementResult> Generate(const Spline& spline, SplinePlacerSettings& settings,
                                                  const GroundRaycast& ground = {}, int cap = -1,
                                                  std::string* error = nullptr) {
    WorldSpline world(spline, Mat4{1.0f});
    std::vector<SplinePlacerPlacementResult> results;
    std::string message;
    bool generated = Placement::TryGenerate(world, &settings, ground, results, nullptr, message, cap, true);
    if (error)
        *error = message;
    else
        EXPECT_TRUE(generated) << message;
    return results;
}

// Counts the warnings logged while it lives.
struct WarningCounter {
    WarningCounter() {
        // The sink captures this, so a counter must stay where it was built and must not be
        // copied.
        id = Log::AddSink([this](LogLevel level, std::string_view message) {
            // The message is only a view, so its text is copied to outlast the call.
            if (level == LogLevel::Warning) warnings.emplace_back(message);
        });
    }
    // The body of a destructor runs before the members are destroyed, so the sink is gone before
    // the vector it writes to.
    ~WarningCounter() { Log::RemoveSink(id); }
    int id;
    std::vector<std::string> warnings;
};

// It lies on the x axis from 0, so the distance walked along it equals x in the expectations.
const Spline line10 = PolylineSpline({{0, 0}, {10, 0}}, false);

}  // namespace

TEST(SplinePlacer, SettingsAreClampedAndSwapped) {
    DefineLevelLayers();
    SplinePlacerSettings settings;
    settings.edge.spacingMin = 3;
    settings.edge.spacingMax = 1;
    settings.surface.cellSpacing = 0;
    // The weight 4 is cut to 1, and the pair 20 and 0.01 comes out as a largest scale of 10 and a
    // smallest of 0.1.
    settings.entries.push_back({"a", 4, 20, 0.01f});
    settings.global.maxInstances = 0;
    settings.global.rotationYMin = 90;
    settings.global.rotationYMax = 10;
    settings.Sanitize();
    EXPECT_EQ(settings.edge.spacingMin, 1);
    EXPECT_EQ(settings.edge.spacingMax, 3);
    EXPECT_EQ(settings.surface.cellSpacing, 0.01f);
    EXPECT_EQ(settings.entries[0].weight, 1);
    EXPECT_EQ(settings.entries[0].scaleMin, 0.1f);
    EXPECT_EQ(settings.entries[0].scaleMax, 10);
    EXPECT_EQ(settings.global.maxInstances, 1);
    EXPECT_EQ(settings.global.rotationYMin, 10);
    // The mask was not set above; 8 is the number DefineLevelLayers gives to Terrain.
    EXPECT_EQ(settings.global.groundLayers, Layers::Mask(8));
    EXPECT_TRUE(settings.global.UsesOnlyTerrainGroundLayers());
    // One layer beyond Terrain in the mask is enough to lose the early rebuild.
    settings.global.groundLayers |= Layers::Mask(Layers::Default);
    EXPECT_FALSE(settings.global.ShouldRebuildBeforeDependentPlacers());
}

// Both ends of the spline count: with offset 0 and spacing 2 the walk places at 0 and at 10. From
// offset 3 the step after 9 would be 11, past the end, so four remain. An offset of 11 starts past
// the end and gives an empty but successful result.
TEST(SplinePlacer, EdgeModeWalksTheSplineAtItsSpacingFromTheOffset) {
    struct Case {
        float offset;
        std::vector<float> xs;
    } cases[] = {
        {0, {0, 2, 4, 6, 8, 10}},
        {3, {3, 5, 7, 9}},
        {-3, {0, 2, 4, 6, 8, 10}},      // before the start: the walk begins at the start, once
        {-1e30f, {0, 2, 4, 6, 8, 10}},  // and does not stall on a step too small for the distance
        {11, {}},
    };
    for (const auto& [offset, xs] : cases) {
        SplinePlacerSettings settings = Settings();
        settings.edge.spacingOffset = offset;
        // Equal limits leave a random spacing no room, which makes the positions exact.
        settings.edge.spacingMin = settings.edge.spacingMax = 2;
        auto results = Generate(line10, settings);
        // The sizes must match before the loop indexes results by the length of xs.
        ASSERT_EQ(results.size(), xs.size()) << offset;
        for (size_t i = 0; i < xs.size(); ++i) EXPECT_NEAR(results[i].position.x, xs[i], 1e-3) << offset;
    }
}

// The spacing stays at its default here, so that default has to leave room for at least as many
// placements as the largest cap, 3. One warning is expected for each run, even when the cap is 0.
TEST(SplinePlacer, TheCapStopsPlacingAndWarnsAndACapOfZeroPlacesNothing) {
    for (int cap : {0, 1, 3}) {
        SplinePlacerSettings settings = Settings();
        // Made inside the loop and before Generate, so each cap starts from zero warnings.
        WarningCounter counter;
        auto results = Generate(line10, settings, {}, cap);
        EXPECT_EQ(results.size(), static_cast<size_t>(cap));
        ASSERT_EQ(counter.warnings.size(), 1u);
        EXPECT_EQ(counter.warnings[0], fmt::format("SplinePlacerPlacement: reached max instance cap ({}).", cap));
    }
}

TEST(SplinePlacer, TheSameSeedGivesTheSameLayout) {
    SplinePlacerSettings settings = Settings(SplinePlacerMode::Surface);
    // Jitter, noise and a second weighted entry add choices that could differ between two runs if
    // they did not follow the seed.
    settings.surface.jitterRange = 0.75f;
    settings.global.noise.enabled = true;
    settings.global.randomSeed = 7;
    settings.entries.push_back({"Rocks/Large", 0.3f});
    auto first = Generate(SquareSpline(20), settings);
    auto second = Generate(SquareSpline(20), settings);
    // Two empty layouts would compare equal and prove nothing, and the last check reads first[0].
    ASSERT_FALSE(first.empty());
    ASSERT_EQ(first.size(), second.size());
    for (size_t i = 0; i < first.size(); ++i) {
        EXPECT_EQ(first[i].entryIndex, second[i].entryIndex);
        EXPECT_EQ(first[i].position, second[i].position);
        EXPECT_EQ(first[i].rotation, second[i].rotation);
        EXPECT_EQ(first[i].scale, second[i].scale);
    }
    settings.global.randomSeed = 8;
    auto other = Generate(SquareSpline(20), settings);
    // The size is compared first: other[0] is read only when both sizes agree, and first is known
    // not to be empty.
    EXPECT_TRUE(other.size() != first.size() || other[0].position != first[0].position);
}

// The 25 results are 5 x 5 cells of size 2, with centres at 1, 3, 5, 7 and 9 on both axes.
// TryGenerate is called directly because Generate passes no gizmo list.
TEST(SplinePlacer, SurfaceModeVisitsTheCellCentresInsideTheBoundary) {
    SplinePlacerSettings settings = Settings(SplinePlacerMode::Surface);
    WorldSpline square(SquareSpline(10), Mat4{1.0f});
    std::vector<SplinePlacerPlacementResult> results;
    std::vector<Vec3> gizmo;
    std::string error;
    ASSERT_TRUE(Placement::TryGenerate(square, &settings, {}, results, &gizmo, error));
    ASSERT_EQ(results.size(), 25u);
    EXPECT_NEAR(results[0].position.x, 1, 1e-4);
    EXPECT_NEAR(results[1].position.z, 3, 1e-4);  // z runs inside x
    EXPECT_EQ(gizmo.size(), 32u);
}

TEST(SplinePlacer, TheGroundRayDropsPlacementsAndAMissSkipsThem) {
    SplinePlacerSettings settings = Settings();
    settings.edge.spacingMin = settings.edge.spacingMax = 2;
    settings.global.enableGroundRaycast = true;
    settings.global.normalOffset = 0.5f;
    settings.global.normalAlign = 1;
    settings.edge.followDirection = false;
    Vec3 slope = glm::normalize(Vec3{1, 1, 0});
    GroundRaycast ground = [&](Vec3 origin, float maxDistance, uint32_t mask) -> std::optional<GroundHit> {
        EXPECT_EQ(mask, Layers::Mask(8));
        EXPECT_NEAR(origin.y, 3, 1e-5);
        EXPECT_EQ(maxDistance, 800);
        // The points at 6, 8 and 10 miss, and a miss drops the placement instead of leaving it on
        // the spline.
        if (origin.x > 5) return std::nullopt;
        // The normal has length 2 while the expectations use the unit slope, so the placer has to
        // normalise it before offsetting along it.
        return GroundHit{{origin.x, -1, origin.z}, slope * 2.0f};
    };
    // With no yaw and no following of the spline's direction, only the alignment to the normal
    // turns the object.
    settings.global.rotationYMin = settings.global.rotationYMax = 0;
    auto results = Generate(line10, settings, ground);
    ASSERT_EQ(results.size(), 3u);  // at 0, 2 and 4
    // The hit at (4, -1, 0) moves 0.5 along the slope, to about (4.354, -0.646, 0).
    Vec3 expected = Vec3{4, -1, 0} + slope * 0.5f;
    EXPECT_NEAR(glm::distance(results[2].position, expected), 0, 1e-4);
    Vec3 up = results[2].rotation * Math::Up;
    EXPECT_NEAR(glm::distance(up, slope), 0, 1e-4);
}

TEST(SplinePlacer, EntriesAreDrawnByWeightWithAFallbackToTheFirstValid) {
    SplinePlacerSettings settings = Settings();
    // The only entry has weight 0, so generation fails with a message instead of falling back to
    // it.
    settings.entries = {{"Only", 0}};
    std::string error;
    EXPECT_TRUE(Generate(line10, settings, {}, -1, &error).empty());
    EXPECT_EQ(error, "Add at least one prefab entry with weight > 0.");

    settings.entries = {{""}, {"Rare", 0.01f}};
    // A spacing of 0.5 over a length of 10 gives 21 draws, so one wrong pick among them would
    // show.
    settings.edge.spacingMin = settings.edge.spacingMax = 0.5f;
    auto results = Generate(line10, settings);
    ASSERT_FALSE(results.empty());
    // The index refers to the place in settings.entries, so the second entry keeps index 1
    // although it is the only one drawn.
    for (const auto& result : results) EXPECT_EQ(result.entryIndex, 1);
}

// Steps run both ways from the start and both limits are included: from 15 in steps of 30 the
// range -45 to 45 holds -45, -15, 15 and 45. If no step fits, the start is returned even when it
// lies outside the range, as 0 does for 10 to 80.
TEST(SplinePlacer, SteppedYawLandsOnStepsInsideTheRange) {
    struct Case {
        float min, max, start, step;
        std::set<float> allowed;
    } cases[] = {
        {0, 360, 0, 90, {0, 90, 180, 270, 360}},
        {10, 80, 0, 90, {0}},  // no step fits: the start
        {-45, 45, 15, 30, {-45, -15, 15, 45}},
    };
    for (const auto& [min, max, start, step, allowed] : cases) {
        SplinePlacerGlobalSettings global;
        global.stepRotationEnabled = true;
        global.rotationYMin = min;
        global.rotationYMax = max;
        global.rotationYStart = start;
        global.rotationYStep = step;
        std::set<float> seen;
        // The sets must be equal, so 200 draws have to hit every one of at most five values and
        // nothing else. Exact comparison works because these whole numbers have exact float forms.
        for (int i = 0; i < 200; ++i) seen.insert(Placement::SampleRotationY(global));
        EXPECT_EQ(seen, allowed) << min << ".." << max;
    }
}

TEST(SplinePlacer, NoiseRejectsPlacementsBelowTheThresholdAndScalesTheRest) {
    SplinePlacerSettings settings = Settings(SplinePlacerMode::Surface);
    settings.surface.cellSpacing = 1;
    settings.entries[0].scaleMin = settings.entries[0].scaleMax = 2;
    settings.global.noise.enabled = true;
    settings.global.noise.size = 4;
    settings.global.noise.scaleThreshold = 0.5f;
    auto results = Generate(SquareSpline(20), settings);
    // A cell of 1 on a 20 x 20 square offers 400 places; the two bounds demand that the noise
    // drops some of them and keeps some.
    EXPECT_GT(results.size(), 20u);
    EXPECT_LT(results.size(), 380u);
    for (const auto& result : results) {
        // Jitter is off, so the result's position is the point where the placer sampled the noise
        // and the value can be computed again.
        float n = WorldXZRemappedSimplexNoise::Sample(result.position.x, result.position.z, 4, 1, 0);
        EXPECT_GE(n, 0.5f);
        // The base scale of 2 is multiplied by the noise: 0.75 gives 1.5, and the threshold of 0.5
        // gives the smallest scale, 1.
        EXPECT_NEAR(result.scale.x, 2 * (1 + (n - 1)), 1e-4);
    }
    // Dropping every placement still has to count as success, since Generate gets no error pointer
    // here.
    settings.global.noise.scaleThreshold = 1;
    EXPECT_TRUE(Generate(SquareSpline(20), settings).empty());
}

TEST(SplinePlacer, SimplexNoiseIsSmoothRepeatableAndRemappedIntoUnitRange) {
    // Each starts at the opposite end of the range, so the samples themselves set both.
    float low = 1, high = -1;
    for (int i = 0; i < 200; ++i) {
        for (int j = 0; j < 200; ++j) {
            float x = i * 0.137f - 13, y = j * 0.173f + 5;
            float n = SimplexNoise::Sample(x, y);
            EXPECT_EQ(n, SimplexNoise::Sample(x, y));
            // A step of 0.01 may change the value by at most 0.1, which rules out jumps between
            // neighbouring simplex cells.
            EXPECT_LE(std::abs(SimplexNoise::Sample(x + 0.01f, y) - n), 0.1f);
            low = std::min(low, n);
            high = std::max(high, n);
        }
    }
    // The spread rules out nearly flat noise, and the limits of 1.01 below leave a little room
    // past the unit range.
    EXPECT_LT(low, -0.6f);
    EXPECT_GT(high, 0.6f);
    EXPECT_GE(low, -1.01f);
    EXPECT_LE(high, 1.01f);
    for (float x : {0.3f, 7.1f, -40.2f}) {
        // Even a fourth argument of 50 must keep the value within 0 and 1. Below, changing only
        // the last argument from 9 to 10 must change the value.
        float sharp = WorldXZRemappedSimplexNoise::Sample(x, 2, 3, 50, 9);
        EXPECT_TRUE(sharp >= 0 && sharp <= 1);
        EXPECT_NE(WorldXZRemappedSimplexNoise::Sample(x, 2, 3, 1, 9),
                  WorldXZRemappedSimplexNoise::Sample(x, 2, 3, 1, 10));
    }
}
