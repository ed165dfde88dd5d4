// The one source of map data for the minimap and the world map window: the world map texture (one colour per
// sample of the torus, from the mountain and biome fields), the zones that carry a marker, the story target, the
// wall passages still closed, and the two radar queries that list the resource points and the notable enemies
// inside a set of radar circles. It reads the world, the live and saved chunks and the progression services and
// never changes any of them (a saved chunk the chunk store had to mend as it read it, the store keeps aside and
// writes back, whoever reads it). MapMarkerStyle holds the marker colours and the round dot every marker shows.
// Rule: the queries return a new list per call; the single-circle forms share one buffer and are not re-entrant.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <set>
#include <utility>
#include <vector>

#include "Engine/Core/Event.h"
#include "Engine/Core/Math.h"
#include "Engine/Render/Texture.h"
#include "Game/WorldGen/ChunkCoord.h"
#include "Game/WorldGen/ChunkData.h"
#include "Game/WorldGen/WorldConfig.h"
#include "Game/WorldGen/WorldMapPicture.h"

class BiomeField;
class MountainField;
class ResourceDensityField;
class ZoneWallField;
class WorldSaveService;
class WorldProgressionService;
class WallPassageProgressionService;
class ConstructionSiteService;
class ChunkStreamingService;
class IWorldOrigin;
struct GameBalanceConfig;
struct ZoneCatalog;
struct PlacedZone;
struct PlacedDetail;
struct WallPassageInfo;

// What the service is built over; every pointer may be absent and must outlive the service.
struct WorldMapServiceSetup {
    const WorldConfig* config = nullptr;
    const BiomeField* biomeField = nullptr;
    const MountainField* mountainField = nullptr;
    const ResourceDensityField* densityField = nullptr;
    const std::vector<PlacedZone>* zones = nullptr;
    WorldSaveService* worldSaveService = nullptr;
    const WorldProgressionService* worldProgression = nullptr;
    const GameBalanceConfig* balanceConfig = nullptr;
    const ZoneCatalog* zoneCatalog = nullptr;  // read only while the service is built
    const ZoneWallField* zoneWallField = nullptr;
    const std::vector<PlacedDetail>* worldDetails = nullptr;
};

class WorldMapService : public Tracked {
public:
    struct RadarSource {
        Vec2 worldPos{0, 0};  // logical x, z
        float radius = 0;
        bool operator==(const RadarSource&) const = default;
    };
    struct SpotMarker {
        int id = 0;
        Vec2 worldPos{0, 0};
        GameResourceType type = GameResourceType::Iron;
        bool operator==(const SpotMarker&) const = default;
    };
    struct EnemyMarker {
        int id = 0;
        Vec2 worldPos{0, 0};
        bool isBoss = false;
        bool operator==(const EnemyMarker&) const = default;
    };

    static constexpr Color mountainColor = WorldMapPicture::MountainColor;
    static constexpr Color snowColor = WorldMapPicture::SnowColor;
    static constexpr Color snowMountainColor = WorldMapPicture::SnowMountainColor;

    // Fills the marker zones: every zone except those whose catalog entry says showOnMap false.
    explicit WorldMapService(const WorldMapServiceSetup& setup);
    ~WorldMapService() override;
    WorldMapService(const WorldMapService&) = delete;
    WorldMapService& operator=(const WorldMapService&) = delete;

    // The world map texture, built on the first read: R x R (R = worldMapTextureResolution, at least 2), opaque,
    // repeating, bilinear. Texture row 0 is the top of the map (highest z); see WorldMapPicture::PixelIndex.
    const Texture& WorldTexture();
    // Gives the texture's first build the picture painted ahead from the same fields (WorldMapPicture::Paint), so
    // that it is not painted again; one of another size is dropped.
    void UsePaintedPicture(std::vector<uint8_t> pixels);

    const std::vector<PlacedZone>* Zones() const { return setup.zones; }
    const std::vector<const PlacedZone*>& MarkerZones() const { return markerZones; }
    // The positions of the wall passages that are still closed, in passage order.
    std::vector<Vec2> BlockedWallPassagePositions() const;

    // Raised when the markers the views build once (zones, closed passages, story target) must be rebuilt.
    Event<> onMapMarkersChanged;
    const std::optional<Vec2>& StoryTarget() const { return storyTarget; }
    // Sets or clears the story target; raises onMapMarkersChanged only when it moved by more than 0.00001.
    void SetStoryTarget(std::optional<Vec2> target);
    void NotifyMapMarkersChanged() { onMapMarkersChanged.Raise(); }

    bool IsWallPassageOpened(const WallPassageInfo& passage) const;
    void SetWallPassageProgression(const WallPassageProgressionService* service) { wallPassageProgression = service; }
    void SetConstructionSites(const ConstructionSiteService* service) { constructionSites = service; }
    // Follows the streaming's unloads, so a chunk that leaves the scene is read from its save again.
    void SetChunkStreaming(ChunkStreamingService* service);
    // The origin that turns enemies' scene positions into logical ones; without it no enemy is listed.
    void SetWorldOrigin(const IWorldOrigin* origin) { worldOrigin = origin; }
    void InvalidateChunkCache(ChunkCoord coord) { diskChunkCache.erase(coord); }
    // Generates every chunk of the world once, with its saved state.
    void PrecomputeAllChunks();
    bool IsActiveBase(const PlacedZone& zone) const;

    std::vector<SpotMarker> GetActiveSpots(Vec2 center, float radius);
    std::vector<SpotMarker> GetActiveSpots(const std::vector<RadarSource>& radars);
    std::vector<EnemyMarker> GetActiveEnemyMarkers(Vec2 center, float radius);
    std::vector<EnemyMarker> GetActiveEnemyMarkers(const std::vector<RadarSource>& radars);
    // Whether the wrapped offset to any radar is within its radius.
    static bool IsWithinAnyRadar(Vec2 position, const std::vector<RadarSource>& radars, float worldSize);

    // Forgets the streaming and the texture; a later read builds a new texture.
    void Dispose();

    static Color BiomeColor(BiomeType biome) { return WorldMapPicture::BiomeColor(biome); }
    // A channel clamped to 0..1, times 255, rounded half to even.
    static uint8_t ToByte(float channel) { return WorldMapPicture::ToByte(channel); }

private:
    using CachedChunk = std::pair<ChunkData, ChunkMutableState>;

    void BuildWorldTexture();
    const CachedChunk& LoadAndGenerate(ChunkCoord coord);
    int HighestVisibleTypeTier() const;

    WorldMapServiceSetup setup;
    std::vector<const PlacedZone*> markerZones;
    const WallPassageProgressionService* wallPassageProgression = nullptr;
    const ConstructionSiteService* constructionSites = nullptr;
    Ref<ChunkStreamingService> chunkStreaming;  // may go before the service does
    const IWorldOrigin* worldOrigin = nullptr;
    std::map<ChunkCoord, CachedChunk> diskChunkCache;
    std::unique_ptr<Texture> worldTexture;
    std::vector<uint8_t> paintedPicture;  // painted ahead, taken by the texture's first build
    std::set<ChunkCoord> scannedChunks;
    std::vector<RadarSource> singleRadarBuffer;
    std::optional<Vec2> storyTarget;
};

namespace MapMarkerStyle {

inline constexpr int dotTextureSize = 32;
inline constexpr Color ZoneColor{0.62f, 0.18f, 0.92f, 1};
inline constexpr Color ResourceColor{0.2f, 0.45f, 1, 1};
inline constexpr Color EnemyColor{1, 0.2f, 0.2f, 1};
inline constexpr Color StoryTargetColor{1, 0.8f, 0.15f, 1};

// The white round dot every marker tints: 32 x 32, alpha clamp(16 - distance from the centre, 0, 1).
const Texture& DotSprite();
Texture BuildDotSprite();

}  // namespace MapMarkerStyle
