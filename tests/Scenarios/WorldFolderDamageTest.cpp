// A world folder damaged between two runs of the real application: with its chunk index lost or damaged, every chunk
// file on disk still counts, and one damaged chunk file is kept aside byte for byte while only its chunk starts
// untouched, as does one whose version is damaged or another's (a save of another version starts again, as every
// version change asks, kept aside first). A value that cannot be read as written (a member null or of another kind,
// a fraction for an id, a whole number a float cannot hold) costs that value alone with the rest kept, its bytes
// copied aside once, and so does a list past the bound of saved lists, which is refused; an index past that bound
// is damaged, and rebuilt from the files. A spot's cooldown start that cannot be read beside its length is restored,
// so the spot keeps its wait and its streak, and so is a regeneration counter lost or lower than the spot's harvests
// show, so the spot is not read as an earlier generation emptied. What was harvested and killed
// elsewhere is still gone after the restart. A world folder that cannot be written while the game runs is shown on the
// HUD until a chunk save succeeds again, and a chunk that left play while its write failed is written once there is
// room. A chunk file the disk cannot read goes aside byte for byte before the run's play in its chunk is written;
// while it cannot be moved aside, the HUD says the saves fail, however well the other chunks write.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <set>

#include "../App/Shell/GameFeatureProbe.h"
#include "../Game/Chunks/WorldSaveServiceProbe.h"
#include "../Game/UI/WorldMapWindowProbe.h"
#include "App/AppVersion.h"
#include "App/Features/AppFeature.h"
#include "App/Shell/GameFeature.h"
#include "App/User/SimplerAES.h"
#include "App/User/UserProgressFeature.h"
#include "Engine/Core/Clock.h"
#include "Engine/Core/Log.h"
#include "Engine/Scene/Scene.h"
#include "Engine/Storage/Storage.h"
#include "Engine/Storage/WriteQueue.h"
#include "Game/Chunks/ChunkView.h"
#include "Game/Chunks/SpotCycle.h"
#include "Game/Chunks/WorldSaveService.h"
#include "Game/Common/EnemyRegistry.h"
#include "Game/Enemies/EnemyView.h"
#include "Game/Progression/ProgressionServices.h"
#include "Game/UI/WorldMapService.h"
#include "Game/UI/WorldMapWindow.h"
#include "Game/WorldGen/FixedWorldLayout.h"
#include "Game/WorldGen/WorldConfig.h"
#include "Game/WorldGen/WorldRandom.h"
#include "Game/WorldGen/ZoneWallField.h"
#include "GameCore/Loc.h"
#include "GameCore/SavedListBound.h"
#include "LogGuard.h"
#include "RealApplication.h"
#include "StorageFaults.h"

namespace {

namespace fs = std::filesystem;

// What a chunk remembers of the play: the points harvested and the guards killed.
struct Marks {
    std::set<int> harvested;
    std::set<int> killed;
    bool operator==(const Marks&) const = default;
    friend void PrintTo(const Marks& marks, std::ostream* out) {
        *out << "harvested " << testing::PrintToString(marks.harvested) << ", killed "
             << testing::PrintToString(marks.killed);
    }
};
using WorldMarks = std::map<std::string, Marks>;

// A spot's cooldown as its chunk holds it: start, length, streak and last harvest, 0 for an absent one.
struct Cooldown {
    int64_t start = 0, length = 0, streak = 0, lastHarvest = 0;
    bool operator==(const Cooldown&) const = default;
    friend void PrintTo(const Cooldown& c, std::ostream* out) {
        *out << "{" << c.start << ", " << c.length << ", " << c.streak << ", " << c.lastHarvest << "}";
    }
};

class WorldFolderDamage : public RealApplicationTest {
protected:
    // Harvests the point nearest to the start and kills the nearest guard, then quits; the marks of every chunk
    // that holds any.
    WorldMarks PlayAndQuit() {
        Start();
        Run("ready\n");
        harvested = NearestResourcePoint();
        EXPECT_TRUE(harvested);
        if (!harvested || !HarvestUntil([&] { return Harvested(); })) return {};
        EnemyView* guard = NearestGuard();
        EXPECT_TRUE(guard) << "no guard near the start";
        if (!guard) return {};
        // With weapons on board the vehicle kills it from close by.
        TheGame::instance()->DebugSetDravikLevel(40);
        Vec2 at = guard->LogicalPosition();
        Run(fmt::format("goto {} {}\n", at.x + 6, at.y));
        for (int second = 0; second < 30 && !guard->IsDead(); ++second) Run("wait 1\n");
        EXPECT_TRUE(guard->IsDead());
        Run("wait 1\n");
        WorldMarks marks = LoadedMarks();
        worldFolder =
            WorldSaveServiceProbe::WorldFolder(*GameFeatureProbe::WorldSaves(*Features().GetAppFeature<GameFeature>()));
        Stop();
        return marks;
    }

    // The marks of the loaded chunks that hold any.
    static WorldMarks LoadedMarks() {
        WorldMarks marks;
        for (ChunkView* chunk : Scene::FindObjectsOfType<ChunkView>()) {
            const ChunkMutableState& state = chunk->mutableState;
            if (state.harvestedResourceIds.empty() && state.killedGuardianEnemyIds.empty()) continue;
            marks[WorldSaveService::ChunkKey(chunk->coord.x, chunk->coord.z)] = {
                {state.harvestedResourceIds.begin(), state.harvestedResourceIds.end()},
                {state.killedGuardianEnemyIds.begin(), state.killedGuardianEnemyIds.end()}};
        }
        return marks;
    }

    // Whether the point harvested first is gone from where it stood.
    bool Harvested() const {
        auto nearest = NearestResourcePoint(harvested);
        return !nearest || glm::length(*nearest - *harvested) > 0.5f;
    }

    static EnemyView* NearestGuard() {
        Vec3 at = TheGame::instance()->Dravik()->Position();
        EnemyView* nearest = nullptr;
        auto distance = [&](EnemyView* enemy) { return glm::length(enemy->Object().Position() - at); };
        for (EnemyView* enemy : EnemyView::ActiveBodies())
            if (!enemy->IsDead() && enemy->SpotId >= 0 && enemy->Definition()->bossId.empty() &&
                (!nearest || distance(enemy) < distance(nearest)))
                nearest = enemy;
        return nearest;
    }

    // Starts again where the vehicle stood at the quit, at that clock; the marks of the loaded chunks as play begins,
    // before the armed vehicle could harvest or kill anew.
    WorldMarks Restart(int64_t utcTicks = StartUtcTicks) {
        Start(utcTicks);
        Run("ready\n");
        return LoadedMarks();
    }

    fs::path IndexFile() const { return worldFolder / "chunks_index.bin"; }
    fs::path ChunkFile(const std::string& key) const { return worldFolder / "chunks" / (key + ".bin"); }

    // The files of the chunks folder whose names start so.
    std::vector<fs::path> FilesStartingWith(const std::string& start) const {
        std::vector<fs::path> found;
        for (const auto& entry : fs::directory_iterator(worldFolder / "chunks"))
            if (entry.path().filename().string().starts_with(start)) found.push_back(entry.path());
        return found;
    }

    // The first deposit the filter takes in a chunk that the running play has not loaded, and its chunk; none when
    // no such chunk holds one.
    static std::pair<std::shared_ptr<const SpotData>, ChunkCoord> DepositOutOfPlay(
        const std::function<bool(const SpotData&)>& takes) {
        std::set<ChunkCoord> inPlay;
        for (ChunkView* chunk : Scene::FindObjectsOfType<ChunkView>()) inPlay.insert(chunk->coord);
        const WorldConfig& config = Scene::FindObjectOfType<ChunkView>()->Config();
        EXPECT_TRUE(config.fixedLayout);
        if (!config.fixedLayout) return {};
        for (int z = 0; z < config.worldSizeInChunks; ++z)
            for (int x = 0; x < config.worldSizeInChunks; ++x) {
                if (inPlay.contains({x, z})) continue;
                for (const auto& spot : config.fixedLayout->Chunk({x, z}, nullptr))
                    if (spot->category != SpotCategory::Lair && !spot->points.empty() && takes(*spot))
                        return {spot, {x, z}};
            }
        return {};
    }

    // The deposit, emptied two hours before and its cooldown over an hour later as play ends it, is written through
    // the running game's chunk store, and the game quits. At each start after it the world map the player opens
    // shows its next generation's points, with its regeneration counter as written and then lost, one lower,
    // negative or past the ids' range; no warning names its chunk, nothing is kept aside and the chunk is not
    // written.
    void ExpectTheMapShowsItsComeBackWhateverItsCounterReads(const SpotData& deposit, ChunkCoord coord) {
        const int64_t now = (StartUtcTicks - Clock::UnixEpochTicks) / Clock::TicksPerSecond;
        const float chunkSize = static_cast<float>(Scene::FindObjectOfType<ChunkView>()->Config().chunkSize);
        const Vec2 center = deposit.localCenter + Vec2(coord.x, coord.z) * chunkSize;
        WorldSaveService& saves = *GameFeatureProbe::WorldSaves(*Features().GetAppFeature<GameFeature>());
        ChunkMutableState state = saves.LoadChunk(coord);
        for (const auto& point : deposit.points) state.harvestedResourceIds.insert(point.id);
        state.spotRegenCounter[deposit.id] = 1;
        state.spotHarvestStreak[deposit.id] = 1;
        state.spotLastHarvestUnixSeconds[deposit.id] = now - 7200;
        state.spotLastRespawnUnixSeconds[deposit.id] = now - 3600;
        ASSERT_TRUE(saves.SaveChunk(coord, state));
        SavesLanded();
        worldFolder = WorldSaveServiceProbe::WorldFolder(saves);
        Stop();
        const std::string key = WorldSaveService::ChunkKey(coord.x, coord.z);
        const std::string bytes = *Storage::ReadText(ChunkFile(key));

        // The spot's markers on the map the player opens, and the warnings that name its chunk.
        std::vector<std::string> warned;
        int sink = Log::AddSink([&](LogLevel level, std::string_view text) {
            if (level == LogLevel::Warning && text.find(coord.ToString()) != std::string_view::npos)
                warned.emplace_back(text);
        });
        auto shown = [&] {
            Restart();
            Run("tap MiniMap\nwait 1\n");
            auto* window = TopWindow<WorldMapWindow>();
            EXPECT_TRUE(window) << "the world map did not open";
            std::set<int> markers;
            if (WorldMapService* map = window ? WorldMapWindowProbe::MapService(*window) : nullptr) {
                for (const auto& marker : map->GetActiveSpots(center, deposit.radius + 1)) markers.insert(marker.id);
            }
            Stop();
            return markers;
        };
        const std::set<int> comeBack = shown();
        for (const auto& point : deposit.points)
            EXPECT_TRUE(comeBack.contains(WorldRandom::Hash(coord.x, coord.z, point.id + SpotCycle::IdsPerGeneration)))
                << "point " << point.id << "'s next generation is not on the map";

        const std::vector<std::pair<const char*, std::optional<int>>> damages{
            {"the counter removed", std::nullopt},
            {"the counter one lower", 0},
            {"the counter negative", -1},
            {"the counter past the ids' range", INT_MAX / SpotCycle::IdsPerGeneration - 1},
            {"the counter the largest whole number", INT_MAX},
        };
        for (const auto& [name, counter] : damages) {
            SCOPED_TRACE(name);
            auto chunk = nlohmann::json::parse(*SimplerAES::Instance()->Decrypt(bytes));
            const std::string id = std::to_string(deposit.id);
            if (counter)
                chunk["spotRegenCounter"][id] = *counter;
            else
                chunk["spotRegenCounter"].erase(id);
            const std::string changed = SimplerAES::Instance()->Encrypt(chunk.dump());
            ASSERT_TRUE(Storage::WriteText(ChunkFile(key), changed));
            warned.clear();
            EXPECT_EQ(shown(), comeBack);
            EXPECT_TRUE(warned.empty()) << testing::PrintToString(warned);
            EXPECT_TRUE(FilesStartingWith(key + ".bin.damaged-").empty());
            EXPECT_TRUE(*Storage::ReadText(ChunkFile(key)) == changed) << "the map wrote the chunk";
        }
        Log::RemoveSink(sink);
        ASSERT_TRUE(Storage::WriteText(ChunkFile(key), bytes));
    }

    std::optional<Vec3> harvested;
    fs::path worldFolder;  // the user's, as the first run found it
};

}  // namespace

TEST_F(WorldFolderDamage, ALostOrDamagedIndexIsRebuiltFromTheChunkFilesAndKeepsEveryHarvestAndKill) {
    struct Damage {
        const char* name;
        std::function<void(const fs::path&)> apply;
    };
    // A list past the bound of saved lists, which no play makes: refused, and the index rebuilt from the files.
    auto pastTheBound = [](const fs::path& index) {
        auto node = nlohmann::json::parse(*SimplerAES::Instance()->Decrypt(*Storage::ReadText(index)));
        for (size_t key = 0; key <= SavedListBound::MaxEntries; ++key)
            node["savedChunkKeys"].push_back(fmt::format("{}_{}", 100000 + key, 100000));
        ASSERT_TRUE(Storage::WriteText(index, SimplerAES::Instance()->Encrypt(node.dump())));
    };
    const std::vector<Damage> damages{
        {"lost", [](const fs::path& index) { ASSERT_TRUE(Storage::Delete(index)); }},
        {"a list past the bound", pastTheBound},
        {"not cipher text", [](const fs::path& index) { ASSERT_TRUE(Storage::WriteText(index, "garbage")); }},
        {"an empty list",
         [](const fs::path& index) {
             ASSERT_TRUE(Storage::WriteText(
                 index,
                 SimplerAES::Instance()->Encrypt(
                     nlohmann::json{{"appVersion", AppVersion}, {"savedChunkKeys", nlohmann::json::array()}}.dump())));
         }},
        {"its list written twice, the second empty",
         [](const fs::path& index) {
             std::string text = *SimplerAES::Instance()->Decrypt(*Storage::ReadText(index));
             text.insert(text.rfind('}'), R"(,"savedChunkKeys":[])");
             ASSERT_TRUE(Storage::WriteText(index, SimplerAES::Instance()->Encrypt(text)));
         }},
    };
    WorldMarks played = PlayAndQuit();
    bool harvest = false, kill = false;
    for (const auto& [key, marks] : played) {
        harvest = harvest || !marks.harvested.empty();
        kill = kill || !marks.killed.empty();
    }
    ASSERT_TRUE(harvest && kill) << "a harvest and a kill are among the marks";
    for (const Damage& damage : damages) {
        SCOPED_TRACE(damage.name);
        ASSERT_TRUE(Storage::IsFile(IndexFile()));
        damage.apply(IndexFile());
        EXPECT_EQ(Restart(), played);
        Stop();
        // The index the quit left lists the chunk files again, and no more than the bound.
        auto index = nlohmann::json::parse(*SimplerAES::Instance()->Decrypt(*Storage::ReadText(IndexFile())));
        EXPECT_LE(index["savedChunkKeys"].size(), played.size() + 100);
    }
    EXPECT_EQ(
        std::ranges::count_if(fs::directory_iterator(worldFolder),
                              [](const auto& entry) {
                                  return entry.path().filename().string().starts_with("chunks_index.bin.damaged-");
                              }),
        3)
        << "the index that was no cipher text, the one past the bound and the one with its list twice are kept aside";
}

TEST_F(WorldFolderDamage, ADamagedChunkFileIsKeptAsideAndOnlyItsChunkStartsAgain) {
    WorldMarks played = PlayAndQuit();
    ASSERT_GE(played.size(), 1u);
    // The chunk of the kill is damaged; every other one keeps its marks.
    std::string damaged;
    for (const auto& [key, marks] : played)
        if (!marks.killed.empty()) damaged = key;
    ASSERT_FALSE(damaged.empty());
    const std::string bytes = *Storage::ReadText(ChunkFile(damaged));
    auto withVersion = [&bytes](const std::function<void(nlohmann::json&)>& change) {
        auto chunk = nlohmann::json::parse(*SimplerAES::Instance()->Decrypt(bytes));
        change(chunk);
        return SimplerAES::Instance()->Encrypt(chunk.dump());
    };
    // A member nested far past any the game writes, put in as text: such a value overflows the stack as it is copied.
    auto withDeepMember = [&bytes](int depth) {
        std::string text = *SimplerAES::Instance()->Decrypt(bytes);
        text.insert(1, "\"zzDeep\":" + std::string(depth, '[') + std::string(depth, ']') + ",");
        return SimplerAES::Instance()->Encrypt(text);
    };
    struct Damage {
        const char* name;
        std::string bytes;
        bool keptAside;
    };
    const std::vector<Damage> damages{
        {"cut in half", bytes.substr(0, bytes.size() / 2), true},
        {"a null version", withVersion([](auto& chunk) { chunk["appVersion"] = nullptr; }), true},
        {"a number for its version", withVersion([](auto& chunk) { chunk["appVersion"] = 100; }), true},
        {"a version of odd text", withVersion([](auto& chunk) { chunk["appVersion"] = "ZzUnknownName"; }), true},
        {"no version", withVersion([](auto& chunk) { chunk.erase("appVersion"); }), true},
        // Another version's chunk starts again too, and its marks are kept aside first, whatever the version.
        {"another version", withVersion([](auto& chunk) { chunk["appVersion"] = "0.9.9"; }), true},
        {"the version cut", withVersion([](auto& chunk) { chunk["appVersion"] = "1.0"; }), true},
        {"a version of zeros", withVersion([](auto& chunk) { chunk["appVersion"] = "0.0"; }), true},
        {"a member nested 100,000 deep", withDeepMember(100000), true},
    };
    WorldMarks expected = played;
    expected.erase(damaged);
    for (const Damage& damage : damages) {
        SCOPED_TRACE(damage.name);
        for (const fs::path& copy : FilesStartingWith(damaged + ".bin.damaged-")) fs::remove(copy);
        ASSERT_TRUE(Storage::WriteText(ChunkFile(damaged), damage.bytes));
        EXPECT_EQ(Restart(), expected);
        auto aside = FilesStartingWith(damaged + ".bin.damaged-");
        EXPECT_EQ(aside.size(), damage.keptAside ? 1u : 0u);
        if (damage.keptAside && aside.size() == 1) {
            EXPECT_EQ(*Storage::ReadText(aside[0]), damage.bytes);
        }
        Stop();
        if (&damage != &damages.front()) continue;
        // The chunk's fresh file is a sound one, and the damaged copy stays where it was put.
        EXPECT_EQ(Restart(), expected);
        EXPECT_EQ(FilesStartingWith(damaged + ".bin.damaged-").size(), 1u);
        Stop();
    }
}

TEST_F(WorldFolderDamage, AWorldFolderThatCannotBeWrittenIsShownOnTheHudWithTheReasonUntilAChunkSaveSucceeds) {
    drawEvery = 20;  // only the interface's texts are read
    Start();
    Run("ready\n");
    harvested = NearestResourcePoint();
    ASSERT_TRUE(harvested);
    ASSERT_TRUE(HarvestUntil([&] { return Harvested(); }));
    auto notice = [this] {
        out.str("");
        std::string error;
        EXPECT_TRUE(driver->Step("ui", error)) << error;
        auto texts = nlohmann::json::parse(out.str())["texts"].get<std::vector<std::string>>();
        return std::ranges::count(texts,
                                  Loc::Format("ui/save/failing_format", Loc::Get("ui/save/reason_folder_missing"))) > 0;
    };
    WriteQueue& writes = *Features().app()->services().writes;
    // Each second's chunk writes come back within it, however slowly the worker goes.
    auto waitFor = [&](bool shown) {
        for (int second = 0; second < 60 && notice() != shown; ++second) {
            Run("wait 1\n");
            writes.Finish();
            Run("wait 0.1\n");
        }
        return notice() == shown;
    };
    // The world folder alone goes: a file stands where it was, so the chunks can be neither written nor listed,
    // while the profile beside it saves as before.
    writes.Finish();
    fs::path profile = folder / "Users" / (Features().userProgress()->userId + ".bin");
    auto profileBefore = Storage::ReadText(profile);
    ASSERT_TRUE(profileBefore.Ok());
    worldFolder =
        WorldSaveServiceProbe::WorldFolder(*GameFeatureProbe::WorldSaves(*Features().GetAppFeature<GameFeature>()));
    fs::remove_all(worldFolder);
    std::ofstream(worldFolder) << "not a folder";
    EXPECT_TRUE(waitFor(true)) << "the failing chunk saves are shown";
    writes.Finish();
    auto profileAfter = Storage::ReadText(profile);
    ASSERT_TRUE(profileAfter.Ok());
    EXPECT_NE(*profileAfter, *profileBefore) << "the profile beside it saves as before";
    EXPECT_TRUE(SimplerAES::Instance()->Decrypt(*profileAfter));

    // The folder can be made again: the next chunk save succeeds and the notice goes.
    writes.Finish();
    fs::remove(worldFolder);
    EXPECT_TRUE(waitFor(false)) << "the notice goes once a chunk save succeeds";
    EXPECT_FALSE(FilesStartingWith("").empty());
}

// A chunk value that cannot be read as written costs that value alone: a member null or of another kind reads as
// empty, an entry that is no id (a fraction: no id to round to a neighbour's) is left out, and a whole number a float
// cannot hold is read as the float holds it, and a member renamed is read by no field and written back as it was at
// every save; every other mark of the chunk stays in play, the start warns of the chunk once, however many of its
// values and readers, and the bytes are copied aside once before the chunk is written again.
TEST_F(WorldFolderDamage, AChunkValueThatCannotBeReadCostsThatValueAloneWithItsBytesCopiedAsideOnce) {
    WorldMarks played = PlayAndQuit();
    std::string damaged;
    for (const auto& [key, marks] : played)
        if (!marks.killed.empty() && !marks.harvested.empty()) damaged = key;
    if (damaged.empty())
        for (const auto& [key, marks] : played)
            if (!marks.killed.empty()) damaged = key;
    ASSERT_FALSE(damaged.empty());
    const std::string bytes = *Storage::ReadText(ChunkFile(damaged));
    const int guard = *played[damaged].killed.begin();
    struct Damage {
        const char* name;
        std::function<void(nlohmann::json&)> apply;
        std::function<void(Marks&)> costs;
        const char* carried = nullptr;  // a member read by no field, written back as it was
        std::string again;              // a member written again at the end of the file's text, which no build writes
    };
    auto renamed = [](const char* member) {
        return [member](nlohmann::json& chunk) {
            chunk[std::string("ZzUnknown") + member] = chunk[member];
            chunk.erase(member);
        };
    };
    const std::vector<Damage> damages{
        {"the progress null", [](auto& chunk) { chunk["progress"] = nullptr; }, [](Marks&) {}},
        {"the harvests null", [](auto& chunk) { chunk["harvestedResourceIds"] = nullptr; },
         [](Marks& marks) { marks.harvested.clear(); }},
        {"the kills a text", [](auto& chunk) { chunk["killedGuardianEnemyIds"] = "many"; },
         [](Marks& marks) { marks.killed.clear(); }},
        {"a fraction for a killed guard",
         [guard](auto& chunk) {
             for (auto& id : chunk["killedGuardianEnemyIds"])
                 if (id == guard) id = guard + 0.7;
         },
         [guard](Marks& marks) { marks.killed.erase(guard); }},
        {"a whole number past a float's precision",
         [](auto& chunk) { chunk["progress"]["2000000000"] = 18446744073709551615u; }, [](Marks&) {}},
        // Read by no field, as a member a newer build added would be.
        {"the kills renamed", renamed("killedGuardianEnemyIds"), [](Marks& marks) { marks.killed.clear(); },
         "ZzUnknownkilledGuardianEnemyIds"},
        {"the harvests renamed", renamed("harvestedResourceIds"), [](Marks& marks) { marks.harvested.clear(); },
         "ZzUnknownharvestedResourceIds"},
        {"the progress renamed", renamed("progress"), [](Marks&) {}, "ZzUnknownprogress"},
        {"two values null",
         [](auto& chunk) {
             chunk["progress"] = nullptr;
             chunk["harvestedResourceIds"] = nullptr;
         },
         [](Marks& marks) { marks.harvested.clear(); }},
        // A member written twice is read as its first copy: the kills stay, and so does the chunk's place.
        {"the kills written twice, the second empty", [](auto&) {}, [](Marks&) {}, nullptr,
         R"("killedGuardianEnemyIds":[])"},
        {"the chunk's place written twice", [](auto&) {}, [](Marks&) {}, nullptr, R"("chunkZ":4000)"},
        // The first copy of a member no field reads is the one carried, and the one an earlier copy aside is read by.
        {"a member no field reads written twice", [](auto&) {}, [](Marks&) {}, nullptr,
         R"("ZzUnknownkills":[1510],"ZzUnknownkills":[])"},
        // A text that reads as the number is read so, and written as a number by the next save.
        {"the chunk's place a text",
         [](nlohmann::json& chunk) { chunk["chunkZ"] = std::to_string(chunk["chunkZ"].get<int>()); }, [](Marks&) {}},
        // The file's name says which chunk it holds; a place naming another is damage, and the next save writes
        // the name's.
        {"the chunk's place another chunk's",
         [](nlohmann::json& chunk) { chunk["chunkX"] = chunk["chunkX"].get<int>() + 6; }, [](Marks&) {}},
        {"the chunk's place a text naming another chunk",
         [](nlohmann::json& chunk) { chunk["chunkX"] = std::to_string(chunk["chunkX"].get<int>() + 6); },
         [](Marks&) {}},
    };
    for (const Damage& damage : damages) {
        SCOPED_TRACE(damage.name);
        for (const fs::path& copy : FilesStartingWith(damaged + ".bin.damaged-")) fs::remove(copy);
        auto chunk = nlohmann::json::parse(*SimplerAES::Instance()->Decrypt(bytes));
        damage.apply(chunk);
        // The member carried is in the file as it was after every start.
        auto carriedAsItWas = [&] {
            if (!damage.carried) return;
            auto saved =
                nlohmann::json::parse(*SimplerAES::Instance()->Decrypt(*Storage::ReadText(ChunkFile(damaged))));
            EXPECT_EQ(saved.value(damage.carried, nlohmann::json()), chunk[damage.carried])
                << damage.carried << " is written back as it was";
        };
        std::string text = chunk.dump();
        if (!damage.again.empty()) text.insert(text.size() - 1, "," + damage.again);
        std::string changed = SimplerAES::Instance()->Encrypt(text);
        ASSERT_TRUE(Storage::WriteText(ChunkFile(damaged), changed));
        WorldMarks expected = played;
        damage.costs(expected[damaged]);
        // The chunk is read by the streaming and by the world map; the start warns of it once.
        std::vector<std::string> warned;
        std::string named = "Chunk save (" + damaged + "):";
        std::replace(named.begin(), named.end(), '_', ',');
        int sink = Log::AddSink([&](LogLevel level, std::string_view text) {
            if (level == LogLevel::Warning && text.find(named) != std::string_view::npos) warned.emplace_back(text);
        });
        EXPECT_EQ(Restart(), expected);
        Log::RemoveSink(sink);
        EXPECT_EQ(warned.size(), 1u) << testing::PrintToString(warned);
        // One note says all that is wrong with the chunk's place.
        for (const std::string& line : warned)
            for (std::string_view place : {"\"chunkX\"", "\"chunkZ\""}) {
                size_t named = 0;
                for (size_t at = line.find(place); at != std::string::npos; at = line.find(place, at + 1)) ++named;
                EXPECT_LE(named, 1u) << line;
            }
        Stop();
        auto aside = FilesStartingWith(damaged + ".bin.damaged-");
        ASSERT_EQ(aside.size(), 1u) << "the bytes read with a value mended are copied aside";
        EXPECT_EQ(*Storage::ReadText(aside[0]), changed);
        EXPECT_NE(*Storage::ReadText(ChunkFile(damaged)), changed) << "the quit wrote the chunk afresh";
        carriedAsItWas();
        // A second start reads the fresh file and keeps no second copy.
        EXPECT_EQ(Restart(), expected);
        Stop();
        EXPECT_EQ(FilesStartingWith(damaged + ".bin.damaged-").size(), 1u);
        carriedAsItWas();
        ASSERT_TRUE(Storage::WriteText(ChunkFile(damaged), bytes));
    }

    // A chunk out of play that the map reads is written back mended by the start that mended it, though play never
    // changes it: the next start reads it without a warning.
    Start();
    Run("ready\n");
    std::set<std::string> inPlay;
    for (ChunkView* chunk : Scene::FindObjectsOfType<ChunkView>())
        inPlay.insert(WorldSaveService::ChunkKey(chunk->coord.x, chunk->coord.z));
    Stop();
    std::map<std::string, std::string> outOfPlay;
    for (const fs::path& file : FilesStartingWith("")) {
        std::string key = file.stem().string();
        if (file.extension() != ".bin" || inPlay.contains(key)) continue;
        auto chunk = nlohmann::json::parse(*SimplerAES::Instance()->Decrypt(*Storage::ReadText(file)));
        chunk["harvestedResourceIds"].push_back("x");
        outOfPlay[key] = SimplerAES::Instance()->Encrypt(chunk.dump());
        ASSERT_TRUE(Storage::WriteText(file, outOfPlay[key]));
    }
    std::vector<std::string> warned;
    int sink = Log::AddSink([&](LogLevel level, std::string_view text) {
        if (level == LogLevel::Warning && text.starts_with("Chunk save (")) warned.emplace_back(text);
    });
    for (int start = 1; start <= 3; ++start) {
        SCOPED_TRACE(fmt::format("out of play, start {}", start));
        warned.clear();
        Restart();
        Stop();
        if (start == 1) {
            ASSERT_FALSE(warned.empty()) << "no chunk out of play was read";
            for (auto& [key, changed] : outOfPlay) {
                std::string named = "Chunk save (" + key + "):";
                std::replace(named.begin(), named.end(), '_', ',');
                if (std::ranges::none_of(warned, [&](const std::string& line) { return line.starts_with(named); }))
                    continue;
                auto saved = Storage::ReadText(ChunkFile(key));
                ASSERT_TRUE(saved.Ok());
                EXPECT_TRUE(*saved != changed) << key << " is written back mended";
                auto mended = nlohmann::json::parse(*SimplerAES::Instance()->Decrypt(*saved));
                EXPECT_FALSE(std::ranges::count(mended["harvestedResourceIds"], nlohmann::json("x"))) << key;
                EXPECT_EQ(FilesStartingWith(key + ".bin.damaged-").size(), 1u) << key;
            }
        } else {
            EXPECT_TRUE(warned.empty()) << testing::PrintToString(warned);
        }
    }
    Log::RemoveSink(sink);
}

// A spot's cooldown start that cannot be read (a text, null, or gone) beside its length is a start lost, since the
// game sets and clears the two together. A deposit's cooldown began at its last harvest, so the spot keeps its wait,
// its streak and its last harvest, where a fresh cooldown would have started at the load; a lair keeps no harvest
// time and begins its cooldown again at the load with its saved length. One warning names the entry, and the file's
// bytes go aside once. A deposit that came back as its next generation keeps its streak, last harvest and harvests
// when its regeneration counter is lost or out of range, read from what its harvests show, and a lair come back its
// kills without a cooldown begun again, each with one warning and nothing aside; so does a spot whose counter is one
// lower while its latest generation is untouched (it came back after its last emptying), and one whose counter is lost
// as its cooldown runs out at this very start. A deposit of the first region that shows only once the second region
// is open reads so too when it came back there, with the region open, untouched since.
// Its spots are judged in four parts, each a test of its own that runs beside the others: the deposit, the lair,
// the two spots come back, and the deposit behind the second region (whose first run opens the region).
class WorldFolderSpotDamage : public WorldFolderDamage, public testing::WithParamInterface<std::string> {};

TEST_P(WorldFolderSpotDamage, ASpotCooldownStartThatCannotBeReadKeepsTheSpotsCooldownStreakAndLastHarvest) {
    struct Spot {
        const char* name;
        std::string chunk;
        int id = -1;
        Cooldown saved;
    };
    auto chunkAt = [](const std::string& key) -> ChunkView* {
        for (ChunkView* chunk : Scene::FindObjectsOfType<ChunkView>())
            if (WorldSaveService::ChunkKey(chunk->coord.x, chunk->coord.z) == key) return chunk;
        return nullptr;
    };
    auto cooldownOf = [&](const Spot& spot) {
        ChunkView* chunk = chunkAt(spot.chunk);
        if (!chunk) return Cooldown{-1, -1, -1, -1};
        const ChunkMutableState& state = chunk->mutableState;
        auto get = [&](const auto& map) -> int64_t {
            auto it = map.find(spot.id);
            return it == map.end() ? 0 : it->second;
        };
        return Cooldown{get(state.spotCooldownStart), get(state.spotCooldownDurationSeconds),
                        get(state.spotHarvestStreak), get(state.spotLastHarvestUnixSeconds)};
    };

    // The first run leaves a deposit emptied for the second time in a row ten seconds before the quit, a lair
    // cleared, and a second deposit and a second lair emptied an hour before, come back 50 minutes later as their
    // next generation and harvested or cleared in part since, as play would; the quit saves their chunks. For the
    // deposit behind the second region it opens the region first, and leaves that deposit come back so.
    const int64_t now = (StartUtcTicks - Clock::UnixEpochTicks) / Clock::TicksPerSecond;
    Start();
    Run("ready\n");
    const bool regionOpened = GetParam() == "behindRegion";
    if (regionOpened) {
        // Passage 0 is on the inner ring: opening it opens the second region, and the quit saves it in the profile.
        auto* passages = Scene::FindObjectOfType<WallPassageProgressionService>();
        ASSERT_TRUE(passages);
        passages->RegisterOpened(0);
        Run("wait 1\n");
    }
    Spot deposit{"a deposit"}, lair{"a lair"}, cameBack{"a deposit come back"}, lairBack{"a lair come back"},
        behind{"a deposit behind the second region come back"};
    for (ChunkView* chunk : Scene::FindObjectsOfType<ChunkView>()) {
        if (!chunk->data) continue;
        ASSERT_EQ(chunk->Config().secondRegionOpened, regionOpened);
        for (const auto& spot : chunk->data->spots()) {
            std::string key = WorldSaveService::ChunkKey(chunk->coord.x, chunk->coord.z);
            if (spot->requiresSecondRegionOpened && !chunk->Config().secondRegionOpened) continue;
            if (regionOpened && behind.id < 0 && spot->IsFixed() && spot->requiresSecondRegionOpened &&
                spot->category != SpotCategory::Lair && !spot->points.empty())
                behind = {behind.name, key, spot->id, {0, 0, 1, now - 3600}};
            else if (deposit.id < 0 && spot->category != SpotCategory::Lair && !spot->points.empty() &&
                     spot->enemySpawns.empty())
                deposit = {"a deposit", key, spot->id, {now - 10, 0, 2, now - 10}};
            else if (cameBack.id < 0 && spot->category != SpotCategory::Lair && spot->points.size() >= 2 &&
                     spot->enemySpawns.empty())
                cameBack = {"a deposit come back", key, spot->id, {0, 0, 1, now - 3600}};
            else if (lair.id < 0 && spot->category == SpotCategory::Lair && !spot->enemySpawns.empty())
                lair = {"a lair", key, spot->id, {now - 10, SpotCycle::FallbackCooldownSeconds(chunk->Config()), 0, 0}};
            else if (lairBack.id < 0 && spot->category == SpotCategory::Lair && spot->enemySpawns.size() >= 2)
                lairBack = {"a lair come back", key, spot->id, {0, 0, 0, 0}};
        }
    }
    if (regionOpened) {
        ASSERT_GE(behind.id, 0) << "no deposit behind the second region near the start";
    } else {
        ASSERT_GE(deposit.id, 0) << "no deposit near the start";
        ASSERT_GE(lair.id, 0) << "no lair near the start";
        ASSERT_GE(cameBack.id, 0) << "no second deposit near the start";
        ASSERT_GE(lairBack.id, 0) << "no second lair near the start";
    }
    for (Spot* spot : {&deposit, &lair}) {
        if (spot->id < 0) continue;
        ChunkMutableState& state = chunkAt(spot->chunk)->mutableState;
        auto data = chunkAt(spot->chunk)->data->FindSpot(spot->id);
        for (const auto& point : data->points) SpotCycle::CompleteHarvest(state, point.id);
        for (const auto& guard : data->enemySpawns) state.killedGuardianEnemyIds.insert(guard.id);
        // The deposit's length is the one play writes as it empties the deposit a second time in a row.
        if (spot == &deposit) {
            state.spotHarvestStreak[spot->id] = 1;
            state.spotLastRespawnUnixSeconds[spot->id] = now - 400;
            auto started = chunkAt(spot->chunk)->TryStartSpotCooldown(spot->id);
            ASSERT_TRUE(started);
            ASSERT_EQ(state.GetSpotHarvestStreak(spot->id), spot->saved.streak);
            spot->saved.length = started->lengthSeconds;
        }
        state.spotCooldownStart[spot->id] = spot->saved.start;
        state.spotCooldownDurationSeconds[spot->id] = spot->saved.length;
        if (spot->saved.streak) state.spotHarvestStreak[spot->id] = static_cast<int>(spot->saved.streak);
        if (spot->saved.lastHarvest) state.spotLastHarvestUnixSeconds[spot->id] = spot->saved.lastHarvest;
        // It came back shortly before: an emptying now would be the streak's next.
        if (spot->saved.streak) state.spotLastRespawnUnixSeconds[spot->id] = now - 400;
    }
    // Their first generation all harvested or killed, the second's first point or guard too.
    std::map<const Spot*, std::set<int>> comeBackMarks;
    std::map<const Spot*, int> secondGenerationMark;
    for (const Spot* spot : {&cameBack, &lairBack, &behind}) {
        if (spot->id < 0) continue;
        ChunkMutableState& state = chunkAt(spot->chunk)->mutableState;
        auto data = chunkAt(spot->chunk)->data->FindSpot(spot->id);
        ASSERT_EQ(data->regenCounter, 0);
        std::set<int>& marks = comeBackMarks[spot];
        if (spot == &lairBack)
            for (const auto& guard : data->enemySpawns) marks.insert(guard.id);
        else
            for (const auto& point : data->points) marks.insert(point.id);
        secondGenerationMark[spot] = *marks.begin() + SpotCycle::IdsPerGeneration;
        marks.insert(secondGenerationMark[spot]);
        for (int id : marks)
            if (spot == &lairBack)
                state.killedGuardianEnemyIds.insert(id);
            else
                SpotCycle::CompleteHarvest(state, id);
        state.spotRegenCounter[spot->id] = 1;
        if (spot->saved.streak) state.spotHarvestStreak[spot->id] = static_cast<int>(spot->saved.streak);
        if (spot->saved.lastHarvest) state.spotLastHarvestUnixSeconds[spot->id] = spot->saved.lastHarvest;
        state.spotLastRespawnUnixSeconds[spot->id] = now - 600;
    }
    // A clock past the end of a cooldown of the fallback's length begun 10 s before the quit, and before the end of
    // the deposit's own.
    const int64_t fallback = SpotCycle::FallbackCooldownSeconds(Scene::FindObjectOfType<ChunkView>()->Config());
    const int64_t later = 2 * fallback;
    if (deposit.id >= 0) {
        ASSERT_GT(deposit.saved.length, later + 10) << "the deposit's cooldown is no longer";
    }
    worldFolder =
        WorldSaveServiceProbe::WorldFolder(*GameFeatureProbe::WorldSaves(*Features().GetAppFeature<GameFeature>()));
    Stop();

    // Each damages one member of the spot; a start or a length that cannot be read is restored by its rule, a time
    // up to a day ahead is the player's clock set back and read as it stands. A length lost beside its start is the
    // spot's own again (a deposit's by its kind and size, a lair's the fallback), as play wrote it, warned of as it
    // is restored; a length removed leaves nothing the next save would not write, so nothing goes aside. A regeneration
    // counter lost or lower than the spot's own harvests show is restored from them: the spot neither reads as an
    // earlier generation emptied nor starts a cooldown, and keeps its streak, last harvest and harvests; the file lost
    // nothing the next save would not write, so nothing goes aside.
    enum class Read { StartRestored, LengthRestored, LastHarvestLeftOut, AsItStands, CounterRestored };
    struct Damage {
        const char* name;
        const char* member;
        std::optional<nlohmann::json> value;  // none: the entry removed
        Read read = Read::StartRestored;
        bool nextUntouched = false;  // the come-back spot's second generation not harvested or cleared yet
        bool endsNow = false;        // its second generation emptied too, its cooldown running out at this start
        int64_t after = 0;           // the starts' clock, in seconds after the first run's
    };
    const std::vector<Damage> damages{
        {"the start a text", "spotCooldownStart", ""},
        {"the start null", "spotCooldownStart", nullptr},
        {"the start removed", "spotCooldownStart", std::nullopt},
        {"the start before the epoch", "spotCooldownStart", -1734403616},
        {"the start at the epoch", "spotCooldownStart", 0},
        {"the start ten years ahead", "spotCooldownStart", now + 10 * 365 * 86'400},
        {"the start 9e18", "spotCooldownStart", 9e18},
        {"the length 9e18", "spotCooldownDurationSeconds", 9e18, Read::LengthRestored},
        // Read as the fallback, the deposit's cooldown would be over at this clock, and its start gone; a lair's is.
        {"the length 9e18, past the fallback's end", "spotCooldownDurationSeconds", 9e18, Read::LengthRestored, false,
         false, later},
        {"the length removed, past the fallback's end", "spotCooldownDurationSeconds", std::nullopt,
         Read::LengthRestored, false, false, later},
        // No emptying writes a length of 0: read as it stands, the cooldown would be over at once, and its start gone.
        {"the length zero, past the fallback's end", "spotCooldownDurationSeconds", 0, Read::LengthRestored, false,
         false, later},
        {"the last harvest ten years ahead", "spotLastHarvestUnixSeconds", now + 10 * 365 * 86'400,
         Read::LastHarvestLeftOut},
        {"the start an hour ahead", "spotCooldownStart", now + 3600, Read::AsItStands},
    };
    const std::vector<Damage> counterDamages{
        {"the counter removed", "spotRegenCounter", std::nullopt, Read::CounterRestored},
        {"the counter 0", "spotRegenCounter", 0, Read::CounterRestored},
        {"the counter removed, the next generation untouched", "spotRegenCounter", std::nullopt, Read::CounterRestored,
         true},
        {"the counter one lower, the next generation untouched", "spotRegenCounter", 0, Read::CounterRestored, true},
        {"the counter removed, its cooldown running out at this start", "spotRegenCounter", std::nullopt,
         Read::CounterRestored, false, true},
        {"the counter negative", "spotRegenCounter", -1, Read::CounterRestored},
        {"the counter past the ids' range", "spotRegenCounter", INT_MAX / SpotCycle::IdsPerGeneration,
         Read::CounterRestored},
        {"the counter the largest whole number", "spotRegenCounter", INT_MAX, Read::CounterRestored},
    };
    std::vector<std::string> warnings;
    int sink = Log::AddSink([&](LogLevel level, std::string_view text) {
        if (level == LogLevel::Warning) warnings.emplace_back(text);
    });
    // The spot's counter and which of the ids the chunk holds harvested or killed, in play or in its file.
    auto marksOf = [&](const Spot& spot, const ChunkMutableState& state, const std::set<int>& ids) {
        std::set<int> marked;
        for (int id : ids)
            if (state.IsHarvested(id) || state.IsGuardianKilled(id)) marked.insert(id);
        return std::pair(state.GetSpotRegenCounter(spot.id), marked);
    };
    // Behind the second region, the spot come back untouched: its counter one lower, and lost.
    std::vector<Damage> behindDamages;
    for (const Damage& damage : counterDamages)
        if (damage.nextUntouched) behindDamages.push_back(damage);
    const std::vector<const Spot*> judged = GetParam() == "deposit" ? std::vector<const Spot*>{&deposit}
                                            : GetParam() == "lair"  ? std::vector<const Spot*>{&lair}
                                            : GetParam() == "behindRegion"
                                                ? std::vector<const Spot*>{&behind}
                                                : std::vector<const Spot*>{&cameBack, &lairBack};
    for (const Spot* spot : judged) {
        const std::string bytes = *Storage::ReadText(ChunkFile(spot->chunk));
        const bool back = comeBackMarks.contains(spot);
        for (const Damage& damage : spot == &behind ? behindDamages : back ? counterDamages : damages) {
            SCOPED_TRACE(fmt::format("{}: {}", spot->name, damage.name));
            for (const fs::path& copy : FilesStartingWith(spot->chunk + ".bin.damaged-")) fs::remove(copy);
            auto chunk = nlohmann::json::parse(*SimplerAES::Instance()->Decrypt(bytes));
            const std::string id = std::to_string(spot->id);
            if (back)
                ASSERT_EQ(chunk["spotRegenCounter"][id], 1);
            else
                ASSERT_EQ(chunk["spotCooldownStart"][id], spot->saved.start);
            if (damage.value)
                chunk[damage.member][id] = *damage.value;
            else
                chunk[damage.member].erase(id);
            std::set<int> marks, looked;
            if (back) {
                // Every mark of the first three generations.
                marks = looked = comeBackMarks[spot];
                for (int generation = 1; generation <= 2; ++generation)
                    for (int mark : comeBackMarks[spot])
                        if (mark < SpotCycle::IdsPerGeneration)
                            looked.insert(mark + generation * SpotCycle::IdsPerGeneration);
                auto& list = chunk[spot == &lairBack ? "killedGuardianEnemyIds" : "harvestedResourceIds"];
                if (damage.nextUntouched) {
                    marks.erase(secondGenerationMark[spot]);
                    list.erase(std::remove(list.begin(), list.end(), secondGenerationMark[spot]), list.end());
                }
                if (damage.endsNow) {
                    // Emptied again 300 s before this start, its 200 s cooldown over by the start's clock.
                    for (int mark : comeBackMarks[spot])
                        if (mark < SpotCycle::IdsPerGeneration &&
                            marks.insert(mark + SpotCycle::IdsPerGeneration).second)
                            list.push_back(mark + SpotCycle::IdsPerGeneration);
                    chunk["spotCooldownStart"][id] = now - 300;
                    chunk["spotCooldownDurationSeconds"][id] = 200;
                    if (spot == &cameBack) chunk["spotLastHarvestUnixSeconds"][id] = now - 300;
                }
            }
            const std::string changed = SimplerAES::Instance()->Encrypt(chunk.dump());
            ASSERT_TRUE(Storage::WriteText(ChunkFile(spot->chunk), changed));
            int64_t restartedAt = 0;
            for (int start = 0; start < 2; ++start) {
                warnings.clear();
                Restart(StartUtcTicks + damage.after * Clock::TicksPerSecond);
                Cooldown expected = spot->saved;
                Cooldown seen = cooldownOf(*spot);
                // A lair's cooldown starts again as its chunk loads at the first start, and the second keeps that.
                if (spot == &lair && start == 0 && seen.start >= now && seen.start <= now + 60)
                    restartedAt = seen.start;
                if (damage.read == Read::StartRestored && spot == &lair)
                    expected.start = restartedAt ? restartedAt : now;
                // The lair's cooldown ran out by its own rule before the later clock.
                if (damage.after >= fallback && spot == &lair) expected = {};
                if (damage.read == Read::LastHarvestLeftOut) expected.lastHarvest = 0;
                if (damage.read == Read::AsItStands) expected.start = now + 3600;
                if (damage.endsNow && spot == &cameBack) expected.lastHarvest = now - 300;
                EXPECT_EQ(seen, expected) << "start " << start + 1;
                // A spot whose cooldown ran out is its next generation, unharvested.
                const std::pair<int, std::set<int>> kept{damage.endsNow ? 2 : 1, marks};
                if (back) {
                    ChunkView* loaded = chunkAt(spot->chunk);
                    ASSERT_TRUE(loaded);
                    EXPECT_EQ(marksOf(*spot, loaded->mutableState, looked), kept) << "in play, start " << start + 1;
                }
                Stop();
                if (back) {
                    auto file = nlohmann::json::parse(
                        *SimplerAES::Instance()->Decrypt(*Storage::ReadText(ChunkFile(spot->chunk))));
                    ChunkMutableState onDisk;
                    onDisk.spotRegenCounter[spot->id] = file["spotRegenCounter"].value(id, 0);
                    for (int harvest : file["harvestedResourceIds"]) onDisk.harvestedResourceIds.insert(harvest);
                    for (int kill : file["killedGuardianEnemyIds"]) onDisk.killedGuardianEnemyIds.insert(kill);
                    EXPECT_EQ(marksOf(*spot, onDisk, looked), kept) << "on disk, start " << start + 1;
                    Cooldown written{file["spotCooldownStart"].value(id, int64_t{0}),
                                     file["spotCooldownDurationSeconds"].value(id, int64_t{0}),
                                     file["spotHarvestStreak"].value(id, int64_t{0}),
                                     file["spotLastHarvestUnixSeconds"].value(id, int64_t{0})};
                    EXPECT_EQ(written, expected) << "on disk, start " << start + 1;
                }
                std::set<std::string> naming;
                for (const std::string& line : warnings)
                    if (line.find(damage.member) != std::string::npos) naming.insert(line);
                const bool damaged = damage.read != Read::AsItStands;
                // A length that cannot be read is named by the read, which keeps the bytes aside, and by its restoring.
                const bool lengthRemoved = damage.read == Read::LengthRestored && !damage.value;
                const size_t named = damage.read == Read::LengthRestored && damage.value ? 2 : 1;
                EXPECT_EQ(naming.size(), start == 0 && damaged ? named : 0u)
                    << "start " << start + 1 << ": " << testing::PrintToString(naming);
                auto aside = FilesStartingWith(spot->chunk + ".bin.damaged-");
                EXPECT_EQ(aside.size(), damaged && damage.read != Read::CounterRestored && !lengthRemoved ? 1u : 0u)
                    << "start " << start + 1 << ": the damaged bytes are copied aside once";
                if (aside.size() == 1) {
                    EXPECT_EQ(*Storage::ReadText(aside[0]), changed);
                }
            }
        }
        ASSERT_TRUE(Storage::WriteText(ChunkFile(spot->chunk), bytes));
    }
    Log::RemoveSink(sink);
}

INSTANTIATE_TEST_SUITE_P(Spots, WorldFolderSpotDamage, testing::Values("deposit", "lair", "comeBack", "behindRegion"),
                         [](const testing::TestParamInfo<std::string>& info) { return info.param; });

// A list of a chunk file past the bound of every saved list (two million harvested ids) is refused at load as the
// profile's lists are, its bytes copied aside once: the start neither expands it nor writes it back, the chunk's
// other marks are kept, and every other chunk keeps its own.
TEST_F(WorldFolderDamage, AChunkListPastTheBoundIsRefusedAtLoadWithTheRestKeptAndItsBytesCopiedAside) {
    WorldMarks played = PlayAndQuit();
    std::string damaged;
    for (const auto& [key, marks] : played)
        if (!marks.killed.empty()) damaged = key;
    ASSERT_FALSE(damaged.empty());
    auto chunk = nlohmann::json::parse(*SimplerAES::Instance()->Decrypt(*Storage::ReadText(ChunkFile(damaged))));
    for (int id = 0; id < 2'000'000; ++id) chunk["harvestedResourceIds"].push_back(10'000'000 + id);
    const std::string bytes = SimplerAES::Instance()->Encrypt(chunk.dump());
    ASSERT_TRUE(Storage::WriteText(ChunkFile(damaged), bytes));
    WorldMarks restarted = Restart();
    Stop();
    // Compared by size first: a failure must not print two million ids.
    ASSERT_EQ(restarted.count(damaged), 1u);
    EXPECT_EQ(restarted[damaged].harvested.size(), 0u) << "the list past its bound was read";
    WorldMarks expected = played;
    expected[damaged].harvested.clear();
    if (restarted[damaged].harvested.empty()) {
        EXPECT_EQ(restarted, expected);
    }
    auto aside = FilesStartingWith(damaged + ".bin.damaged-");
    ASSERT_EQ(aside.size(), 1u) << "the bytes read with a list refused are copied aside";
    EXPECT_TRUE(*Storage::ReadText(aside[0]) == bytes);
    EXPECT_LT(fs::file_size(ChunkFile(damaged)), 100'000u) << "the quit wrote the list back";
}

// A chunk that leaves play while the disk is full is not lost: its state waits in the store, loads from there when
// the vehicle comes back, and is written once there is room, as the profile keeps its change marks.
TEST_F(WorldFolderDamage, AChunkThatLeftPlayWhileItsWriteFailedIsWrittenOnceThereIsRoom) {
    drawEvery = 30;
    Start();
    Run("ready\n");
    harvested = NearestResourcePoint();
    ASSERT_TRUE(harvested);
    ASSERT_TRUE(HarvestUntil([&] { return Harvested(); }));
    WorldMarks marks = LoadedMarks();
    ASSERT_FALSE(marks.empty());
    // A mark no autosave has written yet, in every loaded chunk: the play's latest change.
    for (ChunkView* chunk : Scene::FindObjectsOfType<ChunkView>()) chunk->mutableState.progress[900000] = 7;
    auto state = Run("state\n");
    ASSERT_EQ(state.size(), 1u);
    Vec2 back{state[0]["position"][0].get<float>(), state[0]["position"][1].get<float>()};
    SavesLanded();

    // The disk fills up, and the vehicle goes far enough for every marked chunk to leave play.
    Storage::FailEvery(StorageOp::WriteData);
    AllowLoggedErrors(true);  // the profile's failed writes are errors in the log
    // Step by step: a run of the driver stops at the first error logged, and these are expected.
    std::string error;
    for (const std::string& step : {fmt::format("goto {} {}", back.x + 700, back.y + 700), std::string("wait 2")})
        ASSERT_TRUE(driver->Step(step, error)) << step << ": " << error;
    for (const auto& [key, chunk] : LoadedMarks()) EXPECT_FALSE(marks.contains(key)) << key << " is still loaded";
    SavesLanded();
    Storage::ResetFaults();
    AllowLoggedErrors(false);

    // Room again: the quit writes them, and the next start has them where they were.
    Stop();
    Start();
    Run(fmt::format("ready\ngoto {} {}\n", back.x, back.y));
    WorldMarks again = LoadedMarks();
    for (const auto& [key, chunk] : marks) {
        SCOPED_TRACE(key);
        ASSERT_TRUE(again.contains(key));
        for (int id : chunk.harvested) EXPECT_TRUE(again[key].harvested.contains(id)) << "harvest " << id;
        for (int id : chunk.killed) EXPECT_TRUE(again[key].killed.contains(id)) << "kill " << id;
    }
    for (ChunkView* chunk : Scene::FindObjectsOfType<ChunkView>()) {
        if (!marks.contains(WorldSaveService::ChunkKey(chunk->coord.x, chunk->coord.z))) continue;
        EXPECT_EQ(chunk->mutableState.progress[900000], 7) << "the latest change of " << chunk->coord.ToString();
    }
}

// A chunk file the disk cannot read starts its chunk untouched for the run, as a damaged one does; the run's play in
// it is not lost at the quit: the unreadable file goes aside byte for byte first, and the chunk is written afresh.
TEST_F(WorldFolderDamage, AChunkFileTheDiskCannotReadGoesAsideByteForByteBeforeTheRunsPlayInItIsSaved) {
    WorldMarks played = PlayAndQuit();
    std::string unreadable;
    for (const auto& [key, marks] : played)
        if (!marks.harvested.empty()) unreadable = key;
    ASSERT_FALSE(unreadable.empty());
    const std::string bytes = *Storage::ReadText(ChunkFile(unreadable));

    Storage::FailReadsOf(ChunkFile(unreadable));
    WorldMarks started = Restart();
    EXPECT_FALSE(started.contains(unreadable)) << "the chunk starts untouched";
    // This run's play in that chunk: a mark no save has written yet.
    bool loaded = false;
    for (ChunkView* chunk : Scene::FindObjectsOfType<ChunkView>())
        if (WorldSaveService::ChunkKey(chunk->coord.x, chunk->coord.z) == unreadable) {
            chunk->mutableState.progress[900000] = 7;
            loaded = true;
        }
    ASSERT_TRUE(loaded);
    Run("wait 1\n");
    WorldMarks quit = LoadedMarks();
    Stop();
    Storage::ResetFaults();

    auto aside = FilesStartingWith(unreadable + ".bin.damaged-");
    EXPECT_EQ(aside.size(), 1u) << "the unreadable file is kept aside";
    if (aside.size() == 1) {
        EXPECT_EQ(*Storage::ReadText(aside[0]), bytes);
    }
    // The chunk holds what this run did there (the armed vehicle may have harvested anew), the others their marks.
    WorldMarks expected = played;
    expected.erase(unreadable);
    if (quit.contains(unreadable)) expected[unreadable] = quit[unreadable];
    EXPECT_EQ(Restart(), expected);
    bool kept = false;
    for (ChunkView* chunk : Scene::FindObjectsOfType<ChunkView>())
        if (WorldSaveService::ChunkKey(chunk->coord.x, chunk->coord.z) == unreadable)
            kept = chunk->mutableState.progress.contains(900000) && chunk->mutableState.progress.at(900000) == 7;
    EXPECT_TRUE(kept) << "the run's play in the chunk was saved";
    Stop();
}

// A chunk whose unreadable file cannot be moved aside waits with the run's play in it, and every save fails for it
// while the other loaded chunks write as before: the HUD says so, since each of those saves failed.
TEST_F(WorldFolderDamage, AChunkThatCannotBeSavedIsShownOnTheHudWhileTheOtherChunksSaveAsBefore) {
    WorldMarks played = PlayAndQuit();
    ASSERT_FALSE(played.empty());
    const std::string held = played.begin()->first;
    Storage::FailReadsOf(ChunkFile(held));
    Storage::FailRenamesOf(ChunkFile(held));
    drawEvery = 20;  // only the interface's texts are read
    Restart();
    // This run's play in the held chunk and in every other loaded chunk: each save writes them all.
    std::vector<std::string> others;
    for (ChunkView* chunk : Scene::FindObjectsOfType<ChunkView>()) {
        chunk->mutableState.progress[900000] = 7;
        std::string key = WorldSaveService::ChunkKey(chunk->coord.x, chunk->coord.z);
        if (key != held) others.push_back(key);
    }
    ASSERT_FALSE(others.empty());
    WriteQueue& writes = *Features().app()->services().writes;
    auto notice = [this] {
        out.str("");
        std::string error;
        EXPECT_TRUE(driver->Step("ui", error)) << error;
        auto texts = nlohmann::json::parse(out.str())["texts"].get<std::vector<std::string>>();
        return std::ranges::count(texts, Loc::Format("ui/save/failing_format", Loc::Get("ui/save/reason_other"))) > 0;
    };
    for (int second = 0; second < 90 && !notice(); ++second) {
        Run("wait 1\n");
        writes.Finish();
        Run("wait 0.1\n");
    }
    EXPECT_TRUE(notice()) << "the failing saves of chunk " << held << " are shown";
    for (const std::string& key : others) EXPECT_TRUE(fs::exists(ChunkFile(key))) << "chunk " << key << " saves";
    Stop();
    Storage::ResetFaults();
}

// A deposit of a chunk out of play that came back as its next generation, untouched since, shows that generation's
// points on the world map the player opens, as play shows them once it loads the chunk, whatever its regeneration
// counter reads: lost, one lower, negative or past the ids' range. The map reads the chunk without a warning, keeps
// nothing aside and writes nothing: the damaged counter is left for play to restore and warn of.
TEST_F(WorldFolderDamage, ADepositComeBackOutOfPlayShowsItsPointsOnTheMapWhateverItsCounterReads) {
    Start();
    Run("ready\n");
    auto [deposit, coord] = DepositOutOfPlay(
        [](const SpotData& spot) { return spot.enemySpawns.empty() && !spot.requiresSecondRegionOpened; });
    ASSERT_TRUE(deposit) << "no deposit out of play";
    ExpectTheMapShowsItsComeBackWhateverItsCounterReads(*deposit, coord);
}

// The same for a deposit behind the second region once the player has opened it: the map reads every chunk as the
// game starts, and a spot it reads emptied must come back there as it does in play, where the region is open.
TEST_F(WorldFolderDamage,
       ADepositBehindTheOpenedSecondRegionComeBackOutOfPlayShowsItsPointsOnTheMapWhateverItsCounterReads) {
    Start();
    Run("ready\n");
    auto [deposit, coord] = DepositOutOfPlay([](const SpotData& spot) { return spot.requiresSecondRegionOpened; });
    ASSERT_TRUE(deposit) << "no deposit behind the second region out of play";
    // The player opened a passage of the inner ring, which opens the second region at the next start.
    std::vector<int> inner;
    const ZoneWallField walls(Scene::FindObjectOfType<ChunkView>()->Config());
    for (const WallPassageInfo& passage : walls.Passages())
        if (passage.ring == WallRing::Inner) inner.push_back(passage.id);
    ASSERT_FALSE(inner.empty());
    Scene::FindObjectOfType<WallPassageProgressionService>()->ImportOpened(std::vector<int>{inner.front()});
    ExpectTheMapShowsItsComeBackWhateverItsCounterReads(*deposit, coord);
}
