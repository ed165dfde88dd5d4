// The tests' view of the world map window: its pan, radar sources and fog, and the map service it shows.
// Rule: read-only; the tests open, drag and close the window as the player does.
#pragma once

#include <vector>

#include "Game/UI/WorldMapWindow.h"

struct WorldMapWindowProbe {
    static Vec2 PanOffset(const WorldMapWindow& o) { return o.panOffset; }
    static const std::vector<WorldMapService::RadarSource>& RadarSources(const WorldMapWindow& o) {
        return o.radarSources;
    }
    static const Texture* FogTexture(const WorldMapWindow& o) { return o.fogTexture.get(); }
    static WorldMapService* MapService(const WorldMapWindow& o) { return o.mapService.Get(); }
};
