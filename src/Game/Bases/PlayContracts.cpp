#include "Game/Bases/PlayContracts.h"

#include <cmath>

namespace {
std::function<bool()>& DialogueQuery() {
    static std::function<bool()> query;
    return query;
}
}  // namespace

bool DialogueMode::Active() {
    const auto& query = DialogueQuery();
    return query && query();
}

void DialogueMode::SetActiveQuery(std::function<bool()> query) { DialogueQuery() = std::move(query); }

bool PlaneCircles::CircleVsCircle(Vec3 a, float radiusA, Vec3 b, float radiusB, float maxHeightDelta) {
    if (std::abs(a.y - b.y) > maxHeightDelta) return false;
    float dx = a.x - b.x, dz = a.z - b.z, r = radiusA + radiusB;
    return dx * dx + dz * dz < r * r;
}

Vec3 PlaneCircles::ResolveCircleCircle(Vec3 moving, float movingRadius, Vec3 obstacle, float obstacleRadius) {
    float dx = moving.x - obstacle.x, dz = moving.z - obstacle.z, r = movingRadius + obstacleRadius;
    float distance = std::sqrt(dx * dx + dz * dz);
    if (distance >= r) return moving;
    if (distance < 0.0001f) return {obstacle.x, moving.y, obstacle.z + r};
    return {obstacle.x + dx / distance * r, moving.y, obstacle.z + dz / distance * r};
}

namespace {
std::function<bool(Vec3, float)>& ObstacleQuery() {
    static std::function<bool(Vec3, float)> query;
    return query;
}
}  // namespace

bool StaticObstacles::AnyOverlaps(Vec3 centre, float radius) {
    const auto& query = ObstacleQuery();
    return query && query(centre, radius);
}

void StaticObstacles::SetOverlapQuery(std::function<bool(Vec3, float)> query) { ObstacleQuery() = std::move(query); }

namespace {
std::function<bool(Vec3)>& DistanceQuery() {
    static std::function<bool(Vec3)> query;
    return query;
}
std::function<void(std::string_view, Vec3)>& SoundPlayer() {
    static std::function<void(std::string_view, Vec3)> player;
    return player;
}
}  // namespace

bool WorldActivity::IsDistant(Vec3 scenePosition) {
    const auto& query = DistanceQuery();
    return !query || query(scenePosition);
}

void WorldActivity::SetDistanceQuery(std::function<bool(Vec3)> query) { DistanceQuery() = std::move(query); }

void WorldSounds::Play(std::string_view soundId, Vec3 scenePosition) {
    if (auto player = SoundPlayer()) player(soundId, scenePosition);
}

void WorldSounds::SetPlayer(std::function<void(std::string_view, Vec3)> player) { SoundPlayer() = std::move(player); }
