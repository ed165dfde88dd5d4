// Keeps the square of chunks around the focus (the vehicle's anchor) loaded: builds each newly wanted chunk from its
// generated content and saved state, one per frame after a jump (the start, a respawn), and spread over a few frames
// (the ground, the overlay, the details, the points, the rest) while the focus steps from chunk to chunk; saves and
// destroys chunks that leave the wider keep square, and regenerates spots whose cooldown has run out, once a second.
// Rule: one chunk's failure (a save that cannot be written, content that cannot be generated) is logged and never
// stops streaming: a chunk that cannot be generated loads empty, so the area still counts as loaded.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "Engine/Core/Event.h"
#include "Engine/Scene/Component.h"
#include "Engine/Scene/Routine.h"
#include "Game/Chunks/ChunkStreamingPlan.h"
#include "Game/Chunks/ChunkView.h"
#include "Game/WorldGen/ChunkCoord.h"
#include "GameCore/WorldEntityQuery.h"

class WorldSaveService;
class ResourceDensityField;
class WorldPositionAnchor;
struct PlacedZone;
struct PlacedDetail;

class ChunkStreamingService : public Component, public IWorldEntityQuery {
public:
    static constexpr float LiveSpotRegenCheckInterval = 1.0f;
    static constexpr int RegenMaxAttempts = 30;

    struct Inputs {
        const WorldConfig* config = nullptr;
        IWorldOrigin* origin = nullptr;
        WorldSaveService* saveService = nullptr;  // none: nothing is loaded or saved
        const BiomeField* biomeField = nullptr;
        const ResourceDensityField* densityField = nullptr;
        const MountainField* mountainField = nullptr;
        const ZoneWallField* zoneWallField = nullptr;
        const WorldPositionAnchor* focus = nullptr;
        const std::vector<PlacedZone>* zones = nullptr;
        const std::vector<PlacedDetail>* worldDetails = nullptr;
        // Everything else every chunk view gets unchanged (its config, origin, fields and zones are taken from
        // above, and its streaming service is this one).
        ChunkView::Inputs chunkServices;
    };

    // Stores the inputs, follows world-tier changes in a world without a fixed layout, and runs the first refresh,
    // which builds the first chunk at once.
    void Init(const Inputs& inputs);

    int loadedChunkCount() const { return static_cast<int>(loadedChunks.size()); }
    ChunkView* TryGetLoadedChunk(ChunkCoord coord) const;
    // False while chunks wait to be built; then whether every wanted chunk is loaded.
    bool IsFocusAreaLoaded() const;
    // Recomputes the squares now; nothing when the focus chunk has not changed.
    void RefreshNow();
    // Saves every loaded chunk's state; a chunk that fails is logged and the others are still saved.
    void SaveAllLoadedChunks();
    // Gives every loaded chunk's pooled views back without saving or unloading it, as the session ends.
    void ReleaseAllViews();
    // Drops the entity lists gathered this frame, so the next query gathers them anew: after an unloaded chunk's
    // content went back to the pool within the frame.
    void ForgetFrameLists();
    // The same for the wall passage list alone, after a passage opened: its object is gone at the frame's end.
    void ForgetWallPassageViews() { wallPassageViewsFrame = -1; }
    // Spawns the points and guards that have become visible in every loaded chunk (after the second region opens).
    void RefreshFixedWorldVisibility();
    // The same refresh when the world tier changes; followed only without a fixed layout.
    void OnWorldTierChanged(int newTier);
    // The highest resource type tier that shows: 3 with the fixed layout or without the balance or progression.
    int CurrentMaxVisibleTypeTier() const;
    void SetAliensRetreated(bool value) { aliensRetreated = value; }
    void SetAliensAtPeace(bool value) { aliensAtPeace = value; }
    bool AliensAtPeace() const { return aliensAtPeace; }

    // The loaded chunks' content, each list refilled at most once a frame, in the loaded chunks' order.
    const std::vector<IResourcePoint*>& GetAllResourcePointViews() override;
    const std::vector<LooseResourceView*>& GetAllLooseResourceViews() override;
    const std::vector<IEnemy*>& GetActiveEnemies() override;
    const std::vector<WallPassageObstacleView*>& GetAllWallPassageViews() override;

    Event<ChunkCoord> ChunkUnloaded;

protected:
    void OnFrame() override;

private:
    // The chunk under construction: its view, not yet in loadedChunks, and its saved state for an empty rebuild.
    struct Building {
        ChunkCoord coord;
        Ref<ChunkView> view;
        ChunkMutableState kept;
    };

    Routine ProcessLoadQueue();
    void RefreshDesiredChunks();
    // Generates the chunk's content and starts its view, nothing of it built yet.
    void BeginChunk(ChunkCoord coord);
    // Builds the next part of the chunk under construction; true once it is loaded (empty if its content failed).
    bool BuildChunkStep();
    // What every chunk view gets: the services handed in, with the fields, zones and this service.
    ChunkView::Inputs ViewInputs();
    void UnloadChunk(ChunkCoord coord);
    void SaveChunk(ChunkCoord coord, const ChunkMutableState& state);
    void CheckLiveSpotRegen();
    void RegenerateSpotLive(ChunkView& view, int spotId, int64_t fallback);
    std::vector<ChunkCoord> LoadedCoords() const;

    Inputs inputs;
    std::optional<ChunkStreamingPlan> plan;
    std::map<ChunkCoord, Ref<ChunkView>> loadedChunks;
    std::optional<Building> building;
    RoutineHandle loadRoutine;
    float liveSpotRegenCheckTimer = 0;
    void RefillResourcePoints();

    int64_t resourcePointViewsFrame = -1;
    std::vector<ResourcePointView*> resourcePointViewsBuffer;
    std::vector<IResourcePoint*> resourceIPointsBuffer;
    int64_t looseResourceViewsFrame = -1;
    std::vector<LooseResourceView*> looseResourceViewsBuffer;
    int64_t activeEnemiesFrame = -1;
    std::vector<IEnemy*> activeEnemiesBuffer;
    int64_t wallPassageViewsFrame = -1;
    std::vector<WallPassageObstacleView*> wallPassageViewsBuffer;
    bool aliensRetreated = false;
    bool aliensAtPeace = false;
};
