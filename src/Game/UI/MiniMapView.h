// The small square map of the HUD: a window of the world map texture centred on the vehicle and never rotated
// (+z up, +x right), with markers for the marker zones, the closed wall passages, the story target, the resource
// points and the notable enemies near the vehicle, and a vehicle marker in the centre that turns with the heading.
// A tap anywhere on it raises onClicked, which the HUD turns into opening the world map.
// Rule: the radar queries run at most once per mapRefreshCooldownSeconds of game time; positions every frame.
#pragma once

#include <limits>
#include <memory>

#include "Engine/Core/Event.h"
#include "Engine/Ui/Graphic.h"
#include "Engine/Ui/UiEvents.h"
#include "Game/UI/MapMarkers.h"

class WorldPositionAnchor;

class MiniMapView : public Component, public UiClickListener {
public:
    static constexpr float bossMarkerSize = 22;
    static constexpr float guardianMarkerSize = 14;
    static constexpr Vec2 FallbackLayerSize{300, 300};

    MiniMapView();
    ~MiniMapView() override;

    void Describe(Fields& fields) override { fields("mapImage", mapImage)("markerLayer", markerLayer); }

    Ref<RawImage> mapImage;
    Ref<RectTransform> markerLayer;
    Event<> onClicked;

    // Binds the view to the map service and the vehicle; the first frame after it refreshes the markers.
    void Init(WorldMapService* mapService, WorldPositionAnchor* dravikAnchor, SceneObject* dravikTransform,
              const WorldConfig* config);
    void OnPointerClick(UiPointerEvent&) override { onClicked.Raise(); }

    // The vehicle's logical position (x, z) as the view sees it.
    Vec2 VehiclePosition() const;

protected:
    void OnFrame() override;
    void OnDestroy() override;

private:
    void BuildZoneMarkers();
    // What placing the markers needs, worked out once a frame.
    struct Placement {
        Vec2 center{0, 0};  // the vehicle's logical position
        float worldSize = 1;
        float span = 1;
        Vec2 layerSize{0, 0};
        Vec2 origin{0, 0};  // MapMarkerSet::MarkerOrigin
    };
    void PositionMarker(RectTransform* marker, Vec2 worldPos, const Placement& at) const;
    void PositionDravikMarker();

    Ref<WorldMapService> mapService;
    Ref<WorldPositionAnchor> dravikAnchor;
    Ref<SceneObject> dravikTransform;
    const WorldConfig* config = nullptr;
    double lastSpotRefreshTime = -std::numeric_limits<double>::infinity();
    std::unique_ptr<MapMarkerSet> markers;
};
