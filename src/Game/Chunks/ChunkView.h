// The scene form of one loaded chunk: an object at the chunk's logical origin holding its terrain, details, the
// views of its visible resource points, the obstacles of its closed wall passages, its guards and bosses and the
// HUDs of its spots on cooldown, with the chunk's generated content and the saved state of what the player changed
// in it. Chunk streaming creates one per loaded chunk and destroys it at unload. It is the host of its points and
// pieces (IResourceHost) and of its enemies (IEnemyHost).
// Rule: everything a chunk spawns is placed in its local frame, so the whole chunk moves with its anchor when the
// floating origin shifts; the view never saves itself, streaming saves its mutableState. Every service may be
// absent: without one, what needs it is simply not spawned or not reported.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "Engine/Core/Ref.h"
#include "Engine/Scene/Component.h"
#include "Game/Chunks/SpotCycle.h"
#include "Game/Enemies/EnemyHost.h"
#include "Game/Resources/ResourceHost.h"
#include "Game/WorldGen/ChunkData.h"

class BiomeField;
class LavaField;
class MountainField;
class ZoneWallField;
class IWorldOrigin;
class IViewsPool;
class Mesh;
class SceneObject;
class WorldPositionAnchor;
class ResourcePointView;
class LooseResourceView;
class IEnemy;
class EnemyView;
class WallPassageObstacleView;
class ResourceSpotHud;
class ChunkStreamingService;
class HeroHealth;
class PersistentProgressionService;
class VipBonusService;
class IVehicleTiers;
class WorldProgressionService;
class BossProgressionService;
class WallPassageProgressionService;
class ISeasonPointsSink;
class IGameProgressSink;
class IGameAnalyticsSink;
class IObjectInfoCard;
struct EnemyRegistry;
struct EnemyDefinition;
struct GameBalanceConfig;
struct PlacedZone;
struct WorldConfig;
namespace TileTerrainBuilder {
enum class Layer;
}

class ChunkView : public Component, public IResourceHost, public IEnemyHost {
public:
    static constexpr int MaxLooseResourcesPerSource = SpotCycle::MaxLooseResourcesPerSource;
    static constexpr float LooseResourceScatterRadius = 2.0f;
    static constexpr float LooseResourceGroundHeight = 0.4f;
    static constexpr float SpotHudHeight = 4.0f;
    static constexpr int BossSpotId = -2;
    static constexpr int KillPoints = 5;
    static constexpr int KillBigPoints = 50;
    static constexpr int KillBossPoints = 250;
    static constexpr const char* SpotHudTemplate = "Game/Prefabs/UI/ResourceSpotHud.prefab";

    // The services chunk streaming hands every chunk unchanged; any may be null.
    struct Inputs {
        const WorldConfig* config = nullptr;
        IWorldOrigin* origin = nullptr;
        const BiomeField* biomeField = nullptr;
        const LavaField* lavaField = nullptr;
        const MountainField* mountainField = nullptr;
        const ZoneWallField* zoneWallField = nullptr;
        IViewsPool* viewsPool = nullptr;
        // The game HUD's rectangle for world-anchored elements: progress bars, spot HUDs, unit HUDs.
        SceneObject* hudContainer = nullptr;
        const EnemyRegistry* enemyRegistry = nullptr;
        const GameBalanceConfig* balanceConfig = nullptr;
        WorldProgressionService* worldProgression = nullptr;
        HeroHealth* dravikHealth = nullptr;
        PersistentProgressionService* killProgression = nullptr;
        VipBonusService* vipBonus = nullptr;
        IVehicleTiers* loadout = nullptr;
        SceneObject* dravikTransform = nullptr;
        ISeasonPointsSink* seasonPointsSink = nullptr;
        IGameProgressSink* progressSink = nullptr;
        const std::vector<PlacedZone>* zones = nullptr;
        BossProgressionService* bossProgression = nullptr;
        WallPassageProgressionService* wallPassageProgression = nullptr;
        IGameAnalyticsSink* analyticsSink = nullptr;
        // The HUD's object-info card, where a near wall passage tells what drill it needs.
        IObjectInfoCard* objectInfoCard = nullptr;
        ChunkStreamingService* chunkStreaming = nullptr;
    };

    // A new object "Chunk_{x}_{z}" under the parent with the view, built at once within the call.
    static ChunkView& Create(SceneObject* parent, const Inputs& inputs, ChunkData data, ChunkMutableState state);
    // The same object with nothing built in it yet: each BuildStep builds the next part, so that streaming can
    // spread a chunk over frames.
    static ChunkView& Begin(SceneObject* parent, const Inputs& inputs, ChunkData data, ChunkMutableState state);
    // Builds the next part (the ground, the overlay, the details, the points and passages, each spot's guards,
    // then the bosses and HUDs); true once everything is built, and nothing more after that.
    bool BuildStep();

    // The chunk's logical origin: (x, z) times the chunk size, wrapped into the world.
    Vec2 ChunkWorldOrigin() const;
    // 3 with the fixed layout or without world progression; otherwise the balance's tier for the world tier.
    int MaxVisibleResourceTypeTier() const;
    // Whether at least one of the spot's points is visible now.
    bool HasVisibleSpotPoint(const SpotData& spot) const;

    // Spawns the views of points that have become visible; views are only ever added here. Nothing before the
    // build reached the points, which then spawn as they are at that step.
    void RefreshResourcePoints();
    // Spawns the guards of spots that have no big enemy left, of the spots whose guards the build has spawned.
    void RefreshEnemies();
    // Called by streaming at unload, in this order.
    // Gives everything taken from the pool back: enemies, points and pieces, wall-passage bars and spot HUDs.
    void ReleaseAllPooled();
    void ReleaseAllEnemies();
    void ReleaseAllResourcePoints();
    void ReleaseAllWallPassages();
    void ReleaseAllSpotHuds();

    // --- Spot cycle ---
    // Adds work to a point and gives its progress; a completed point takes no more.
    float AddProgress(int resourceId, float delta) override;
    // Completes the point: sound, loose pieces, the point leaves; nothing the second time.
    std::vector<LooseResourceView*> CompleteHarvestPoint(ResourcePointView& point) override;
    void CompleteHarvest(ResourcePointView& point) override { CompleteHarvestPoint(point); }
    // Drops pieces around a local position; a total is split among them without losing units.
    std::vector<LooseResourceView*> SpawnLooseResources(GameResourceType type, ResourceSize size, int pieceCount,
                                                        int amountPerPiece, Vec3 sourceLocal,
                                                        std::optional<int> totalAmount);
    // The piece reached the vehicle or the alien ship: back to the pool.
    void CollectLooseResource(LooseResourceView& piece) override;
    // Starts the spot's cooldown when it is due, with its HUD for a deposit; the started cooldown, if any.
    std::optional<SpotCycle::StartedCooldown> TryStartSpotCooldown(int spotId);
    void CreateSpotHud(const SpotData& spot, int64_t cooldownStart, int64_t cooldownSeconds, bool isDepleted);
    void ReleaseSpotHud(int spotId);
    // Puts a spot's next generation in place of the old one (none: the spot is gone until the chunk is generated
    // again), keeping its living guards, and starts its cooldown if it is already due.
    void RegenerateSpot(std::shared_ptr<const SpotData> oldSpot, std::shared_ptr<const SpotData> newSpot);
    void SpawnPointsForSpot(const SpotData& spot);
    bool SpotHasLivingGuard(int spotId) const;
    void RetainLivingGuards(const SpotData& oldSpot, const SpotData& newSpot);
    void ReleaseEnemiesForSpot(int spotId);
    int MaxResolvedPointSize(const SpotData& spot) const;

    // --- Wall passages ---
    // Adds drilling work to the passage and gives its progress in [0, 1].
    float AddWallPassageProgress(int passageId, float delta);
    // Opens the passage for good: its obstacle goes, the progression hears it.
    void CompleteWallPassage(WallPassageObstacleView& obstacle);

    // --- Enemies ---
    void SpawnEnemiesForSpot(const SpotData& spot);
    EnemyView* SpawnEnemyAtLocal(const EnemyDefinition* definition, Vec3 localPosition, Vec2 spotCenter,
                                 float hpMultiplier, float damageMultiplier, int level, int spotId, int enemySpawnId);
    EnemyView* SpawnRoamer(const EnemyDefinition* definition, Vec3 localPosition, int level) override;
    void AdoptRoamingEnemy(EnemyView& enemy) override;
    void ReleaseRoamingEnemyOwnership(EnemyView& enemy) override;
    void SpawnRoamerDeathUnits(EnemyView& enemy) override;
    void ResolveKillRewards(EnemyView& enemy) override;
    void ReleaseEnemyView(EnemyView& enemy) override;
    // Rewards and releases at once.
    void KillEnemy(EnemyView& enemy);
    // Rolls an enemy at a completed point; never with the fixed layout.
    void TrySpawnSourceEnemy(Vec2 sourceLocal, GameResourceType type, ResourceSize size, int placementTier, int spotId);
    bool IsNearBase(Vec2 worldPosition) const;

    // --- Host views ---
    SceneObject& HostTransform() const override { return Object(); }
    SceneObject* HeroTransform() const override { return inputs.dravikTransform; }
    int WorldTier() const override;
    IViewsPool* ViewsPool() const override { return inputs.viewsPool; }
    SceneObject* HudContainer() const override { return inputs.hudContainer; }
    bool AliensAtPeace() const override;
    const WorldConfig& Config() const override { return *inputs.config; }
    IWorldOrigin* Origin() const override { return inputs.origin; }
    const MountainField* GetMountainField() const override { return inputs.mountainField; }
    IVehicleTiers* Loadout() const { return inputs.loadout; }
    IObjectInfoCard* ObjectInfoCard() const { return inputs.objectInfoCard; }

    const std::vector<ResourcePointView*>& resourcePointViews() const { return resourcePointViewsList; }
    const std::vector<LooseResourceView*>& looseResourceViews() const { return looseResourceViewsList; }
    const std::vector<IEnemy*>& enemyViews() const { return enemyViewsList; }
    const std::vector<WallPassageObstacleView*>& wallPassageViews() const { return wallPassageViewsList; }

    ChunkCoord coord;
    std::optional<ChunkData> data;
    ChunkMutableState mutableState;
    // The chunk's live content as the world's entity queries list it, in order of spawning.
    std::vector<ResourcePointView*> resourcePointViewsList;
    std::vector<LooseResourceView*> looseResourceViewsList;
    std::vector<IEnemy*> enemyViewsList;
    std::vector<WallPassageObstacleView*> wallPassageViewsList;

protected:
    void OnDestroy() override;

private:
    // The tests' view of a chunk: the terrain meshes it made.
    friend struct ChunkViewProbe;

    // What BuildStep has built so far, in its order.
    enum class BuildStage { Nothing, Ground, Terrain, Details, Points, Guards, Everything };

    void Init(const Inputs& inputs, ChunkData chunkData, ChunkMutableState state);
    void BuildTerrainLayer(TileTerrainBuilder::Layer layer);
    void SpawnDetails();
    void SpawnResourcePoints();
    void SpawnWallPassages();
    void SpawnBossesForChunk();
    void SpawnSpotHuds();
    bool IsPointShown(const ResourcePointData& point, int maxTier) const;
    void SpawnPointView(const ResourcePointData& point);
    void AddEnemy(EnemyView& enemy);
    void RemoveEnemy(EnemyView& enemy);
    float BaseDamagePerSecond(const EnemyDefinition& definition, const EnemyView& enemy) const;
    ResourceSize BigGuardianDropSize(const EnemyDefinition& definition, int spotId) const;
    int64_t FallbackCooldownSeconds() const;

    Inputs inputs;
    BuildStage built = BuildStage::Nothing;
    size_t spotsGuarded = 0;  // the spots, in order, whose guards the build has spawned
    std::vector<EnemyView*> enemyBodies;
    // Killed bodies still playing their death, out of play but not yet back in the pool: they go back with the chunk
    // when it unloads first, instead of being destroyed with it.
    std::vector<EnemyView*> dyingBodies;
    std::map<int, ResourceSpotHud*> spotHudsBySpotId;
    std::shared_ptr<Mesh> groundMesh;
    std::shared_ptr<Mesh> overlayMesh;
};
