// The full-screen map: the world map texture around a pan position that starts at the vehicle and follows the
// player's drags across the torus, the minimap's kinds of markers at larger sizes, and a fog of war that darkens
// everything outside the radar circles of the vehicle and of the active bases. Play goes on while it is open.
// Rule: the fog keeps no memory of explored ground: it is recomputed from the current circles at every refresh,
// clear inside a circle, darkening over 30 m beyond the nearest edge, then 88% dark.
#pragma once

#include <memory>
#include <vector>

#include "Engine/Render/Texture.h"
#include "Engine/Ui/Canvas.h"
#include "Engine/Ui/Control.h"
#include "Engine/Ui/Graphic.h"
#include "Engine/Ui/Label.h"
#include "Engine/Ui/UiEvents.h"
#include "Game/UI/MapMarkers.h"
#include "Vantle/Engine/Ui/Windows/ModalWindow.h"

class WorldPositionAnchor;
class DravikLoadout;
class BaseBuildingService;

class WorldMapWindow : public ModalWindow, public UiDragStartListener, public UiDragListener {
public:
    static constexpr int fogResolution = 512;
    static constexpr float fogFeatherMeters = 30;
    static constexpr float fogMaxAlpha = 0.88f;
    static constexpr float bossMarkerSize = 32;
    static constexpr float guardianMarkerSize = 18;

    WorldMapWindow();
    ~WorldMapWindow() override;

    void Describe(Fields& fields) override {
        fields("closeButton", closeButton)("backgroundImage", backgroundImage)("fogImage", fogImage)(
            "markerLayer", markerLayer)("titleText", titleText);
    }

    Ref<Button> closeButton;
    Ref<RawImage> backgroundImage;
    Ref<RawImage> fogImage;
    Ref<RectTransform> markerLayer;
    Ref<Label> titleText;  // optional; shows "ui/world_map/title"

    struct Setup {
        WorldMapService* mapService = nullptr;
        WorldPositionAnchor* dravikAnchor = nullptr;
        SceneObject* dravikTransform = nullptr;
        const WorldConfig* config = nullptr;
        const DravikLoadout* loadout = nullptr;
        const BaseBuildingService* baseBuildingService = nullptr;
    };

    // Opens the window from the template on top of the window stack and binds it.
    static WorldMapWindow* Create(const Template* source, const Setup& setup);
    bool Initialize() override;
    // Centres on the vehicle, builds the radar circles, markers and fog.
    void Init(const Setup& setup);
    void Dispose() override;

    void OnDragStart(UiPointerEvent&) override {}
    // The map follows the finger and wraps around the torus.
    void OnDrag(UiPointerEvent& event) override;

    float PixelsPerMeter() const;
    // The fog's alpha (0..1) before byte conversion at a distance beyond the nearest radar edge.
    static float FogAlpha(float metersOutside);

protected:
    void OnFrame() override;

private:
    // The tests' view of the world map: its pan, radar sources and fog.
    friend struct WorldMapWindowProbe;

    void BuildRadarSources();
    float DravikVisionRadius() const;
    float BaseVisionRadius(const std::string& siteId) const;
    void RefreshView();
    // What placing the markers needs, worked out once a frame.
    struct Placement {
        float ppm = 0;
        Vec2 layerSize{0, 0};
        Vec2 origin{0, 0};  // MapMarkerSet::MarkerOrigin
    };
    void PositionRelativeToPan(RectTransform* marker, Vec2 worldPos, const Placement& at) const;
    void PositionDravikMarker(const Placement& at);
    void RenderFog();
    void RefreshSpotMarkers();
    void RefreshEnemyMarkers();
    void RebuildZoneMarkers();
    Vec2 DravikPosition() const;
    float WorldSize() const;

    Setup setup;
    Ref<WorldMapService> mapService;
    Ref<WorldPositionAnchor> dravikAnchor;
    Ref<SceneObject> dravikTransform;
    Ref<Canvas> canvas;
    std::unique_ptr<Texture> fogTexture;
    Vec2 panOffset{0, 0};
    double lastSpotRefreshTime = -HUGE_VAL;
    std::vector<WorldMapService::RadarSource> radarSources;
    std::vector<WorldMapService::RadarSource> fogSources;  // the sources the fog texture was last painted for
    std::unique_ptr<MapMarkerSet> markers;
};
