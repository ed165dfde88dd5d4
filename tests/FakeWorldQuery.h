// The loaded world as a test sets it up: lists that the test fills by hand.
#pragma once

#include <vector>

#include "GameCore/WorldEntityQuery.h"

struct FakeWorldQuery : IWorldEntityQuery {
    std::vector<IResourcePoint*> points;
    std::vector<LooseResourceView*> pieces;
    std::vector<IEnemy*> enemies;
    std::vector<WallPassageObstacleView*> passages;
    const std::vector<IResourcePoint*>& GetAllResourcePointViews() override { return points; }
    const std::vector<LooseResourceView*>& GetAllLooseResourceViews() override { return pieces; }
    const std::vector<IEnemy*>& GetActiveEnemies() override { return enemies; }
    const std::vector<WallPassageObstacleView*>& GetAllWallPassageViews() override { return passages; }
};
