/*
 * Fills a ColonistConfig from the root object of a JSON document, key by key.
 */
#include "Game/Bases/ColonistConfig.h"

#include <nlohmann/json.hpp>

std::optional<ColonistConfig> ColonistConfigJsonLoader::Parse(const JsonNode& root) {
    // The struct starts with its defaults, and each read passes the current value as its fallback.
    // A document that holds just "walkSpeed": 3 therefore changes the speed and leaves yieldRadius
    // at 5. Numbers are taken as they stand, with no clamping, so ranges and the order of minimum
    // and maximum are up to the document.
    ColonistConfig c;
    const JsonNode* r = &root;
    c.colonistsPerBase = JsonUtils::GetInt(r, "colonistsPerBase", c.colonistsPerBase);
    c.walkSpeed = JsonUtils::GetFloat(r, "walkSpeed", c.walkSpeed);
    c.collisionRadius = JsonUtils::GetFloat(r, "collisionRadius", c.collisionRadius);
    c.dangerSpeedMultiplier = JsonUtils::GetFloat(r, "dangerSpeedMultiplier", c.dangerSpeedMultiplier);
    c.yieldRadius = JsonUtils::GetFloat(r, "yieldRadius", c.yieldRadius);
    c.yieldClearMargin = JsonUtils::GetFloat(r, "yieldClearMargin", c.yieldClearMargin);
    c.activityNodeWeight = JsonUtils::GetFloat(r, "activityNodeWeight", c.activityNodeWeight);
    c.threatRadius = JsonUtils::GetFloat(r, "threatRadius", c.threatRadius);
    c.threatRadiusMargin = JsonUtils::GetFloat(r, "threatRadiusMargin", c.threatRadiusMargin);
    c.reEmergeDelayMin = JsonUtils::GetFloat(r, "reEmergeDelayMin", c.reEmergeDelayMin);
    c.reEmergeDelayMax = JsonUtils::GetFloat(r, "reEmergeDelayMax", c.reEmergeDelayMax);
    c.hopEnabled = JsonUtils::GetBool(r, "hopEnabled", c.hopEnabled);
    c.hopDuration = JsonUtils::GetFloat(r, "hopDuration", c.hopDuration);
    c.hopHeight = JsonUtils::GetFloat(r, "hopHeight", c.hopHeight);
    return c;
}
