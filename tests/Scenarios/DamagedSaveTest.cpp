// A real profile from half an hour of play, damaged, then the real application started on it: it reaches the
// play, every value that was not damaged is what it was or what the backup held, the damaged bytes are kept aside
// byte for byte before anything writes over them, and the player is told when progress was lost.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <set>

#include "App/Auth/AuthProviders.h"
#include "App/Features/AppFeature.h"
#include "App/MetaUi/MetaUiFeature.h"
#include "App/User/SimplerAES.h"
#include "App/User/UserProgressFeature.h"
#include "Engine/Core/Log.h"
#include "Engine/Scene/Scene.h"
#include "Engine/Storage/Storage.h"
#include "Engine/Storage/WriteQueue.h"
#include "Game/Chunks/ChunkView.h"
#include "GameCore/Loc.h"
#include "LogGuard.h"
#include "RealApplication.h"
#include "StorageFaults.h"

namespace {

namespace fs = std::filesystem;
using json = nlohmann::json;

constexpr const char* User = "361947764";

json Played() {
    std::ifstream in(fs::path(DRAVIK_SOURCE_ASSETS).parent_path() / "tests/Scenarios/Profiles/Played30Minutes.json");
    return json::parse(in);
}

std::string FileBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void Put(const fs::path& path, const std::string& bytes) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

// The saved values a player would miss: everything but the save counter, the play clock and what follows it.
json Undamaged(json profile) {
    profile.erase("revision");
    json& features = profile["features"];
    features.erase("UserStats");
    features["Game"].erase("lastProductionTickUtcTicks");
    features["Game"].erase("currentHpFraction");
    return profile;
}

class DamagedSave : public RealApplicationTest {
protected:
    void SetUp() override {
        std::string error;
        auto setting = SimplerAES::FromSettingFile(fs::path(DRAVIK_SOURCE_ASSETS) / SimplerAES::SettingPath, error);
        ASSERT_TRUE(setting) << error;
        cipher = std::make_shared<SimplerAES>(*setting);
        drawEvery = 30;  // what is checked is read from the state and the interface, not from pixels
    }
    void TearDown() override {
        RealApplicationTest::TearDown();
        Storage::ResetFaults();
    }

    fs::path Users() const { return folder.path / "Users"; }
    fs::path Profile() const { return Users() / (std::string(User) + ".bin"); }
    fs::path Backup() const { return Users() / (std::string(User) + ".bin.bak"); }
    fs::path World() const { return Users() / User; }
    std::string Encipher(const json& profile) const { return cipher->Encrypt(profile.dump(2)); }

    // A save as the game leaves it: the profile, its backup and the last user; any earlier files are gone.
    void PutSave(const std::string& profile, const std::string& backup) {
        fs::remove_all(Users());
        Put(Profile(), profile);
        Put(Backup(), backup);
        Put(Users() / "LastUser.txt", User);
    }

    struct Outcome {
        json state;                  // the state line once in play
        json saved;                  // the profile written at quit
        std::set<std::string> told;  // the terms of the save notices that could be read on screen
    };
    // Starts, runs until the play is ready, reads the state and the screen, and quits as closing the window does.
    Outcome Play() {
        Outcome outcome;
        Start();
        auto lines = Run("ready\nstate\nui\n");
        EXPECT_EQ(lines.size(), 2u);
        if (lines.size() == 2) {
            outcome.state = lines[0];
            auto texts = lines[1]["texts"].get<std::vector<std::string>>();
            for (const char* term : {"ui/save/restored_title", "ui/save/lost_title", "ui/save/restored_body",
                                     "ui/save/restored_missing_body", "ui/save/restored_untouched_body",
                                     "ui/save/lost_body", "ui/save/lost_alone_body", "ui/save/lost_backup_body"})
                if (std::ranges::count(texts, Loc::Get(term))) outcome.told.insert(term);
        }
        Stop();
        auto text = cipher->Decrypt(FileBytes(Profile()));
        EXPECT_TRUE(text) << "the profile written at quit deciphers";
        if (text) outcome.saved = json::parse(*text);
        return outcome;
    }

    // The undamaged save played the same way: what every damaged start is compared with.
    const Outcome& Baseline() {
        if (!baseline) {
            PutSave(Encipher(Played()), Encipher(Played()));
            baseline = Play();
        }
        return *baseline;
    }

    // The bytes of every file kept aside, sorted.
    std::vector<std::string> KeptAside() const {
        std::vector<std::string> kept;
        for (const auto& entry : fs::directory_iterator(Users()))
            if (entry.path().filename().string().find(".damaged-") != std::string::npos)
                kept.push_back(FileBytes(entry.path()));
        std::ranges::sort(kept);
        return kept;
    }

    void ExpectSameProgress(const Outcome& outcome) {
        const Outcome& expected = Baseline();
        for (const char* key : {"position", "level", "tiers", "inventory"})
            EXPECT_EQ(outcome.state[key], expected.state[key]) << key;
        EXPECT_EQ(Undamaged(outcome.saved), Undamaged(expected.saved));
    }

    // Runs one step whatever was logged before it (a write that fails logs an error); the lines it printed.
    std::vector<json> Step(const std::string& step) {
        out.str("");
        std::string error;
        EXPECT_TRUE(driver->Step(step, error)) << step << ": " << error;
        std::vector<json> lines;
        std::istringstream printed(out.str());
        for (std::string line; std::getline(printed, line);)
            if (!line.empty()) lines.push_back(json::parse(line));
        return lines;
    }

    std::shared_ptr<SimplerAES> cipher;
    std::optional<Outcome> baseline;
};

}  // namespace

TEST_F(DamagedSave, AProfileWithoutItsSectionsGivesWayToTheBackupAndIsKeptAsideFirst) {
    Baseline();
    EXPECT_TRUE(KeptAside().empty()) << "the undamaged profile was kept aside";
    for (std::string sections : {"null", "\"features\"", "missing"}) {
        SCOPED_TRACE(sections);
        json damaged = Played();
        if (sections == "missing")
            damaged.erase("features");
        else
            damaged["features"] = json::parse(sections);
        std::string bytes = Encipher(damaged);
        PutSave(bytes, Encipher(Played()));
        // The warning of the copy says the profile could not be read.
        int unreadable = 0, repaired = 0;
        int sink = Log::AddSink([&](LogLevel level, std::string_view text) {
            if (level != LogLevel::Warning) return;
            unreadable += text.find("cannot be read and is kept aside as") != std::string_view::npos;
            repaired += text.find("was read with repairs") != std::string_view::npos;
        });
        Outcome outcome = Play();
        Log::RemoveSink(sink);
        EXPECT_EQ(unreadable, 1);
        EXPECT_EQ(repaired, 0);
        ExpectSameProgress(outcome);
        EXPECT_EQ(KeptAside(), std::vector<std::string>{bytes});
        auto backup = cipher->Decrypt(FileBytes(Backup()));
        EXPECT_TRUE(backup && json::parse(*backup)["features"].is_object()) << "the backup holds a whole profile";
        EXPECT_TRUE(outcome.told.contains("ui/save/restored_title"));
    }
}

TEST_F(DamagedSave, WithNeitherCopyReadableANewGameStartsThePlayerIsToldAndBothAreKept) {
    json damaged = Played();
    damaged["features"] = nullptr;
    std::string profile = Encipher(damaged), backup = "not a save";
    PutSave(profile, backup);
    Outcome outcome = Play();
    EXPECT_EQ(outcome.state["inventory"], json::object()) << "a new game";
    EXPECT_EQ(outcome.told, (std::set<std::string>{"ui/save/lost_title", "ui/save/lost_body"}));
    std::vector<std::string> both{profile, backup};
    std::ranges::sort(both);
    EXPECT_EQ(KeptAside(), both);
}

// Each notice says what became of each file: a profile that was missing is not called damaged, and a backup that
// never was is not called unreadable.
TEST_F(DamagedSave, TheLoadNoticeSaysWhatBecameOfTheProfileAndOfItsBackup) {
    struct Case {
        const char* name;
        std::optional<std::string> profile, backup;  // none: no such file
        std::set<std::string> told;
    };
    std::string good = Encipher(Played()), damaged = "not a save";
    for (const Case& each : {
             Case{"the profile missing",
                  std::nullopt,
                  good,
                  {"ui/save/restored_title", "ui/save/restored_missing_body"}},
             Case{"the profile damaged", damaged, good, {"ui/save/restored_title", "ui/save/restored_body"}},
             Case{"the profile damaged, no backup",
                  damaged,
                  std::nullopt,
                  {"ui/save/lost_title", "ui/save/lost_alone_body"}},
             Case{"the profile missing, the backup damaged",
                  std::nullopt,
                  damaged,
                  {"ui/save/lost_title", "ui/save/lost_backup_body"}},
         }) {
        SCOPED_TRACE(each.name);
        PutSave("", "");
        fs::remove(Profile());
        fs::remove(Backup());
        if (each.profile) Put(Profile(), *each.profile);
        if (each.backup) Put(Backup(), *each.backup);
        EXPECT_EQ(Play().told, each.told);
    }
}

// A profile whose bytes the disk does not give is not damage: the backup is played, and the profile stays as it is
// with nothing saved over it in that run, nor over the world folder that belongs to it. With no backup to play
// either, both stay as they are.
TEST_F(DamagedSave, AProfileTheDiskCannotReadGivesWayToTheBackupAndIsNeverWrittenOver) {
    const Outcome& expected = Baseline();
    json newer = Played();
    newer["revision"] = newer.value("revision", 0) + 1;
    std::string profile = Encipher(newer), backup = Encipher(Played());
    PutSave(profile, backup);
    // The world folder as a damaged index left it: a run that saves would keep it aside and write its own.
    Put(World() / "chunks_index.bin", "not an index");
    Storage::FailReadsOf(Profile());
    AllowLoggedErrors(true);  // the failed read and the run without saves are errors in the log
    Start();
    Step("ready");
    json state = Step("state").at(0);
    for (const char* key : {"position", "level", "tiers", "inventory"})
        EXPECT_EQ(state[key], expected.state[key]) << key;
    auto texts = Step("ui").at(0)["texts"].get<std::vector<std::string>>();
    EXPECT_EQ(std::ranges::count(texts, Loc::Get("ui/save/restored_untouched_body")), 1);
    // Something new in the profile and in every loaded chunk, which the autosave and the quit would write.
    Features().userProgress()->SetChangedFlag(true);
    for (ChunkView* chunk : Scene::FindObjectsOfType<ChunkView>()) chunk->mutableState.progress[900000] = 1;
    Step("wait 25");
    Stop();
    EXPECT_EQ(FileBytes(Profile()), profile);
    EXPECT_EQ(FileBytes(Backup()), backup);
    EXPECT_TRUE(KeptAside().empty());
    std::vector<std::string> world;
    for (const auto& entry : fs::recursive_directory_iterator(World())) world.push_back(entry.path().string());
    EXPECT_EQ(world, std::vector<std::string>{(World() / "chunks_index.bin").string()});
    EXPECT_EQ(FileBytes(World() / "chunks_index.bin"), "not an index");

    PutSave(profile, "not a save");
    Storage::FailReadsOf(Profile());
    Start();
    Step("wait 5");
    Stop();
    Storage::ResetFaults();
    AllowLoggedErrors(false);
    EXPECT_EQ(FileBytes(Profile()), profile);
    EXPECT_EQ(FileBytes(Backup()), "not a save");
    EXPECT_TRUE(KeptAside().empty());
}

TEST_F(DamagedSave, ADamagedLastUserFileGivesWayToTheMostRecentlySavedProfile) {
    const Outcome& expected = Baseline();
    std::string junk(60'000'000, 'x');
    // "3619" is an id as a last user file holds one, but no save and no sign-in on this device is its; "2222" has a
    // profile only of the other save mode, which this one cannot load.
    for (std::string lastUser :
         {junk, std::string("\x01\xff\x00 7", 5), std::string(), std::string("3619"), std::string("2222")}) {
        SCOPED_TRACE(lastUser.substr(0, 8));
        PutSave(Encipher(Played()), Encipher(Played()));
        // An older profile of someone else, which must not be taken for the last one.
        Put(Users() / "1111.bin", Encipher(Played()));
        fs::last_write_time(Users() / "1111.bin", fs::last_write_time(Profile()) - std::chrono::hours(24));
        // A newer profile of the other save mode, which this one cannot load: it would open a new empty game.
        Put(Users() / "2222.json", Played().dump());
        fs::last_write_time(Users() / "2222.json", fs::last_write_time(Profile()) + std::chrono::hours(24));
        Put(Users() / "LastUser.txt", lastUser);
        Outcome outcome = Play();
        ExpectSameProgress(outcome);
        EXPECT_EQ(FileBytes(Users() / "LastUser.txt"), User);
        EXPECT_EQ(outcome.saved["revision"], expected.saved["revision"]) << "the same profile went on";
        EXPECT_TRUE(outcome.told.empty());
    }
}

// A last user whose save is not there yet, as a new account signed in here that quit before its first save: the
// device goes on with that user, as stored, in a new game of its own, and the other profiles stay as they are.
TEST_F(DamagedSave, ALastUserWithoutASaveYetGoesOnAsThatUserAndLeavesTheOtherProfilesAlone) {
    PutSave(Encipher(Played()), Encipher(Played()));
    const std::string profile = FileBytes(Profile()), backup = FileBytes(Backup());
    Put(Users() / "LastUser.txt", "3619");
    Put(folder.path / "Preferences.json",
        json{{AuthCache::UserIdKey, "3619"}, {AuthCache::DisplayNameKey, "Guest"}, {AuthCache::ProviderTypeKey, 0}}
            .dump());
    Start();
    Run("ready\n");
    EXPECT_EQ(Features().userProgress()->userId, "3619");
    Stop();
    EXPECT_EQ(FileBytes(Users() / "LastUser.txt"), "3619");
    EXPECT_TRUE(cipher->Decrypt(FileBytes(Users() / "3619.bin"))) << "the new user's game is saved under its id";
    EXPECT_TRUE(FileBytes(Profile()) == profile) << "the other profile is left as it was";
    EXPECT_TRUE(FileBytes(Backup()) == backup);
    EXPECT_TRUE(KeptAside().empty());
}

// The last user file is remembered beside the profile, not as part of it: while it cannot be written, every profile
// save that lands is a save, the HUD says nothing of failing saves, and the file is written once it can be.
TEST_F(DamagedSave, ALastUserFileThatCannotBeWrittenFailsNoProfileSave) {
    PutSave(Encipher(Played()), Encipher(Played()));
    fs::remove(Users() / "LastUser.txt");
    Storage::FailRenamesOf(Users() / "LastUser.txt");
    Start();
    Run("ready\n");
    auto failing = [this] {
        auto texts = Step("ui").at(0)["texts"].get<std::vector<std::string>>();
        for (const char* reason : {"ui/save/reason_disk_full", "ui/save/reason_no_access",
                                   "ui/save/reason_folder_missing", "ui/save/reason_other"})
            if (std::ranges::count(texts, Loc::Format("ui/save/failing_format", Loc::Get(reason)))) return true;
        return false;
    };
    int before = Features().userProgress()->revision;
    bool shown = false;
    for (int second = 0; second < 25; ++second) {
        Features().userProgress()->SetChangedFlag(true);
        Step("wait 1");
        SavesLanded();
        shown = shown || failing();
    }
    EXPECT_FALSE(shown) << "the HUD said the progress is not being saved";
    EXPECT_EQ(Features().userProgress()->saver()->Failures().failuresInARow, 0);
    EXPECT_GE(Features().userProgress()->revision, before + 4) << "the profile saved about every five seconds";
    EXPECT_FALSE(fs::exists(Users() / "LastUser.txt"));
    Storage::ResetFaults();
    Features().userProgress()->SetChangedFlag(true);
    Step("wait 6");
    SavesLanded();
    Stop();
    EXPECT_EQ(FileBytes(Users() / "LastUser.txt"), User) << "written at a later save";
}

// A last user file the disk cannot read: whose save is the device's cannot be told, so the run writes no save, and
// the HUD does not claim the saves are failing.
TEST_F(DamagedSave, ALastUserFileTheDiskCannotReadLeavesEveryFileAsItIs) {
    PutSave(Encipher(Played()), Encipher(Played()));
    const std::string profile = FileBytes(Profile());
    Storage::FailReadsOf(Users() / "LastUser.txt");
    AllowLoggedErrors(true);  // the load that is refused is an error in the log
    Start();
    Step("ready");
    for (int second = 0; second < 20; ++second) {
        Features().userProgress()->SetChangedFlag(true);
        Step("wait 1");
        SavesLanded();
    }
    EXPECT_EQ(Features().userProgress()->saver()->Failures().failuresInARow, 0);
    Stop();
    AllowLoggedErrors(false);
    EXPECT_TRUE(FileBytes(Profile()) == profile) << "the profile is left as it was";
    EXPECT_EQ(FileBytes(Users() / "LastUser.txt"), User);
}

TEST_F(DamagedSave, APendingRewardListPastItsBoundIsRefusedAtLoadAndTheRestKept) {
    // Ten thousand copies of one reward, and one reward of ten thousand items: each was minutes of quitting. A
    // hundred rewards of a thousand items each pass every list's bound but not the bound of the queue in all: the
    // first ten stay, the rest is refused.
    json copy = {{"reward", {{"type", 1}, {"items", {{{"type", 8}, {"id", "Iron"}, {"value", 5}}}}}},
                 {"addToUser", true}};
    Baseline();
    json many = copy, thousand = copy;
    many["reward"]["items"] = json(std::vector<json>(10000, copy["reward"]["items"][0]));
    thousand["reward"]["items"] = json(std::vector<json>(1000, copy["reward"]["items"][0]));
    struct Case {
        json pending;
        size_t kept;
    };
    for (const Case& each : {Case{json(std::vector<json>(10000, copy)), 0}, Case{json::array({many}), 0},
                             Case{json(std::vector<json>(100, thousand)), 10}}) {
        SCOPED_TRACE(each.pending.size());
        json damaged = Played();
        damaged["features"]["Rewards"]["pendingRewards"] = each.pending;
        std::string bytes = Encipher(damaged);
        PutSave(bytes, Encipher(Played()));
        Outcome outcome = Play();
        EXPECT_EQ(KeptAside(), std::vector<std::string>{bytes});
        if (each.kept == 0) {
            ExpectSameProgress(outcome);
            continue;
        }
        for (const char* key : {"position", "level", "tiers", "inventory"})
            EXPECT_EQ(outcome.state[key], Baseline().state[key]) << key;
        json saved = outcome.saved["features"]["Rewards"].value("pendingRewards", json::array());
        ASSERT_EQ(saved.size(), each.kept);
        for (const json& reward : saved) EXPECT_EQ(reward["reward"]["items"].size(), 1000u);
    }
    // The ad's reward of ten thousand items is refused whole too, as one of the queue is, not kept emptied as a
    // reward that could never be granted.
    json damaged = Played();
    damaged["features"]["Ads"]["pendingAdRewardIntent"] = many;
    std::string bytes = Encipher(damaged);
    PutSave(bytes, Encipher(Played()));
    Outcome outcome = Play();
    EXPECT_EQ(KeptAside(), std::vector<std::string>{bytes});
    ExpectSameProgress(outcome);
    EXPECT_FALSE(outcome.saved["features"]["Ads"].contains("pendingAdRewardIntent")) << outcome.saved["features"];
    // The hold's items are no reward's items: past a reward's bound but within every list's, the hold is read, its
    // items no world has carried through as they were.
    damaged = Played();
    json hold = Baseline().saved["features"]["GameInventory"]["items"];
    for (int i = 0; i < 1200; ++i) {
        damaged["features"]["GameInventory"]["items"]["Torn" + std::to_string(i)] = 1;
        hold["Torn" + std::to_string(i)] = 1;
    }
    bytes = Encipher(damaged);
    PutSave(bytes, Encipher(Played()));
    outcome = Play();
    EXPECT_EQ(KeptAside(), std::vector<std::string>{bytes});
    for (const char* key : {"position", "level", "tiers", "inventory"})
        EXPECT_EQ(outcome.state[key], Baseline().state[key]) << key;
    EXPECT_EQ(outcome.saved["features"]["GameInventory"]["items"], hold);
}

// A number its field cannot hold as it was written is damage like a text there, not a value to round: a fraction in
// a field of whole numbers takes the field's default (an entry of a map is carried through as it was), a whole number
// past a float's precision in a map of floats is read as the float nearest to it. Either way the damaged file is kept
// aside and the rest of the progress is what it was.
TEST_F(DamagedSave, ANumberItsFieldCannotHoldAsWrittenIsKeptAsideNotRoundedAndTheRestKept) {
    Baseline();
    auto fraction = [](const json& whole) { return json(whole.get<double>() + 0.7); };
    auto pastAFloat = [](const json&) { return json(18446744073709551615ULL); };
    struct Case {
        const char* pointer;
        std::function<json(const json&)> damage;
    };
    for (const Case& each :
         {Case{"/features/Game/totalEnemiesKilled", fraction}, Case{"/features/BattlePass/points", fraction},
          Case{"/features/GameInventory/items/Iron", fraction},
          Case{"/features/Vip/dividendAccrual/Sapphire", fraction},
          Case{"/features/StoryQuests/objectiveKills/copper_country", fraction},
          Case{"/features/Game/baseLoadouts/MainOutpost/hp/generator", pastAFloat}}) {
        SCOPED_TRACE(each.pointer);
        json::json_pointer at(each.pointer);
        json damaged = Played();
        damaged[at] = each.damage(damaged[at]);
        std::string bytes = Encipher(damaged);
        PutSave(bytes, Encipher(Played()));
        Outcome outcome = Play();
        EXPECT_TRUE(KeptAside() == std::vector<std::string>{bytes}) << "the damaged profile was not kept aside";
        json written = outcome.saved.contains(at) ? outcome.saved[at] : json();
        if (damaged[at].is_number_float()) {
            EXPECT_NE(written, std::round(damaged[at].get<double>())) << "the fraction was rounded";
        }
        // An entry of the hold that cannot be read is not in play, so the hold is compared in the profile alone.
        for (const char* key : {"position", "level", "tiers", "inventory"}) {
            if (std::string(key) != "inventory" || !std::string(each.pointer).starts_with("/features/GameInventory")) {
                EXPECT_EQ(outcome.state[key], Baseline().state[key]) << key;
            }
        }
        json saved = Undamaged(outcome.saved), expected = Undamaged(Baseline().saved);
        if (saved.contains(at)) saved[at.parent_pointer()].erase(at.back());
        if (expected.contains(at)) expected[at.parent_pointer()].erase(at.back());
        EXPECT_EQ(saved, expected);
    }
}

TEST_F(DamagedSave, APlaySessionThatCannotStartWritesOverNeitherCopy) {
    json damaged = Played();
    damaged["features"]["Game"]["logicalX"] = 3.5e38;
    std::string bytes = Encipher(damaged), backup = Encipher(Played());
    PutSave(bytes, backup);
    AllowLoggedErrors(true);
    Start();
    Step("wait 5");
    bool ready = AppLaunch::Ready();
    Stop();
    AllowLoggedErrors(false);
    if (!ready) {
        EXPECT_EQ(FileBytes(Profile()), bytes);
        EXPECT_EQ(FileBytes(Backup()), backup);
    } else {
        // Read with the value mended: the damaged bytes were kept before the mended profile was written.
        EXPECT_EQ(KeptAside(), std::vector<std::string>{bytes});
    }
}

TEST_F(DamagedSave, SavesThatKeepFailingAreShownOnTheHudWithTheReasonUntilOneSucceeds) {
    PutSave(Encipher(Played()), Encipher(Played()));
    Start();
    Run("ready\nwait 1\n");
    auto shown = [this] {
        auto lines = Step("ui");
        auto texts = lines.at(0)["texts"].get<std::vector<std::string>>();
        std::string notice = Loc::Format("ui/save/failing_format", Loc::Get("ui/save/reason_disk_full"));
        return std::ranges::count(texts, notice) > 0;
    };
    // A full disk: every write reports success but stores half of it.
    Storage::ShortWrites(true);
    AllowLoggedErrors(true);  // each failed write is an error in the log
    Features().userProgress()->SetChangedFlag(true);
    // The first write fails at once and each retry waits its delay, so the notice is due at the third failure. Each
    // second's writes come back within it, however slowly the worker goes.
    int waited = 0;
    for (; waited < 30 && !shown(); ++waited) {
        Step("wait 1");
        SavesLanded();
    }
    EXPECT_GE(waited, int(UserSaveLoad::delayBetweenSaves) * (MetaUiPanel::SaveFailuresShown - 1) - 1)
        << "one failure alone is not shown";
    EXPECT_TRUE(shown());
    Step("wait 6");
    EXPECT_TRUE(shown()) << "the failures go on";

    // The saves write on a worker: every write the full disk spoiled comes back, and says so, before there is room.
    SavesLanded();
    Storage::ResetFaults();
    AllowLoggedErrors(false);
    Step("wait 6");
    // The retry's write lands and comes back, and a frame shows what became of it.
    SavesLanded();
    Step("wait 0.1");
    EXPECT_TRUE(cipher->Decrypt(FileBytes(Profile()))) << "the retry wrote a whole profile";
    EXPECT_FALSE(shown());
}
