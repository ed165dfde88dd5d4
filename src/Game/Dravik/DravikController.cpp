/*
 * Each frame runs as a pipeline: biome factors first, then stick input, heading, smoothed
 * velocity, a step cut down for enemies and bosses, and at last the movement strategy's answer
 * written to the anchor. Distances to other bodies are measured in scene coordinates, while biome,
 * lava and the stored position use the anchor's logical ones. Hits arrive between frames through
 * the health's attacked event and leave an attacker that later frames turn toward. The cached
 * queries stand apart from this and are keyed by frame number.
 */
#include "Game/Dravik/DravikController.h"

#include <algorithm>
#include <cmath>

#include "Engine/Core/Log.h"
#include "Engine/Input/InputActions.h"
#include "Engine/Scene/SceneObject.h"
#include "Engine/Scene/Time.h"
#include "Game/Common/EnemyRegistry.h"
#include "Game/Common/HeroHealth.h"
#include "Game/Enemies/EnemyView.h"
#include "Game/Enemies/UnitContact.h"
#include "Game/Movement/CollisionShapes.h"
#include "Game/Movement/MovementStrategies.h"
#include "Game/WorldGen/BiomeField.h"
#include "Game/WorldGen/WorldCoordUtils.h"
#include "Game/WorldGen/WorldPositionAnchor.h"
#include "GameCore/DialogueMode.h"
#include "GameCore/WorldEntityQuery.h"
#include "Vantle/Engine/Ui/CommonControls.h"

REGISTER_COMPONENT(DravikController);

namespace {
Vec2 Ground(Vec3 p) { return {p.x, p.z}; }
}  // namespace

DravikController::DravikController() = default;
DravikController::~DravikController() = default;

void DravikController::Init(const DravikControllerSetup& setup) {
    config = setup.config;
    anchor = setup.anchor;
    chunkStreaming = setup.chunkStreaming;
    mountainField = setup.mountainField;
    biomeField = setup.biomeField;
    dravikHealth = setup.dravikHealth;
    joystick = setup.joystick;

    // Dropped first, so an Init without a config leaves no strategy; the vehicle then still turns
    // but its position stays put.
    movementStrategy.reset();
    if (config)
        movementStrategy =
            DravikMovementStrategyFactory::Create(config->dravikMovementMode, mountainField, chunkStreaming, *config);
    if (dravikHealth) dravikHealth->onAttacked.Subscribe(this, &DravikController::HandleAttacked);

    moveAction =
        setup.playerActions && setup.playerActions->Name() == "Player" ? setup.playerActions->Find("Move") : nullptr;
    if (moveAction) {
        moveAction->Enable();
        Log::Info("DravikController: bound to Move action ({0} bindings, enabled={1}).", moveAction->BindingCount(),
                  moveAction->Enabled() ? "True" : "False");
    } else {
        Log::Error("DravikController: Player/Move action not found - dravik will not respond to input.");
    }
    // Takes over the heading the object was placed with; TurnToward writes currentYaw back as the
    // whole rotation, so a stale value would snap the vehicle round on its first turn.
    currentYaw = Object().EulerAngles().y;
}

void DravikController::AddSpeedMultiplier(float moveMultiplier, float turnMultiplier) {
    moveSpeedMultiplier *= moveMultiplier;
    turnSpeedMultiplier *= turnMultiplier;
}

void DravikController::RemoveSpeedMultiplier(float moveMultiplier, float turnMultiplier) {
    moveSpeedMultiplier /= moveMultiplier;
    turnSpeedMultiplier /= turnMultiplier;
}

Vec2 DravikController::ReadInput() const {
    if (UiJoystick* stick = joystick.Get(); stick && stick->IsPressed()) return stick->GetHorizontalAndVerticalValue();
    if (moveAction) return moveAction->ReadVec2();
    return {0, 0};
}

void DravikController::OnFrame() {
    // UpdateBiome and the movement below use the anchor without testing it again, so this check
    // has to stay ahead of them.
    if (Time::Scale() <= 0 || DialogueMode::Active() || !anchor) return;
    if (dravikHealth && dravikHealth->IsDead()) {
        isSteering = false;
        return;
    }
    float dt = Time::Delta();
    // Runs before the steering because it sets the turn, speed and response factors that this
    // frame's motion uses.
    UpdateBiome(dt);

    Vec2 input = ReadInput();
    isSteering = glm::dot(input, input) >= 0.0001f;
    Vec2 targetVelocity{0, 0};
    if (isSteering) {
        // Yaw 0 points along +z, hence x before y: a stick at (1, 0) gives 90 degrees, one at (0,
        // 1) gives 0.
        float targetYaw = std::atan2(input.x, input.y) * Math::Rad2Deg;
        // Measured before the turn, so the threshold judges the heading the frame began with: at
        // 46 degrees off, the vehicle turns on the spot this frame and may drive from the next.
        float delta = Math::DeltaAngle(currentYaw, targetYaw);
        TurnToward(targetYaw, dt);
        if (std::abs(delta) <= turnInPlaceThresholdDeg) {
            float yaw = currentYaw * Math::Deg2Rad;
            targetVelocity = Vec2{std::sin(yaw), std::cos(yaw)} * MoveSpeedMetersPerSecond * moveSpeedMultiplier *
                             biomeMoveMultiplier;
        }
        // Steering forgets the attacker for good; letting go of the stick does not resume the turn
        // until another hit arrives.
        autoFaceAttacker = nullptr;
        autoFaceAttackerComponent.Reset();
    } else {
        FaceAttacker(dt);
    }

    // Exponential smoothing keeps the response independent of the frame rate. At rate 120 and a
    // frame of 1/60 s, k is 1 - e^-2, about 0.86, so 86 percent of the gap closes in that frame.
    float k = std::clamp(1 - std::exp(-biomeVelocityResponseRate * dt), 0.0f, 1.0f);
    currentVelocity += (targetVelocity - currentVelocity) * k;
    if (glm::dot(currentVelocity, currentVelocity) < 0.0001f || !movementStrategy) return;

    Vec3 scene = Object().Position();
    // The step is found in scene space but is a plain offset, so the strategy can apply it to the
    // logical position as well.
    Vec2 step = ScaleStepForEnemies(Ground(scene), currentVelocity * dt);
    anchor->SetLogicalPosition(movementStrategy->ResolveMove(scene, anchor->LogicalPosition(), step, radius));
    PushOutOfBosses();
}

void DravikController::TurnToward(float targetYaw, float deltaTime) {
    float delta = Math::DeltaAngle(currentYaw, targetYaw);
    // With all factors at 1, a 0.02 s frame allows 3.6 degrees; a smaller remaining delta is taken
    // whole, so the heading does not overshoot.
    float maxTurn = turnSpeedDegPerSec * turnSpeedMultiplier * biomeTurnMultiplier * deltaTime;
    currentYaw += std::clamp(delta, -maxTurn, maxTurn);
    Object().SetRotation(Math::Euler(0, currentYaw, 0));
}

void DravikController::UpdateBiome(float deltaTime) {
    if (!biomeField || !config) return;
    Vec3 logical = anchor->LogicalPosition();
    BiomeType biome = biomeField->SampleVisible(Ground(logical), mountainField);
    // Modifiers are fetched on a change of biome, not every frame. The change also clears the lava
    // timer, so each entry onto lava waits a full interval before its first tick.
    if (biome != currentBiome) {
        BiomeMovementModifier modifier = config->GetBiomeMovementModifier(biome);
        biomeMoveMultiplier = modifier.moveMultiplier;
        biomeTurnMultiplier = modifier.turnMultiplier;
        biomeVelocityResponseRate = modifier.velocityResponseRate;
        currentBiome = biome;
        lavaDamageTimer = 0;
    }
    if (currentBiome != BiomeType::Lava || !dravikHealth) return;
    lavaDamageTimer += deltaTime;
    if (lavaDamageTimer >= config->lavaDamageTickInterval) {
        // Subtracting keeps the remainder: with an interval of 1 s, a timer at 1.03 carries 0.03
        // into the next tick. One frame deals at most one tick.
        lavaDamageTimer -= config->lavaDamageTickInterval;
        // The percentage is a rate per second as a fraction of maximum health, scaled to the tick:
        // 0.02 of 200 health over 0.5 s adds 2 to the flat damage.
        float damage = config->lavaDamagePerTick +
                       config->lavaDamageTickInterval * (dravikHealth->MaxHp() * config->lavaDamagePercentPerSecond);
        dravikHealth->TakeDamage(damage, nullptr);
    }
}

void DravikController::FaceAttacker(float deltaTime) {
    // The component reference is tested before IsAttacking because the raw interface pointer would
    // dangle once the enemy is destroyed.
    if (!autoFaceAttacker || !autoFaceAttackerComponent || !autoFaceAttacker->IsAttacking()) {
        autoFaceAttacker = nullptr;
        autoFaceAttackerComponent.Reset();
        return;
    }
    Vec2 d = Ground(autoFaceAttacker->Transform().Position()) - Ground(Object().Position());
    // Practically on top of the attacker there is no usable direction, so the heading is kept.
    if (glm::dot(d, d) < 0.0001f) return;
    TurnToward(std::atan2(d.x, d.y) * Math::Rad2Deg, deltaTime);
}

void DravikController::HandleAttacked(SceneObject* attacker) {
    // The first attacker holds the vehicle's attention while it keeps attacking, so hits from
    // several enemies do not swing the heading back and forth.
    if (autoFaceAttacker && autoFaceAttackerComponent && autoFaceAttacker->IsAttacking()) return;
    autoFaceAttacker = attacker ? attacker->GetComponent<IEnemy>() : nullptr;
    autoFaceAttackerComponent = dynamic_cast<Component*>(autoFaceAttacker);
    // Without a component there is nothing to track the enemy's lifetime by, so the pointer is not
    // kept either.
    if (!autoFaceAttackerComponent) autoFaceAttacker = nullptr;
}

// Enemies are tested against the full, unscaled step, and the strongest slowdown wins rather than
// the product: factors 0.5 and 0.8 give 0.5. Bosses then clip the end point, and the result is
// returned as an offset again.
Vec2 DravikController::ScaleStepForEnemies(Vec2 start, Vec2 delta) const {
    const auto& bodies = EnemyView::ActiveBodies();
    if (bodies.empty()) return delta;
    Vec2 end = start + delta;
    float factor = 1;
    for (EnemyView* body : bodies) {
        if (!UnitContact::IsPushableBody(body)) continue;
        if (UnitContact::SegmentHitsCircle(start, end, Ground(body->Object().Position()),
                                           radius + body->definition->collisionRadius))
            factor = std::min(factor, UnitContact::DravikPushSpeedMultiplier(body->definition));
    }
    return ClipAgainstBosses(start + delta * factor) - start;
}

Vec2 DravikController::ClipAgainstBosses(Vec2 point) const {
    const auto& bodies = EnemyView::ActiveBodies();
    // The second pass is there because pushing the point out of one boss can move it into another
    // handled earlier.
    for (int pass = 0; pass < 2; ++pass)
        for (EnemyView* body : bodies)
            if (UnitContact::IsImmovableBoss(body))
                point = CollisionShapes::ResolveCircleCircle(point, radius, Ground(body->Object().Position()),
                                                             body->definition->collisionRadius);
    return point;
}

// Corrects the position after the strategy's move, which may differ from the step clipped
// beforehand. It needs a config for the world size; OnFrame gets here only with a strategy, which
// Init makes only from a config.
void DravikController::PushOutOfBosses() {
    Vec2 scene = Ground(Object().Position());
    Vec2 correction = ClipAgainstBosses(scene) - scene;
    if (glm::dot(correction, correction) < 0.0000001f) return;
    Vec3 logical = anchor->LogicalPosition();
    // The correction may cross the world's edge, so the logical position is wrapped back by the
    // world size.
    Vec2 moved = WorldCoordUtils::Wrap(Ground(logical) + correction, static_cast<float>(config->WorldSize()));
    anchor->SetLogicalPosition({moved.x, logical.y, moved.y});
}

bool DravikController::IsOnLava(const LavaField* lavaField) {
    if (!lavaField) return false;
    // The first call with a field decides the answer for the whole frame, even if a later call
    // passes a different field.
    if (cachedLavaFrame != Time::FrameCount()) {
        cachedLavaFrame = Time::FrameCount();
        cachedIsOnLava = anchor && lavaField->IsLava(Ground(anchor->LogicalPosition()));
    }
    return cachedIsOnLava;
}

// The first caller's query fills the list for the frame; if it is null, the list stays empty for
// later callers in that frame too. The enemy and wall passage lists work the same way.
const std::vector<IResourcePoint*>& DravikController::GetResourcePointsCached(IWorldEntityQuery* query) {
    if (cachedResourcePointsFrame != Time::FrameCount()) {
        cachedResourcePointsFrame = Time::FrameCount();
        cachedResourcePoints.clear();
        if (query) {
            const auto& points = query->GetAllResourcePointViews();
            cachedResourcePoints.insert(cachedResourcePoints.end(), points.begin(), points.end());
        }
    }
    return cachedResourcePoints;
}

const std::vector<IEnemy*>& DravikController::GetActiveEnemiesCached(IWorldEntityQuery* query) {
    if (cachedActiveEnemiesFrame != Time::FrameCount()) {
        cachedActiveEnemiesFrame = Time::FrameCount();
        cachedActiveEnemies.clear();
        if (query)
            for (IEnemy* enemy : query->GetActiveEnemies())
                if (enemy && !enemy->IsPeacefulWithPlayer()) cachedActiveEnemies.push_back(enemy);
    }
    return cachedActiveEnemies;
}

const std::vector<WallPassageObstacleView*>& DravikController::GetWallPassagesCached(IWorldEntityQuery* query) {
    if (cachedWallPassagesFrame != Time::FrameCount()) {
        cachedWallPassagesFrame = Time::FrameCount();
        cachedWallPassages.clear();
        if (query) {
            const auto& passages = query->GetAllWallPassageViews();
            cachedWallPassages.insert(cachedWallPassages.end(), passages.begin(), passages.end());
        }
    }
    return cachedWallPassages;
}

void DravikController::OnDestroy() {
    if (moveAction) moveAction->Disable();
    // The event holds a handler bound to this object, so it must be released before the object
    // goes.
    if (dravikHealth) dravikHealth->onAttacked.Unsubscribe(this, &DravikController::HandleAttacked);
}
