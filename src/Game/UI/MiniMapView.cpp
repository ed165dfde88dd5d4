/*
 * Draws the HUD minimap by moving a texture window and a set of markers around a vehicle that
 * stays in the middle. Init binds the service, the anchor, the vehicle and the config, and must
 * have run before OnFrame does anything. Each frame builds one Placement, shifts the map's uvRect
 * and passes the same Placement to every marker, so map and icons agree. Zone markers are rebuilt
 * on Init and when the service raises onMapMarkersChanged, while spots and enemies are queried on
 * a cooldown.
 */
#include "Game/UI/MiniMapView.h"

#include <algorithm>
#include <cmath>

#include "Engine/Scene/SceneObject.h"
#include "Engine/Scene/Time.h"
#include "Game/WorldGen/WorldCoordUtils.h"
#include "Game/WorldGen/WorldPositionAnchor.h"

REGISTER_COMPONENT(MiniMapView);

MiniMapView::MiniMapView() = default;
MiniMapView::~MiniMapView() = default;

void MiniMapView::Init(WorldMapService* service, WorldPositionAnchor* anchor, SceneObject* vehicle,
                       const WorldConfig* worldConfig) {
    // Init may run again with another service. Dropping the old subscription first keeps the
    // previous service from calling this view, and keeps a repeated service from being subscribed
    // twice.
    if (WorldMapService* previous = mapService.Get())
        previous->onMapMarkersChanged.Unsubscribe(this, &MiniMapView::BuildZoneMarkers);
    mapService = service;
    dravikAnchor = anchor;
    dravikTransform = vehicle;
    config = worldConfig;
    // The marker set is made once and survives later Init calls, so markerLayer has to be assigned
    // before the first one.
    if (!markers) {
        MapMarkerSizes sizes;  // the minimap's own sizes are the defaults
        sizes.boss = bossMarkerSize;
        sizes.guardian = guardianMarkerSize;
        markers = std::make_unique<MapMarkerSet>(markerLayer.Get(), Object().GetComponent<RectTransform>(), sizes);
    }
    if (RawImage* image = mapImage.Get()) image->runtimeTexture = service ? &service->WorldTexture() : nullptr;
    if (service) service->onMapMarkersChanged.Subscribe(this, &MiniMapView::BuildZoneMarkers);
    BuildZoneMarkers();
    markers->BuildDravikMarker();
    markers->ClearRadarMarkers();
    // Any time minus negative infinity is infinite, so the next OnFrame passes the cooldown test
    // whatever the clock reads.
    lastSpotRefreshTime = -std::numeric_limits<double>::infinity();
}

void MiniMapView::BuildZoneMarkers() {
    if (markers) markers->RebuildZoneMarkers(mapService.Get());
}

Vec2 MiniMapView::VehiclePosition() const {
    if (WorldPositionAnchor* anchor = dravikAnchor.Get()) {
        Vec3 logical = anchor->LogicalPosition();
        return {logical.x, logical.z};
    }
    return {0, 0};
}

void MiniMapView::PositionMarker(RectTransform* marker, Vec2 worldPos, const Placement& at) const {
    if (!marker) return;
    Vec2 d = WorldCoordUtils::WrapDelta(worldPos, at.center, at.worldSize);
    // The window is square and centred on the vehicle: with a span of 200, a marker 101 units off
    // on either axis is hidden.
    if (std::abs(d.x) > at.span / 2 || std::abs(d.y) > at.span / 2) {
        marker->Object().SetActive(false);
        return;
    }
    marker->Object().SetActive(true);
    // World units become layer units: with a span of 200 and a layer 300 wide, an offset of 50
    // moves the marker 75.
    MapMarkerSet::MoveMarker(*marker, at.origin, {d.x / at.span * at.layerSize.x, d.y / at.span * at.layerSize.y});
}

void MiniMapView::PositionDravikMarker() {
    RectTransform* marker = markers ? markers->DravikMarker() : nullptr;
    if (!marker) return;
    marker->SetAnchoredPosition({0, 0});
    markers->BringDravikMarkerToFront();
    // Heading grows clockwise seen from above, while a positive z rotation turns a UI element
    // anticlockwise, hence the minus: a heading of 90 gives -90.
    if (SceneObject* vehicle = dravikTransform.Get())
        marker->Object().SetLocalEulerAngles({0, 0, -vehicle->EulerAngles().y});
}

void MiniMapView::OnFrame() {
    WorldMapService* service = mapService.Get();
    if (!service || !config || !markers) return;
    Placement at;
    at.center = VehiclePosition();
    at.worldSize = static_cast<float>(config->chunkSize * config->worldSizeInChunks);
    // The floor of 1 keeps the divisions by span in PositionMarker away from zero.
    at.span = std::max(config->minimapWorldSpan, 1.0f);
    at.layerSize = markerLayer.Get() ? markerLayer.Get()->Size() : FallbackLayerSize;
    at.origin = markers->MarkerOrigin();
    Vec2 p = at.center;
    float span = at.span;
    if (RawImage* image = mapImage.Get()) {
        float s = span / at.worldSize;
        // The texture's rows run from the top (north) down, so the window's top edge is 1 - its northern edge.
        image->uvRect = {p.x / at.worldSize - s / 2, 1 - (p.y / at.worldSize + s / 2), s, s};
    }
    for (const auto& marker : markers->ZoneMarkers()) PositionMarker(marker.rect.Get(), marker.worldPos, at);
    for (const auto& [id, marker] : markers->SpotMarkers())
        if (RawImage* image = marker.first.Get()) PositionMarker(&image->Rect(), marker.second, at);
    for (const auto& [id, marker] : markers->EnemyMarkers())
        if (RawImage* image = marker.first.Get()) PositionMarker(&image->Rect(), marker.second, at);
    PositionDravikMarker();
    double now = Time::Now();
    // Only the queries below wait for the cooldown; the markers already held have been moved
    // above.
    if (now - lastSpotRefreshTime < config->mapRefreshCooldownSeconds) return;
    lastSpotRefreshTime = now;
    auto place = [&](RectTransform& rect, Vec2 worldPos) { PositionMarker(&rect, worldPos, at); };
    // A window corner lies about 0.71 spans from the centre, so 0.75 reaches just past it: 150
    // against 141 for a span of 200.
    markers->RefreshSpots(service->GetActiveSpots(p, span * 0.75f), place);
    markers->RefreshEnemies(service->GetActiveEnemyMarkers(p, span * 0.75f), place);
}

void MiniMapView::OnDestroy() {
    if (WorldMapService* service = mapService.Get())
        service->onMapMarkersChanged.Unsubscribe(this, &MiniMapView::BuildZoneMarkers);
}
