/*
 * Throws the vehicle's modules and wheels outwards and tilts its chassis, and can put everything
 * back. Play records the current local poses and starts Scatter, which picks a landing pose for
 * each piece and then blends towards it frame by frame. ResetPieces stops that motion and restores
 * the recorded poses. The piece list is shared by all three, so the routine must be stopped before
 * the list changes.
 */
#include "Game/Dravik/DravikBreakdownEffect.h"

#include <algorithm>
#include <cctype>

#include "Engine/Core/Random.h"
#include "Engine/Scene/Time.h"
#include "Game/Common/PooledParticleEffect.h"
#include "Game/Dravik/DravikLoadout.h"
#include "Game/Dravik/TopDownFollowCamera.h"
#include "GameCore/GameSounds.h"

REGISTER_COMPONENT(DravikBreakdownEffect);

namespace {

bool NameHoldsWheel(const std::string& name) {
    std::string lower = name;
    // The unsigned char parameter matters, because tolower is undefined for negative char values.
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    return lower.find("wheel") != std::string::npos;
}

// Searches the whole hierarchy below the root, going on beneath a match as well; the root itself
// is not tested.
void CollectWheels(const SceneObject& root, std::vector<DravikBreakdownEffect::Piece>& pieces) {
    for (SceneObject* child : root.Children()) {
        if (NameHoldsWheel(child->Name()))
            pieces.push_back({Ref<SceneObject>(child), child->LocalPosition(), child->LocalRotation(), true});
        CollectWheels(*child, pieces);
    }
}

// A world direction as the object's parent sees it.
Vec3 InParentSpace(const SceneObject& object, Vec3 worldDirection) {
    SceneObject* parent = object.Parent();
    return parent ? parent->InverseTransformDirection(worldDirection) : worldDirection;
}

// Vectors shorter than 0.1 are replaced by the x axis, which avoids dividing by a length near
// zero.
Vec3 RandomHorizontalDirection(Random& random) {
    Vec3 direction{random.Range(-1.0f, 1.0f), 0, random.Range(-1.0f, 1.0f)};
    float lengthSquared = glm::dot(direction, direction);
    return lengthSquared < 0.01f ? Vec3{1, 0, 0} : direction / std::sqrt(lengthSquared);
}

}  // namespace

// The pointers are kept without ownership. Without a loadout no pieces are captured, an empty
// address skips the blast, and without sounds the effect is silent.
void DravikBreakdownEffect::Init(DravikLoadout* loadoutValue, IViewsPool* pool, std::string explosionAddress,
                                 IGameSounds* soundsValue) {
    loadout = loadoutValue;
    viewsPool = pool;
    explosionPrefabId = std::move(explosionAddress);
    sounds = soundsValue;
}

// Fast at first, then settling: at t = 0.5 about 97% of the way is already covered.
float DravikBreakdownEffect::Eased(float t) { return 1 - std::pow(1 - t, 5.0f); }

// Climbs in a straight line from 0 to 1 at the peak fraction, then falls along a parabola to 0 at
// t = 1. The peak fraction must stay below 1, or the fall divides by zero.
float DravikBreakdownEffect::Arc(float t) {
    if (t < arcPeakFraction) return t / arcPeakFraction;
    float fall = (t - arcPeakFraction) / (1 - arcPeakFraction);
    return 1 - fall * fall;
}

// The poses found now become the rest poses, so after an earlier Play, ResetPieces has to run
// first or the scattered poses would be taken as the originals.
void DravikBreakdownEffect::Play() {
    routine.Stop();
    CapturePieces();
    routine = Start(Scatter());
    // A pooled effect follows origin shifts, so the blast stays where the vehicle died.
    if (!explosionPrefabId.empty())
        PooledParticleEffect::SpawnAndPlay(viewsPool, explosionPrefabId, Object().Position(), Object().Parent());
    if (sounds) sounds->PlayWorldSound(DeathSoundId, Object().Position());
    if (CameraView* camera = CameraView::Main())
        if (auto* follow = camera->Object().GetComponent<TopDownFollowCamera>()) follow->Shake(deathShakeStrength);
}

void DravikBreakdownEffect::CapturePieces() {
    pieces.clear();
    chassisCaptured = false;
    if (!loadout) return;
    for (SceneObject* module : loadout->InstalledModuleTransforms())
        pieces.push_back({Ref<SceneObject>(module), module->LocalPosition(), module->LocalRotation(), false});
    if (SceneObject* chassis = loadout->ChassisVisualTransform()) {
        chassisPiece = {Ref<SceneObject>(chassis), chassis->LocalPosition(), chassis->LocalRotation(), false};
        chassisCaptured = true;
        // Wheels are children within the chassis visual, so they fly on their own and also follow
        // its tilt.
        CollectWheels(*chassis, pieces);
    }
}

Routine DravikBreakdownEffect::Scatter() {
    Random& random = Random::Shared();
    Vec3 center = Object().Position();
    // Flights match pieces by index, so the list must keep its size and order while the routine
    // runs.
    std::vector<Flight> flights(pieces.size());
    for (size_t i = 0; i < pieces.size(); ++i) {
        const Piece& piece = pieces[i];
        Flight& flight = flights[i];
        flight.targetPos = piece.originalLocalPos;
        flight.targetRot = piece.originalLocalRot;
        SceneObject* object = piece.transform.Get();
        // A piece that is already gone keeps its slot, which holds the indices in step.
        if (!object) continue;
        Vec3 offset = object->Position() - center;
        offset.y = 0;
        float distanceSquared = glm::dot(offset, offset);
        // Pieces fly away from the vehicle's centre; one within 0.1 of it horizontally has no
        // usable direction and gets a random one.
        Vec3 direction =
            distanceSquared >= 0.01f ? offset / std::sqrt(distanceSquared) : RandomHorizontalDirection(random);
        // The motion is written to local positions, so world directions are first turned into the
        // parent's space.
        direction = InParentSpace(*object, direction);
        flight.arcUp = InParentSpace(*object, Math::Up);
        float height = piece.isWheel ? wheelArcHeight : moduleArcHeight;
        // Heights vary from 60% to 100% of the setting, and distances below from half to the full
        // radius, so the pieces do not move alike.
        flight.arcHeight = random.Range(0.6f * height, height);
        float radius = piece.isWheel ? wheelScatterRadius : moduleScatterRadius;
        float distance = random.Range(radius / 2, radius);
        float drop = random.Range(scatterHeightDrop / 2, scatterHeightDrop);
        flight.targetPos = piece.originalLocalPos + direction * distance + Vec3{0, -drop, 0};
        float range = pieceRotationRangeDegrees;
        Vec3 turn{random.Range(-range, range), random.Range(-range, range), random.Range(-range, range)};
        flight.targetRot = piece.originalLocalRot * Math::Euler(turn);
    }
    Quat chassisTarget{1, 0, 0, 0};
    if (chassisCaptured) {
        float tilt = random.Range(chassisTiltDegreesMin, chassisTiltDegreesMax);
        Vec3 axis = RandomHorizontalDirection(random);
        chassisTarget = chassisPiece.originalLocalRot * glm::angleAxis(glm::radians(tilt), axis);
    }

    float elapsed = 0;
    while (true) {
        float t = Math::Clamp01(elapsed / scatterDuration);
        float eased = Eased(t);
        float arc = Arc(t);
        // References are resolved again each frame, since a piece may be destroyed during the
        // flight.
        for (size_t i = 0; i < pieces.size(); ++i) {
            SceneObject* object = pieces[i].transform.Get();
            if (!object) continue;
            const Flight& flight = flights[i];
            Vec3 rest = pieces[i].originalLocalPos;
            // The arc is added to the eased path and is back at zero when t = 1, so the piece ends
            // exactly on its target.
            object->SetLocalPosition(rest + (flight.targetPos - rest) * eased + flight.arcUp * flight.arcHeight * arc);
            object->SetLocalRotation(glm::slerp(pieces[i].originalLocalRot, flight.targetRot, eased));
        }
        if (chassisCaptured)
            if (SceneObject* chassis = chassisPiece.transform.Get())
                chassis->SetLocalRotation(glm::slerp(chassisPiece.originalLocalRot, chassisTarget, eased));
        // Tested after the poses are written, so the final pose at t = 1 is shown before the
        // routine ends.
        if (elapsed >= scatterDuration) break;
        co_await NextFrame{};
        elapsed += Time::Delta();
    }
}

// Safe to call when nothing was captured, since the list is then empty and the chassis flag unset.
void DravikBreakdownEffect::ResetPieces() {
    // Stopped first, or the next frame would overwrite the restored poses and index a cleared
    // list.
    routine.Stop();
    for (const Piece& piece : pieces)
        if (SceneObject* object = piece.transform.Get()) {
            object->SetLocalPosition(piece.originalLocalPos);
            object->SetLocalRotation(piece.originalLocalRot);
        }
    pieces.clear();
    if (chassisCaptured)
        if (SceneObject* chassis = chassisPiece.transform.Get()) {
            chassis->SetLocalPosition(chassisPiece.originalLocalPos);
            chassis->SetLocalRotation(chassisPiece.originalLocalRot);
        }
    chassisCaptured = false;
}
