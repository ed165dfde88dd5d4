#include "Game/Enemies/UnitContact.h"

#include <algorithm>

#include "Game/Enemies/EnemyRegistry.h"
#include "Game/Enemies/EnemyView.h"

bool UnitContact::IsLivingGroundUnit(const EnemyView* body) {
    return body && body->IsActiveAndEnabled() && body->definition && !body->definition->isFlying && !body->isDead;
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
    if (lengthSquared >= 0.0000001f) {
        float t = std::clamp(glm::dot(center - start, segment) / lengthSquared, 0.0f, 1.0f);
        nearest = start + segment * t;
    }
    Vec2 offset = center - nearest;
    return glm::dot(offset, offset) < radius * radius;
}
