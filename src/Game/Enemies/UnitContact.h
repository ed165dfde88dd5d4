// The contact rules between the vehicle and enemy bodies on the ground plane: which bodies block, which the vehicle
// pushes through and how much they slow it, and the segment test of a step against a body's circle. The family
// of an enemy (EnemyFamilyId) decides how much its body slows the vehicle.
// Rule: flying and dead bodies take no part in contact.
#pragma once

#include "Engine/Core/Math.h"

struct EnemyDefinition;
class EnemyView;

namespace UnitContact {

inline constexpr float GolemPushSpeedMultiplier = 0.5f;
inline constexpr float AlienPushSpeedMultiplier = 0.75f;

// The body exists, is active and enabled, has a definition, and is neither flying nor dead.
bool IsLivingGroundUnit(const EnemyView* body);
// A living ground unit that is a boss: the vehicle may not enter it.
bool IsImmovableBoss(const EnemyView* body);
// A living ground unit that is not a boss: the vehicle pushes through it, slowed.
bool IsPushableBody(const EnemyView* body);
// How fast the vehicle moves through a body of this kind: heavy families slow it, the rest do not.
float DravikPushSpeedMultiplier(const EnemyDefinition* definition);
// Whether the segment's point nearest the centre lies strictly inside the circle.
bool SegmentHitsCircle(Vec2 start, Vec2 end, Vec2 center, float radius);

}  // namespace UnitContact
