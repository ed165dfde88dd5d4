/*
 * Creates, pools and moves the dots of a map view. Zone-list markers are destroyed and rebuilt
 * together, while spot and enemy markers are taken from their free lists first and created only
 * when those hold no live image. New dots go through CreateMarkerImage, which puts the vehicle
 * marker back in front. Markers hang from the centre of their parent, which is what lets
 * MoveMarker place them by local position from MarkerOrigin.
 */
#include "Game/UI/MapMarkers.h"

#include "Engine/Scene/Layers.h"
#include "Engine/Scene/SceneObject.h"
#include "Game/WorldGen/ZoneCatalog.h"

namespace {

RectTransform& MakeElement(const std::string& name, RectTransform* parent) {
    SceneObject* object = SceneObject::Create(name);
    object->SetLayer(Layers::Ui);
    auto& rect = object->AddComponent<RectTransform>();
    if (parent) object->SetParent(&parent->Object(), false);
    rect.SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    rect.SetPivot({0.5f, 0.5f});
    return rect;
}

}  // namespace

RawImage* MapMarkerSet::CreateMarkerImage(const std::string& name, float size) {
    RectTransform* parent = layer.Get() ? layer.Get() : fallbackParent.Get();
    RectTransform& rect = MakeElement(name, parent);
    rect.SetAnchoredPosition({0, 0});
    rect.SetSizeDelta({size, size});
    auto& image = rect.Object().AddComponent<RawImage>();
    image.runtimeTexture = &MapMarkerStyle::DotSprite();
    image.raycastTarget = false;
    // The new dot was added as a later sibling and would otherwise cover the vehicle marker.
    BringDravikMarkerToFront();
    return &image;
}

void MapMarkerSet::AddZoneMarker(const std::string& name, float size, Color color, Vec2 worldPos) {
    RawImage* image = CreateMarkerImage(name, size);
    image->color = color;
    zoneMarkers.push_back({Ref<RectTransform>(&image->Rect()), worldPos});
}

void MapMarkerSet::RebuildZoneMarkers(const WorldMapService* service) {
    // The old markers go before the service is checked, so a missing service or zone list leaves
    // the map without zone markers.
    for (Placed& marker : zoneMarkers)
        if (RectTransform* rect = marker.rect.Get()) SceneObject::Destroy(&rect->Object());
    zoneMarkers.clear();
    if (!service || !service->Zones()) return;
    for (const PlacedZone* zone : service->MarkerZones())
        AddZoneMarker("ZoneMarker", sizes.zone, MapMarkerStyle::ZoneColor, zone->position);
    for (Vec2 position : service->BlockedWallPassagePositions())
        AddZoneMarker("WallPassageMarker", sizes.zone, MapMarkerStyle::ZoneColor, position);
    if (const auto& story = service->StoryTarget())
        AddZoneMarker("StoryTarget", sizes.story, MapMarkerStyle::StoryTargetColor, *story);
}

void MapMarkerSet::BuildDravikMarker() {
    if (RectTransform* old = dravikMarker.Get()) SceneObject::Destroy(&old->Object());
    RawImage* image = CreateMarkerImage("Dravik", sizes.dravik);
    image->color = {1, 1, 1, 1};
    dravikMarker = &image->Rect();
    // A child of the vehicle marker, so it moves and turns with it. With the pivot at its lower
    // edge and the default sizes, it reaches from 6 to 16 above the centre, past the dot's radius
    // of 8.
    RectTransform& nose = MakeElement("Nose", dravikMarker.Get());
    nose.SetPivot({0.5f, 0});
    nose.SetAnchoredPosition({0, sizes.noseOffset});
    nose.SetSizeDelta(sizes.nose);
    auto& plain = nose.Object().AddComponent<UiImage>();
    plain.color = {1, 1, 1, 1};
    plain.raycastTarget = false;
    BringDravikMarkerToFront();
}

void MapMarkerSet::BringDravikMarkerToFront() {
    if (RectTransform* marker = dravikMarker.Get()) marker->Object().SetAsLastSibling();
}

Vec2 MapMarkerSet::MarkerOrigin() const {
    // The parent has to be chosen as in CreateMarkerImage, or the markers would be shifted. If the
    // rect's centre is at (100, 100), a marker anchored at (10, -5) gets the local position (110,
    // 95).
    RectTransform* parent = layer.Get() ? layer.Get() : fallbackParent.Get();
    return parent ? parent->Rect().Center() : Vec2{0, 0};
}

void MapMarkerSet::MoveMarker(RectTransform& marker, Vec2 origin, Vec2 anchored) {
    SceneObject& object = marker.Object();
    Vec3 local = object.LocalPosition();
    Vec2 want = origin + anchored;
    // Written only on a change, so a marker at rest costs no transform update; the depth is kept.
    if (want.x != local.x || want.y != local.y) object.SetLocalPosition({want.x, want.y, local.z});
}

void MapMarkerSet::ClearRadarMarkers() {
    auto destroy = [](Ref<RawImage>& image) {
        if (RawImage* live = image.Get()) SceneObject::Destroy(&live->Object());
    };
    for (auto& [id, marker] : spotMarkers) destroy(marker.first);
    for (auto& [id, marker] : enemyMarkers) destroy(marker.first);
    for (auto& image : freeSpotMarkerPool) destroy(image);
    for (auto& image : freeEnemyMarkerPool) destroy(image);
    spotMarkers.clear();
    enemyMarkers.clear();
    freeSpotMarkerPool.clear();
    freeEnemyMarkerPool.clear();
}

RawImage* MapMarkerSet::GetOrCreateSpotMarker() {
    while (!freeSpotMarkerPool.empty()) {
        RawImage* image = freeSpotMarkerPool.back().Get();
        freeSpotMarkerPool.pop_back();
        // An image destroyed while it was pooled leaves an empty reference, which is dropped.
        if (!image) continue;
        image->Object().SetActive(true);
        return image;
    }
    return CreateMarkerImage("SpotMarker", sizes.spot);
}

RawImage* MapMarkerSet::GetOrCreateEnemyMarker(bool isBoss) {
    float size = isBoss ? sizes.boss : sizes.guardian;
    RawImage* image = nullptr;
    while (!image && !freeEnemyMarkerPool.empty()) {
        image = freeEnemyMarkerPool.back().Get();
        freeEnemyMarkerPool.pop_back();
        if (image) image->Object().SetActive(true);
    }
    if (!image) {
        image = CreateMarkerImage("EnemyMarker", size);
        image->color = MapMarkerStyle::EnemyColor;
    }
    // Bosses and guardians share one pool, so a reused marker is resized too: one pooled at 14
    // grows to 22 for a boss.
    image->Rect().SetSizeDelta({size, size});
    return image;
}
