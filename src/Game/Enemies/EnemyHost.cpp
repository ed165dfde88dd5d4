/*
 * Supplies one shared default WorldConfig to hosts that override nothing.
 */
#include "Game/Enemies/EnemyHost.h"

#include "Game/WorldGen/WorldConfig.h"

const WorldConfig& IEnemyHost::Config() const {
    static const WorldConfig defaults;
    return defaults;
}
