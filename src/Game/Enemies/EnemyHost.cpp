#include "Game/Enemies/EnemyHost.h"

#include "Engine/Scene/SceneObject.h"
#include "Game/WorldGen/WorldConfig.h"
#include "Game/WorldGen/WorldCoordUtils.h"
#include "Game/WorldGen/WorldOrigin.h"

const WorldConfig& IEnemyHost::Config() const {
    static const WorldConfig defaults;
    return defaults;
}

std::optional<Vec2> IEnemyHost::ChunkOriginLogical() const {
    IWorldOrigin* origin = Origin();
    if (!origin) return std::nullopt;
    Vec3 logical = origin->SceneToLogical(HostTransform().Position());
    return WorldCoordUtils::Wrap(Vec2(logical.x, logical.z), static_cast<float>(Config().WorldSize()));
}
