/*
 * Changes hit points through methods that store the new value before raising onHpChanged, so a
 * listener reading the component sees the current amount.
 */
#include "Game/Common/HeroHealth.h"

#include <algorithm>

REGISTER_COMPONENT(HeroHealth);

void HeroHealth::TakeDamage(float amount, SceneObject* attacker) {
    if (amount <= 0 || isDead) return;
    currentHp = std::max(0.0f, currentHp - amount);
    onHpChanged.Raise(currentHp / maxHp);
    if (attacker) onAttacked.Raise(attacker);
    if (currentHp <= 0) {
        // Set before onDied goes out, so damage dealt by a listener is ignored and cannot raise a
        // second death.
        isDead = true;
        onDied.Raise();
    }
}

void HeroHealth::Heal(float amount) {
    if (amount <= 0 || currentHp <= 0) return;
    currentHp = std::min(maxHp, currentHp + amount);
    onHpChanged.Raise(currentHp / maxHp);
}

void HeroHealth::ResetHp(float fraction) {
    isDead = false;
    fraction = std::clamp(fraction, 0.0f, 1.0f);
    currentHp = maxHp * fraction;
    onHpChanged.Raise(maxHp > 0 ? fraction : 0.0f);
}

void HeroHealth::SetMaxHp(float newMax) {
    if (newMax <= 0) return;
    // At 50 of 100, a new maximum of 120 gives 70, and one of 40 gives 40.
    float delta = newMax - maxHp;
    maxHp = newMax;
    if (!isDead && delta > 0) currentHp += delta;
    currentHp = std::min(currentHp, newMax);
    onHpChanged.Raise(currentHp / newMax);
}
