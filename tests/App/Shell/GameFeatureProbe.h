// The tests' view of the game feature: the world's chunk store, which only the running world reads.
// Rule: read-only; the tests play and save through the application.
#pragma once

#include "App/Shell/GameFeature.h"

struct GameFeatureProbe {
    // The signed-in user's chunk store, none before the first world is played.
    static WorldSaveService* WorldSaves(const GameFeature& o) { return o.worldSaves.get(); }
};
