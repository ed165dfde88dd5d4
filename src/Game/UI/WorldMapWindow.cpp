/*
 * Shows the wrapping world around a movable centre, panOffset, which sets one texture rectangle
 * for both picture and fog and the offset of every marker. OnFrame moves things each frame, but
 * asks the service for spots and enemies and repaints the fog only after a cooldown. The same
 * radar circles feed those queries and the fog, so markers are listed where the fog is open. Init
 * must follow creation, since it supplies the service, the circles and the marker set that the
 * other methods rely on.
 */
#include "Game/UI/WorldMapWindow.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "Engine/Scene/SceneObject.h"
#include "Engine/Scene/Time.h"
#include "Engine/Ui/Canvas.h"
#include "Game/Bases/BaseBuildingService.h"
#include "Game/Bases/BaseLoadout.h"
#include "Game/Bases/BuildingRegistry.h"
#include "Game/Dravik/DravikLoadout.h"
#include "Game/Dravik/ModuleRegistry.h"
#include "Game/WorldGen/WorldCoordUtils.h"
#include "Game/WorldGen/WorldPositionAnchor.h"
#include "Game/WorldGen/ZoneCatalog.h"
#include "GameCore/Loc.h"
#include "GameCore/UiSounds.h"

REGISTER_COMPONENT(WorldMapWindow);

WorldMapWindow::WorldMapWindow() = default;
WorldMapWindow::~WorldMapWindow() = default;

// Returns null when the base class cannot create the window; the opening sound plays only for a
// window that exists and is filled.
WorldMapWindow* WorldMapWindow::Create(const Template* source, const Setup& setup) {
    auto* window = ModalWindow::Create<WorldMapWindow>(source, true, true);
    if (window) window->Init(setup);
    if (window) UiSounds::Play(UiSounds::PopupShow);
    return window;
}

bool WorldMapWindow::Initialize() {
    if (!ModalWindow::Initialize()) return false;
    if (Button* button = closeButton.Get())
        button->onClick.Subscribe(
            this,
            [this] {
                UiSounds::Play(UiSounds::ButtonTap);
                UiSounds::Play(UiSounds::PopupHide);
                Dispose();
            },
            &closeButton);
    // Kept for OnDrag, which applies the canvas scale only when the window sits inside a canvas.
    canvas = Object().GetComponentInParent<Canvas>(true);
    Loc::Apply(titleText.Get(), [] { return Loc::Get("ui/world_map/title"); });
    return true;
}

void WorldMapWindow::Init(const Setup& given) {
    setup = given;
    mapService = given.mapService;
    dravikAnchor = given.dravikAnchor;
    dravikTransform = given.dravikTransform;
    // Must come before BuildRadarSources, which places the first circle at panOffset.
    panOffset = DravikPosition();
    WorldMapService* service = mapService.Get();
    // The image only borrows the texture; the service owns it and frees it in its own Dispose.
    if (RawImage* background = backgroundImage.Get())
        background->runtimeTexture = service ? &service->WorldTexture() : nullptr;
    BuildRadarSources();
    if (!markers) {
        MapMarkerSizes sizes{72, 26, 12, bossMarkerSize, guardianMarkerSize, 22, {5, 14}, 8};
        markers = std::make_unique<MapMarkerSet>(markerLayer.Get(), Rect(), sizes);
    }
    if (service) service->onMapMarkersChanged.Subscribe(this, &WorldMapWindow::RebuildZoneMarkers);
    RebuildZoneMarkers();
    markers->BuildDravikMarker();
    markers->ClearRadarMarkers();
    // Minus infinity makes the elapsed time infinite, so the first OnFrame refreshes spots and
    // enemies whatever the clock says.
    lastSpotRefreshTime = -HUGE_VAL;
    RefreshView();
    RenderFog();
}

// The service may be gone before the window, so it is looked up again here. Unsubscribing comes
// before the base class disposes, so that no later event reaches a closed window.
void WorldMapWindow::Dispose() {
    if (IsDisposed()) return;
    if (WorldMapService* service = mapService.Get())
        service->onMapMarkersChanged.Unsubscribe(this, &WorldMapWindow::RebuildZoneMarkers);
    if (Button* button = closeButton.Get()) button->onClick.UnsubscribeAll(this);
    ModalWindow::Dispose();
}

// Returns 1 without a config, which keeps the divisions by world size in RefreshView defined.
float WorldMapWindow::WorldSize() const {
    return setup.config ? static_cast<float>(setup.config->chunkSize * setup.config->worldSizeInChunks) : 1;
}

// The map is flat: logical x and z become map x and y, and height is dropped.
Vec2 WorldMapWindow::DravikPosition() const {
    if (WorldPositionAnchor* anchor = dravikAnchor.Get()) {
        Vec3 logical = anchor->LogicalPosition();
        return {logical.x, logical.z};
    }
    return {0, 0};
}

// Uses the fitted radar's radius, then the config's, then 150. The cast guards against a "radar"
// line that holds another kind of module.
float WorldMapWindow::DravikVisionRadius() const {
    if (setup.loadout)
        if (auto* found = setup.loadout->Lines().Find("radar"))
            if (auto* radar = dynamic_cast<const RadarModuleDefinition*>(found->get())) return radar->visionRadius;
    return setup.config ? setup.config->radarRadius : 150;
}

// Same order of fallbacks as DravikVisionRadius, so an active base without a radar building still
// opens the default radius. A loadout entry may be found yet hold null, hence the double test.
float WorldMapWindow::BaseVisionRadius(const std::string& siteId) const {
    if (setup.baseBuildingService)
        if (auto* loadout = setup.baseBuildingService->Loadouts().Find(siteId); loadout && *loadout)
            if (auto* line = (*loadout)->Lines().Find("radar"))
                if (auto* radar = dynamic_cast<const RadarBuildingDefinition*>(*line)) return radar->visionRadius;
    return setup.config ? setup.config->radarRadius : 150;
}

// Slot 0 is always Dravik's circle and OnFrame overwrites it by index, so bases must come after
// it.
void WorldMapWindow::BuildRadarSources() {
    radarSources.clear();
    radarSources.push_back({panOffset, DravikVisionRadius()});
    WorldMapService* service = mapService.Get();
    if (!service || !service->Zones()) return;
    for (const PlacedZone& zone : *service->Zones())
        if (service->IsActiveBase(zone)) radarSources.push_back({zone.position, BaseVisionRadius(zone.id)});
}

// A layer 800 wide showing 400 m gives 2 pixels per metre. Returns 0 when there is nothing to draw
// on, which callers treat as a signal to stop.
float WorldMapWindow::PixelsPerMeter() const {
    RectTransform* layer = markerLayer.Get();
    if (!layer || !setup.config) return 0;
    return layer->Size().x / std::max(1.0f, setup.config->fullMapWorldSpan);
}

void WorldMapWindow::OnFrame() {
    if (!mapService.Get() || !setup.config) return;
    // Init sets mapService and fills slot 0, so the check above keeps this index valid. If the
    // anchor is gone, the last circle stays.
    if (dravikAnchor.Get()) radarSources[0] = {DravikPosition(), DravikVisionRadius()};
    RefreshView();
    double now = Time::Now();
    // Scanning chunks and painting fog are the costly steps, so they share this cooldown, while
    // the view above still follows a drag every frame.
    if (now - lastSpotRefreshTime < setup.config->mapRefreshCooldownSeconds) return;
    lastSpotRefreshTime = now;
    RefreshSpotMarkers();
    RefreshEnemyMarkers();
    RenderFog();
}

void WorldMapWindow::OnDrag(UiPointerEvent& event) {
    if (!setup.config || !markerLayer.Get()) return;
    // Pointer deltas are screen pixels; a window outside any canvas takes them as its own units.
    float scale = std::max(canvas.Get() ? Canvas::ScaleFactor() : 1.0f, 0.01f);
    float ppm = PixelsPerMeter();
    // Written as a negated comparison so that NaN is refused along with zero, before the division
    // below.
    if (!(ppm > 0)) return;
    // Subtracting makes the map follow the pointer: at scale 2 and 2 pixels per metre, a drag of
    // 40 pixels to the right moves the centre 10 m towards lower x.
    panOffset = WorldCoordUtils::Wrap(panOffset - event.delta / scale / ppm, WorldSize());
}

void WorldMapWindow::RefreshView() {
    float ppm = PixelsPerMeter();
    if (!(ppm > 0) || !markers) return;
    float worldSize = WorldSize();
    Placement at{ppm, markerLayer->Size(), markers->MarkerOrigin()};
    // The share of the world in view. For a layer of 800 x 600 at 2 pixels per metre in a world of
    // 1000 it is 0.4 x 0.3; centred on (500, 500), the rectangle starts at (0.3, 0.35). Near an
    // edge the start can fall below 0, which the repeating textures allow.
    Vec2 d = at.layerSize / ppm / worldSize;
    // Texture rows run from the north down, so the window's top edge is 1 minus its northern edge.
    Vec4 uv{panOffset.x / worldSize - d.x / 2, 1 - (panOffset.y / worldSize + d.y / 2), d.x, d.y};
    if (RawImage* background = backgroundImage.Get()) background->uvRect = uv;
    if (RawImage* fog = fogImage.Get()) fog->uvRect = uv;
    for (const auto& marker : markers->ZoneMarkers()) PositionRelativeToPan(marker.rect.Get(), marker.worldPos, at);
    // The image may have been destroyed, and its Rect cannot be taken from null, so it is tested
    // before the call.
    for (const auto& [id, marker] : markers->SpotMarkers())
        if (RawImage* image = marker.first.Get()) PositionRelativeToPan(&image->Rect(), marker.second, at);
    for (const auto& [id, marker] : markers->EnemyMarkers())
        if (RawImage* image = marker.first.Get()) PositionRelativeToPan(&image->Rect(), marker.second, at);
    PositionDravikMarker(at);
}

void WorldMapWindow::PositionRelativeToPan(RectTransform* marker, Vec2 worldPos, const Placement& at) const {
    if (!marker) return;
    Vec2 o = WorldCoordUtils::WrapDelta(worldPos, panOffset, WorldSize());
    // The marker's centre decides: at 2 pixels per metre on a layer 800 wide, anything more than
    // 200 m to either side is hidden. A later call shows it again.
    if (std::abs(o.x * at.ppm) > at.layerSize.x / 2 || std::abs(o.y * at.ppm) > at.layerSize.y / 2) {
        marker->Object().SetActive(false);
        return;
    }
    marker->Object().SetActive(true);
    MapMarkerSet::MoveMarker(*marker, at.origin, o * at.ppm);
}

void WorldMapWindow::PositionDravikMarker(const Placement& at) {
    RectTransform* marker = markers ? markers->DravikMarker() : nullptr;
    if (!marker) return;
    PositionRelativeToPan(marker, DravikPosition(), at);
    // Repeated on each refresh, so that markers added since do not cover Dravik's.
    markers->BringDravikMarkerToFront();
    // The heading is negated for the flat map: a yaw of 90 degrees becomes a z rotation of -90.
    if (SceneObject* vehicle = dravikTransform.Get())
        marker->Object().SetLocalEulerAngles({0, 0, -vehicle->EulerAngles().y});
}

// Zero or negative distances, on or inside a circle, give no fog; half a feather outside gives
// half of fogMaxAlpha, and a full feather or more gives all of it.
float WorldMapWindow::FogAlpha(float metersOutside) {
    return std::clamp(metersOutside / fogFeatherMeters, 0.0f, 1.0f) * fogMaxAlpha;
}

void WorldMapWindow::RenderFog() {
    RawImage* fog = fogImage.Get();
    if (!fog || radarSources.empty()) return;
    if (!fogTexture) {
        fogTexture = std::make_unique<Texture>(fogResolution, fogResolution);
        fogTexture->filter = TextureFilter::Linear;
        fogTexture->wrap = TextureWrap::Repeat;
        fog->runtimeTexture = fogTexture.get();
    } else if (radarSources == fogSources) {
        return;  // the same circles paint the same fog: nothing to paint or to upload again
    }
    // Remembered for the comparison above; without it each refresh would paint again.
    fogSources = radarSources;
    float worldSize = WorldSize();
    constexpr int n = fogResolution;
    // Per source, the squared wrapped offsets of every column and row, so the inner loop is an add, a root and a
    // compare per source and pixel.
    size_t count = radarSources.size();
    std::vector<float> dx2(count * n), dz2(count * n);
    std::vector<uint8_t> farColumn(count * n);
    for (size_t s = 0; s < count; ++s) {
        Vec2 at = radarSources[s].worldPos;
        for (int k = 0; k < n; ++k) {
            // Samples sit at pixel centres: with 4 pixels over a world of 1000 they would be 125,
            // 375, 625 and 875. One coordinate serves columns and rows, as the texture is square.
            float coordinate = (k + 0.5f) / n * worldSize;
            float ox = WorldCoordUtils::WrapDelta(coordinate, at.x, worldSize);
            float oz = WorldCoordUtils::WrapDelta(coordinate, at.y, worldSize);
            dx2[s * n + k] = ox * ox;
            dz2[s * n + k] = oz * oz;
            farColumn[s * n + k] = std::sqrt(dx2[s * n + k]) - radarSources[s].radius >= fogFeatherMeters;
        }
    }
    // A source whose circle stands a whole feather or more from a row (or a column), along that axis alone, leaves
    // every pixel of it at full fog (its distance there is no less, the root of a larger sum); so a row asks only the
    // sources nearer than that, a pixel only those whose column is near too, and a pixel none is near is full fog.
    // Each pixel comes out as the minimum over every source gives it.
    const uint8_t fullFog = WorldMapService::ToByte(FogAlpha(std::numeric_limits<float>::max()));
    std::vector<size_t> near;
    near.reserve(count);
    std::vector<uint8_t>& pixels = fogTexture->pixels;
    for (int i = 0; i < n; ++i) {
        // i = 0 is the southernmost strip and lands in the last texture row, matching the vertical
        // flip RefreshView applies to the shared rectangle.
        uint8_t* row = pixels.data() + static_cast<size_t>(n - 1 - i) * n * 4;  // row 0 of the texture is north
        near.clear();
        for (size_t s = 0; s < count; ++s)
            if (std::sqrt(dz2[s * n + i]) - radarSources[s].radius < fogFeatherMeters) near.push_back(s);
        for (int j = 0; j < n; ++j) {
            uint8_t* pixel = row + static_cast<size_t>(j) * 4;
            pixel[0] = pixel[1] = pixel[2] = 0;
            float m = std::numeric_limits<float>::max();
            bool reached = false;
            for (size_t s : near) {
                if (farColumn[s * n + j]) continue;
                reached = true;
                // The smallest distance to a circle's edge wins, so overlaps only open the fog
                // further: 30 m inside one circle and 10 m outside another gives -30, no fog.
                m = std::min(m, std::sqrt(dx2[s * n + j] + dz2[s * n + i]) - radarSources[s].radius);
            }
            pixel[3] = reached ? WorldMapService::ToByte(FogAlpha(m)) : fullFog;
        }
    }
    fogTexture->MarkAllDirty();
}

void WorldMapWindow::RefreshSpotMarkers() {
    WorldMapService* service = mapService.Get();
    if (!service || !markers) return;
    // The callback that could place a marker is empty, because RefreshView positions markers
    // relative to panOffset; a new one gets its place on the next frame.
    markers->RefreshSpots(service->GetActiveSpots(radarSources), [](RectTransform&, Vec2) {});
}

void WorldMapWindow::RefreshEnemyMarkers() {
    WorldMapService* service = mapService.Get();
    if (!service || !markers) return;
    markers->RefreshEnemies(service->GetActiveEnemyMarkers(radarSources), [](RectTransform&, Vec2) {});
}

// Called by Init and again whenever the service raises onMapMarkersChanged. The next RefreshView
// puts the rebuilt markers in place.
void WorldMapWindow::RebuildZoneMarkers() {
    if (markers) markers->RebuildZoneMarkers(mapService.Get());
}
