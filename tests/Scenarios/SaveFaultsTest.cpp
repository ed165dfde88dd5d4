// The storage layer fails at each operation of a whole save of the running game in turn, and stops dead at each
// (as a crash would): after every one, each file on disk holds its old state or its new one, the profile reads
// back as one of the two, and a real restart comes back to the last state that was saved.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <filesystem>
#include <map>
#include <mutex>
#include <set>
#include <thread>

#include "App/Common/GameInventoryFeature.h"
#include "App/Data/FeatureSections.h"
#include "App/Shell/GameFeature.h"
#include "App/User/LocalUserDataProvider.h"
#include "App/User/SimplerAES.h"
#include "App/User/UserProgressFeature.h"
#include "Engine/Core/Clock.h"
#include "Engine/Scene/Scene.h"
#include "Engine/Storage/Storage.h"
#include "Game/Chunks/ChunkView.h"
#include "LogGuard.h"
#include "RealApplication.h"
#include "StorageFaults.h"

namespace {

namespace fs = std::filesystem;

// Every save file under Users, by its path there, as comparable text: a file that deciphers or parses is its JSON
// without the save counter (which every attempt raises) and the base production's time stamp (which follows the
// clock), any other file its bytes. Temporary files are left out.
using SaveFiles = std::map<std::string, std::string>;

std::string Comparable(const std::string& bytes) {
    std::optional<std::string> text = SimplerAES::Instance()->Decrypt(bytes);
    auto json = nlohmann::json::parse(text ? *text : bytes, nullptr, false);
    if (json.is_discarded()) return bytes;
    if (json.is_object()) {
        json.erase("revision");
        if (json.contains("features") && json["features"].contains("Game"))
            json["features"]["Game"].erase("lastProductionTickUtcTicks");
    }
    return json.dump();
}

bool IsTemporary(const fs::path& path) {
    std::string name = path.filename().string();
    return name.ends_with(".part") || name.ends_with(".tmp");
}

class SaveFaults : public RealApplicationTest {
protected:
    // Plays a little, saves, then fails (or crashes) each operation of the next save in turn and checks the files.
    void Sweep(bool crash);

    SaveFiles Files() const {
        SaveFiles files;
        fs::path users = folder / "Users";
        for (const auto& entry : fs::recursive_directory_iterator(users))
            if (entry.is_regular_file() && !IsTemporary(entry.path()))
                files[fs::relative(entry.path(), users).string()] = Comparable(*Storage::ReadText(entry.path()));
        return files;
    }

    // Something new in the profile and in every loaded chunk, then a save of the kind an upgrade asks for.
    void ChangeAndSave(int round) {
        Features().GetAppFeature<IGameInventoryFeature>()->Inventory()->Add("Iron", 1);
        for (ChunkView* chunk : Scene::FindObjectsOfType<ChunkView>()) chunk->mutableState.progress[900000] = round;
        Save();
    }

    // The save, and then the wait for its writes to come back from the write queue.
    void Save() {
        auto* game = Features().GetAppFeature<GameFeature>();
        game->OnGameRequestSave(SaveTrigger::ProgressionChanged);
        game->PerformSave(true);
        Features().app()->services().writes->Finish();
    }

    int SavedIron() {
        LocalUserDataProvider provider;
        auto loaded = provider.Load(Features().userProgress()->userId);
        if (!loaded.record) return -1;
        auto inventory = loaded.record->GetFeatureProgressData<GameInventoryProgressData>("GameInventory");
        const int32_t* iron = inventory && inventory->items ? inventory->items->Find("Iron") : nullptr;
        return iron ? *iron : 0;
    }
};

}  // namespace

void SaveFaults::Sweep(bool crash) {
    Start();
    Run("ready\nstick 0 1\nwait 1\nstick 0 0\n");
    ASSERT_FALSE(Scene::FindObjectsOfType<ChunkView>().empty());
    ChangeAndSave(0);
    Storage::ResetFaults();
    ChangeAndSave(1);
    int steps = Storage::OperationCount();
    ASSERT_GT(steps, 20) << "a save writes the profile, the chunks and the cover";

    int round = 1;
    for (int step = 1; step <= steps; ++step) {
        SCOPED_TRACE(testing::Message() << (crash ? "crash" : "failure") << " at operation " << step << " of "
                                        << steps);
        SaveFiles before = Files();
        int ironBefore = SavedIron();
        Storage::ResetFaults();
        if (crash)
            Storage::StopDeadAt(step);
        else
            Storage::FailAt(step);
        ExpectLoggedError("[UserData] Save failed");
        ChangeAndSave(++round);
        ForgetExpectedErrors();
        Storage::ResetFaults();
        SaveFiles during = Files();
        int ironDuring = SavedIron();

        // The retry after a failed write waits five seconds; then the same state is saved whole.
        Clock::Advance(6);
        Features().userProgress()->SetChangedFlag(true);
        Save();
        SaveFiles after = Files();
        ASSERT_EQ(SavedIron(), ironBefore + 1);
        EXPECT_TRUE(ironDuring == ironBefore || ironDuring == ironBefore + 1) << ironDuring;

        std::set<std::string> names;
        for (const SaveFiles* files : {&before, &during, &after})
            for (const auto& [name, text] : *files) names.insert(name);
        for (const std::string& name : names) {
            auto value = [&name](const SaveFiles& files) {
                auto it = files.find(name);
                return it == files.end() ? std::optional<std::string>() : it->second;
            };
            if (name.ends_with(".bak")) {
                // The backup holds a whole profile of one of the two states, whichever write last swapped one in.
                std::string primary = name.substr(0, name.size() - 4);
                auto backup = value(during);
                ASSERT_TRUE(backup) << name;
                EXPECT_TRUE(backup == value(before) || backup == before.at(primary) || backup == value(after) ||
                            backup == after.at(primary))
                    << name;
                continue;
            }
            EXPECT_TRUE(value(during) == value(before) || value(during) == value(after))
                << name << "\n"
                << value(during).value_or("-") << "\n"
                << value(after).value_or("-");
        }
    }
    int saved = SavedIron();
    Stop();
    Start();
    auto state = Run("ready\nstate\n");
    ASSERT_EQ(state.size(), 1u);
    EXPECT_EQ(state[0]["inventory"]["Iron"], saved) << state[0];
}

TEST_F(SaveFaults, AFailureAtAnyOperationOfASaveLeavesEveryFileOldOrNew) { Sweep(false); }

// A slow disk must not stall the frame: every file a save syncs is synced off the game's thread, and what was saved
// is on disk once the write queue is done.
TEST_F(SaveFaults, ASaveOfTheRunningGameSyncsItsFilesOffTheGameThread) {
    Start();
    Run("ready\nstick 0 1\nwait 1\nstick 0 0\n");
    ChangeAndSave(0);
    int ironBefore = SavedIron();
    std::mutex mutex;
    std::vector<std::thread::id> syncs;
    Storage::Observe([&](StorageOp op) {
        std::lock_guard lock(mutex);
        if (op == StorageOp::SyncFile || op == StorageOp::SyncFolder) syncs.push_back(std::this_thread::get_id());
    });
    ChangeAndSave(1);
    Storage::ResetFaults();
    ASSERT_GT(syncs.size(), 3u) << "the profile, the chunks and the cover";
    EXPECT_EQ(std::count(syncs.begin(), syncs.end(), std::this_thread::get_id()), 0);
    EXPECT_EQ(SavedIron(), ironBefore + 1);
}

TEST_F(SaveFaults, ACrashAtAnyOperationOfASaveLeavesEveryFileOldOrNew) { Sweep(true); }
