// The tuning of the colonists of every base ("ColonistConfig"): how many walk, how fast, when they step aside for
// the vehicle, when a colony counts as threatened and how long they stay in the shelter.
#pragma once

#include "GameCore/JsonConfigLoader.h"

struct ColonistConfig {
    int colonistsPerBase = 6;  // per colony when no population drives the count
    float walkSpeed = 2;
    float collisionRadius = 0.4f;
    float dangerSpeedMultiplier = 2;  // while yielding or fleeing
    float yieldRadius = 5;
    float yieldClearMargin = 2;
    float activityNodeWeight = 0.6f;  // chance of preferring an activity node when wandering
    float threatRadius = 30;
    float threatRadiusMargin = 5;  // added while the colony is under threat, so the state does not flicker
    float reEmergeDelayMin = 1;
    float reEmergeDelayMax = 4;
    bool hopEnabled = false;  // kept for the documents; no behaviour reads the hop values
    float hopDuration = 1.2f;
    float hopHeight = 4;
};

class ColonistConfigJsonLoader : public JsonConfigLoader<ColonistConfig> {
public:
    std::optional<ColonistConfig> Parse(const JsonNode& root) override;
    std::string_view Name() const override { return "ColonistConfigJsonLoader"; }
};
