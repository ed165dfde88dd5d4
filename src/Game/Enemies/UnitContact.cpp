/*
 * Decides which enemy bodies take part in ground contact and computes how bodies steer, slide and
 * separate. The boss and pushable tests build on IsLivingGroundUnit, and both crowd loops apply it
 * to the bodies they visit, which also skips null entries. Nothing here moves a body: the
 * functions return directions or positions for the caller to apply. The only state between calls
 * is the steering lock, which the caller keeps and passes back to SteerAround.
 */
#include "Game/Enemies/UnitContact.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "Engine/Scene/SceneObject.h"
#include "Game/Common/EnemyRegistry.h"
#include "Game/Enemies/EnemyView.h"
#include "Game/Movement/CollisionShapes.h"

bool UnitContact::IsLivingGroundUnit(const EnemyView* body) {
    return body && body->IsActiveAndEnabled() && body->definition && !body->definition->isFlying && !body->IsDead();
}

bool UnitContact::IsImmovableBoss(const EnemyView* body) {
    return IsLivingGroundUnit(body) && !body->definition->bossId.empty();
}

bool UnitContact::IsPushableBody(const EnemyView* body) {
    return IsLivingGroundUnit(body) && body->definition->bossId.empty();
}

float UnitContact::DravikPushSpeedMultiplier(const EnemyDefinition* definition) {
    if (!definition || definition->isFlying || !definition->bossId.empty()) return 1;
    auto family = EnemyFamilyId::Resolve(definition->enemyId, definition->prefabId);
    if (family == EnemyFamilyId::Golem || family == EnemyFamilyId::Lava) return GolemPushSpeedMultiplier;
    if (family == EnemyFamilyId::Alien) return AlienPushSpeedMultiplier;
    return 1;
}

bool UnitContact::SegmentHitsCircle(Vec2 start, Vec2 end, Vec2 center, float radius) {
    Vec2 segment = end - start;
    float lengthSquared = glm::dot(segment, segment);
    Vec2 nearest = start;
    // A step of almost no length is tested as a point, which avoids dividing by zero. From (0, 0)
    // to (4, 0) with centre (2, 1), t is 0.5 and the distance 1: radius 1.5 hits, radius 1 does
    // not.
    if (lengthSquared >= 0.0000001f) {
        float t = std::clamp(glm::dot(center - start, segment) / lengthSquared, 0.0f, 1.0f);
        nearest = start + segment * t;
    }
    Vec2 offset = center - nearest;
    return glm::dot(offset, offset) < radius * radius;
}

Vec2 UnitContact::GroundPosition(const EnemyView& body) {
    Vec3 p = body.Object().Position();
    return {p.x, p.z};
}

// The added one keeps slot 0 from giving id 0, which SteerAround stores for no lock.
int UnitContact::BodyId(const EnemyView& body) { return static_cast<int>(body.Object().Id().slot) + 1; }

Vec2 UnitContact::SteerAround(Vec2 d, Vec2 s, float rs, int ownId, const std::vector<EnemyView*>* bodies,
                              const EnemyView* self, int& lockId, float& lockSign) {
    if (glm::dot(d, d) < 0.0001f || !bodies) return d;
    struct Candidate {
        bool found = false;
        int id = 0;
        Vec2 o{0};
        float R = 0, r = 0, c = 0;
    };
    Candidate locked, ahead;
    float nearest = std::numeric_limits<float>::infinity();
    for (const EnemyView* u : *bodies) {
        if (u == self || !IsLivingGroundUnit(u)) continue;
        Vec2 o = GroundPosition(*u) - s;
        float q = glm::dot(o, o);
        float R = u->definition->collisionRadius + rs;
        if (q < 0.000001f || q >= (R + AvoidPadding) * (R + AvoidPadding)) continue;
        float r = std::sqrt(q);
        // This is a cosine only if the desired direction d has unit length; the thresholds below
        // rely on that.
        float c = glm::dot(d, o / r);
        int id = BodyId(*u);
        if (id == lockId) locked = {true, id, o, R, r, c};
        if (c > 0.05f && r < nearest) {
            nearest = r;
            ahead = {true, id, o, R, r, c};
        }
    }
    Candidate obstacle;
    // The locked body stays the obstacle even slightly behind the side, until another body ahead
    // is clearly nearer. With the locked body at 2 m, another takes over at 1.5 m or less.
    if (locked.found && locked.c > -0.2f && (!ahead.found || ahead.id == locked.id || ahead.r > 0.75f * locked.r))
        obstacle = locked;
    else if (ahead.found)
        obstacle = ahead;
    else {
        lockId = 0;
        lockSign = 0;
        return d;
    }
    if (obstacle.id != lockId || std::abs(lockSign) < 0.5f) {
        // The cross product tells the body's side, and the sign turns away from it. For d = (1, 0)
        // and o = (2, 1), x is 1, the sign is -1 and the steered y is negative. A body almost
        // straight ahead shows no clear side, so the ids decide.
        float x = d.x * obstacle.o.y - d.y * obstacle.o.x;
        if (std::abs(x) < 0.15f * obstacle.r)
            lockSign = obstacle.id > ownId ? 1.0f : -1.0f;
        else
            lockSign = x >= 0 ? -1.0f : 1.0f;
        lockId = obstacle.id;
    }
    float gap = obstacle.r - obstacle.R;
    // Closeness is 1 at contact and falls to 0 at AvoidPadding. A gap of 0.5 gives 1 - 0.5 / 1.25
    // = 0.6, so a body straight ahead gives strength 0.6.
    float closeness = gap <= 0 ? 1.0f : 1 - std::clamp(gap / AvoidPadding, 0.0f, 1.0f);
    float strength = std::clamp(std::max(obstacle.c, 0.45f) * closeness, 0.0f, 0.8f);
    Vec2 steered{d.x - d.y * strength * lockSign, d.y + d.x * strength * lockSign};
    if (glm::dot(steered, steered) < 0.0001f) return d;
    return glm::normalize(steered);
}

Vec2 UnitContact::SlideFromBodies(Vec2 p, float r, const std::vector<EnemyView*>* bodies, const EnemyView* self) {
    if (!bodies) return p;
    for (const EnemyView* u : *bodies) {
        if (u == self || !IsLivingGroundUnit(u)) continue;
        Vec2 position = GroundPosition(*u);
        float ur = u->definition->collisionRadius;
        Vec2 offset = p - position;
        // Each push changes p, and later bodies are tested against the changed position.
        if (glm::dot(offset, offset) < (ur + r) * (ur + r))
            p = CollisionShapes::ResolveCircleCircle(p, r, position, ur);
    }
    return p;
}

std::pair<Vec2, Vec2> UnitContact::SeparatePair(Vec2 a, float ra, bool aImmovable, Vec2 b, float rb, bool bImmovable) {
    float dist = glm::length(a - b);
    float R = ra + rb;
    if (dist >= R) return {a, b};
    // Coincident centres have no direction between them, so the pair parts along x.
    Vec2 n = dist > 0.0001f ? (a - b) / dist : Vec2(1, 0);
    Vec2 push = (R - dist) * n;
    if (aImmovable && !bImmovable) return {a, b - push};
    if (bImmovable && !aImmovable) return {a + push, b};
    return {a + push * 0.5f, b - push * 0.5f};
}
