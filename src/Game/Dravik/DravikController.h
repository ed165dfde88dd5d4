// Turns the player's stick into the vehicle's motion. The vehicle turns toward the stick at a limited rate, drives
// only while its heading is within 45 degrees of the stick, smooths its velocity, is slowed by the enemies its step
// crosses, never enters a boss, and hands the step to its movement strategy, which resolves it against the terrain
// and obstacles. It applies the biome under it (speed, turn, responsiveness, lava damage), turns toward an attacker
// while the player does not steer, and keeps the per-frame entity lists that the modules share.
// Rule: Init once after the vehicle exists; the entity lists are refilled on the first call of a frame and belong
// to the controller, so callers read them within the frame and never keep them.
#pragma once

#include <memory>
#include <vector>

#include "Engine/Core/Math.h"
#include "Engine/Core/Ref.h"
#include "Engine/Scene/Component.h"
#include "Game/Common/PlayContracts.h"
#include "Game/Dravik/DravikModule.h"
#include "Game/WorldGen/WorldConfig.h"

class InputAction;
class InputActionMap;
class WorldPositionAnchor;
class MountainField;
class BiomeField;
class LavaField;
class HeroHealth;
class IDravikMovementStrategy;
class IEnemy;
class IResourcePoint;
class IWorldEntityQuery;
class WallPassageObstacleView;
class UiJoystick;  // the HUD's on-screen joystick: x sideways, y forwards, length at most 1

// What the session root hands the controller; any of it may be absent.
struct DravikControllerSetup {
    const WorldConfig* config = nullptr;
    WorldPositionAnchor* anchor = nullptr;
    InputActionMap* playerActions = nullptr;  // the "Player" map of the input configuration
    IWorldEntityQuery* chunkStreaming = nullptr;
    const MountainField* mountainField = nullptr;
    const BiomeField* biomeField = nullptr;
    HeroHealth* dravikHealth = nullptr;
    UiJoystick* joystick = nullptr;
};

class DravikController : public Component, public IDravikControllerTuning, public IVehicleTarget {
public:
    static constexpr float MoveSpeedMetersPerSecond = 8.333334f;
    static constexpr float turnSpeedDegPerSec = 180;
    static constexpr float turnInPlaceThresholdDeg = 45;

    DravikController();
    ~DravikController() override;

    void Describe(Fields& fields) override { fields("radius", radius); }

    // Keeps the collaborators, makes the movement strategy and binds the "Move" action.
    void Init(const DravikControllerSetup& setup);

    float Radius() const override { return radius; }
    void SetRadius(float value) override { radius = value; }
    bool IsSteering() const { return isSteering; }
    // At least 0.5 m/s.
    bool IsMoving() const { return glm::dot(currentVelocity, currentVelocity) >= 0.25f; }
    Vec2 CurrentVelocity() const { return currentVelocity; }

    // Multiplies the move and turn speed multipliers by the two factors; Remove divides them back.
    void AddSpeedMultiplier(float moveMultiplier, float turnMultiplier);
    void RemoveSpeedMultiplier(float moveMultiplier, float turnMultiplier);
    void MultiplySpeedMultipliers(float factor) override { AddSpeedMultiplier(factor, factor); }
    void DivideSpeedMultipliers(float factor) override { RemoveSpeedMultiplier(factor, factor); }

    // Whether the vehicle's logical position is on lava; false without a field. Computed once a frame.
    bool IsOnLava(const LavaField* lavaField) override;
    // Every resource point of the loaded chunks.
    const std::vector<IResourcePoint*>& GetResourcePointsCached(IWorldEntityQuery* query);
    // Every active enemy that is not at peace with the player.
    const std::vector<IEnemy*>& GetActiveEnemiesCached(IWorldEntityQuery* query);
    const std::vector<WallPassageObstacleView*>& GetWallPassagesCached(IWorldEntityQuery* query);

protected:
    void OnFrame() override;
    void OnDestroy() override;

private:
    // The tests' view of the vehicle's controller: its heading, the biome under it and its speed factors.
    friend struct DravikControllerProbe;

    void UpdateBiome(float deltaTime);
    void TurnToward(float targetYaw, float deltaTime);
    void FaceAttacker(float deltaTime);
    Vec2 ScaleStepForEnemies(Vec2 start, Vec2 delta) const;
    Vec2 ClipAgainstBosses(Vec2 point) const;
    void PushOutOfBosses();
    void HandleAttacked(SceneObject* attacker);
    Vec2 ReadInput() const;

    float radius = 2;
    bool isSteering = false;
    float moveSpeedMultiplier = 1;
    float turnSpeedMultiplier = 1;
    float biomeMoveMultiplier = 1;
    float biomeTurnMultiplier = 1;
    float biomeVelocityResponseRate = 120;
    Vec2 currentVelocity{0, 0};
    const WorldConfig* config = nullptr;
    Ref<WorldPositionAnchor> anchor;
    IWorldEntityQuery* chunkStreaming = nullptr;
    const MountainField* mountainField = nullptr;
    const BiomeField* biomeField = nullptr;
    Ref<HeroHealth> dravikHealth;
    InputAction* moveAction = nullptr;
    Ref<UiJoystick> joystick;
    float currentYaw = 0;
    IEnemy* autoFaceAttacker = nullptr;
    Ref<Component> autoFaceAttackerComponent;  // tells whether the attacker above still exists
    BiomeType currentBiome = BiomeType::Earth;
    float lavaDamageTimer = 0;
    int64_t cachedLavaFrame = -1;
    bool cachedIsOnLava = false;
    int64_t cachedResourcePointsFrame = -1;
    std::vector<IResourcePoint*> cachedResourcePoints;
    int64_t cachedActiveEnemiesFrame = -1;
    std::vector<IEnemy*> cachedActiveEnemies;
    int64_t cachedWallPassagesFrame = -1;
    std::vector<WallPassageObstacleView*> cachedWallPassages;
    std::unique_ptr<IDravikMovementStrategy> movementStrategy;
};
