#include "Game/Enemies/EnemyView.h"

#include <algorithm>

void EnemyView::OnDisable() {
    auto it = std::find(activeBodies.begin(), activeBodies.end(), this);
    if (it != activeBodies.end()) activeBodies.erase(it);
}
