// Which enemies the maps list: bosses and big enemies. A file of its own, so that the map service reads nothing of
// the enemy registry but this one rule.
#pragma once

struct EnemyDefinition;

namespace MapEnemyKind {

enum class Kind { None, Big, Boss };
// Boss when the definition names a boss, Big when it is big, else None (also without a definition).
Kind Of(const EnemyDefinition* definition);

}  // namespace MapEnemyKind
