/*
 * Brings the dialogue state up to date at the start of each frame, then heals only if no dialogue
 * runs and Init has supplied both the vehicle and its health. The healing flag marks one unbroken
 * stretch of healing; it serves the log lines and does not change the amount healed. Disabling the
 * component gives hidden children back, and enabling it checks the dialogue again.
 */
#include "Game/Bases/DravikHealZone.h"

#include <fmt/format.h>

#include <cmath>

#include "Engine/Core/Log.h"
#include "Engine/Scene/SceneObject.h"
#include "Engine/Scene/Time.h"
#include "Game/Movement/CollisionShapes.h"

REGISTER_COMPONENT(DravikHealZone);

void DravikHealZone::Init(SceneObject* vehicle, IVehicleHealth* health) {
    dravikTransform = RefTo(vehicle);
    dravikHealth = health;
}

void DravikHealZone::UpdateDialogueState() {
    bool active = DialogueMode::Active();
    // Acts only when the state changes, so the children are gathered once per dialogue.
    if (active == dialogueSuppressed) return;
    if (active) {
        dialogueSuppressed = true;
        healing = false;
        // Children that are already off are not recorded, so they stay off after the dialogue.
        for (SceneObject* child : Object().Children())
            if (child->ActiveSelf()) {
                hiddenVisuals.push_back(RefTo(child));
                child->SetActive(false);
            }
    } else {
        RestoreVisuals();
    }
}

void DravikHealZone::RestoreVisuals() {
    for (const Ref<SceneObject>& child : hiddenVisuals)
        if (child) child->SetActive(true);
    hiddenVisuals.clear();
    dialogueSuppressed = false;
}

void DravikHealZone::OnFrame() {
    UpdateDialogueState();
    if (dialogueSuppressed || !dravikHealth || !dravikTransform) return;
    Vec3 zone = Object().Position(), vehicle = dravikTransform->Position();
    // The vehicle is passed with radius 0, so its own size does not widen the reach.
    bool inRange = CollisionShapes::CircleVsCircle(zone, healRadius, vehicle, 0, 2);
    float hp = dravikHealth->CurrentHp(), maxHp = dravikHealth->MaxHp();
    if (inRange && hp < maxHp) {
        if (!healing) {
            healing = true;
            healStartTime = Time::Now();
            healStartHp = hp;
            Log::Info("[HealZone] start healing at t={:.2f}, hp={:.1f}/{:.1f}, healPercentPerSecond={}", Time::Now(),
                      hp, maxHp, healPercentPerSecond);
        }
        // At 12 percent and maxHp 200, a frame of 0.5 s restores 12 points.
        dravikHealth->Heal(Time::Delta() * maxHp * healPercentPerSecond / 100);
        if (dravikHealth->CurrentHp() >= maxHp) {
            // Starting at 50 of 200 leaves 75 percent, which at 12 percent per second takes 6.25
            // s.
            float expected = (100 - healStartHp / maxHp * 100) / healPercentPerSecond;
            Log::Info("[HealZone] fully healed: elapsed={:.2f}s, expected={:.2f}s, startHp={:.1f}, MaxHp={:.1f}",
                      Time::Now() - healStartTime, expected, healStartHp, maxHp);
            healing = false;
        }
    } else if (inRange) {
        healing = false;
    } else if (healing) {
        float dx = zone.x - vehicle.x, dz = zone.z - vehicle.z;
        Log::Warning("[HealZone] left healRadius ({}) mid-heal at t={:.2f}, hp={:.1f}/{:.1f}, dist={:.2f}", healRadius,
                     Time::Now(), hp, maxHp, std::sqrt(dx * dx + dz * dz));
        healing = false;
    }
}
