// The scene form of one loaded chunk: an object at the chunk's logical origin holding its terrain, with the chunk's
// generated content and the saved state of what the player changed in it. Chunk streaming creates one per loaded
// chunk and destroys it at unload.
// Rule: everything a chunk spawns is placed in its local frame, so the whole chunk moves with its anchor when the
// floating origin shifts; the view never saves itself, streaming saves its mutableState.
#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "Engine/Scene/Component.h"
#include "Game/Chunks/SpotCycle.h"
#include "Game/WorldGen/ChunkData.h"

class BiomeField;
class MountainField;
class ZoneWallField;
class IWorldOrigin;
class Mesh;
class SceneObject;
class WorldPositionAnchor;
class ResourcePointView;
class LooseResourceView;
class IEnemy;
class WallPassageObstacleView;
struct WorldConfig;

class ChunkView : public Component {
public:
    struct Inputs {
        const WorldConfig* config = nullptr;
        IWorldOrigin* origin = nullptr;
        const BiomeField* biomeField = nullptr;
        const MountainField* mountainField = nullptr;
        const ZoneWallField* zoneWallField = nullptr;
    };

    // A new object "Chunk_{x}_{z}" under the parent with the view, built at once.
    static ChunkView& Create(SceneObject* parent, const Inputs& inputs, ChunkData data, ChunkMutableState state);

    // The chunk's logical origin: (x, z) times the chunk size, wrapped into the world.
    Vec2 ChunkWorldOrigin() const;

    // Adds work to a point and gives its progress; a completed point takes no more.
    float AddProgress(int resourceId, float delta) { return SpotCycle::AddProgress(mutableState, resourceId, delta); }
    // Starts the spot's cooldown when it is due; the started cooldown, if any.
    std::optional<SpotCycle::StartedCooldown> TryStartSpotCooldown(int spotId);
    // Puts a spot's next generation in place of the old one (none: the spot is gone until the chunk is generated
    // again) and starts its cooldown if it is already due.
    void RegenerateSpot(std::shared_ptr<const SpotData> oldSpot, std::shared_ptr<const SpotData> newSpot);

    ChunkCoord coord;
    std::optional<ChunkData> data;
    ChunkMutableState mutableState;
    // The chunk's live content as the world's entity queries list it, in order of spawning; whoever spawns or
    // releases a point, piece, enemy or passage keeps its list current.
    std::vector<ResourcePointView*> resourcePointViewsList;
    std::vector<LooseResourceView*> looseResourceViewsList;
    std::vector<IEnemy*> enemyViewsList;
    std::vector<WallPassageObstacleView*> wallPassageViewsList;

    const Mesh* GroundMesh() const { return groundMesh.get(); }
    const Mesh* OverlayMesh() const { return overlayMesh.get(); }

private:
    void Init(const Inputs& inputs, ChunkData chunkData, ChunkMutableState state);
    void BuildTerrain();

    Inputs inputs;
    std::shared_ptr<Mesh> groundMesh;
    std::shared_ptr<Mesh> overlayMesh;
};
