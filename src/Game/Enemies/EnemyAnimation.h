// The few animator calls of enemy bodies and their attacks, kept in their own file because the animation headers
// and the world-field headers cannot be included together.
// Rule: every call tolerates a missing animator.
#pragma once

#include <string_view>

class Animator;
class SceneObject;
class Component;

namespace EnemyAnimation {

// The animation id of a parameter name.
int Hash(std::string_view name);
// The first animator in the object and its children, inactive ones included; null without one.
Animator* Find(SceneObject& object);
// The animator as a component, for a checked handle.
Component* AsComponent(Animator* animator);
bool HasParameter(const Animator* animator, int id);
// Moves a float parameter toward the value, damped over the seconds.
void SetFloatDamped(Animator* animator, int id, float value, float dampSeconds, float deltaSeconds);
void SetTrigger(Animator* animator, int id);

}  // namespace EnemyAnimation
