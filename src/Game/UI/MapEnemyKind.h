// Which enemies the maps list: bosses and big enemies. Kept apart from the map service, because the enemy
// registry's header and the chunk content's header cannot be read in one file.
#pragma once

struct EnemyDefinition;

namespace MapEnemyKind {

enum class Kind { None, Big, Boss };
// Boss when the definition names a boss, Big when it is big, else None (also without a definition).
Kind Of(const EnemyDefinition* definition);

}  // namespace MapEnemyKind
