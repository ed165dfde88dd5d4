#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <future>

#include "Engine/Core/Log.h"
#include "Engine/Scene/Scene.h"
#include "Engine/Scene/SceneObject.h"
#include "Engine/Storage/Crypto.h"
#include "Engine/Storage/Storage.h"
#include "Engine/Storage/WriteQueue.h"
#include "Game/Chunks/WorldSaveService.h"
#include "Game/Progression/ProgressionServices.h"
#include "StorageFaults.h"
#include "TempFolder.h"
#include "Vantle/Json/JsonUtils.h"
#include "WorldSaveServiceProbe.h"

namespace {

// AES with a fixed test key, as the profile layer's cipher would be set up from its settings.
class TestCipher : public ISaveTextCipher {
public:
    std::string Encrypt(std::string_view text) const override {
        return Crypto::Base64Encode(*Crypto::AesEncrypt(Crypto::AsBytes(text), key, iv));
    }
    std::optional<std::string> Decrypt(std::string_view cipherText) const override {
        auto bytes = Crypto::Base64Decode(cipherText);
        if (!bytes) return std::nullopt;
        auto plain = Crypto::AesDecrypt(*bytes, key, iv);
        if (!plain) return std::nullopt;
        return Crypto::AsText(*plain);
    }

private:
    std::vector<uint8_t> key = std::vector<uint8_t>(16, 7);
    std::vector<uint8_t> iv = std::vector<uint8_t>(16, 3);
};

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

class WorldSaves : public ::testing::TestWithParam<bool> {
protected:
    WorldSaveService Open(std::string version = "1.0.0", std::optional<std::string> user = "player",
                          WriteQueue* writes = nullptr) {
        return WorldSaveService(
            {std::move(user), GetParam(), folder.path, std::move(version), std::make_shared<TestCipher>(), writes});
    }

    static ChunkMutableState SampleState() {
        ChunkMutableState state;
        state.harvestedResourceIds = {3, 10003};
        state.progress = {{4, 0.3f}};
        state.killedGuardianEnemyIds = {1001};
        state.spotCooldownStart = {{7, 1'700'000'000}};
        state.spotCooldownDurationSeconds = {{7, 300}};
        state.spotRegenCounter = {{7, 2}};
        state.spotHarvestStreak = {{7, 1}};
        state.spotLastHarvestUnixSeconds = {{7, 1'700'000'000}};
        state.spotLastRespawnUnixSeconds = {{7, 1'699'990'000}};
        state.spotPositions = {{7, Vec2{12.5f, -3.25f}}};
        state.spotCategories = {{7, SpotCategory::Epic}};
        state.wallPassageProgress = {{2, 0.75f}};
        return state;
    }

    TempFolder folder;
};

void ExpectSameState(const ChunkMutableState& a, const ChunkMutableState& b) {
    EXPECT_EQ(a.harvestedResourceIds, b.harvestedResourceIds);
    EXPECT_EQ(a.progress, b.progress);
    EXPECT_EQ(a.killedGuardianEnemyIds, b.killedGuardianEnemyIds);
    EXPECT_EQ(a.spotCooldownStart, b.spotCooldownStart);
    EXPECT_EQ(a.spotCooldownDurationSeconds, b.spotCooldownDurationSeconds);
    EXPECT_EQ(a.spotRegenCounter, b.spotRegenCounter);
    EXPECT_EQ(a.spotHarvestStreak, b.spotHarvestStreak);
    EXPECT_EQ(a.spotLastHarvestUnixSeconds, b.spotLastHarvestUnixSeconds);
    EXPECT_EQ(a.spotLastRespawnUnixSeconds, b.spotLastRespawnUnixSeconds);
    ASSERT_EQ(a.spotPositions.size(), b.spotPositions.size());
    for (const auto& [id, position] : a.spotPositions) {
        EXPECT_EQ(position.x, b.spotPositions.at(id).x);
        EXPECT_EQ(position.y, b.spotPositions.at(id).y);
    }
    EXPECT_EQ(a.spotCategories, b.spotCategories);
    EXPECT_EQ(a.wallPassageProgress, b.wallPassageProgress);
}

}  // namespace

TEST_P(WorldSaves, AChunkReadsBackWhatWasSavedAcrossARestart) {
    {
        auto saves = Open();
        ASSERT_TRUE(saves.SaveChunk({3, 12}, SampleState()));
    }
    auto saves = Open();
    EXPECT_TRUE(saves.HasSavedChunk({3, 12}));
    EXPECT_TRUE(std::filesystem::exists(saves.chunksFolder() / ("3_12" + saves.fileExtension())));
    ExpectSameState(saves.LoadChunk({3, 12}), SampleState());
    EXPECT_TRUE(saves.LoadChunk({4, 12}).spotPositions.empty());
}

// The snapshot archives of the profile layer carry these files, so the record's keys and their order are a format.
TEST(ChunkSaveRecord, EveryFieldIsWrittenInOrderAndAPositionNeedsBothHalves) {
    TempFolder folder;
    WorldSaveService saves({"player", false, folder.path, "1.0.0", nullptr});
    ChunkMutableState state;
    state.spotPositions[7] = {12.5f, 40};
    state.spotCategories[7] = SpotCategory::Lair;
    ASSERT_TRUE(saves.SaveChunk({3, 12}, state));
    auto text = Storage::ReadText(saves.chunksFolder() / "3_12.json");
    ASSERT_TRUE(text);
    auto record = JsonNode::parse(*text);
    std::vector<std::string> keys;
    for (const auto& [key, value] : record.items()) keys.push_back(key);
    EXPECT_EQ(keys, (std::vector<std::string>{
                        "appVersion", "chunkX", "chunkZ", "harvestedResourceIds", "progress", "killedGuardianEnemyIds",
                        "spotCooldownStart", "spotCooldownDurationSeconds", "spotRegenCounter", "spotHarvestStreak",
                        "spotLastHarvestUnixSeconds", "spotLastRespawnUnixSeconds", "spotPositionX", "spotPositionZ",
                        "spotCategory", "openedWallPassageIds", "wallPassageProgress"}));
    EXPECT_EQ(record["spotPositionX"]["7"], 12.5);
    EXPECT_EQ(record["spotCategory"]["7"], 3);

    ChunkSaveData data = ChunkSaveData::FromState("1.0.0", {3, 12}, state);
    data.spotPositionZ.erase(7);
    ChunkMutableState back = data.ToState();
    EXPECT_TRUE(back.spotPositions.empty());
    EXPECT_EQ(back.spotCategories.at(7), SpotCategory::Lair);
}

TEST_P(WorldSaves, AnUntouchedChunkWritesNothingButOnceSavedIsRewrittenEvenWhenEmptied) {
    auto saves = Open();
    ASSERT_TRUE(saves.SaveChunk({1, 1}, ChunkMutableState{}));
    EXPECT_FALSE(saves.HasSavedChunk({1, 1}));
    EXPECT_FALSE(std::filesystem::exists(saves.indexFilePath()));

    ASSERT_TRUE(saves.SaveChunk({1, 1}, SampleState()));
    ASSERT_TRUE(saves.SaveChunk({1, 1}, ChunkMutableState{}));
    EXPECT_TRUE(saves.LoadChunk({1, 1}).harvestedResourceIds.empty());
    EXPECT_EQ(saves.index().savedChunkKeys, std::vector<std::string>{"1_1"});
}

// Another version's chunk starts again, its file moved aside first, since its marks are in it.
TEST_P(WorldSaves, AnotherVersionsSavesReadAsAbsentAndAreKeptAside) {
    std::string bytes;
    {
        auto saves = Open("0.9.0");
        ASSERT_TRUE(saves.SaveChunk({0, 0}, SampleState()));
        bytes = *Storage::ReadText(saves.chunksFolder() / ("0_0" + saves.fileExtension()));
    }
    Warnings warnings;
    auto saves = Open("1.0.0");
    EXPECT_TRUE(saves.LoadChunk({0, 0}).harvestedResourceIds.empty());
    ASSERT_EQ(warnings.lines.size(), 2u) << "one for the version, one for the copy";
    EXPECT_NE(warnings.lines[0].find("of version 0.9.0"), std::string::npos) << warnings.lines[0];
    std::vector<std::string> aside;
    for (const auto& entry : std::filesystem::directory_iterator(saves.chunksFolder()))
        if (entry.path().filename().string().starts_with("0_0" + saves.fileExtension() + ".damaged-"))
            aside.push_back(*Storage::ReadText(entry.path()));
    EXPECT_EQ(aside, std::vector<std::string>{bytes});
    // Its file is still listed from the disk, so that the chunk's next save writes its own file.
    EXPECT_TRUE(saves.HasSavedChunk({0, 0}));
}

TEST_P(WorldSaves, ABrokenChunkFileWarnsIsKeptAsideByteForByteAndOnlyItsChunkLoadsEmpty) {
    auto saves = Open();
    ASSERT_TRUE(saves.SaveChunk({3, 12}, SampleState()));
    ASSERT_TRUE(saves.SaveChunk({5, 5}, SampleState()));
    auto file = saves.chunksFolder() / ("3_12" + saves.fileExtension());
    // Not JSON in plain mode, not cipher text in binary mode; no record, and a version that is no version text (it
    // must not pass for another version's save, which starts again unkept), in either.
    std::vector<std::string> kept;
    for (std::string broken : {std::string("{ not json"), std::string("null"), std::string(R"({"appVersion":7})"),
                               std::string(R"({"appVersion":null})")}) {
        if (GetParam() && broken != "{ not json") broken = TestCipher().Encrypt(broken);
        ASSERT_TRUE(Storage::WriteText(file, broken));
        Warnings warnings;
        EXPECT_TRUE(saves.LoadChunk({3, 12}).harvestedResourceIds.empty());
        ASSERT_EQ(warnings.lines.size(), 2u) << broken;
        EXPECT_EQ(warnings.lines[0].rfind("Failed to load chunk save (3,12): ", 0), 0u) << warnings.lines[0];
        EXPECT_FALSE(std::filesystem::exists(file)) << "the next save writes a fresh file";
        kept.push_back(broken);
    }
    // Each damaged file is kept under a name of its own, even within one tick of the clock.
    std::vector<std::string> aside;
    for (const auto& entry : std::filesystem::directory_iterator(saves.chunksFolder()))
        if (entry.path().filename().string().starts_with("3_12" + saves.fileExtension() + ".damaged-"))
            aside.push_back(*Storage::ReadText(entry.path()));
    std::sort(aside.begin(), aside.end());
    std::sort(kept.begin(), kept.end());
    EXPECT_EQ(aside, kept);
    EXPECT_EQ(saves.LoadChunk({5, 5}).harvestedResourceIds.size(), 2u);
    ASSERT_TRUE(saves.SaveChunk({3, 12}, SampleState()));
    EXPECT_EQ(Open().LoadChunk({3, 12}).harvestedResourceIds.size(), 2u);
}

// A save of the world counts once however many of its chunks fail; one chunk that keeps failing keeps the run of
// failed saves going while the others write, and a write of its own that succeeds does not end it either.
TEST_P(WorldSaves, ASaveCountsOnceAndAChunkThatKeepsFailingKeepsTheRunOfFailedSavesGoing) {
    auto saves = Open();
    Storage::FailEvery(StorageOp::Rename);
    saves.BeginSave();
    EXPECT_FALSE(saves.SaveChunk({1, 1}, SampleState()));
    EXPECT_FALSE(saves.SaveChunk({2, 2}, SampleState()));
    saves.EndSave();
    EXPECT_EQ(saves.Failures().failuresInARow, 1);
    Storage::ResetFaults();

    Storage::FailRenamesOf(saves.chunksFolder() / ("2_2" + saves.fileExtension()));
    for (int save = 2; save <= 3; ++save) {
        saves.BeginSave();
        saves.RetryFailed();
        EXPECT_TRUE(saves.SaveChunk({3, 3}, SampleState()));
        saves.EndSave();
        EXPECT_EQ(saves.Failures().failuresInARow, save);
    }
    EXPECT_TRUE(saves.SaveChunk({4, 4}, SampleState()));
    EXPECT_EQ(saves.Failures().failuresInARow, 3);
    Storage::ResetFaults();
    saves.BeginSave();
    saves.RetryFailed();
    saves.EndSave();
    EXPECT_EQ(saves.Failures().failuresInARow, 0);
    EXPECT_EQ(Open().LoadChunk({2, 2}).harvestedResourceIds, SampleState().harvestedResourceIds);
}

// The run's own play in the chunk is saved, the unread file moved aside first; while it cannot be moved, the play
// waits in the store as a failed write's does, and the failure counts.
TEST_P(WorldSaves, AChunkFileThatCannotBeReadStaysUntilTheRunHasPlayOfItsOwnThereAndThenGoesAsideFirst) {
    auto saves = Open();
    ASSERT_TRUE(saves.SaveChunk({3, 12}, SampleState()));
    auto file = saves.chunksFolder() / ("3_12" + saves.fileExtension());
    auto bytes = *Storage::ReadText(file);
    Storage::FailEvery(StorageOp::Read);
    EXPECT_TRUE(saves.LoadChunk({3, 12}).harvestedResourceIds.empty());
    Storage::ResetFaults();
    EXPECT_TRUE(saves.SaveChunk({3, 12}, ChunkMutableState{}));
    EXPECT_EQ(*Storage::ReadText(file), bytes);
    EXPECT_EQ(Open().LoadChunk({3, 12}).harvestedResourceIds.size(), 2u);

    ChunkMutableState played;
    played.harvestedResourceIds = {77};
    Storage::FailEvery(StorageOp::Rename);
    EXPECT_FALSE(saves.SaveChunk({3, 12}, played));
    EXPECT_EQ(saves.Failures().failuresInARow, 1);
    EXPECT_EQ(saves.LoadChunk({3, 12}).harvestedResourceIds, played.harvestedResourceIds);
    saves.RetryFailed();
    EXPECT_EQ(saves.Failures().failuresInARow, 2);
    Storage::ResetFaults();
    EXPECT_EQ(*Storage::ReadText(file), bytes);

    saves.RetryFailed();
    EXPECT_EQ(saves.Failures().failuresInARow, 0);
    EXPECT_EQ(Open().LoadChunk({3, 12}).harvestedResourceIds, played.harvestedResourceIds);
    std::vector<std::string> aside;
    for (const auto& entry : std::filesystem::directory_iterator(saves.chunksFolder()))
        if (entry.path().filename().string().starts_with("3_12" + saves.fileExtension() + ".damaged-"))
            aside.push_back(*Storage::ReadText(entry.path()));
    EXPECT_EQ(aside, std::vector<std::string>{bytes});
}

// A value that cannot be read as written costs that value alone: each is named in the chunk's one warning, the rest
// of the chunk loads, and the file is copied aside once while it stays in place for the chunk's next save.
TEST_P(WorldSaves, AChunkValueThatCannotBeReadIsLeftOutWithAWarningAndTheFileCopiedAside) {
    auto saves = Open();
    ASSERT_TRUE(saves.SaveChunk({3, 12}, SampleState()));
    auto file = saves.chunksFolder() / ("3_12" + saves.fileExtension());
    std::string text = R"({"appVersion":"1.0.0","harvestedResourceIds":[4,5.5,"6",7],"killedGuardianEnemyIds":"all",)"
                       R"("progress":{"x":1,"8":0.5,"9":1e300,"10":16777217},"spotRegenCounter":{"3":2}})";
    if (GetParam()) text = TestCipher().Encrypt(text);
    ASSERT_TRUE(Storage::WriteText(file, text));
    Warnings warnings;
    ChunkMutableState state = saves.LoadChunk({3, 12});
    // Text of a number is read, and noted, since it is written back as a number.
    EXPECT_EQ(state.harvestedResourceIds, (std::set<int>{4, 6, 7}));
    EXPECT_TRUE(state.killedGuardianEnemyIds.empty());
    EXPECT_EQ(state.progress, (std::map<int, float>{{8, 0.5f}, {10, 16777216.0f}}));
    EXPECT_EQ(state.spotRegenCounter, (std::map<int, int>{{3, 2}}));
    // One warning names them all (two harvests, the kills, two progress entries and the one past a float's
    // precision); then the copy.
    ASSERT_EQ(warnings.lines.size(), 2u);
    for (const char* named : {"5.5", "\"6\"", "\"killedGuardianEnemyIds\"", "\"x\"", "\"9\"", "16777217"})
        EXPECT_TRUE(std::ranges::any_of(warnings.lines, [&](const std::string& line) {
            return line.find(named) != std::string::npos;
        })) << named;
    EXPECT_TRUE(std::filesystem::exists(file));
    std::vector<std::string> aside;
    for (const auto& entry : std::filesystem::directory_iterator(saves.chunksFolder()))
        if (entry.path().filename().string().starts_with("3_12" + saves.fileExtension() + ".damaged-"))
            aside.push_back(*Storage::ReadText(entry.path()));
    EXPECT_EQ(aside, std::vector<std::string>{text});
}

TEST_P(WorldSaves, ALostOrDamagedIndexIsRebuiltFromTheChunkFilesAndADamagedOneKeptAside) {
    TestCipher cipher;
    auto encode = [&](const std::string& text) { return GetParam() ? cipher.Encrypt(text) : text; };
    struct Case {
        const char* name;
        std::optional<std::string> index;  // none: the index file is lost
        bool keptAside;
    };
    const std::vector<Case> cases{
        {"lost", std::nullopt, false},
        {"garbage", "garbage", true},
        {"not an object", encode("[1,2]"), true},
        {"keys not texts", encode(R"({"appVersion":"1.0.0","savedChunkKeys":[{}]})"), true},
        {"another version", encode(R"({"appVersion":"0.9.0","savedChunkKeys":["3_12"]})"), false},
        {"a key missing and one doubled", encode(R"({"appVersion":"1.0.0","savedChunkKeys":["3_12","3_12"]})"), false},
    };
    for (const Case& damage : cases) {
        SCOPED_TRACE(damage.name);
        TempFolder root;
        auto open = [&] {
            return WorldSaveService({"player", GetParam(), root.path, "1.0.0", std::make_shared<TestCipher>()});
        };
        {
            auto saves = open();
            ASSERT_TRUE(saves.SaveChunk({3, 12}, SampleState()));
            ASSERT_TRUE(saves.SaveChunk({-2, 4}, SampleState()));
            // Files of other names are not chunks of this store.
            ASSERT_TRUE(Storage::WriteText(saves.chunksFolder() / ("03_12" + saves.fileExtension()), "x"));
            ASSERT_TRUE(Storage::WriteText(saves.chunksFolder() / "4_4.txt", "x"));
            if (damage.index)
                ASSERT_TRUE(Storage::WriteText(saves.indexFilePath(), *damage.index));
            else
                ASSERT_TRUE(Storage::Delete(saves.indexFilePath()));
        }
        auto saves = open();
        EXPECT_EQ(saves.index().savedChunkKeys.size(), 2u);
        EXPECT_EQ(saves.LoadChunk({3, 12}).harvestedResourceIds.size(), 2u);
        EXPECT_EQ(saves.LoadChunk({-2, 4}).killedGuardianEnemyIds.size(), 1u);
        std::vector<std::string> aside;
        for (const auto& entry : std::filesystem::directory_iterator(WorldSaveServiceProbe::WorldFolder(saves)))
            if (entry.path().filename().string().find(".damaged-") != std::string::npos)
                aside.push_back(*Storage::ReadText(entry.path()));
        EXPECT_EQ(aside, damage.keptAside ? std::vector<std::string>{*damage.index} : std::vector<std::string>{});
        // The next save writes the whole index again.
        ASSERT_TRUE(saves.SaveChunk({3, 12}, SampleState()));
        auto index = JsonUtils::Parse(*(GetParam() ? cipher.Decrypt(*Storage::ReadText(saves.indexFilePath()))
                                                   : Storage::ReadText(saves.indexFilePath()).value));
        ASSERT_TRUE(index);
        EXPECT_EQ((*index)["savedChunkKeys"].size(), 2u);
    }
}

TEST_P(WorldSaves, AFailedWriteKeepsThePreviousFileAndTheIndexHonest) {
    auto saves = Open();
    ASSERT_TRUE(saves.SaveChunk({3, 12}, SampleState()));

    // A failing chunk write reports the error and leaves the old file whole; the state it could not write waits in
    // the store, listed, so that a chunk that left play loads it and the next retry writes it.
    Storage::FailEvery(StorageOp::Rename);
    ChunkMutableState changed = SampleState();
    changed.harvestedResourceIds.insert(99);
    EXPECT_FALSE(saves.SaveChunk({3, 12}, changed));
    EXPECT_FALSE(saves.SaveChunk({8, 8}, SampleState()));
    EXPECT_TRUE(saves.HasSavedChunk({8, 8}));
    Storage::ResetFaults();

    EXPECT_FALSE(Open().LoadChunk({3, 12}).harvestedResourceIds.contains(99)) << "the old file is whole";
    EXPECT_FALSE(Open().HasSavedChunk({8, 8})) << "the index on disk claims only what is there";
    EXPECT_TRUE(saves.LoadChunk({3, 12}).harvestedResourceIds.contains(99));
    saves.RetryFailed();
    EXPECT_TRUE(Open().LoadChunk({3, 12}).harvestedResourceIds.contains(99));
    EXPECT_TRUE(Open().HasSavedChunk({8, 8}));
    // Once written, nothing is retried again.
    int before = Storage::OperationCount();
    saves.RetryFailed();
    EXPECT_EQ(Storage::OperationCount(), before);
}

// Through a write queue held up by an earlier write: the chunk loads from what was given while its file waits, a
// failure comes back as a warning with the chunk's state kept for the retry, and once the queue is done the files
// are on disk.
TEST_P(WorldSaves, ChunksOnTheWriteQueueLoadFromTheirTextUntilWritten) {
    WriteQueue writes;
    std::promise<void> release;
    auto held = [&writes, future = release.get_future().share()] {
        writes.Submit({[future] { return future.wait(), IoStatus{}; }, {}});
    };
    auto saves = Open("1.0.0", "player", &writes);
    held();
    ASSERT_TRUE(saves.SaveChunk({3, 12}, SampleState()));
    EXPECT_TRUE(saves.HasSavedChunk({3, 12}));
    EXPECT_FALSE(std::filesystem::exists(saves.chunksFolder() / ("3_12" + saves.fileExtension())));
    ExpectSameState(saves.LoadChunk({3, 12}), SampleState());
    release.set_value();
    writes.Finish();
    ExpectSameState(Open().LoadChunk({3, 12}), SampleState());

    Warnings warnings;
    Storage::FailEvery(StorageOp::Rename);
    EXPECT_TRUE(saves.SaveChunk({8, 8}, SampleState()));
    writes.Finish();
    Storage::ResetFaults();
    EXPECT_FALSE(Open().HasSavedChunk({8, 8}));
    ExpectSameState(saves.LoadChunk({8, 8}), SampleState());
    ASSERT_EQ(warnings.lines.size(), 1u);
    EXPECT_NE(warnings.lines[0].find("failed to save chunk (8,8)"), std::string::npos) << warnings.lines[0];
    saves.RetryFailed();
    writes.Finish();
    EXPECT_TRUE(Open().HasSavedChunk({8, 8}));
}

TEST_P(WorldSaves, ACrashDuringAnySaveStepLosesAtMostThatSave) {
    // Stop dead at every operation of saving a new chunk in turn: after the "restart" the old chunk still reads
    // back, and the new one reads either whole or as never saved.
    auto run = [&](const std::filesystem::path& root, int stopAt) {
        Storage::ResetFaults();
        WorldSaveService saves({"player", GetParam(), root, "1.0.0", std::make_shared<TestCipher>()});
        EXPECT_TRUE(saves.SaveChunk({0, 0}, SampleState()));
        Storage::ResetFaults();
        if (stopAt > 0) Storage::StopDeadAt(stopAt);
        (void)saves.SaveChunk({1, 0}, SampleState());
        int count = Storage::OperationCount();
        Storage::ResetFaults();
        return count;
    };
    int steps = run(folder.path, 0);
    ASSERT_GT(steps, 2);
    for (int stop = 1; stop <= steps; ++stop) {
        TempFolder root;
        run(root.path, stop);
        WorldSaveService reopened({"player", GetParam(), root.path, "1.0.0", std::make_shared<TestCipher>()});
        EXPECT_TRUE(reopened.HasSavedChunk({0, 0})) << "stopped at " << stop;
        EXPECT_EQ(reopened.LoadChunk({0, 0}).harvestedResourceIds.size(), 2u) << "stopped at " << stop;
        if (reopened.HasSavedChunk({1, 0})) {
            EXPECT_EQ(reopened.LoadChunk({1, 0}).harvestedResourceIds.size(), 2u) << "stopped at " << stop;
        }
    }
}

TEST_P(WorldSaves, MigrationImportsOpenedPassagesAndSkipsMalformedKeys) {
    SceneObject* holder = SceneObject::Create("Progression");
    auto& import = holder->AddComponent<WallPassageProgressionService>();
    auto saves = Open();
    ASSERT_TRUE(saves.SaveChunk({1, 2}, SampleState()));
    ASSERT_TRUE(saves.SaveChunk({2, 2}, SampleState()));
    TestCipher cipher;
    auto write = [&](const std::string& key, const std::string& json) {
        ASSERT_TRUE(Storage::WriteText(saves.chunksFolder() / (key + saves.fileExtension()),
                                       GetParam() ? cipher.Encrypt(json) : json));
    };
    // A key written twice, which no build writes, is read as its first copy, as the chunk's own load reads it.
    write("1_2", R"({"appVersion":"1.0.0","openedWallPassageIds":[4,5],"openedWallPassageIds":[]})");
    write("2_2", "broken");
    // Keys that do not name a chunk are skipped even when a file of that name exists.
    write("3_x", R"({"appVersion":"1.0.0","openedWallPassageIds":[9]})");
    auto indexText = R"({"appVersion":"1.0.0","savedChunkKeys":["3_x","1_2_3","2_2","1_2"]})";
    ASSERT_TRUE(Storage::WriteText(saves.indexFilePath(), GetParam() ? cipher.Encrypt(indexText) : indexText));
    Warnings warnings;
    Open().MigrateOpenedWallPassages(&import);
    EXPECT_EQ(import.OpenedPassageIds(), (std::set<int>{4, 5}));
    SceneObject::Destroy(holder);
    Scene::RunFrame(0);
    EXPECT_EQ(warnings.lines.size(), 1u);
}

TEST_P(WorldSaves, DeletingTheWorldRemovesItsFolderAndForgetsTheIndex) {
    auto saves = Open();
    ASSERT_TRUE(saves.SaveChunk({1, 1}, SampleState()));
    ASSERT_TRUE(saves.DeleteAllChunkSaves());
    EXPECT_FALSE(std::filesystem::exists(WorldSaveServiceProbe::WorldFolder(saves)));
    EXPECT_FALSE(saves.HasSavedChunk({1, 1}));
    // The next save recreates the folders and a fresh index.
    ASSERT_TRUE(saves.SaveChunk({2, 1}, SampleState()));
    EXPECT_TRUE(Open().HasSavedChunk({2, 1}));
    EXPECT_FALSE(Open().HasSavedChunk({1, 1}));
}

INSTANTIATE_TEST_SUITE_P(BinaryAndPlain, WorldSaves, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Binary" : "Plain"; });

TEST(WorldSaveFolders, UserIdsBecomeSafeFolderNames) {
    struct Case {
        std::optional<std::string> id;
        std::string folder;
    };
    for (const Case& c : {Case{std::nullopt, "local"}, Case{"", "local"}, Case{"abc-12", "abc-12"},
                          Case{"a/b\\c", "a_b_c"}, Case{".", "_"}, Case{"..", "__"}, Case{"../x", ".._x"},
                          Case{"a:b*?", "a_b__"}, Case{std::string("a\nb"), "a_b"}})
        EXPECT_EQ(WorldSaveService::SanitizeUserId(c.id), c.folder) << c.id.value_or("<none>");
}

TEST(WorldSaveFolders, AnUnwritableFolderDoesNotStopPlay) {
    TempFolder folder;
    Storage::FailEvery(StorageOp::CreateFolder);
    WorldSaveService saves({"p", false, folder.path, "1.0.0", nullptr});
    EXPECT_FALSE(saves.SaveChunk({0, 0}, [] {
        ChunkMutableState state;
        state.harvestedResourceIds = {1};
        return state;
    }()));
    // The state it could not write waits in the store for the retry.
    EXPECT_TRUE(saves.LoadChunk({0, 0}).harvestedResourceIds.contains(1));
    Storage::ResetFaults();
}
