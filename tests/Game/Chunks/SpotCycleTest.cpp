#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <set>

#include "Engine/Core/Log.h"
#include "Game/Chunks/SpotCycle.h"
#include "Game/Chunks/SpotVisibility.h"
#include "Game/WorldGen/FixedWorldBalance.h"
#include "Game/WorldGen/FixedWorldLayout.h"
#include "Game/WorldGen/GeneratedWorld.h"
#include "Game/WorldGen/WorldConfigJsonLoader.h"
#include "GameCore/GameConfig.h"

namespace {

constexpr int64_t Now = 1'700'000'000;

// A fixed deposit of two points and a fixed lair without guards, in one chunk.
struct Fixture {
    WorldConfig config;
    std::shared_ptr<SpotData> deposit = std::make_shared<SpotData>();
    std::shared_ptr<SpotData> lair = std::make_shared<SpotData>();
    std::optional<ChunkData> data;
    ChunkMutableState state;

    Fixture() {
        deposit->id = 7;
        deposit->fixedClassId = "IronSmall";
        deposit->type = GameResourceType::Iron;
        for (int i = 0; i < 2; ++i) {
            ResourcePointData point;
            point.id = 70 + i;
            point.spotId = 7;
            point.placementTier = 1;
            deposit->points.push_back(point);
        }
        lair->id = 8;
        lair->fixedClassId = "Lair";
        lair->category = SpotCategory::Lair;
        data.emplace(ChunkCoord{1, 1}, std::vector<std::shared_ptr<const SpotData>>{deposit, lair});
    }

    std::optional<SpotCycle::StartedCooldown> Empty(int64_t now) {
        for (const auto& point : deposit->points) SpotCycle::CompleteHarvest(state, point.id);
        return SpotCycle::TryStartSpotCooldown(state, *data, 7, config, 1, 3, now);
    }
    // The deposit comes back as chunk streaming would bring it back.
    void Respawn(int64_t now) {
        SpotCycle::RememberSpotRespawn(state, 7, 60);
        (void)now;
        state.spotCooldownStart.erase(7);
        state.spotCooldownDurationSeconds.erase(7);
        state.harvestedResourceIds.clear();
    }
};

// The shipped balance placed on the default world, for rules that need the fixed layout.
std::filesystem::path AssetsFolder() {
    auto folder = std::filesystem::read_symlink("/proc/self/exe").parent_path();
    for (; !folder.empty() && folder != folder.root_path(); folder = folder.parent_path())
        if (std::filesystem::exists(folder / "assets/Balance/Dravik/FixedWorldBalance.json")) return folder / "assets";
    return "assets";
}

std::unique_ptr<GeneratedWorld> ShippedWorld() {
    FolderBalanceResources resources{AssetsFolder()};
    auto path = [](const char* name) { return GameConfigExtensions::BalancePath(nullptr, name); };
    auto config = WorldConfigJsonLoader().LoadOrDefault(resources, path("WorldConfig"), std::nullopt);
    auto zones = ZoneCatalogJsonLoader().LoadOrDefault(
        resources, path("ZoneCatalog"), std::nullopt, [](const ZoneCatalog* c) { return c && !c->zoneTypes->empty(); });
    auto balance =
        DravikFixedWorldBalanceJsonLoader().LoadOrDefault(resources, path("FixedWorldBalance"), std::nullopt);
    auto world = GeneratedWorld::Build({*config, &*zones, std::make_shared<DravikFixedWorldBalance>(*balance)});
    world->config.fixedLayout = world->layout;
    return world;
}

struct Warnings {
    Warnings() {
        id = Log::AddSink([this](LogLevel level, std::string_view text) {
            if (level == LogLevel::Warning) lines.emplace_back(text);
        });
    }
    ~Warnings() { Log::RemoveSink(id); }
    int id;
    std::vector<std::string> lines;
};

}  // namespace

TEST(SpotCycle, ProgressClampsAndACompletedPointTakesNoMoreWork) {
    ChunkMutableState state;
    EXPECT_FLOAT_EQ(SpotCycle::AddProgress(state, 1, 0.6f), 0.6f);
    EXPECT_FLOAT_EQ(SpotCycle::AddProgress(state, 1, 0.6f), 1);
    EXPECT_FLOAT_EQ(SpotCycle::AddProgress(state, 2, -0.5f), 0);

    ASSERT_TRUE(SpotCycle::CompleteHarvest(state, 1));
    EXPECT_FALSE(state.progress.contains(1));
    // A second module finishing the same point in the same frame: no second drop, and no progress entry left.
    EXPECT_FALSE(SpotCycle::CompleteHarvest(state, 1));
    EXPECT_FLOAT_EQ(SpotCycle::AddProgress(state, 1, 0.3f), 1);
    EXPECT_FALSE(state.progress.contains(1));
}

TEST(SpotCycle, LoosePiecesSplitATotalWithoutLosingUnits) {
    struct Case {
        int pieces, perPiece;
        std::optional<int> total;
        std::vector<int> amounts;
    };
    for (const Case& c : {Case{3, 0, 10, {4, 3, 3}}, Case{7, 0, 100, {15, 15, 14, 14, 14, 14, 14}},
                          Case{0, 5, std::nullopt, {5}}, Case{-2, 1, 2, {2}}, Case{2, 6, std::nullopt, {6, 6}}})
        EXPECT_EQ(SpotCycle::LoosePieceAmounts(c.pieces, c.perPiece, c.total), c.amounts) << c.pieces;
    EXPECT_EQ(SpotCycle::LoosePieceAmounts(40, 1, std::nullopt).size(), 14u);
}

TEST(SpotCycle, AQuicklyReEmptiedDepositEscalatesToDepletion) {
    Fixture f;
    // Half emptied: nothing starts.
    SpotCycle::CompleteHarvest(f.state, 70);
    EXPECT_FALSE(SpotCycle::TryStartSpotCooldown(f.state, *f.data, 7, f.config, 1, 3, Now));

    auto first = f.Empty(Now);
    ASSERT_TRUE(first);
    EXPECT_FALSE(first->isLair);
    EXPECT_EQ(first->lengthSeconds, 300);  // a tier-1 resource of the smallest size
    EXPECT_FALSE(first->depleted);
    // Already on cooldown: a second request does nothing.
    EXPECT_FALSE(SpotCycle::TryStartSpotCooldown(f.state, *f.data, 7, f.config, 1, 3, Now + 1));

    f.Respawn(Now + 300);
    auto second = f.Empty(Now + 400);
    ASSERT_TRUE(second);
    EXPECT_EQ(f.state.GetSpotHarvestStreak(7), 2);
    EXPECT_FALSE(second->depleted);

    f.Respawn(Now + 700);
    auto third = f.Empty(Now + 800);
    ASSERT_TRUE(third);
    EXPECT_TRUE(third->depleted);
    EXPECT_EQ(third->lengthSeconds, 14'400);

    // Left alone for more than four hours after it came back, it starts again at streak 1.
    f.Respawn(Now + 800 + 14'400);
    auto rested = f.Empty(Now + 800 + 14'400 + int64_t{4} * 3600 + 1);
    ASSERT_TRUE(rested);
    EXPECT_EQ(f.state.GetSpotHarvestStreak(7), 1);
}

TEST(SpotCycle, LairsAndClosedRegionsFollowTheirOwnRules) {
    Fixture f;
    // A lair without guards is cleared from the start, with the short fixed cooldown and no HUD.
    auto lair = SpotCycle::TryStartSpotCooldown(f.state, *f.data, 8, f.config, 1, 3, Now);
    ASSERT_TRUE(lair);
    EXPECT_TRUE(lair->isLair);
    EXPECT_EQ(lair->lengthSeconds, 60);
    EXPECT_FALSE(f.state.spotHarvestStreak.contains(8));

    // A deposit behind the closed second region waits, however empty.
    f.deposit->requiresSecondRegionOpened = true;
    EXPECT_FALSE(f.Empty(Now));
    f.config.secondRegionOpened = true;
    EXPECT_TRUE(SpotCycle::TryStartSpotCooldown(f.state, *f.data, 7, f.config, 1, 3, Now));
    // An unknown spot starts nothing.
    EXPECT_FALSE(SpotCycle::TryStartSpotCooldown(f.state, *f.data, 99, f.config, 1, 3, Now));
}

TEST(SpotCycle, VisibilityHidesOnlyClosedRegionPointsOfTheFixedLayout) {
    ResourcePointData fixed;
    DravikFixedDeposit deposit;
    fixed.fixedDeposit = &deposit;
    fixed.category = SpotCategory::Epic;
    EXPECT_TRUE(SpotVisibility::IsPointVisible(fixed, 1, false));
    fixed.requiresSecondRegionOpened = true;
    EXPECT_FALSE(SpotVisibility::IsPointVisible(fixed, 3, false));
    EXPECT_TRUE(SpotVisibility::IsPointVisible(fixed, 3, true));

    ResourcePointData generated;
    generated.category = SpotCategory::Rare;
    EXPECT_FALSE(SpotVisibility::IsPointVisible(generated, 1, true));
    EXPECT_TRUE(SpotVisibility::IsPointVisible(generated, 2, true));
}

class SpotCycleWorld : public testing::Test {
protected:
    static void SetUpTestSuite() { world = ShippedWorld().release(); }
    static void TearDownTestSuite() { delete world; }

    // A deposit site with at least two guards, and its chunk.
    static std::pair<std::shared_ptr<const SpotData>, ChunkCoord> GuardedDeposit() {
        const auto& config = world->config;
        for (const auto& [id, site] : world->layout->Sites()) {
            if (site->category == SpotCategory::Lair || site->enemySpawns.size() < 2) continue;
            for (int z = 0; z < config.worldSizeInChunks; ++z)
                for (int x = 0; x < config.worldSizeInChunks; ++x)
                    for (const auto& spot : world->layout->Chunk({x, z}, nullptr))
                        if (spot->id == id) return {site, ChunkCoord{x, z}};
        }
        return {nullptr, {}};
    }

    static inline GeneratedWorld* world = nullptr;
};

TEST_F(SpotCycleWorld, AnExpiredCooldownRegeneratesTheSpotBeforeItsChunkIsBuilt) {
    auto [site, coord] = GuardedDeposit();
    ASSERT_TRUE(site);
    for (bool bothKilled : {false, true}) {
        ChunkMutableState state;
        state.spotCooldownStart[site->id] = Now - 1000;
        state.spotCooldownDurationSeconds[site->id] = 300;
        state.killedGuardianEnemyIds.insert(site->enemySpawns[0].id);
        if (bothKilled) state.killedGuardianEnemyIds.insert(site->enemySpawns[1].id);
        SpotCycle::ApplyExpiredSpotCooldowns(state, world->config, coord, Now);

        EXPECT_FALSE(state.spotCooldownStart.contains(site->id));
        EXPECT_EQ(state.GetSpotRegenCounter(site->id), 1);
        // The respawn is the end of the cooldown, however long ago.
        EXPECT_EQ(state.GetSpotLastRespawnUnixSeconds(site->id), Now - 700);
        // A partly cleared deposit keeps its dead guard dead in the next generation; a cleared one gets both back.
        EXPECT_EQ(state.IsGuardianKilled(site->enemySpawns[0].id + 10000), !bothKilled);
        EXPECT_FALSE(state.IsGuardianKilled(site->enemySpawns[1].id + 10000));
    }
}

TEST_F(SpotCycleWorld, SavedEntriesTheWorldCannotUseAreDroppedAndTheRestKept) {
    auto [site, coord] = GuardedDeposit();
    ASSERT_TRUE(site);
    ChunkMutableState state;
    state.spotRegenCounter = {{site->id, 2}, {999'999, 1}};
    state.spotCooldownStart = {{999'999, Now}};
    state.spotHarvestStreak = {{site->id, 1}};
    Warnings warnings;
    SpotCycle::DropUnusableSpotEntries(state, world->config, coord);
    EXPECT_EQ(state.spotRegenCounter, (std::map<int, int>{{site->id, 2}}));
    EXPECT_TRUE(state.spotCooldownStart.empty());
    EXPECT_EQ(state.GetSpotHarvestStreak(site->id), 1);
    EXPECT_EQ(warnings.lines.size(), 1u);

    // A counter whose next generation would overflow the ids, or a negative one, is taken out alone, so the chunk
    // still generates and the spot keeps the rest of what it saved.
    for (int counter : {INT_MAX / 10000, -1}) {
        state.spotRegenCounter[site->id] = counter;
        auto outOfRange = SpotCycle::DropUnusableSpotEntries(state, world->config, coord);
        EXPECT_EQ(outOfRange, (SpotCycle::LostCounters{{site->id, counter}}));
        EXPECT_FALSE(state.spotRegenCounter.contains(site->id));
        EXPECT_EQ(state.GetSpotHarvestStreak(site->id), 1);
        EXPECT_NO_THROW(world->layout->Chunk(coord, &state.spotRegenCounter));
    }
}

// A cooldown whose length the file lost beside its start takes the length that the step emptying the spot wrote: a
// deposit's by its kind and size, or the depleted one once its streak reaches the threshold; a lair's the fallback.
// Play warns of each length restored, the map (warn false) of none; a length that stands is kept.
TEST_F(SpotCycleWorld, ACooldownLengthLostBesideItsStartIsTheOneItsEmptyingWrote) {
    const WorldConfig& config = world->config;
    std::shared_ptr<const SpotData> deposit, lair;
    ChunkCoord coord;
    for (int z = 0; z < config.worldSizeInChunks && !(deposit && lair); ++z)
        for (int x = 0; x < config.worldSizeInChunks && !(deposit && lair); ++x) {
            deposit = lair = nullptr;
            for (const auto& spot : world->layout->Chunk({x, z}, nullptr)) {
                if (spot->requiresSecondRegionOpened) continue;
                if (spot->category == SpotCategory::Lair && !spot->enemySpawns.empty()) lair = spot;
                if (spot->category != SpotCategory::Lair && !spot->points.empty()) deposit = spot;
            }
            coord = {x, z};
        }
    ASSERT_TRUE(deposit && lair);
    std::set<int64_t> lengths;
    for (int streak : {0, config.spotDepletionThreshold - 1}) {
        SCOPED_TRACE(streak);
        // Both in their second generation, emptied now.
        ChunkMutableState state;
        state.spotRegenCounter = {{deposit->id, 1}, {lair->id, 1}};
        ChunkData data(coord, world->layout->Chunk(coord, &state.spotRegenCounter));
        for (const auto& spot : data.spots()) {
            for (const auto& point : spot->points) SpotCycle::CompleteHarvest(state, point.id);
            for (const auto& guard : spot->enemySpawns) state.killedGuardianEnemyIds.insert(guard.id);
        }
        if (streak) {
            state.spotHarvestStreak[deposit->id] = streak;
            state.spotLastRespawnUnixSeconds[deposit->id] = Now - 60;
        }
        for (int id : {deposit->id, lair->id})
            ASSERT_TRUE(SpotCycle::TryStartSpotCooldown(state, data, id, config, 1, 3, Now));
        const auto written = state.spotCooldownDurationSeconds;
        lengths.insert(written.at(deposit->id));
        EXPECT_EQ(written.at(lair->id), SpotCycle::FallbackCooldownSeconds(config));
        for (bool warn : {true, false}) {
            state.spotCooldownDurationSeconds.clear();
            Warnings warnings;
            SpotCycle::RestoreLostCooldownLengths(state, config, coord, 1, warn);
            EXPECT_EQ(state.spotCooldownDurationSeconds, written);
            EXPECT_EQ(warnings.lines.size(), warn ? 2u : 0u);
        }
        state.spotCooldownDurationSeconds[deposit->id] = 5;
        state.spotCooldownDurationSeconds.erase(lair->id);
        SpotCycle::RestoreLostCooldownLengths(state, config, coord, 1, false);
        EXPECT_EQ(state.spotCooldownDurationSeconds.at(deposit->id), 5);
    }
    EXPECT_TRUE(lengths.contains(static_cast<int64_t>(config.spotDepletedCooldownMinutes * 60)));
    EXPECT_EQ(lengths.size(), 2u);
}
