// The one alien ship that roams the planet: the director spawns it far from the vehicle and keeps it owned by the
// chunk under the vehicle; the ship's roaming behaviour flies it to crystals (or, once the aliens are at peace, to
// golems), drains them with a beam and collects the pieces so that the player loses them, and flees when hit. When
// the ship dies another comes five minutes later. The departure effect flies a ship model away from the repaired UFO.
// Rule: a pooled body may be in another life, so the director and the ship check the life of what they hold every
// frame, and drop a ship, crystal, golem or piece that was given back to its pool.
#pragma once

#include <functional>
#include <optional>
#include <vector>

#include "Engine/Core/Math.h"
#include "Engine/Core/Ref.h"
#include "Engine/Scene/Component.h"
#include "Game/Enemies/EnemyView.h"
#include "Game/Enemies/OriginShiftSubscription.h"
#include "Game/WorldGen/ChunkCoord.h"

class IWorldEntityQuery;
class IEnemyHost;
class WorldOriginService;
class WorldProgressionService;
class IViewsPool;
class IAssetProvider;
class ResourcePointView;
class LooseResourceView;
class IResourceHost;
struct GameBalanceConfig;
struct WorldConfig;

class AlienShipDirector : public Component {
public:
    static constexpr float respawnSeconds = 300;

    // The loaded chunk of a coordinate, or null.
    using ChunkLookup = std::function<IEnemyHost*(ChunkCoord)>;

    // The live world and its loaded chunks come from the streaming service, which the session passes in as both.
    void Init(const EnemyDefinition* shipDefinition, IWorldEntityQuery* entityQuery, ChunkLookup loadedChunk,
              SceneObject* dravikTransform, IWorldOrigin* origin, const WorldConfig* config,
              const GameBalanceConfig* balanceConfig, WorldProgressionService* worldProgression, IViewsPool* viewsPool);
    // Hunting golems instead of crystals; copied into the current ship.
    void SetHuntGolemsMode(bool enabled);

    EnemyView* Ship() const;

protected:
    void OnFrame() override;

private:
    // The tests' view of the ship director: the wait before the next ship.
    friend struct AlienShipDirectorProbe;

    ChunkCoord DravikChunk() const;
    void TrySpawn();
    void KeepOwnership();
    void OnShipDied(EnemyView* ship);
    void ForgetShip();

    const EnemyDefinition* alienShipDefinition = nullptr;
    IWorldEntityQuery* chunkStreaming = nullptr;
    ChunkLookup loadedChunk;
    Ref<SceneObject> dravikTransform;
    IWorldOrigin* origin = nullptr;
    const WorldConfig* config = nullptr;
    const GameBalanceConfig* balanceConfig = nullptr;
    WorldProgressionService* worldProgression = nullptr;
    IViewsPool* viewsPool = nullptr;
    Ref<EnemyView> ship;
    int shipLife = 0;
    std::optional<ChunkCoord> shipChunkCoord;
    float respawnTimer = 0;
    bool huntGolemsMode = false;
};

class AlienShipBehavior : public Component, public IEnemyRoamingBehavior {
public:
    enum class ShipState { Roam = 0, Harvest = 1 };

    static constexpr float minRange = 100;
    static constexpr float maxRange = 500;
    static constexpr float arriveThreshold = 1.5f;
    static constexpr float harvestFxLocalHeight = 10;
    static constexpr float retargetCheckInterval = 4;
    static constexpr float groundHeight = 0.6f;
    static constexpr float crystalHealth = 100;
    static constexpr const char* HarvestFx = "Game/Prefabs/FX/AlienShipHarvestFx.prefab";

    void Init(EnemyView& owner) override;
    void Configure(IWorldEntityQuery* chunkStreaming, IViewsPool* viewsPool);
    void SetHuntGolemsMode(bool enabled) { huntGolemsMode = enabled; }
    void Tick(float deltaTime) override;
    void OnDamaged() override;

    // A point of the ring 425 to 500 m around the vehicle, at ground height.
    static Vec3 PickSpawnPosition(Vec3 dravikScenePosition);

    ResourcePointView* TargetPoint() const;
    EnemyView* TargetEnemy() const;

protected:
    void OnDisable() override;

private:
    // The tests' view of a ship: where it roams, what it carries and whether it hunts golems.
    friend struct AlienShipBehaviorProbe;

    struct Drop {
        Ref<LooseResourceView> piece;
        IResourceHost* host = nullptr;
        bool flying = false;  // the ship has started pulling it in
    };

    Vec3 Anchor() const;
    void PickRoamDestination(bool preferFar);
    bool MoveToward(Vec3 target, float deltaTime);
    void RoamStep(float deltaTime);
    void HarvestStep(float deltaTime);
    void AttackStep(float deltaTime);
    void CollectDrops(float deltaTime);
    // Hands a piece that reached the ship back: through its chunk, or straight to its pool once its chunk is gone.
    static void ReturnPiece(LooseResourceView& piece, IResourceHost* host);
    void StartBeam();
    void StopBeam();
    void StopHarvesting();
    ResourcePointView* FindCrystalTarget() const;
    EnemyView* FindGolemTarget() const;
    void SetTargetPoint(ResourcePointView* point);
    void SetTargetEnemy(EnemyView* enemy);

    Ref<EnemyView> view;
    IWorldEntityQuery* chunkStreaming = nullptr;
    IViewsPool* viewsPool = nullptr;
    ShipState state = ShipState::Roam;
    Ref<ResourcePointView> targetPoint;
    IResourceHost* targetPointHost = nullptr;
    int targetPointId = 0;
    Ref<EnemyView> targetEnemy;
    int targetEnemyLife = 0;
    Vec3 roamDestination{0, groundHeight, 0};
    float retargetTimer = 0;
    Ref<PooledParticleEffect> beamFx;
    bool huntGolemsMode = false;
    std::vector<Drop> myDrops;
};

// The short flight of the repaired UFO: it lifts off where it lay, hovers, then speeds away and is gone.
class AlienShipDepartureFx : public Component {
public:
    static constexpr float riseHeight = 10;
    static constexpr float flightDistance = 300;
    static constexpr float durationSeconds = 6;
    // The shares of the flight that the lift takes and after which the ship starts to move away.
    static constexpr float liftShare = 0.35f;
    static constexpr float leaveShare = 0.3f;
    static constexpr const char* ShipTemplate = "Game/Prefabs/Zones/UfoDeparture.prefab";

    // Places a bare model of the ship at the scene position under the parent and starts its flight.
    static SceneObject* PlayAt(IAssetProvider* assetProvider, Vec3 scenePosition, SceneObject* parent);
    // Both ends of the flight move with the origin.
    void FollowOrigin(IWorldOrigin* origin);
    ~AlienShipDepartureFx() override;

    Vec3 start{0}, end{0};
    float elapsed = 0;

protected:
    void OnFrame() override;

private:
    IWorldOrigin* origin = nullptr;
    OriginShiftSubscription shiftSubscription;
};
