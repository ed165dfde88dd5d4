/*
 * Tests the boss id before the size flag, so a big boss counts as Boss.
 */
#include "Game/UI/MapEnemyKind.h"

#include "Game/Common/EnemyRegistry.h"

MapEnemyKind::Kind MapEnemyKind::Of(const EnemyDefinition* definition) {
    if (!definition) return Kind::None;
    if (!definition->bossId.empty()) return Kind::Boss;
    return definition->isBig ? Kind::Big : Kind::None;
}
