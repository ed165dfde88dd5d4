/*
 * Checks how balance documents are located, loaded and read: the resource path comes from the game
 * config, the loader fetches the text, retries or falls back, and the JSON becomes a WorldConfig.
 * Loader tests use texts held in memory with counted loads, and a log sink that collects warnings,
 * so they can check attempts and messages without files. The last test turns to the resources read
 * from a folder.
 */
#include <gtest/gtest.h>

#include <map>

#include "Engine/Core/Log.h"
#include "Game/WorldGen/WorldConfigJsonLoader.h"
#include "GameCore/GameConfig.h"

namespace {

// Resources held in memory, counting loads and unloads.
struct MemoryResources : IBalanceResources {
    std::map<std::string, std::string> texts;
    int loads = 0, unloads = 0;
    std::optional<std::string> LoadText(const std::string& path) override {
        ++loads;
        auto it = texts.find(path);
        // An unknown path gives no value, which the loader takes as a missing document.
        return it == texts.end() ? std::nullopt : std::optional(it->second);
    }
    void Unload(const std::string&) override { ++unloads; }
};

// Collects warnings for as long as it lives. The sink captures this object's address, so it must
// stay where it was made; lines is declared first so that it exists before the sink can write to
// it.
struct Warnings {
    std::vector<std::string> lines;
    int sink = Log::AddSink([this](LogLevel level, std::string_view text) {
        if (level == LogLevel::Warning) lines.emplace_back(text);
    });
    ~Warnings() { Log::RemoveSink(sink); }
};

// Reads one text without a validator or a fallback. Exceptions from bad text pass through to the
// test.
WorldConfig Parsed(const std::string& text) {
    MemoryResources resources;
    resources.texts["W"] = text;
    return *WorldConfigJsonLoader().LoadOrDefault(resources, "W", std::nullopt);
}

}  // namespace

TEST(BalancePath, AnEmptyOrMissingRootFallsBackToTheDefault) {
    GameConfig config;
    config.balanceResourcesRoot = "";
    EXPECT_EQ(GameConfigExtensions::BalancePath(&config, "WorldConfig"), "Balance/Dravik/WorldConfig");
    EXPECT_EQ(GameConfigExtensions::BalancePath(nullptr, "ZoneCatalog"), "Balance/Dravik/ZoneCatalog");
    config.balanceResourcesRoot = "Balance/Test";
    EXPECT_EQ(GameConfigExtensions::BalancePath(&config, "X"), "Balance/Test/X");
}

TEST(JsonConfigLoader, AMissingDocumentWarnsPerAttemptOnlyUnderAValidator) {
    MemoryResources resources;
    WorldConfig fallback;
    fallback.worldSeed = 7;
    {
        Warnings warnings;
        auto result = WorldConfigJsonLoader().LoadOrDefault(resources, "Balance/Dravik/WorldConfig", fallback,
                                                            [](const WorldConfig*) { return true; });
        EXPECT_EQ(result->worldSeed, 7);
        // Three attempts warn once each and a closing line follows, four in all; the result is
        // then the fallback with seed 7.
        ASSERT_EQ(warnings.lines.size(), 4u);
        EXPECT_EQ(warnings.lines[0],
                  "[WorldConfigJsonLoader] Balance/Dravik/WorldConfig.json not found in Resources (attempt 1/3).");
        EXPECT_EQ(warnings.lines[3], "[WorldConfigJsonLoader] Balance/Dravik/WorldConfig.json not found in Resources.");
    }
    // The first collector ended with its block, so this one starts empty and counts only the load
    // without a validator.
    Warnings warnings;
    EXPECT_FALSE(WorldConfigJsonLoader().LoadOrDefault(resources, "Balance/Dravik/WorldConfig", std::nullopt));
    EXPECT_EQ(warnings.lines.size(), 1u);
}

TEST(JsonConfigLoader, ARejectedDocumentIsReloadedAfreshThreeTimesThenFallsBack) {
    MemoryResources resources;
    resources.texts["W"] = "{}";
    Warnings warnings;
    auto result =
        WorldConfigJsonLoader().LoadOrDefault(resources, "W", std::nullopt, [](const WorldConfig*) { return false; });
    EXPECT_FALSE(result);
    EXPECT_EQ(resources.loads, 3);
    // Each rejected text is unloaded, so that the next attempt reads it afresh instead of getting
    // the same copy again.
    EXPECT_EQ(resources.unloads, 3);
    EXPECT_EQ(warnings.lines.back(), "[WorldConfigJsonLoader] W.json not found in Resources.");
    EXPECT_NE(warnings.lines[0].find("failed validation (attempt 1/3) - forcing a fresh reload."), std::string::npos);
}

TEST(JsonConfigLoader, TextThatIsNotAnObjectThrowsToTheCaller) {
    EXPECT_THROW(Parsed("{ not json"), std::runtime_error);
    // This is valid JSON, but its top level is a list and not an object.
    EXPECT_THROW(Parsed("[1, 2]"), std::runtime_error);
}

TEST(WorldConfigJsonLoader, AnEmptyDocumentGivesTheDefaultsButNoMovementModifiers) {
    WorldConfig config = Parsed("{}");
    WorldConfig defaults;
    EXPECT_EQ(config.worldSeed, 12345);
    EXPECT_EQ(config.WorldSize(), 1024);
    EXPECT_EQ(config.crystalDensityThreshold, defaults.crystalDensityThreshold);
    EXPECT_EQ(config.lairEnemyIds, defaults.lairEnemyIds);
    // Other missing keys keep their defaults, but a missing modifier list comes out empty. The
    // lookup below then answers with a neutral multiplier of 1.
    EXPECT_TRUE(config.biomeMovementModifiers.empty());
    auto modifier = config.GetBiomeMovementModifier(BiomeType::Desert);
    EXPECT_EQ(modifier.moveMultiplier, 1);
    EXPECT_EQ(modifier.velocityResponseRate, 120);
    EXPECT_EQ(config.distanceRarityCurve.Evaluate(0.25f), 0.25f);
}

TEST(WorldConfigJsonLoader, ListsModesAndModifiersReadAsWritten) {
    WorldConfig config = Parsed(R"({
        "lairEnemyIds": 5, "centerPlacementWeights": [1, "x", {}], "enemyMovementMode": "straightline",
        "dravikMovementMode": "TileGrid", "worldSeed": "77", "chunkSize": 64.5,
        "distanceRarityCurve": [{"time": 0, "value": 1}, {"time": 1, "value": 0}],
        "biomeMovementModifiers": [{"biome": "Desert", "moveMultiplier": 0.5}, {"biome": "Desert", "moveMultiplier": 0.2},
                                   {"biome": "desert"}]})");
    // A number where a list belongs leaves the default list in place.
    EXPECT_EQ(config.lairEnemyIds, WorldConfig{}.lairEnemyIds);
    // Entries that are not numbers become 0 instead of being dropped, so the later weights keep
    // their positions.
    EXPECT_EQ(config.centerPlacementWeights, (std::vector<float>{1, 0, 0}));
    // Mode names are case-sensitive: "straightline" is not recognised and gives AStar, while the
    // exact spelling at the end of this test is accepted.
    EXPECT_EQ(config.enemyMovementMode, EnemyMovementMode::AStar);
    EXPECT_EQ(config.worldSeed, 77);
    EXPECT_EQ(config.chunkSize, 64);  // halves to even
    // With two entries for one biome the first wins, so 0.5 holds and 0.2 is passed over.
    EXPECT_EQ(config.GetBiomeMovementModifier(BiomeType::Desert).moveMultiplier, 0.5f);
    // The lower-case name matches no biome and falls back to Earth; the entry itself stays in the
    // list.
    EXPECT_EQ(config.biomeMovementModifiers[2].biome, BiomeType::Earth);
    EXPECT_EQ(config.distanceRarityCurve.Evaluate(0.5f), 0.5f);
    // Past its last key the curve holds that key's value instead of running on below zero.
    EXPECT_EQ(config.distanceRarityCurve.Evaluate(2), 0);
    // An empty list that is written out is respected, unlike the wrong type above, which keeps the
    // default.
    EXPECT_TRUE(Parsed(R"({"lairEnemyIds": []})").lairEnemyIds.empty());
    EXPECT_EQ(Parsed(R"({"enemyMovementMode": "StraightLine"})").enemyMovementMode, EnemyMovementMode::StraightLine);
}

TEST(WorldConfigJsonLoader, ASizeOrCellOfZeroOrLessFailsTheLoadNamingTheKey) {
    for (const char* key : {"chunkSize", "worldSizeInChunks", "tileCellSize", "biomeCellSize", "lavaCellSize",
                            "mountainCellSize", "wallNoiseCellSize", "crystalDensityCellSize"}) {
        for (const char* value : {"0", "-8"}) {
            try {
                Parsed(std::string("{\"") + key + "\": " + value + "}");
                // Reached only if the load succeeded. An exception of another type is not caught
                // here and fails the test as well.
                ADD_FAILURE() << key << " " << value << " was accepted";
            } catch (const std::invalid_argument& error) {
                // The quotes are part of the search, so the message has to name the whole key and
                // not just contain it within a longer word.
                EXPECT_NE(std::string(error.what()).find(std::string("\"") + key + "\""), std::string::npos);
            }
        }
    }
}

TEST(FolderBalanceResources, APathCannotLeaveItsFolder) {
    FolderBalanceResources resources(".");
    Warnings warnings;
    // A path that climbs out of the folder and one that starts at the root both give no text, and
    // each leaves one warning.
    EXPECT_FALSE(resources.LoadText("../../etc/passwd"));
    EXPECT_FALSE(resources.LoadText("/etc/passwd"));
    EXPECT_EQ(warnings.lines.size(), 2u);
}
