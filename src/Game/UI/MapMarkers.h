// The marker bookkeeping that the minimap and the world map window share: the zone-list markers (zones, closed
// passages, story target) built once per change of the map service, and the spot and enemy markers kept by id,
// hidden and pooled per kind when they leave the radar and reused for new ids.
// Rule: markers are dot images that are never raycast targets, so a tap on a marker reaches the map view.
#pragma once

#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "Engine/Scene/SceneObject.h"
#include "Engine/Ui/Graphic.h"
#include "Engine/Ui/RectTransform.h"
#include "Game/UI/WorldMapService.h"

// The sizes of one map view's markers, in canvas units.
struct MapMarkerSizes {
    float zone = 48;
    float story = 16;
    float spot = 10;
    float boss = 22;
    float guardian = 14;
    float dravik = 16;
    Vec2 nose{4, 10};
    float noseOffset = 6;
};

class MapMarkerSet {
public:
    MapMarkerSet(RectTransform* layer, RectTransform* fallbackParent, MapMarkerSizes sizes)
        : layer(layer), fallbackParent(fallbackParent), sizes(std::move(sizes)) {}

    struct Placed {
        Ref<RectTransform> rect;
        Vec2 worldPos{0, 0};
    };

    // A dot named and sized, under the layer (the view without one), centred, no raycast target; then the vehicle
    // marker comes to the front. The caller tints it.
    RawImage* CreateMarkerImage(const std::string& name, float size);
    // Destroys the zone-list markers and makes them again from the service.
    void RebuildZoneMarkers(const WorldMapService* service);
    // The vehicle marker "Dravik" with its heading "Nose".
    void BuildDravikMarker();
    void BringDravikMarkerToFront();
    // Where a marker's object sits at the anchored position (0, 0): every marker is anchored and pivoted at the
    // centre, so it hangs from the centre of the rect it is created under. Read once a frame for MoveMarker.
    Vec2 MarkerOrigin() const;
    // Puts a marker at an anchored position from that origin by moving its object, which the rect follows.
    // Markers take part in no layout, and SetAnchoredPosition would bring every rect above in step and mark the
    // layer for layout again, for each marker in every frame.
    static void MoveMarker(RectTransform& marker, Vec2 origin, Vec2 anchored);
    // Destroys every spot and enemy marker, shown or pooled.
    void ClearRadarMarkers();
    // Brings the spot markers in line with the list; new ones are placed by `place` when given.
    template <class Place>
    void RefreshSpots(const std::vector<WorldMapService::SpotMarker>& spots, Place&& place);
    template <class Place>
    void RefreshEnemies(const std::vector<WorldMapService::EnemyMarker>& enemies, Place&& place);

    const std::vector<Placed>& ZoneMarkers() const { return zoneMarkers; }
    const std::map<int, std::pair<Ref<RawImage>, Vec2>>& SpotMarkers() const { return spotMarkers; }
    const std::map<int, std::pair<Ref<RawImage>, Vec2>>& EnemyMarkers() const { return enemyMarkers; }
    RectTransform* DravikMarker() const { return dravikMarker.Get(); }

private:
    RawImage* GetOrCreateSpotMarker();
    RawImage* GetOrCreateEnemyMarker(bool isBoss);
    void AddZoneMarker(const std::string& name, float size, Color color, Vec2 worldPos);

    Ref<RectTransform> layer;
    Ref<RectTransform> fallbackParent;
    MapMarkerSizes sizes;
    std::vector<Placed> zoneMarkers;
    std::map<int, std::pair<Ref<RawImage>, Vec2>> spotMarkers;
    std::vector<Ref<RawImage>> freeSpotMarkerPool;
    std::set<int> seenSpotIds;
    std::vector<int> spotIdsToRemove;
    std::map<int, std::pair<Ref<RawImage>, Vec2>> enemyMarkers;
    std::vector<Ref<RawImage>> freeEnemyMarkerPool;
    std::set<int> seenEnemyIds;
    std::vector<int> enemyIdsToRemove;
    Ref<RectTransform> dravikMarker;
};

template <class Place>
void MapMarkerSet::RefreshSpots(const std::vector<WorldMapService::SpotMarker>& spots, Place&& place) {
    seenSpotIds.clear();
    for (const auto& spot : spots) {
        seenSpotIds.insert(spot.id);
        if (auto it = spotMarkers.find(spot.id); it != spotMarkers.end()) {
            it->second.second = spot.worldPos;
            continue;
        }
        RawImage* image = GetOrCreateSpotMarker();
        image->color = MapMarkerStyle::ResourceColor;
        spotMarkers[spot.id] = {Ref<RawImage>(image), spot.worldPos};
        place(image->Rect(), spot.worldPos);
    }
    spotIdsToRemove.clear();
    for (auto& [id, marker] : spotMarkers)
        if (!seenSpotIds.contains(id)) spotIdsToRemove.push_back(id);
    for (int id : spotIdsToRemove) {
        if (RawImage* image = spotMarkers[id].first.Get()) {
            image->Object().SetActive(false);
            freeSpotMarkerPool.push_back(Ref<RawImage>(image));
        }
        spotMarkers.erase(id);
    }
}

template <class Place>
void MapMarkerSet::RefreshEnemies(const std::vector<WorldMapService::EnemyMarker>& enemies, Place&& place) {
    seenEnemyIds.clear();
    for (const auto& enemy : enemies) {
        seenEnemyIds.insert(enemy.id);
        if (auto it = enemyMarkers.find(enemy.id); it != enemyMarkers.end()) {
            it->second.second = enemy.worldPos;
            continue;
        }
        RawImage* image = GetOrCreateEnemyMarker(enemy.isBoss);
        enemyMarkers[enemy.id] = {Ref<RawImage>(image), enemy.worldPos};
        place(image->Rect(), enemy.worldPos);
    }
    enemyIdsToRemove.clear();
    for (auto& [id, marker] : enemyMarkers)
        if (!seenEnemyIds.contains(id)) enemyIdsToRemove.push_back(id);
    for (int id : enemyIdsToRemove) {
        if (RawImage* image = enemyMarkers[id].first.Get()) {
            image->Object().SetActive(false);
            freeEnemyMarkerPool.push_back(Ref<RawImage>(image));
        }
        enemyMarkers.erase(id);
    }
}
