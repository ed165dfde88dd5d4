/*
 * Builds a WorldConfig from a JSON document. Parse starts from the struct's own defaults and
 * overwrites them key by key, so a document needs to name only what it changes; a list or a curve
 * replaces its default as a whole. The movement modifiers are the exception, as they start out
 * empty. The size checks come last and see the final values, so the caller gets either a config
 * that passed them or a std::invalid_argument that names the key.
 */
#include "Game/WorldGen/WorldConfigJsonLoader.h"

#include <nlohmann/json.hpp>

#include <charconv>
#include <stdexcept>

namespace {

// A member name exactly, or a whole number written as text; the default for anything else.
template <class E>
E ReadMode(const JsonNode& root, std::string_view key, E defaultValue) {
    // An empty text counts as no setting and ends in the default, before either way of reading it
    // is tried.
    std::string text = JsonUtils::GetString(&root, key);
    if (text.empty()) return defaultValue;
    E value{};
    // Names go first; only a text that is no member name is tried as a number.
    if (EnumUtils::TryParseValue(text, value)) return value;
    int number = 0;
    // from_chars reports failure through its result instead of throwing, ignores the locale and
    // skips no leading spaces, so " 1" is not a number here. A value too large for int also comes
    // back as an error and leads to the default.
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    // The end must be reached as well: "1x" reads as 1 without an error but stops before the x, so
    // it gives the default, while "1" gives the member numbered 1.
    if (error == std::errc{} && end == text.data() + text.size()) return static_cast<E>(number);
    return defaultValue;
}

// Gives nothing both when the key holds no list and when GetFloatList yields none, so a caller
// needs a single test to keep its default.
std::optional<std::vector<float>> FloatArray(const JsonNode& root, std::string_view key) {
    const JsonNode* node = JsonUtils::GetNode(&root, key);
    return JsonUtils::IsList(node) ? JsonUtils::GetFloatList(node) : std::nullopt;
}

// The node is dereferenced at once, so the caller must have made sure that it is a list, as Parse
// does. Keys are handed over in document order, without sorting. A number left out of a key counts
// as 0: {"time": 1, "value": 1} becomes a key with both tangents 0, so the curve is flat at that
// point.
HermiteCurve ReadCurve(const JsonNode* node) {
    std::vector<Keyframe> keys;
    for (const auto& key : *node) {
        // Filled by position: time, value, incoming tangent, outgoing tangent. All four are
        // floats, so a wrong order would compile and only bend the curve.
        keys.push_back({JsonUtils::GetFloat(&key, "time", 0), JsonUtils::GetFloat(&key, "value", 0),
                        JsonUtils::GetFloat(&key, "inTangent", 0), JsonUtils::GetFloat(&key, "outTangent", 0)});
    }
    return HermiteCurve(std::move(keys));
}

// Takes the outcome of the comparison instead of the value, so that int and float settings share
// one function. The callers test for "> 0", so 0 is refused like a negative number.
void RequirePositive(bool positive, const char* key) {
    if (!positive)
        throw std::invalid_argument(std::string("[WorldConfigJsonLoader] \"") + key + "\" must be greater than 0");
}

}  // namespace

// Leaves the run-time links (fixedLayout, fixedBalance, secondRegionOpened and visual) at their
// initial values; the play session has to set them afterwards.
std::optional<WorldConfig> WorldConfigJsonLoader::Parse(const JsonNode& root) {
    WorldConfig c;
    // Each call passes the field's present value as the default, so a missing key changes nothing.
    // A document with only "chunkSize": 64 gives a world of 64 * 8 = 512 units. The key is plain
    // text that the compiler cannot compare with the field, so a misspelt one would quietly leave
    // the default in force.
    c.chunkSize = JsonUtils::GetInt(&root, "chunkSize", c.chunkSize);
    c.worldSizeInChunks = JsonUtils::GetInt(&root, "worldSizeInChunks", c.worldSizeInChunks);
    c.loadRadius = JsonUtils::GetInt(&root, "loadRadius", c.loadRadius);
    c.unloadMargin = JsonUtils::GetInt(&root, "unloadMargin", c.unloadMargin);
    c.worldSeed = JsonUtils::GetInt(&root, "worldSeed", c.worldSeed);
    c.originShiftThreshold = JsonUtils::GetFloat(&root, "originShiftThreshold", c.originShiftThreshold);
    c.biomeCellSize = JsonUtils::GetInt(&root, "biomeCellSize", c.biomeCellSize);
    c.biomeWarpCellSize = JsonUtils::GetInt(&root, "biomeWarpCellSize", c.biomeWarpCellSize);
    c.biomeWarpAmplitude = JsonUtils::GetFloat(&root, "biomeWarpAmplitude", c.biomeWarpAmplitude);
    c.desertBiomeChance = JsonUtils::GetFloat(&root, "desertBiomeChance", c.desertBiomeChance);
    c.lavaCellSize = JsonUtils::GetInt(&root, "lavaCellSize", c.lavaCellSize);
    c.lavaBiomeChance = JsonUtils::GetFloat(&root, "lavaBiomeChance", c.lavaBiomeChance);
    c.lavaCenterClearRadiusT = JsonUtils::GetFloat(&root, "lavaCenterClearRadiusT", c.lavaCenterClearRadiusT);
    c.lavaEdgeChanceMultiplier = JsonUtils::GetFloat(&root, "lavaEdgeChanceMultiplier", c.lavaEdgeChanceMultiplier);
    c.snowBiomeLatitudeFraction = JsonUtils::GetFloat(&root, "snowBiomeLatitudeFraction", c.snowBiomeLatitudeFraction);
    c.desertEdgeBandFraction = JsonUtils::GetFloat(&root, "desertEdgeBandFraction", c.desertEdgeBandFraction);
    c.biomeBufferWidth = JsonUtils::GetFloat(&root, "biomeBufferWidth", c.biomeBufferWidth);
    c.edgeBiomeNoiseAmplitude = JsonUtils::GetFloat(&root, "edgeBiomeNoiseAmplitude", c.edgeBiomeNoiseAmplitude);
    c.edgeBiomeNoiseCellSize = JsonUtils::GetInt(&root, "edgeBiomeNoiseCellSize", c.edgeBiomeNoiseCellSize);
    c.resourceDensityCellSize = JsonUtils::GetInt(&root, "resourceDensityCellSize", c.resourceDensityCellSize);
    c.crystalDensityCellSize = JsonUtils::GetInt(&root, "crystalDensityCellSize", c.crystalDensityCellSize);
    c.resourceDensityThreshold = JsonUtils::GetFloat(&root, "resourceDensityThreshold", c.resourceDensityThreshold);
    c.crystalDensityThreshold = JsonUtils::GetFloat(&root, "crystalDensityThreshold", c.crystalDensityThreshold);
    c.iceDensityThreshold = JsonUtils::GetFloat(&root, "iceDensityThreshold", c.iceDensityThreshold);
    c.volcaniteDensityCellSize = JsonUtils::GetInt(&root, "volcaniteDensityCellSize", c.volcaniteDensityCellSize);
    c.volcaniteDensityThreshold = JsonUtils::GetFloat(&root, "volcaniteDensityThreshold", c.volcaniteDensityThreshold);
    // A float, like mountainCellSize and wallNoiseCellSize, while the other cell sizes are ints;
    // the getter has to match the type of the field, or fractions would be lost.
    c.tileCellSize = JsonUtils::GetFloat(&root, "tileCellSize", c.tileCellSize);
    c.mountainSnowMaterialMargin =
        JsonUtils::GetFloat(&root, "mountainSnowMaterialMargin", c.mountainSnowMaterialMargin);
    c.edgeRockMinCount = JsonUtils::GetInt(&root, "edgeRockMinCount", c.edgeRockMinCount);
    c.edgeRockMaxCount = JsonUtils::GetInt(&root, "edgeRockMaxCount", c.edgeRockMaxCount);
    c.edgeRockMinSize = JsonUtils::GetFloat(&root, "edgeRockMinSize", c.edgeRockMinSize);
    c.edgeRockMaxSize = JsonUtils::GetFloat(&root, "edgeRockMaxSize", c.edgeRockMaxSize);
    c.edgeRockJitter = JsonUtils::GetFloat(&root, "edgeRockJitter", c.edgeRockJitter);
    c.edgeRockAnchorPull = JsonUtils::GetFloat(&root, "edgeRockAnchorPull", c.edgeRockAnchorPull);
    c.edgeRockFlattenY = JsonUtils::GetFloat(&root, "edgeRockFlattenY", c.edgeRockFlattenY);
    c.mountainCellSize = JsonUtils::GetFloat(&root, "mountainCellSize", c.mountainCellSize);
    c.mountainThreshold = JsonUtils::GetFloat(&root, "mountainThreshold", c.mountainThreshold);
    c.mountainGrassMarginCells = JsonUtils::GetInt(&root, "mountainGrassMarginCells", c.mountainGrassMarginCells);
    c.mountainCenterClearRadius = JsonUtils::GetFloat(&root, "mountainCenterClearRadius", c.mountainCenterClearRadius);
    c.innerWallHalfExtent = JsonUtils::GetFloat(&root, "innerWallHalfExtent", c.innerWallHalfExtent);
    c.innerWallCornerRadius = JsonUtils::GetFloat(&root, "innerWallCornerRadius", c.innerWallCornerRadius);
    c.outerWallLatitudeFraction = JsonUtils::GetFloat(&root, "outerWallLatitudeFraction", c.outerWallLatitudeFraction);
    c.outerWallLongitudeFraction =
        JsonUtils::GetFloat(&root, "outerWallLongitudeFraction", c.outerWallLongitudeFraction);
    c.wallThickness = JsonUtils::GetFloat(&root, "wallThickness", c.wallThickness);
    c.wallNoiseCellSize = JsonUtils::GetFloat(&root, "wallNoiseCellSize", c.wallNoiseCellSize);
    c.wallNoiseAmplitude = JsonUtils::GetFloat(&root, "wallNoiseAmplitude", c.wallNoiseAmplitude);
    c.wallPassageHalfWidth = JsonUtils::GetFloat(&root, "wallPassageHalfWidth", c.wallPassageHalfWidth);
    c.wallPassageVisualHalfWidth =
        JsonUtils::GetFloat(&root, "wallPassageVisualHalfWidth", c.wallPassageVisualHalfWidth);
    c.outerPassageCornerMargin = JsonUtils::GetFloat(&root, "outerPassageCornerMargin", c.outerPassageCornerMargin);
    c.innerWallPassageHealth = JsonUtils::GetFloat(&root, "innerWallPassageHealth", c.innerWallPassageHealth);
    c.outerWallPassageHealth = JsonUtils::GetFloat(&root, "outerWallPassageHealth", c.outerWallPassageHealth);
    c.innerWallPassageRequiredDrillTier =
        JsonUtils::GetInt(&root, "innerWallPassageRequiredDrillTier", c.innerWallPassageRequiredDrillTier);
    c.outerSnowPassageRequiredDrillTier =
        JsonUtils::GetInt(&root, "outerSnowPassageRequiredDrillTier", c.outerSnowPassageRequiredDrillTier);
    c.outerDesertPassageRequiredDrillTier =
        JsonUtils::GetInt(&root, "outerDesertPassageRequiredDrillTier", c.outerDesertPassageRequiredDrillTier);
    c.wallPassageMountainClearance =
        JsonUtils::GetFloat(&root, "wallPassageMountainClearance", c.wallPassageMountainClearance);
    c.spotRegenCooldownSeconds = JsonUtils::GetFloat(&root, "spotRegenCooldownSeconds", c.spotRegenCooldownSeconds);
    c.centerTier1Chance = JsonUtils::GetFloat(&root, "centerTier1Chance", c.centerTier1Chance);
    c.centerTier2Chance = JsonUtils::GetFloat(&root, "centerTier2Chance", c.centerTier2Chance);
    c.edgeTier1Chance = JsonUtils::GetFloat(&root, "edgeTier1Chance", c.edgeTier1Chance);
    c.edgeTier2Chance = JsonUtils::GetFloat(&root, "edgeTier2Chance", c.edgeTier2Chance);
    c.candidateSpotsPerChunk = JsonUtils::GetInt(&root, "candidateSpotsPerChunk", c.candidateSpotsPerChunk);
    c.simpleSpotChance = JsonUtils::GetFloat(&root, "simpleSpotChance", c.simpleSpotChance);
    c.edgeSimpleSpotChance = JsonUtils::GetFloat(&root, "edgeSimpleSpotChance", c.edgeSimpleSpotChance);
    c.rareSpotChance = JsonUtils::GetFloat(&root, "rareSpotChance", c.rareSpotChance);
    c.edgeRareSpotChance = JsonUtils::GetFloat(&root, "edgeRareSpotChance", c.edgeRareSpotChance);
    c.epicSpotChance = JsonUtils::GetFloat(&root, "epicSpotChance", c.epicSpotChance);
    c.edgeEpicSpotChance = JsonUtils::GetFloat(&root, "edgeEpicSpotChance", c.edgeEpicSpotChance);
    c.lairSpotChance = JsonUtils::GetFloat(&root, "lairSpotChance", c.lairSpotChance);
    c.edgeLairSpotChance = JsonUtils::GetFloat(&root, "edgeLairSpotChance", c.edgeLairSpotChance);
    // The seven cooldown values are stored as they are read; no rounding happens here.
    // WorldConfig::Cooldowns() hands them on together.
    c.cooldownMinMinutes = JsonUtils::GetFloat(&root, "cooldownMinMinutes", c.cooldownMinMinutes);
    c.cooldownMaxMinutes = JsonUtils::GetFloat(&root, "cooldownMaxMinutes", c.cooldownMaxMinutes);
    c.cooldownRoundBand1Minutes = JsonUtils::GetFloat(&root, "cooldownRoundBand1Minutes", c.cooldownRoundBand1Minutes);
    c.cooldownRoundBand2Minutes = JsonUtils::GetFloat(&root, "cooldownRoundBand2Minutes", c.cooldownRoundBand2Minutes);
    c.cooldownRoundStep1 = JsonUtils::GetFloat(&root, "cooldownRoundStep1", c.cooldownRoundStep1);
    c.cooldownRoundStep2 = JsonUtils::GetFloat(&root, "cooldownRoundStep2", c.cooldownRoundStep2);
    c.cooldownRoundStep3 = JsonUtils::GetFloat(&root, "cooldownRoundStep3", c.cooldownRoundStep3);
    c.spotEscalationDecayHours = JsonUtils::GetFloat(&root, "spotEscalationDecayHours", c.spotEscalationDecayHours);
    c.spotDepletionThreshold = JsonUtils::GetInt(&root, "spotDepletionThreshold", c.spotDepletionThreshold);
    c.spotDepletedCooldownMinutes =
        JsonUtils::GetFloat(&root, "spotDepletedCooldownMinutes", c.spotDepletedCooldownMinutes);
    c.lavaDamageTickInterval = JsonUtils::GetFloat(&root, "lavaDamageTickInterval", c.lavaDamageTickInterval);
    c.lavaDamagePerTick = JsonUtils::GetFloat(&root, "lavaDamagePerTick", c.lavaDamagePerTick);
    c.lavaDamagePercentPerSecond =
        JsonUtils::GetFloat(&root, "lavaDamagePercentPerSecond", c.lavaDamagePercentPerSecond);
    c.worldMapTextureResolution = JsonUtils::GetInt(&root, "worldMapTextureResolution", c.worldMapTextureResolution);
    c.radarRadius = JsonUtils::GetFloat(&root, "radarRadius", c.radarRadius);
    c.minimapWorldSpan = JsonUtils::GetFloat(&root, "minimapWorldSpan", c.minimapWorldSpan);
    c.fullMapWorldSpan = JsonUtils::GetFloat(&root, "fullMapWorldSpan", c.fullMapWorldSpan);
    c.mapRefreshCooldownSeconds = JsonUtils::GetFloat(&root, "mapRefreshCooldownSeconds", c.mapRefreshCooldownSeconds);
    c.innerPassageCountPerFace = JsonUtils::GetInt(&root, "innerPassageCountPerFace", c.innerPassageCountPerFace);
    c.outerPassageCountPerFace = JsonUtils::GetInt(&root, "outerPassageCountPerFace", c.outerPassageCountPerFace);
    // The list test also protects ReadCurve, which dereferences the node. Without a list the
    // default curve stays.
    if (const JsonNode* curve = JsonUtils::GetNode(&root, "distanceRarityCurve"); JsonUtils::IsList(curve))
        c.distanceRarityCurve = ReadCurve(curve);
    // The new list takes the place of the old one and is not merged by index: three weights in the
    // document leave three, not three followed by the last two defaults.
    if (auto weights = FloatArray(root, "centerPlacementWeights")) c.centerPlacementWeights = *weights;
    if (auto weights = FloatArray(root, "edgePlacementWeights")) c.edgePlacementWeights = *weights;
    if (auto limits = FloatArray(root, "placementMinDistanceT")) c.placementMinDistanceT = *limits;
    // Two conditions have to hold, a list under the key and a successful reading of it as strings;
    // otherwise the four default ids stay.
    if (const JsonNode* ids = JsonUtils::GetNode(&root, "lairEnemyIds"); JsonUtils::IsList(ids))
        if (auto list = JsonUtils::GetStringList(ids)) c.lairEnemyIds = *list;

    // Absent means none: the construction defaults hold only for records built in code.
    c.biomeMovementModifiers.clear();
    // Document order is kept and matters, because GetBiomeMovementModifier returns the first
    // match: a second "Snow" entry is stored but never reached. A biome without an entry drives
    // with 1, 1 and 120, so a document without this list gives Desert a move multiplier of 1, not
    // the 0.7 of the struct's default.
    if (const JsonNode* modifiers = JsonUtils::GetNode(&root, "biomeMovementModifiers"); JsonUtils::IsList(modifiers)) {
        for (const auto& entry : *modifiers) {
            BiomeMovementModifier m;
            // Names must match exactly, so "desert" is not recognised. A missing or unknown name
            // makes an Earth entry, which is the one used for Earth if it comes first.
            m.biome = ParseBiomeType(JsonUtils::GetString(&entry, "biome")).value_or(BiomeType::Earth);
            // The defaults hold for each entry alone: one that names only "Desert" and a move
            // multiplier of 0.7 still turns with 1 and responds with 120.
            m.moveMultiplier = JsonUtils::GetFloat(&entry, "moveMultiplier", 1);
            m.turnMultiplier = JsonUtils::GetFloat(&entry, "turnMultiplier", 1);
            m.velocityResponseRate = JsonUtils::GetFloat(&entry, "velocityResponseRate", 120);
            c.biomeMovementModifiers.push_back(m);
        }
    }
    // Unlike the numbers above, the fallback is written out here and does not come from the
    // field's initial value.
    c.enemyMovementMode = ReadMode(root, "enemyMovementMode", EnemyMovementMode::AStar);
    c.dravikMovementMode = ReadMode(root, "dravikMovementMode", DravikMovementMode::TileGrid);

    // Checked after all the reading, so that a value from the document and one left at its default
    // are held to the same rule. The first failure throws, so a document with several bad sizes
    // reports only the earliest in this order.
    RequirePositive(c.chunkSize > 0, "chunkSize");
    RequirePositive(c.worldSizeInChunks > 0, "worldSizeInChunks");
    // For the float sizes any fraction above 0 passes, such as 0.5; for the int sizes the smallest
    // accepted value is 1.
    RequirePositive(c.tileCellSize > 0, "tileCellSize");
    RequirePositive(c.biomeCellSize > 0, "biomeCellSize");
    RequirePositive(c.biomeWarpCellSize > 0, "biomeWarpCellSize");
    RequirePositive(c.lavaCellSize > 0, "lavaCellSize");
    RequirePositive(c.edgeBiomeNoiseCellSize > 0, "edgeBiomeNoiseCellSize");
    RequirePositive(c.resourceDensityCellSize > 0, "resourceDensityCellSize");
    RequirePositive(c.crystalDensityCellSize > 0, "crystalDensityCellSize");
    RequirePositive(c.volcaniteDensityCellSize > 0, "volcaniteDensityCellSize");
    RequirePositive(c.mountainCellSize > 0, "mountainCellSize");
    RequirePositive(c.wallNoiseCellSize > 0, "wallNoiseCellSize");
    // Reached only when all the checks have passed. No path here returns an empty optional: failed
    // checks leave by exception, so a caller has to be ready to catch as well as to test the
    // result.
    return c;
}
