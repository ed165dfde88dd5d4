/*
 * Answers the map's questions by walking the chunks around a set of radar circles. A chunk's data
 * comes from the loaded scene first, then from diskChunkCache, and is generated from its save
 * last. When streaming unloads a chunk its cache entry is dropped, so the next scan reads the save
 * again. The world picture follows a separate path: it is built on the first read, from pixels
 * handed in beforehand or painted on the spot. Scratch containers are members, so two spot queries
 * must not overlap.
 */
#include "Game/UI/WorldMapService.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "Engine/Core/Log.h"
#include "Engine/Scene/SceneObject.h"
#include "Game/Bases/ConstructionSiteService.h"
#include "Game/Chunks/ChunkStreamingService.h"
#include "Game/Chunks/ChunkView.h"
#include "Game/Chunks/SpotCycle.h"
#include "Game/Chunks/SpotVisibility.h"
#include "Game/Chunks/WorldSaveService.h"
#include "Game/Enemies/EnemyView.h"
#include "Game/Progression/GameBalanceConfig.h"
#include "Game/Progression/ProgressionServices.h"
#include "Game/UI/MapEnemyKind.h"
#include "Game/WorldGen/BiomeField.h"
#include "Game/WorldGen/ChunkGenerator.h"
#include "Game/WorldGen/MountainField.h"
#include "Game/WorldGen/WorldCoordUtils.h"
#include "Game/WorldGen/WorldOrigin.h"
#include "Game/WorldGen/WorldRandom.h"
#include "Game/WorldGen/ZoneCatalog.h"
#include "Game/WorldGen/ZoneWallField.h"

// A zone the catalog does not know, or any zone when there is no catalog, still gets a marker;
// only an entry that is found and says otherwise drops it.
WorldMapService::WorldMapService(const WorldMapServiceSetup& given) : setup(given) {
    if (!setup.zones) return;
    for (const PlacedZone& zone : *setup.zones) {
        if (setup.zoneCatalog)
            if (const ZoneDefinition* definition = setup.zoneCatalog->Find(zone.id);
                definition && !definition->showOnMap)
                continue;
        // This is the address of an element in the caller's vector, so that vector must not grow
        // or be reassigned while the service lives.
        markerZones.push_back(&zone);
    }
    setup.zoneCatalog = nullptr;  // read only here
}

WorldMapService::~WorldMapService() { Dispose(); }

// The reference holds until Dispose resets the texture. A read after that builds a new object, so
// a holder of the old address must fetch it again.
const Texture& WorldMapService::WorldTexture() {
    if (!worldTexture) BuildWorldTexture();
    return *worldTexture;
}

// Does nothing to a texture that already exists; the pixels then wait for the next build after a
// Dispose.
void WorldMapService::UsePaintedPicture(std::vector<uint8_t> pixels) { paintedPicture = std::move(pixels); }

void WorldMapService::BuildWorldTexture() {
    const WorldConfig* config = setup.config;
    int resolution = config ? WorldMapPicture::Resolution(*config) : 512;
    worldTexture = std::make_unique<Texture>(resolution, resolution);
    worldTexture->filter = TextureFilter::Linear;
    worldTexture->wrap = TextureWrap::Repeat;
    std::vector<uint8_t>& pixels = worldTexture->pixels;
    // Taking the pixels into a local and clearing the member makes them serve one build only; a
    // build after Dispose paints afresh unless new pixels were given.
    std::vector<uint8_t> painted = std::move(paintedPicture);
    paintedPicture.clear();
    if (config && setup.biomeField && setup.mountainField) {
        // At a resolution of 512 the picture must hold 512 x 512 x 4 = 1,048,576 bytes. An empty
        // vector fails the same test, so this also covers the case where none was given.
        if (painted.size() != pixels.size())
            painted = WorldMapPicture::Paint(*config, *setup.biomeField, *setup.mountainField, setup.zoneWallField);
        pixels = std::move(painted);
    } else {
        for (size_t i = 3; i < pixels.size(); i += 4) pixels[i] = 255;  // opaque even where nothing is drawn
    }
    worldTexture->MarkAllDirty();
}

std::vector<Vec2> WorldMapService::BlockedWallPassagePositions() const {
    std::vector<Vec2> positions;
    if (!setup.zoneWallField) return positions;
    for (const WallPassageInfo& passage : setup.zoneWallField->Passages())
        if (!IsWallPassageOpened(passage)) positions.push_back(passage.worldPosition);
    return positions;
}

void WorldMapService::SetStoryTarget(std::optional<Vec2> target) {
    if (!storyTarget && !target) return;
    if (storyTarget && target) {
        Vec2 d = *storyTarget - *target;
        // The limit is on the squared distance. An ignored step leaves the old target stored, so
        // many tiny steps add up against it and raise the event once their sum passes the limit.
        if (d.x * d.x + d.y * d.y < 1e-10f) return;
    }
    // Stored before the event is raised, so a listener that reads StoryTarget sees the new value.
    storyTarget = target;
    onMapMarkersChanged.Raise();
}

// With no progression service set, every passage counts as closed and BlockedWallPassagePositions
// lists them all.
bool WorldMapService::IsWallPassageOpened(const WallPassageInfo& passage) const {
    return wallPassageProgression && wallPassageProgression->IsOpened(passage.id);
}

// Leaves the old service before joining the new one, so passing the same service twice still ends
// with one subscription, and passing null only detaches.
void WorldMapService::SetChunkStreaming(ChunkStreamingService* service) {
    if (ChunkStreamingService* previous = chunkStreaming.Get())
        previous->ChunkUnloaded.Unsubscribe(this, &WorldMapService::InvalidateChunkCache);
    chunkStreaming = service;
    if (service) service->ChunkUnloaded.Subscribe(this, &WorldMapService::InvalidateChunkCache);
}

// Without a construction service no zone counts as a base, so the map window adds no radar circle
// for one.
bool WorldMapService::IsActiveBase(const PlacedZone& zone) const {
    return constructionSites && constructionSites->IsActiveBase(&zone);
}

// Reads config, densityField and mountainField unchecked, so callers test them first. The returned
// reference points into diskChunkCache and holds until that chunk's entry is erased; inserting
// other chunks into a std::map does not move it.
const WorldMapService::CachedChunk& WorldMapService::LoadAndGenerate(ChunkCoord coord) {
    ChunkMutableState state = setup.worldSaveService ? setup.worldSaveService->LoadChunk(coord) : ChunkMutableState();
    // The saved spots are read as play reads them, without the warnings play gives as it loads the chunk: a counter
    // out of range or lost, or one a spot that came back since its emptying has not moved on yet, builds the spot's
    // own generation here too, a cooldown's lost length is its spot's own again, and nothing makes the generator
    // throw. The cooldowns that ran out while the chunk was away are play's to apply.
    const WorldConfig& config = *setup.config;
    // The inner call runs first: unusable entries are dropped from state, and its result tells the
    // outer call what to restore. Both must finish before generation reads state.
    SpotCycle::LostCounters restored = SpotCycle::RestoreLostCounters(
        state, config, coord, SpotCycle::DropUnusableSpotEntries(state, config, coord, false));
    SpotCycle::RestoreLostCooldownLengths(state, config, coord,
                                          setup.worldProgression ? setup.worldProgression->WorldTier() : 1, false);
    static const std::vector<PlacedZone> noZones;
    static const std::vector<PlacedDetail> noDetails;
    ChunkGenerator::Inputs inputs{config,
                                  *setup.densityField,
                                  *setup.mountainField,
                                  setup.zones ? setup.zones : &noZones,
                                  nullptr,
                                  setup.worldDetails ? setup.worldDetails : &noDetails,
                                  3,
                                  false};
    // As in play, a chunk that cannot be generated shows empty, and the start goes on.
    std::optional<ChunkData> data;
    try {
        data.emplace(SpotCycle::GenerateReadingSpotsComeBack(
            state, config, coord, HighestVisibleTypeTier(), std::move(restored),
            [&] {
                // The lambda refers to state rather than copying it, so it generates from the
                // counters, positions and categories as they stand when it is called.
                return ChunkGenerator::Generate(inputs, coord, &state.spotRegenCounter, &state.spotPositions,
                                                &state.spotCategories);
            },
            false));
    } catch (const std::exception& error) {
        Log::Error("WorldMapService: chunk {} could not be generated: {}", coord.ToString(), error.what());
        data.emplace(coord, std::vector<std::shared_ptr<const SpotData>>{});
    }
    // emplace keeps an existing entry and would discard the new chunk, so the old one is erased
    // first.
    diskChunkCache.erase(coord);
    return diskChunkCache.emplace(coord, CachedChunk{std::move(*data), std::move(state)}).first->second;
}

// Chunks already cached are skipped, so a repeated call fills only the gaps. The work grows with
// the square of the world size: 16 chunks a side means up to 256 generations.
void WorldMapService::PrecomputeAllChunks() {
    if (!setup.config || !setup.densityField || !setup.mountainField) return;
    int n = setup.config->worldSizeInChunks;
    for (int z = 0; z < n; ++z)
        for (int x = 0; x < n; ++x)
            if (!diskChunkCache.contains({x, z})) LoadAndGenerate({x, z});
}

// Falls back to 3 for a fixed layout, for missing services and for a world tier the balance has no
// entry for. Needs a config.
int WorldMapService::HighestVisibleTypeTier() const {
    if (setup.config->fixedLayout) return 3;
    if (!setup.worldProgression || !setup.balanceConfig) return 3;
    auto tier = setup.balanceConfig->GetResourceTier(setup.worldProgression->WorldTier());
    return tier ? tier->maxVisibleResourceTypeTier : 3;
}

// Measures across the world's seam: in a world 1000 wide, x 990 and x 10 lie 20 apart, so a radius
// of 25 reaches. A point exactly on the circle counts as inside.
bool WorldMapService::IsWithinAnyRadar(Vec2 position, const std::vector<RadarSource>& radars, float worldSize) {
    for (const RadarSource& radar : radars) {
        Vec2 d = WorldCoordUtils::WrapDelta(position, radar.worldPos, worldSize);
        if (d.x * d.x + d.y * d.y <= radar.radius * radar.radius) return true;
    }
    return false;
}

std::vector<WorldMapService::SpotMarker> WorldMapService::GetActiveSpots(Vec2 center, float radius) {
    singleRadarBuffer.assign(1, RadarSource{center, radius});
    return GetActiveSpots(singleRadarBuffer);
}

std::vector<WorldMapService::SpotMarker> WorldMapService::GetActiveSpots(const std::vector<RadarSource>& radars) {
    std::vector<SpotMarker> result;
    const WorldConfig* config = setup.config;
    if (radars.empty() || !config) return result;
    int highestTier = HighestVisibleTypeTier();
    int chunkSize = config->chunkSize, chunks = config->worldSizeInChunks;
    float worldSize = static_cast<float>(chunkSize * chunks);
    // Circles may overlap, and a wide ring may wrap onto itself in a small world; this set keeps a
    // chunk from being listed twice.
    scannedChunks.clear();
    for (const RadarSource& radar : radars) {
        // A radius of 150 with chunks of 64 gives ceil(2.34) + 1 = 4, a block of 9 x 9 chunks. The
        // extra ring also takes in points whose local position reaches past their own chunk's
        // edge.
        int ring = static_cast<int>(std::ceil(radar.radius / chunkSize)) + 1;
        // floor, not a plain cast: with chunks of 64, x = -10 belongs to chunk -1, while a cast
        // would give 0. The wrap below then brings it into the world.
        int cx = static_cast<int>(std::floor(radar.worldPos.x / chunkSize));
        int cz = static_cast<int>(std::floor(radar.worldPos.y / chunkSize));
        for (int dz = -ring; dz <= ring; ++dz)
            for (int dx = -ring; dx <= ring; ++dx) {
                ChunkCoord coord{WorldCoordUtils::Wrap(cx + dx, chunks), WorldCoordUtils::Wrap(cz + dz, chunks)};
                if (!scannedChunks.insert(coord).second) continue;
                const ChunkData* data = nullptr;
                const ChunkMutableState* state = nullptr;
                ChunkStreamingService* streaming = chunkStreaming.Get();
                // The live view goes first because its state carries harvests made in play, while
                // a cached pair holds the state as it was loaded. A view without data falls
                // through to the cache.
                if (ChunkView* view = streaming ? streaming->TryGetLoadedChunk(coord) : nullptr; view && view->data) {
                    data = &*view->data;
                    state = &view->mutableState;
                } else if (auto cached = diskChunkCache.find(coord); cached != diskChunkCache.end()) {
                    data = &cached->second.first;
                    state = &cached->second.second;
                } else if (setup.densityField && setup.mountainField) {
                    const CachedChunk& made = LoadAndGenerate(coord);
                    data = &made.first;
                    state = &made.second;
                } else {
                    continue;
                }
                Vec2 origin{static_cast<float>(coord.x * chunkSize), static_cast<float>(coord.z * chunkSize)};
                for (const ResourcePointData& point : data->resourcePoints()) {
                    if (state->IsHarvested(point.id)) continue;
                    if (!SpotVisibility::IsPointVisible(point, highestTier, config->secondRegionOpened)) continue;
                    // A point near the last chunk's border can land past the world's edge, so the
                    // sum is wrapped before the radar test.
                    Vec2 position = WorldCoordUtils::Wrap(point.localPosition + origin, worldSize);
                    if (!IsWithinAnyRadar(position, radars, worldSize)) continue;
                    // The id depends only on the chunk and the point, so a spot keeps its id from
                    // one refresh to the next, whichever radar found it.
                    result.push_back({WorldRandom::Hash(coord.x, coord.z, point.id), position, point.type});
                }
            }
    }
    return result;
}

std::vector<WorldMapService::EnemyMarker> WorldMapService::GetActiveEnemyMarkers(Vec2 center, float radius) {
    singleRadarBuffer.assign(1, RadarSource{center, radius});
    return GetActiveEnemyMarkers(singleRadarBuffer);
}

std::vector<WorldMapService::EnemyMarker> WorldMapService::GetActiveEnemyMarkers(
    const std::vector<RadarSource>& radars) {
    std::vector<EnemyMarker> result;
    ChunkStreamingService* streaming = chunkStreaming.Get();
    if (!streaming || radars.empty() || !setup.config || !worldOrigin) return result;
    float worldSize = static_cast<float>(setup.config->WorldSize());
    for (IEnemy* enemy : streaming->GetActiveEnemies()) {
        if (!enemy) continue;
        auto kind = MapEnemyKind::Of(enemy->Definition());
        if (kind == MapEnemyKind::Kind::None) continue;
        bool isBoss = kind == MapEnemyKind::Kind::Boss;
        // Enemies stand in scene space while radars are logical, so the position is converted
        // before it is wrapped and compared.
        Vec3 logical = worldOrigin->SceneToLogical(enemy->Transform().Position());
        Vec2 position = WorldCoordUtils::Wrap(Vec2(logical.x, logical.z), worldSize);
        if (!IsWithinAnyRadar(position, radars, worldSize)) continue;
        result.push_back({static_cast<int>(enemy->Transform().Id().slot), position, isBoss});
    }
    return result;
}

// May run more than once, as the destructor calls it too. It frees the texture that WorldTexture
// handed out but keeps the cached chunks.
void WorldMapService::Dispose() {
    SetChunkStreaming(nullptr);
    worldTexture.reset();
}

// --- MapMarkerStyle ---

Texture MapMarkerStyle::BuildDotSprite() {
    Texture texture(dotTextureSize, dotTextureSize);
    texture.filter = TextureFilter::Linear;
    for (int j = 0; j < dotTextureSize; ++j)
        for (int i = 0; i < dotTextureSize; ++i) {
            // 15.5 is the midpoint of the indices 0 to 31, so the dot is symmetric.
            float d = std::hypot(i - 15.5f, j - 15.5f);
            size_t at = (static_cast<size_t>(j) * dotTextureSize + i) * 4;
            texture.pixels[at] = texture.pixels[at + 1] = texture.pixels[at + 2] = 255;
            // Gives a soft rim one pixel wide: next to the centre the value clamps to 1 and alpha
            // is 255, at pixel (0, 15) the distance is about 15.51 and alpha 125, and in the
            // corners it is 0.
            texture.pixels[at + 3] = WorldMapService::ToByte(std::clamp(16 - d, 0.0f, 1.0f));
        }
    texture.MarkAllDirty();
    return texture;
}

// Built on the first call and kept until the program ends, so markers may hold its address.
const Texture& MapMarkerStyle::DotSprite() {
    static const Texture dot = BuildDotSprite();
    return dot;
}
