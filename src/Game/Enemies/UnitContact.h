// The contact rules between enemy bodies and the vehicle on the ground plane: which bodies block, which the vehicle
// pushes through and how much they slow it, the segment test of a step against a body's circle, and the three
// geometric steps of the crowd: steering around bodies ahead, sliding out of bodies and separating a pair. The
// family of an enemy (EnemyFamilyId) decides how much its body slows the vehicle.
// Rule: flying and dead bodies take no part in contact.
#pragma once

#include <utility>
#include <vector>

#include "Engine/Core/Math.h"

struct EnemyDefinition;
class EnemyView;

namespace UnitContact {

inline constexpr float GolemPushSpeedMultiplier = 0.5f;
inline constexpr float AlienPushSpeedMultiplier = 0.75f;
// Metres of look-ahead beyond touching when steering around a body.
inline constexpr float AvoidPadding = 1.25f;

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
// The desired direction turned aside from the nearest body ahead. The lock (a body id and a side) keeps the side
// chosen while the same body stays the obstacle; it is cleared when nothing is ahead.
Vec2 SteerAround(Vec2 desired, Vec2 position, float radius, int ownId, const std::vector<EnemyView*>* bodies,
                 const EnemyView* self, int& lockId, float& lockSign);
// The position pushed out of every living ground body that it overlaps, in list order.
Vec2 SlideFromBodies(Vec2 position, float radius, const std::vector<EnemyView*>* bodies, const EnemyView* self);
// An overlapping pair moved apart along the centre line: half each, or all of it by the movable one.
std::pair<Vec2, Vec2> SeparatePair(Vec2 a, float ra, bool aImmovable, Vec2 b, float rb, bool bImmovable);
// The ground-plane position and the identity that the rules use for a body.
Vec2 GroundPosition(const EnemyView& body);
int BodyId(const EnemyView& body);

}  // namespace UnitContact
