/*
 * Runs the two base turrets, which share target search and turning but hit in different ways. The
 * laser damages its target at once and draws a fading beam; the missile turret loads a projectile
 * and hands it to a starter function set from outside. BaseLoadout binds a tier, then installs the
 * context, and both turrets stay idle until they have a definition, a query and the functional
 * flag. Each frame they find the nearest enemy, turn to it and fire once the cooldown has run out.
 */
#include "Game/Bases/BaseTurrets.h"

#include <limits>
#include <stdexcept>

#include "Engine/Assets/AssetStore.h"
#include "Engine/Render/SceneRendering.h"
#include "Engine/Scene/SceneObject.h"
#include "Engine/Scene/Time.h"
#include "Game/Common/BeamFade.h"
#include "Vantle/Core/DebugUtils.h"

REGISTER_COMPONENT(BaseLaserTurretBuilding);
REGISTER_COMPONENT(BaseMissileTurretBuilding);

namespace {

// Null unbinds the turret. A tier of another kind throws with the turret's scene path, so the
// misplaced component can be found.
template <class Kind>
const Kind* BindAs(const BuildingDefinition* value, const Component& turret) {
    if (!value) return nullptr;
    auto* kind = dynamic_cast<const Kind*>(value);
    if (!kind)
        throw std::invalid_argument(turret.Path() + ": tier " + std::to_string(value->tier) +
                                    " is not a definition of this turret's kind");
    return kind;
}

// Turns about the vertical axis only, to look along the horizontal offset.
void FaceHorizontally(SceneObject& turret, Vec3 offset) {
    offset.y = 0;
    // An enemy straight above or below gives no direction to look in. The limit is a squared
    // length, about 0.03 units.
    if (offset.x * offset.x + offset.z * offset.z <= 0.001f) return;
    turret.LookAt(turret.Position() + offset);
}

}  // namespace

// The search starts with the range as best distance, so an enemy exactly at the range is not taken
// and of two equally near the first wins. Distance includes height. Null means no target.
IEnemy* FindTurretTarget(IWorldEntityQuery& query, Vec3 position, float range) {
    IEnemy* target = nullptr;
    float best = range;
    for (IEnemy* enemy : query.GetActiveEnemies()) {
        if (!enemy || enemy->IsDead() || enemy->IsPeacefulWithPlayer()) continue;
        float distance = glm::length(enemy->Transform().Position() - position);
        if (distance < best) best = distance, target = enemy;
    }
    return target;
}

void BaseLaserTurretBuilding::Bind(const BuildingDefinition* value) {
    definition = BindAs<TurretDefinition>(value, *this);
}

void BaseLaserTurretBuilding::OnInstalled(const BaseBuildingContext& context) {
    query = context.chunkStreaming;
    loadout = context.baseLoadout;
    // Every upgrade installs the turret again, and without this check each would add another line
    // object.
    if (beam) return;
    SceneObject* flash = SceneObject::Create("FlashLine", &Object());
    auto& line = flash->AddComponent<LineRenderer>();
    line.width = flashStartWidth;  // the engine's lines keep one width along their length
    // The beam's ends are world points; as local ones they would swing along when the turret
    // turns.
    line.worldSpace = true;
    line.startColor = line.endColor = flashColor;
    line.SetEnabled(false);
    beam = RefTo(&line);
}

// Clearing the query is what stops the firing. The beam object is kept for the next install.
void BaseLaserTurretBuilding::OnRemoved() {
    ClearBeam();
    query = nullptr;
    loadout = nullptr;
}

void BaseLaserTurretBuilding::ClearBeam() {
    beamTimer = 0;
    if (beam) beam->SetEnabled(false);
}

void BaseLaserTurretBuilding::OnFrame() {
    if (Time::Scale() <= 0) return;
    Vec3 here = Object().Position();
    // Frames skipped here do not run the fade below, so a beam left on would hang in the air.
    if (DialogueMode::Active() || WorldActivity::IsDistant(here)) {
        ClearBeam();
        return;
    }
    float dt = Time::Delta();
    // Comes before the functional and electricity checks, so the last beam still fades out after
    // the turret breaks or loses power.
    if (beamTimer > 0) {
        beamTimer -= dt;
        if (beamTimer <= 0)
            ClearBeam();
        else if (beam)
            BeamFade::Apply(*beam, flashColor, beamTimer, flashDuration);
    }
    if (!functional || !query || !definition) return;
    if (loadout && loadout->AvailableElectricity() < 0) return;
    // Runs down without a target too, so a rested turret fires at the first enemy in range without
    // delay.
    cooldownTimer -= dt;
    IEnemy* target = FindTurretTarget(*query, here, definition->range);
    if (!target) return;
    Vec3 muzzle = here + Vec3(0, muzzleHeight, 0);
    Vec3 aim = target->Transform().Position() + Vec3(0, targetAimHeight, 0);
    FaceHorizontally(Object(), aim - muzzle);
    if (cooldownTimer > 0) return;
    // The aim point was taken before this, so the beam needs nothing from an enemy that the damage
    // may have removed.
    target->TakeDamage(definition->damage);
    cooldownTimer = definition->cooldown;
    WorldSounds::Play("LaserShot", here);
    if (beam) {
        beam->SetPositions(muzzle, aim);
        beamTimer = flashDuration;
        BeamFade::Apply(*beam, flashColor, beamTimer, flashDuration);
        beam->SetEnabled(true);
    }
}

// One starter shared by all missile turrets, set by assigning to the returned reference. It is
// empty until then.
std::function<void(SceneObject&, const MissileLaunch&)>& BaseMissileTurretBuilding::ProjectileStarter() {
    static std::function<void(SceneObject&, const MissileLaunch&)> starter;
    return starter;
}

void BaseMissileTurretBuilding::Bind(const BuildingDefinition* value) {
    definition = BindAs<TurretMissileDefinition>(value, *this);
}

void BaseMissileTurretBuilding::OnInstalled(const BaseBuildingContext& context) {
    query = context.chunkStreaming;
    loadout = context.baseLoadout;
    viewsPool = context.viewsPool;
    origin = context.origin;
}

void BaseMissileTurretBuilding::OnRemoved() {
    query = nullptr;
    loadout = nullptr;
    viewsPool = nullptr;
    origin = nullptr;
}

void BaseMissileTurretBuilding::OnFrame() {
    if (Time::Scale() <= 0 || DialogueMode::Active()) return;
    Vec3 here = Object().Position();
    if (WorldActivity::IsDistant(here) || !functional || !query || !definition) return;
    if (loadout && loadout->AvailableElectricity() < 0) return;
    cooldownTimer -= Time::Delta();
    IEnemy* target = FindTurretTarget(*query, here, definition->range);
    if (!target) return;
    Vec3 position = target->Transform().Position();
    FaceHorizontally(Object(), position - here);
    if (cooldownTimer > 0) return;
    // Set before the launch, so a failing one also waits out the cooldown and does not log an
    // error every frame.
    cooldownTimer = definition->cooldown;
    WorldSounds::Play("MissileShot", here);
    Launch(position);
}

void BaseMissileTurretBuilding::Launch(Vec3 target) {
    if (!definition->missileTemplate || definition->missileTemplate->empty()) {
        DebugUtils::LogError("BaseMissileTurretBuilding: no missilePrefab assigned on the bound definition.");
        return;
    }
    // Copies everything the missile needs, including the target's position at firing time. Loading
    // may finish after the turret was upgraded or removed, so the callback captures this copy and
    // not the turret.
    MissileLaunch launch{Object().Position(),
                         target,
                         definition->arcHeight,
                         definition->flightSeconds,
                         definition->splashRadius,
                         definition->damage,
                         query,
                         viewsPool,
                         origin};
    AssetStore::InstantiateAsync(*definition->missileTemplate, nullptr, [launch](SceneObject* missile) {
        if (!missile) {
            DebugUtils::LogError("BaseMissileTurretBuilding: failed to load missilePrefab.");
            return;
        }
        missile->SetPosition(launch.start);
        if (auto start = ProjectileStarter())
            start(*missile, launch);
        else
            SceneObject::Destroy(missile);  // nothing would ever fly or release it
    });
}
