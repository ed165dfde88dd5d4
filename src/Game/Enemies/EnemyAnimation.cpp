/*
 * Forwards each call to the engine's Animator, testing for null first where an animator is passed
 * in to be used.
 */
#include "Game/Enemies/EnemyAnimation.h"

#include "Engine/Animation/Animator.h"
#include "Engine/Scene/SceneObject.h"

int EnemyAnimation::Hash(std::string_view name) { return Animator::StringToHash(name); }

Animator* EnemyAnimation::Find(SceneObject& object) { return object.GetComponentInChildren<Animator>(true); }

// The conversion to the base class needs Animator's full definition, which callers with only the
// forward declaration do not have.
Component* EnemyAnimation::AsComponent(Animator* animator) { return animator; }

bool EnemyAnimation::HasParameter(const Animator* animator, int id) { return animator && animator->HasParameter(id); }

void EnemyAnimation::SetFloatDamped(Animator* animator, int id, float value, float dampSeconds, float deltaSeconds) {
    if (animator) animator->SetFloat(id, value, dampSeconds, deltaSeconds);
}

void EnemyAnimation::SetTrigger(Animator* animator, int id) {
    if (animator) animator->SetTrigger(id);
}
