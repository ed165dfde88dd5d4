/*
 * Puts the minimap and the world map window on a generated world and checks where markers land,
 * how the views wrap at the seam, how the fog is painted and how taps and drags are taken. The
 * suite builds the world once; each test gets its own canvas, vehicle, anchor and map service,
 * which reads that world through the addresses in the setup. A test moves the anchor, runs frames
 * so that the view catches up, and then finds markers by object name and anchored position. Zones
 * have to be in place before the service is made, and the service before a view is given it.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "../../Engine/Scene/SceneFixture.h"
#include "Engine/Scene/SceneObject.h"
#include "Engine/Ui/Canvas.h"
#include "Engine/Ui/Control.h"
#include "Engine/Ui/UiEvents.h"
#include "Game/Bases/BaseBuildingService.h"
#include "Game/UI/MiniMapView.h"
#include "Game/UI/WorldMapWindow.h"
#include "Game/WorldGen/ChunkGenerator.h"
#include "Game/WorldGen/GeneratedWorld.h"
#include "Game/WorldGen/WorldCoordUtils.h"
#include "Game/WorldGen/WorldOrigin.h"
#include "Game/WorldGen/WorldPositionAnchor.h"
#include "GameCore/UiSounds.h"
#include "LogGuard.h"
#include "WorldMapWindowProbe.h"

namespace {

// The markers of that name on show in a map's marker layer, in the order they were made.
std::vector<RectTransform*> Shown(const RectTransform& layer, std::string_view name) {
    std::vector<RectTransform*> shown;
    for (RectTransform* rect : layer.Object().GetComponentsInChildren<RectTransform>())
        if (rect->Object().Name() == name) shown.push_back(rect);
    return shown;
}

// The spot marker on show at that anchored position in the layer, if any.
RawImage* SpotMarkerAt(const RectTransform& layer, Vec2 anchored, float tolerance) {
    // The distance is in canvas units and has to be below the tolerance; the first marker that
    // near wins. No match gives null, so callers assert on the result before they use it.
    for (RectTransform* rect : Shown(layer, "SpotMarker"))
        if (glm::length(rect->AnchoredPosition() - anchored) < tolerance)
            return rect->Object().GetComponent<RawImage>();
    return nullptr;
}

class MapViews : public SceneTest {
protected:
    // No test changes the world, so one build serves the whole suite. The services keep addresses
    // into it, so it is let go only after the last test.
    static void SetUpTestSuite() {
        WorldConfig config;
        // The tests look at the map's uv window and at markers, not at its texels, so a small
        // texture is enough.
        config.worldMapTextureResolution = 64;
        world = GeneratedWorld::Build({config});
    }
    static void TearDownTestSuite() { world.reset(); }

    void SetUp() override {
        SceneTest::SetUp();
        // At scale 1 a drag's delta equals canvas units, which the drag figures in the tests count
        // on. The size is global, so TearDown puts another one back for the suites that follow.
        Ui::SetScreenSize({1080, 1920});  // canvas scale 1
        Ui::Install();
        canvas = SceneObject::Create("Canvas");
        canvas->AddComponent<RectTransform>();
        canvas->AddComponent<Canvas>();
        // The setup holds addresses, not copies: the world's fields and this fixture's zones must
        // stay where they are for as long as a service uses them.
        setup.config = &world->config;
        setup.biomeField = &*world->biomes;
        setup.mountainField = &*world->mountains;
        setup.densityField = &*world->density;
        setup.zones = &zones;
        setup.worldDetails = &world->details;
        MakeService();
        vehicle = SceneObject::Create("Dravik");
        anchor = &vehicle->AddComponent<WorldPositionAnchor>();
    }
    void TearDown() override {
        SceneTest::TearDown();
        Ui::SetScreenSize({540, 960});
    }
    // The service reads the zones when it is made.
    void MakeService() { service = std::make_unique<WorldMapService>(setup); }

    RectTransform& Rect(const char* name, SceneObject* parent, Vec2 size) {
        SceneObject* o = SceneObject::Create(name, parent);
        auto& rect = o->AddComponent<RectTransform>();
        rect.SetSizeDelta(size);
        return rect;
    }
    // The minimap spans 160 m over a layer of 320 units, so a metre is 2 units: a point 40 m east
    // of the vehicle has its marker 80 units right of the centre.
    MiniMapView& MakeMiniMap() {
        RectTransform& view = Rect("MiniMap", canvas, {320, 320});
        auto& map = view.Object().AddComponent<MiniMapView>();
        RectTransform& image = Rect("Map", &view.Object(), {320, 320});
        map.mapImage = &image.Object().AddComponent<RawImage>();
        map.markerLayer = &Rect("Markers", &image.Object(), {320, 320});
        return map;
    }
    WorldMapWindow& MakeWindow(const BaseBuildingService* bases = nullptr, bool inCanvas = true) {
        RectTransform& root = Rect("WorldMapWindow", inCanvas ? canvas : nullptr, {1000, 1600});
        // The root stays inactive until its images, layer and button are wired and Initialize has
        // run. Init comes last and takes the anchor as it is at that moment, null included.
        root.Object().SetActive(false);
        auto& window = root.Object().AddComponent<WorldMapWindow>();
        window.backgroundImage = &Rect("Background", &root.Object(), {1000, 1000}).Object().AddComponent<RawImage>();
        window.fogImage = &Rect("Fog", &root.Object(), {1000, 1000}).Object().AddComponent<RawImage>();
        window.markerLayer = &Rect("Markers", &root.Object(), {1000, 1000});
        window.closeButton = &Rect("Close", &root.Object(), {100, 100}).Object().AddComponent<Button>();
        window.Initialize();
        root.Object().SetActive(true);
        window.Init({service.get(), anchor, vehicle, &world->config, nullptr, bases});
        return window;
    }
    // A generated resource point of the first chunk, at its logical position.
    Vec2 SomePoint() const {
        // Generates the chunk at index (2, 2) from the same fields and zones the map service
        // reads, so the point found here is one the map should mark. Its position is relative to
        // the chunk, hence the added 2 * chunkSize on both axes.
        ChunkMutableState state;
        ChunkGenerator::Inputs inputs{
            world->config, *world->density, *world->mountains, &zones, nullptr, &world->details, 3, false};
        ChunkData data = ChunkGenerator::Generate(inputs, {2, 2}, &state.spotRegenCounter, &state.spotPositions,
                                                  &state.spotCategories);
        EXPECT_FALSE(data.resourcePoints().empty());
        return data.resourcePoints().front().localPosition + Vec2(2, 2) * float(world->config.chunkSize);
    }
    // The map's second axis is the world's z; the height is left at 0.
    void PlaceVehicle(Vec2 at) { anchor->SetLogicalPosition({at.x, 0, at.y}); }

    static inline std::unique_ptr<GeneratedWorld> world;
    std::vector<PlacedZone> zones;
    WorldMapServiceSetup setup;
    // Declared after the zones and the setup, so it is destroyed before them.
    std::unique_ptr<WorldMapService> service;
    SceneObject* canvas = nullptr;
    SceneObject* vehicle = nullptr;
    WorldPositionAnchor* anchor = nullptr;
};

}  // namespace

TEST_F(MapViews, TheMinimapShowsThePointsWithinHalfItsSpanAndKeepsMarkersOutToThreeQuartersOfIt) {
    MiniMapView& map = MakeMiniMap();
    Vec2 point = SomePoint();
    // The point is 79.9 m east, so its marker stands 159.8 units right of the centre, just inside
    // the layer's edge at 160.
    PlaceVehicle(point - Vec2(79.9f, 0));
    map.Init(service.get(), anchor, vehicle, &world->config);
    Frames(1);
    RawImage* marker = SpotMarkerAt(*map.markerLayer, {79.9f / 160 * 320, 0}, 0.05f);
    ASSERT_TRUE(marker);
    EXPECT_FALSE(marker->raycastTarget);

    // Half the span is 80 m, so 81 m is just off the square. The marker is hidden but not given
    // back, as three quarters of the span is 120 m.
    PlaceVehicle(point - Vec2(81, 0));
    Frames(1);
    EXPECT_FALSE(marker->Object().ActiveSelf());  // off the square, but still within the radar circle
    PlaceVehicle(point - Vec2(79.9f, 0));
    Frames(1);
    // The same RawImage must come back: the marker was only hidden, not replaced by another.
    EXPECT_EQ(SpotMarkerAt(*map.markerLayer, {79.9f / 160 * 320, 0}, 0.05f), marker);

    // The Ref tells a pooled marker from a destroyed one, which the raw pointer could not. At 150
    // m the point is past the 120 m limit.
    Ref<RawImage> kept(marker);
    PlaceVehicle(point - Vec2(150, 0));
    Frames(20);  // past the refresh cooldown: the marker goes back to the pool, hidden and kept
    ASSERT_TRUE(kept);
    EXPECT_FALSE(kept->Object().ActiveSelf());
}

TEST_F(MapViews, MinimapMarkersSitWhereTheirAnchoredPositionPutsThemEvenOnALayerPivotedAtItsCorner) {
    MiniMapView& map = MakeMiniMap();
    map.markerLayer->SetPivot({0, 0});  // the layer's own origin is now its corner, not the centre
    // The probe is a plain child of the layer given the marker's anchored position. If both end up
    // at the same world position, the marker obeys the layer's pivot like any other rect.
    RectTransform& probe = Rect("Probe", &map.markerLayer->Object(), {10, 10});
    Vec2 point = SomePoint();
    map.Init(service.get(), anchor, vehicle, &world->config);
    // Each offset stays within 80 m on both axes, so the marker is on show: (75, -60) m becomes
    // (150, -120) units.
    for (Vec2 offset : {Vec2(40, 30), Vec2(-20, 10), Vec2(75, -60)}) {
        PlaceVehicle(point - offset);
        Frames(1);
        Vec2 anchored = offset / 160.0f * 320.0f;
        RawImage* marker = SpotMarkerAt(*map.markerLayer, anchored, 1e-3f);
        ASSERT_TRUE(marker) << offset.x << " " << offset.y;
        probe.SetAnchoredPosition(anchored);
        EXPECT_NEAR(glm::length(marker->Object().Position() - probe.Object().Position()), 0, 1e-3f);
    }
}

TEST_F(MapViews, TheMinimapWindowAndItsMarkersStayContinuousAcrossTheSeam) {
    MiniMapView& map = MakeMiniMap();
    float size = float(world->config.WorldSize());
    // The zone is 10 m before the seam and the vehicle 2 m after it, so the short way is -12 m, or
    // -24 units. Without wrapping it would be nearly a whole world away.
    zones = {{"Seam", ZoneType::Outpost, {size - 10, 500}}};
    // The service from SetUp was made with no zones, so it is replaced before the map is given
    // one.
    MakeService();
    PlaceVehicle({2, 500});
    map.Init(service.get(), anchor, vehicle, &world->config);
    Frames(1);
    ASSERT_EQ(Shown(*map.markerLayer, "ZoneMarker").size(), 1u);
    RectTransform* zone = Shown(*map.markerLayer, "ZoneMarker")[0];
    EXPECT_NEAR(zone->AnchoredPosition().x, -12.0f / 160 * 320, 0.05f);
    Vec4 uv = map.mapImage->uvRect;
    EXPECT_LT(uv.x, 0);  // the window reaches over the seam; the texture repeats
    EXPECT_NEAR(uv.z, 160 / size, 1e-6f);

    EXPECT_EQ(zone->Size(), Vec2(48, 48));
    // The target is 8 m and 10 m from the vehicle, well in view. The zone marker is counted again
    // after setting and clearing it, so neither change may disturb the zone.
    service->SetStoryTarget(Vec2{10, 510});
    Frames(1);
    EXPECT_EQ(Shown(*map.markerLayer, "ZoneMarker").size(), 1u);
    ASSERT_EQ(Shown(*map.markerLayer, "StoryTarget").size(), 1u);
    EXPECT_EQ(Shown(*map.markerLayer, "StoryTarget")[0]->Size(), Vec2(16, 16));
    service->SetStoryTarget(std::nullopt);
    Frames(1);
    EXPECT_EQ(Shown(*map.markerLayer, "ZoneMarker").size(), 1u);
    EXPECT_TRUE(Shown(*map.markerLayer, "StoryTarget").empty());
}

TEST_F(MapViews, ATapAnywhereOnTheMinimapAsksForTheWorldMapEvenOverAMarker) {
    MiniMapView& map = MakeMiniMap();
    map.mapImage->Object().SetParent(&map.Object(), false);
    PlaceVehicle({500, 500});
    map.Init(service.get(), anchor, vehicle, &world->config);
    int clicked = 0;
    map.onClicked.Subscribe(nullptr, [&] { ++clicked; });
    Frames(1);
    Vec2 centre = map.Object().GetComponent<RectTransform>()->LocalToWorld({0, 0});  // the vehicle marker is here
    // The tap goes through the event system instead of straight to the view, so a marker that
    // caught raycasts would swallow it. Down and up at one place must count as a single click.
    UiEvents::PointerDown(0, centre);
    UiEvents::PointerUp(0, centre);
    EXPECT_EQ(clicked, 1);
}

TEST_F(MapViews, TheWorldMapOpensOnTheVehiclePansByDragsAcrossTheSeamAndFogsBeyondTheRadar) {
    PlaceVehicle({100, 100});
    WorldMapWindow& window = MakeWindow();
    EXPECT_EQ(WorldMapWindowProbe::PanOffset(window), Vec2(100, 100));
    ASSERT_EQ(WorldMapWindowProbe::RadarSources(window).size(), 1u);
    EXPECT_FLOAT_EQ(WorldMapWindowProbe::RadarSources(window)[0].radius, world->config.radarRadius);
    // The layer is 1000 units wide and spans 320 m, so a metre is 3.125 units.
    EXPECT_FLOAT_EQ(window.PixelsPerMeter(), 1000 / 320.0f);

    // Fog: clear at the circle's edge, half at 15 m beyond it, full from 30 m; stored as bytes (full is 224).
    EXPECT_FLOAT_EQ(WorldMapWindow::FogAlpha(0), 0);
    // Half of the 30 m ramp gives half of 0.88, and 45 m is past its end. As a byte, 0.88 * 255 =
    // 224.4 is kept as 224.
    EXPECT_FLOAT_EQ(WorldMapWindow::FogAlpha(15), 0.44f);
    EXPECT_FLOAT_EQ(WorldMapWindow::FogAlpha(45), 0.88f);
    const Texture* fog = WorldMapWindowProbe::FogTexture(window);
    ASSERT_TRUE(fog);
    float size = float(world->config.WorldSize());
    // The texture is 512 pixels square with four bytes a pixel, alpha last. Rows are stored from
    // the top down, so world row 0 is the last stored row, 511.
    auto alphaAt = [&](Vec2 world) {
        int c = int(world.x / size * 512), r = int(world.y / size * 512);
        return int(fog->pixels[((511 - r) * 512 + c) * 4 + 3]);
    };
    EXPECT_EQ(alphaAt({100, 100}), 0);
    EXPECT_EQ(alphaAt({600, 600}), 224);
    EXPECT_NEAR(alphaAt({100, 100 + 150 + 15}), 112, 4);  // a pixel's centre is within a metre of the point
    // Every pixel as the nearest circle puts it, across the seam too (the circle reaches over it), whichever pixels
    // the painting spares the question.
    auto expectEveryPixel = [&] {
        const auto& sources = WorldMapWindowProbe::RadarSources(window);
        int wrong = 0;
        for (int r = 0; r < 512; ++r)
            for (int c = 0; c < 512; ++c) {
                float x = (c + 0.5f) / 512 * size, z = (r + 0.5f) / 512 * size;
                // The smallest signed distance to a circle's edge, negative inside one. WrapDelta
                // takes the short way round the world, so a circle near the seam also clears
                // pixels on its far side.
                float m = std::numeric_limits<float>::max();
                for (const auto& source : sources) {
                    float ox = WorldCoordUtils::WrapDelta(x, source.worldPos.x, size);
                    float oz = WorldCoordUtils::WrapDelta(z, source.worldPos.y, size);
                    m = std::min(m, std::sqrt(ox * ox + oz * oz) - source.radius);
                }
                // Wrong pixels are counted rather than checked one by one, so a bad painting gives
                // one failure instead of up to 262144.
                wrong +=
                    fog->pixels[((511 - r) * 512 + c) * 4 + 3] != WorldMapService::ToByte(WorldMapWindow::FogAlpha(m));
            }
        EXPECT_EQ(wrong, 0);
    };
    expectEveryPixel();

    // While the circles stand the fog is not painted again (a pixel written here stays); it follows the vehicle.
    const_cast<Texture*>(fog)->pixels[3] = 7;
    Frames(20);  // past the refresh cooldown
    EXPECT_EQ(fog->pixels[3], 7);
    // The old place has to fog over again as the new one clears. The pixels are read through the
    // pointer taken at the start, so the repaint must go into the same texture.
    PlaceVehicle({600, 600});
    Frames(20);
    EXPECT_EQ(alphaAt({600, 600}), 0);
    EXPECT_EQ(alphaAt({100, 100}), 224);
    expectEveryPixel();
    PlaceVehicle({100, 100});
    Frames(20);
    EXPECT_EQ(alphaAt({100, 100}), 0);

    // A drag by the layer's width moves the view by the full span, and wraps at the seam.
    UiPointerEvent drag;
    // Dragging right moves the view's centre left: 100 - 320 = -220, which wraps to 220 m short of
    // the world's size.
    drag.delta = {1000, 0};
    window.OnDrag(drag);
    EXPECT_NEAR(WorldMapWindowProbe::PanOffset(window).x, WorldCoordUtils::Wrap(100.0f - 320, size), 1e-3f);
    Frames(1);
    EXPECT_TRUE(Shown(*window.markerLayer, "Dravik").empty());  // the vehicle is out of view
    drag.delta = {-1000, 0};
    window.OnDrag(drag);
    Frames(1);
    EXPECT_EQ(Shown(*window.markerLayer, "Dravik").size(), 1u);
    window.Dispose();
}

TEST_F(MapViews, TheWorldMapCountsDragsInCanvasUnitsAndWithoutACanvasAtScaleOne) {
    Ui::SetScreenSize({2160, 3840});  // canvas scale 2
    float size = float(world->config.WorldSize());
    UiPointerEvent drag;
    // At scale 2 these 2000 screen units are 1000 canvas units, or 320 m. With no canvas above the
    // window they count in full as 2000 units, or 640 m. The vehicle was not placed, so both pans
    // start from 0.
    drag.delta = {2000, 0};
    WorldMapWindow& inCanvas = MakeWindow();
    inCanvas.OnDrag(drag);
    EXPECT_NEAR(WorldMapWindowProbe::PanOffset(inCanvas).x, WorldCoordUtils::Wrap(-320.0f, size), 1e-3f);
    inCanvas.Dispose();
    WorldMapWindow& alone = MakeWindow(nullptr, false);
    alone.OnDrag(drag);
    EXPECT_NEAR(WorldMapWindowProbe::PanOffset(alone).x, WorldCoordUtils::Wrap(-640.0f, size), 1e-3f);
    alone.Dispose();
}

TEST_F(MapViews, TheWorldMapWithoutAVehicleCentresOnTheOrigin) {
    // Cleared before the window is made, because Init is what receives the pointer.
    anchor = nullptr;
    WorldMapWindow& window = MakeWindow();
    EXPECT_EQ(WorldMapWindowProbe::PanOffset(window), Vec2(0, 0));
}

TEST_F(MapViews, ClosingTheWorldMapIsHeard) {
    std::vector<std::string> heard;
    // The player is global and captures a local by reference, so it is unset before the test ends.
    UiSounds::SetPlayer([&](std::string_view id) { heard.emplace_back(id); });
    WorldMapWindow& window = MakeWindow();
    // Closing destroys the window's object, so a Ref is needed to ask about it afterwards.
    Ref<SceneObject> object = &window.Object();
    window.closeButton->onClick.Raise();
    Frames(1);
    EXPECT_EQ(heard, (std::vector<std::string>{"ButtonTap", "PopupHide"}));
    EXPECT_FALSE(object.Alive());
    UiSounds::SetPlayer(nullptr);
}
