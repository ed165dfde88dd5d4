// A real profile, deciphered, one value damaged and enciphered again: the real application still reaches the play,
// every undamaged value comes back as it was, and the damaged one takes its default with one warning that names
// it, or, for a section or list entry that cannot be read, is written back as it was.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "App/BattlePass/BattlePassFeature.h"
#include "App/Common/GameInventoryFeature.h"
#include "App/Common/ResourcesFeature.h"
#include "App/Common/UnlocksFeature.h"
#include "App/Data/RewardData.h"
#include "App/Rewards/RewardsFeature.h"
#include "App/Shell/GameFeature.h"
#include "App/Story/StoryQuestFeature.h"
#include "App/User/SimplerAES.h"
#include "App/User/UserProgressFeature.h"
#include "App/Vip/VipFeature.h"
#include "Engine/Core/Log.h"
#include "Engine/Storage/Storage.h"
#include "RealApplication.h"

namespace {

using Json = nlohmann::json;

void ExpectSamePlay(const Json& state, const Json& before) {
    for (int axis = 0; axis < 2; ++axis)
        EXPECT_NEAR(state["position"][axis].get<float>(), before["position"][axis].get<float>(), 0.5f) << state;
    EXPECT_EQ(state["level"], before["level"]);
    EXPECT_EQ(state["tiers"], before["tiers"]);
    EXPECT_EQ(state["inventory"], before["inventory"]);
}

struct Damage {
    const char* name;
    const char* pointer;  // the damaged value in the profile (for a position, its member of "Game")
    Json value;
};

Json Comparable(Json profile);

class DamagedProfile : public RealApplicationTest {
protected:
    void TearDown() override {
        if (sink) Log::RemoveSink(*sink);
        RealApplicationTest::TearDown();
    }

    std::filesystem::path ProfilePath() const {
        return folder / "Users" / (Features().userProgress()->userId + ".bin");
    }
    Json ReadProfile(const std::filesystem::path& path) const {
        auto text = SimplerAES::Instance()->Decrypt(*Storage::ReadText(path));
        EXPECT_TRUE(text) << path;
        return Json::parse(text.value_or("{}"));
    }
    // Any kind of document: an ordered one keeps its keys in the order given.
    template <class Document>
    void WriteProfile(const std::filesystem::path& path, const Document& profile) const {
        ASSERT_TRUE(Storage::WriteText(path, SimplerAES::Instance()->Encrypt(profile.dump(2))).Ok());
    }
    // Saves as an upgrade asks, and waits until the files are on disk.
    void Save() {
        auto* game = Features().GetAppFeature<GameFeature>();
        game->OnGameRequestSave(SaveTrigger::ProgressionChanged);
        game->PerformSave(true);
        SavesLanded();
    }
    // Plays a little, gains a value of every kind a profile holds, saves and quits: the state line and the profile.
    std::pair<Json, Json> MakeProfile() {
        Start();
        Run("ready\nstick 0 1\nwait 2\nstick 0 0\nwait 0.5\n");
        Features().GetAppFeature<IGameInventoryFeature>()->Inventory()->Add("Iron", 7);
        Features().GetAppFeature<ResourcesFeature>()->Add("Bits", 40);
        Features().GetAppFeature<UnlocksFeature>()->SetAppFeatureUnlocked("Market");
        Features().GetAppFeature<UnlocksFeature>()->SetAppFeatureUnlocked("Bases");
        Features().GetAppFeature<BattlePassFeature>()->AddPoints(30, SeasonPointReason::KillEnemy);
        Features().GetAppFeature<VipFeature>()->AccrueDividend("Iron", 5);
        Save();
        Stop();
        // A second start settles what a start completes by itself (quests the hold already fulfils).
        Start();
        auto state = Run("ready\nstate\n");
        Save();
        Json profile = ReadProfile(ProfilePath());
        path = ProfilePath();
        Stop();
        return {state.at(0), profile};
    }
    // The played profile, saved once more with one reward pending (3 iron and 25 Bits), as read back after the run.
    Json ProfileWithAPendingReward() {
        MakeProfile();
        Start();
        Run("ready\n");
        auto opened = std::make_shared<OpenedRewardData>();
        for (auto [id, value] : {std::pair{"Iron", 3}, std::pair{"Bits", 25}}) {
            auto item = std::make_shared<ResourceRewardData>();
            item->itemId = id;
            item->value = value;
            opened->items.push_back(item);
        }
        Features().GetAppFeature<RewardsFeature>()->AddPendingReward(opened, true);
        Run("wait 0.5\n");
        Save();
        Json profile = ReadProfile(path);
        Stop();
        return profile;
    }
    // Starts on the profile as it is on disk and collects the warnings of the start.
    Json StartAndSave() {
        warnings.clear();
        sink = Log::AddSink([this](LogLevel level, std::string_view text) {
            if (level == LogLevel::Warning) warnings.emplace_back(text);
        });
        Start();
        auto state = Run("ready\nstate\n");
        Log::RemoveSink(*sink);
        sink.reset();
        Save();
        return state.at(0);
    }
    // The warnings that name the field.
    int WarningsNaming(const std::string& field) const {
        int count = 0;
        for (const auto& line : warnings) count += line.find(field) != std::string::npos;
        return count;
    }
    // The first warning that names the field; empty when none does.
    std::string WarningNaming(const std::string& field) const {
        for (const auto& line : warnings)
            if (line.find(field) != std::string::npos) return line;
        return {};
    }
    // Starts on the profile with the one value damaged and saves: the play is as before, and one warning names the
    // damaged field.
    void StartWithOneValueDamaged(const Json& profile, const Damage& damage, const Json& before) {
        Json damaged = profile;
        damaged[Json::json_pointer(damage.pointer)] = damage.value;
        WriteProfile(path, damaged);
        ExpectSamePlay(StartAndSave(), before);
        std::string field = std::string(damage.pointer).substr(1);
        std::replace(field.begin(), field.end(), '/', '.');
        EXPECT_EQ(WarningsNaming(field), 1) << field;
    }
    // The copies kept aside beside the profile.
    std::vector<std::filesystem::path> KeptAside() const {
        std::vector<std::filesystem::path> copies;
        for (const auto& entry : std::filesystem::directory_iterator(path.parent_path()))
            if (entry.path().filename().string().starts_with(path.filename().string() + ".damaged-"))
                copies.push_back(entry.path());
        return copies;
    }
    // The copies kept aside of the profile and of its backup.
    std::vector<std::filesystem::path> KeptAsideOfBoth() const {
        std::vector<std::filesystem::path> copies = KeptAside();
        std::string backup = path.filename().string() + ".bak.damaged-";
        for (const auto& entry : std::filesystem::directory_iterator(path.parent_path()))
            if (entry.path().filename().string().starts_with(backup)) copies.push_back(entry.path());
        return copies;
    }
    // Removes them, so that a case counts only its own.
    void RemoveKeptAside() const {
        for (const auto& copy : KeptAsideOfBoth()) std::filesystem::remove(copy);
    }
    // How many copies beside the profile hold exactly these bytes.
    int CopiesKeptAside(const std::string& bytes, bool ofBoth = false) const {
        return static_cast<int>(std::ranges::count_if(ofBoth ? KeptAsideOfBoth() : KeptAside(), [&](const auto& copy) {
            return Storage::ReadText(copy).value == bytes;
        }));
    }

    // How many copies of any bytes are kept beside the profile.
    int CopiesAside() const {
        int copies = 0;
        for (const auto& entry : std::filesystem::directory_iterator(path.parent_path()))
            copies += entry.path().filename().string().starts_with(path.filename().string() + ".damaged-");
        return copies;
    }

    // Renames the member at the pointer to a name no reader knows and starts twice: one warning names it at each
    // start, the damaged profile is kept aside once, and the profile is saved as it was damaged.
    void StartTwiceWithOneRenamed(const Json& profile, const char* renamed) {
        Json::json_pointer old(renamed);
        ASSERT_TRUE(profile.contains(old)) << profile["features"];
        std::string name = "ZzUnknown" + old.back();
        Json damaged = profile;
        damaged[old.parent_pointer()][name] = profile[old];
        damaged[old.parent_pointer()].erase(old.back());
        WriteProfile(path, damaged);
        std::string damagedBytes = *Storage::ReadText(path);
        int asideBefore = CopiesAside();
        StartAndSave();
        // The key itself may hold a "/" (a story site's id).
        std::string field = old.parent_pointer().to_string();
        std::replace(field.begin(), field.end(), '/', '.');
        field = field.empty() ? name : field.substr(1) + "." + name;
        EXPECT_EQ(WarningsNaming(field), 1) << field;
        Stop();
        StartAndSave();
        EXPECT_EQ(WarningsNaming(field), 1) << "the second start names it again";
        Stop();
        EXPECT_EQ(CopiesKeptAside(damagedBytes), 1) << "the damaged profile was not kept aside";
        EXPECT_EQ(CopiesAside(), asideBefore + 1) << "the damage was kept aside more than once";
        Json saved = ReadProfile(path);
        // Read as none, its default, or made anew by the game under its old name.
        if (saved.contains(old)) saved[old.parent_pointer()].erase(old.back());
        EXPECT_EQ(Comparable(saved), Comparable(damaged));
    }

    // An autoplay profile given the story of a longer play, settled by two starts: its quests hold kills, rewards
    // and dialogue places, and it has found two wrecks and inspected one.
    Json ProfileWithALongerStory() {
        MakeProfile();
        Json profile = ReadProfile(path);
        std::ifstream played(std::filesystem::path(DRAVIK_SOURCE_ASSETS).parent_path() /
                             "tests/Scenarios/Profiles/Played30Minutes.json");
        profile["features"]["StoryQuests"] = Json::parse(played)["features"]["StoryQuests"];
        WriteProfile(path, profile);
        for (int start = 0; start < 2; ++start) {
            StartAndSave();
            Stop();
        }
        return ReadProfile(path);
    }

    // The profile written with the damage, then started and quit three times, each start's play the undamaged one's;
    // gives the damaged bytes.
    std::string StartThriceWith(const Json& profile, const Json& before, const Damage& damage);

    std::filesystem::path path;
    std::vector<std::string> warnings;
    std::optional<int> sink;
};

// The profile without what every start changes by itself: the save counter, the play's time, the clock of the
// bases' production, the buildings' wear and the vehicle's exact place and health (the place compared apart).
Json Comparable(Json profile) {
    profile.erase("revision");
    Json& sections = profile["features"];
    sections.erase("UserStats");
    if (!sections.contains("Game")) return profile;
    for (const char* changing : {"lastProductionTickUtcTicks", "logicalX", "logicalZ", "currentHpFraction"})
        sections["Game"].erase(changing);
    if (sections["Game"].contains("baseLoadouts"))
        for (auto& base : sections["Game"]["baseLoadouts"]) base.erase("hp");  // buildings wear as time passes
    return profile;
}

// The profile with one value damaged: a list at the pointer gains the value as an entry, anything else becomes it.
Json WithDamage(Json profile, const std::string& pointer, const Json& value) {
    Json& at = profile[Json::json_pointer(pointer)];
    if (at.is_array())
        at.push_back(value);
    else
        at = value;
    return profile;
}

}  // namespace

std::string DamagedProfile::StartThriceWith(const Json& profile, const Json& before, const Damage& damage) {
    RemoveKeptAside();
    WriteProfile(path, WithDamage(profile, damage.pointer, damage.value));
    std::string damagedBytes = *Storage::ReadText(path);
    for (int start = 0; start < 3; ++start) {
        ExpectSamePlay(StartAndSave(), before);
        Stop();
    }
    return damagedBytes;
}

// One section's "type" unknown or of the wrong kind: the section is read by its key and saved whole again.
TEST_F(DamagedProfile, ASectionWhoseTypeIsUnknownOrOfTheWrongKindIsReadByItsKeyAndSavedWhole) {
    auto [before, profile] = MakeProfile();
    for (const Damage& damage :
         {Damage{"unknown", "/features/Game/type", "Gam"}, Damage{"number", "/features/Unlocks/type", 7},
          Damage{"null", "/features/GameInventory/type", nullptr},
          Damage{"other section's", "/features/Resources/type", "Vip"}}) {
        SCOPED_TRACE(damage.name);
        StartWithOneValueDamaged(profile, damage, before);
        EXPECT_EQ(Comparable(ReadProfile(path)), Comparable(profile));
        Stop();
    }
}

// A number field holding text, a boolean or null takes its default with one warning naming it; the rest is kept.
TEST_F(DamagedProfile, ANumberFieldOfTheWrongKindTakesItsDefaultWithOneWarningAndTheRestIsKept) {
    auto [before, profile] = MakeProfile();
    ASSERT_EQ(profile["features"]["Resources"]["resources"]["Bits"], 40) << profile;
    ASSERT_GT(profile["features"]["BattlePass"].value("points", 0), 0) << profile;
    ASSERT_EQ(profile["features"]["Vip"]["dividendAccrual"]["Iron"], 5) << profile;
    for (const Damage& damage : {Damage{"text", "/features/Game/totalEnemiesKilled", "many"},
                                 Damage{"true", "/features/Game/totalEnemiesKilled", true},
                                 Damage{"null", "/features/Game/totalEnemiesKilled", nullptr},
                                 Damage{"a list", "/features/Game/totalEnemiesKilled", Json::array({1})},
                                 // The season's start still tells the season, so its points stay.
                                 Damage{"a season index", "/features/BattlePass/seasonIndex", "many"},
                                 // The day is taken as today, so the dividends accrued stay where they were.
                                 Damage{"a pending dividend day", "/features/Vip/dividendPendingDayUtcTicks", ""}}) {
        SCOPED_TRACE(damage.name);
        StartWithOneValueDamaged(profile, damage, before);
        Json saved = ReadProfile(path);
        if (std::string(damage.pointer).ends_with("totalEnemiesKilled")) {
            EXPECT_FALSE(saved["features"]["Game"].contains("totalEnemiesKilled")) << "the default, 0, is left out";
        }
        EXPECT_EQ(Comparable(saved), Comparable(profile));
        Stop();
    }
}

// An Unlocks entry that is not an id: the start goes on with the other unlocks, and the entry is written back.
TEST_F(DamagedProfile, AnUnlocksEntryThatIsNotAnIdIsKeptAsItWasAndTheStartGoesOn) {
    auto [before, profile] = MakeProfile();
    Json unlocks = profile["features"]["Unlocks"]["features"];
    ASSERT_GE(unlocks.size(), 2u) << profile;
    for (const Json& entry : {Json(""), Json(5), Json(nullptr), Json::object({{"id", "Market"}})}) {
        SCOPED_TRACE(entry.dump());
        Json damaged = profile;
        damaged["features"]["Unlocks"]["features"].push_back(entry);
        WriteProfile(path, damaged);
        Json state = StartAndSave();
        ExpectSamePlay(state, before);
        EXPECT_TRUE(Features().GetAppFeature<UnlocksFeature>()->IsFeatureUnlocked("Market"));
        EXPECT_EQ(WarningsNaming("features.Unlocks.features"), 1);
        EXPECT_EQ(Comparable(ReadProfile(path)), Comparable(damaged));
        Stop();
    }
}

// A position that is not finite, or past the float's range, starts the play; a far one is taken round the world.
TEST_F(DamagedProfile, APositionThatIsNotFiniteOrFarOutsideTheWorldStillStartsThePlay) {
    auto [before, profile] = MakeProfile();
    for (const Damage& damage :
         {Damage{"past the float's range", "logicalX", 3.5e38}, Damage{"not a number", "logicalZ", "NaN"},
          Damage{"far outside the world", "logicalX", -1e30}}) {
        SCOPED_TRACE(damage.name);
        Json damaged = profile;
        damaged["features"]["Game"][damage.pointer] = damage.value;
        WriteProfile(path, damaged);
        Json state = StartAndSave();
        ASSERT_TRUE(Features().GetAppFeature<GameFeature>()->IsGameReady());
        for (int i = 0; i < 2; ++i) EXPECT_TRUE(std::isfinite(state["position"][i].get<float>())) << state;
        EXPECT_EQ(state["level"], before["level"]);
        EXPECT_EQ(state["tiers"], before["tiers"]);
        EXPECT_EQ(state["inventory"], before["inventory"]);
        Json saved = ReadProfile(path);
        EXPECT_EQ(Comparable(saved), Comparable(profile));
        EXPECT_LT(std::abs(saved["features"]["Game"].value(damage.pointer, 0.0)), 1e6) << saved["features"]["Game"];
        Stop();
    }
}

// A value whose damage shows only against the content or the rest of its section (an id listed twice, a tier below
// the first, an accrual without its day, a day or play time below 0, a season that disagrees with its start, a start
// of a season later than the one running, a market slot's next time far ahead) is mended with one warning, the rest
// is kept, and the damaged file is kept aside before the mended one is written. An id that no table names is no such
// damage: it stays as it was saved. Nor is a season later than the one running whose start is its own (the clock set
// back): one warning, and the season is played and saved as it was read.
TEST_F(DamagedProfile, AValueDamagedAgainstTheContentIsMendedWithOneWarningAndTheDamagedFileKeptAside) {
    auto [before, profile] = MakeProfile();
    ASSERT_FALSE(profile["features"]["StoryQuests"].value("active", Json::array()).empty()) << profile;
    ASSERT_EQ(profile["features"]["Game"].value("chassisTier", 0), 1) << profile;
    ASSERT_EQ(profile["features"]["Game"]["baseLoadouts"]["MainOutpost"]["tiers"].value("generator", 0), 1) << profile;
    ASSERT_EQ(profile["features"]["Game"]["moduleTiers"].value("radar", 0), 1) << profile;
    // The battle pass and the market of the longer play: the pass with premium, so that a season taken for another
    // shows in what it lost, the market with its daily deals, so that a slot drawn anew shows in its deal.
    const Json played = Json::parse(std::ifstream(std::filesystem::path(DRAVIK_SOURCE_ASSETS).parent_path() /
                                                  "tests/Scenarios/Profiles/Played30Minutes.json"));
    Json& pass = profile["features"]["BattlePass"];
    pass = played["features"]["BattlePass"];
    pass["premiumUnlocked"] = true;
    pass["claimedPremiumTiers"] = {0, 1};
    ASSERT_EQ(pass["points"], 1450) << pass;
    profile["features"]["Market"] = played["features"]["Market"];
    // Not the offer a slot drawn anew here gives.
    profile["features"]["Market"]["freeOfferResourceTypes"] = {"Sapphire"};
    Json& unlocked = profile["features"]["Unlocks"]["features"];
    if (std::find(unlocked.begin(), unlocked.end(), Json("DailyDeals")) == unlocked.end())
        unlocked.push_back("DailyDeals");
    ASSERT_EQ(profile["features"]["Market"]["dailyDealSeed"].size(), 6u) << profile["features"]["Market"];
    // A building built beside the core ones.
    profile["features"]["Game"]["baseLoadouts"]["MainOutpost"]["tiers"]["ore_storage"] = 1;
    struct Case {
        const char* name;
        const char* warning;  // what the one warning names
        std::function<void(Json&)> damage;
        const char* retimed = nullptr;  // a time written anew as now plus its wait of hours, the rest as it was
        int waitHours = 0;
        bool damaged = true;  // else it is read as it stands: saved as read, nothing kept aside
    };
    const std::vector<Case> cases{
        {"an unlock id listed twice", "features.Unlocks.features",
         [](Json& p) { p["features"]["Unlocks"]["features"].push_back(p["features"]["Unlocks"]["features"][0]); }},
        {"a chassis tier below the first", "features.Game.chassisTier",
         [](Json& p) { p["features"]["Game"]["chassisTier"] = -1; }},
        {"an accrual without its day", "features.Vip.dividendPendingDayUtcTicks",
         [](Json& p) { p["features"]["Vip"].erase("dividendPendingDayUtcTicks"); }},
        {"an accrual beside no day pending", "features.Vip.dividendPendingDayUtcTicks",
         [](Json& p) { p["features"]["Vip"]["dividendPendingDayUtcTicks"] = 0; }},
        {"a pending day before any day", "features.Vip.dividendPendingDayUtcTicks",
         [](Json& p) { p["features"]["Vip"]["dividendPendingDayUtcTicks"] = -5; }},
        {"a pending day that is no midnight", "features.Vip.dividendPendingDayUtcTicks",
         [](Json& p) { p["features"]["Vip"]["dividendPendingDayUtcTicks"] = 2147483648LL; }},
        {"a play time below 0", "features.Ads.lastInterstitialPlaytimeSeconds",
         [](Json& p) { p["features"]["Ads"]["lastInterstitialPlaytimeSeconds"] = -424.5; }},
        {"a season that disagrees with its start", "does not match its start",
         [](Json& p) { p["features"]["BattlePass"]["seasonIndex"] = -12; }},
        // No saved progress can be of a season later than the one running: the start is wrong, not the season.
        {"a start on a later season's first day", "later than the season running",
         [](Json& p) {
             p["features"]["BattlePass"]["seasonStartUtcTicks"] =
                 p["features"]["BattlePass"]["seasonStartUtcTicks"].get<int64_t>() + 130 * 28 * 24 * TicksPerHour;
         }},
        // The clock set back a season: the saved season is of a later one than the clock tells, and its start is
        // that season's own. Its points, claimed tiers and premium stay.
        {"a later season with its own start", "later than the season running",
         [](Json& p) {
             Json& pass = p["features"]["BattlePass"];
             pass["seasonIndex"] = pass["seasonIndex"].get<int>() + 1;
             pass["seasonStartUtcTicks"] = pass["seasonStartUtcTicks"].get<int64_t>() + 28 * 24 * TicksPerHour;
         },
         nullptr, 0, false},
        // The game writes a slot's next time as now plus its wait of hours; ten years ahead would hold the slot back
        // for good. It waits its wait from now, and the deal the file holds stays until then.
        {"a free offer's next time ten years ahead", "features.Market.freeOfferNextUtcTicks",
         [](Json& p) {
             p["features"]["Market"]["freeOfferNextUtcTicks"][0] = StartUtcTicks + 10 * 8766 * TicksPerHour;
         },
         "/features/Market/freeOfferNextUtcTicks/0", 4},
        {"a daily deal's next time ten years ahead", "features.Market.dailyDealNextUtcTicks",
         [](Json& p) {
             p["features"]["Market"]["dailyDealNextUtcTicks"][2] = StartUtcTicks + 10 * 8766 * TicksPerHour;
         },
         "/features/Market/dailyDealNextUtcTicks/2", 12},
        // A base's core building and the radar are there whatever the save says: a tier their line lacks is read as
        // the first, which is a mend.
        {"a core building's tier its line lacks", "features.Game.baseLoadouts.MainOutpost.tiers.generator",
         [](Json& p) { p["features"]["Game"]["baseLoadouts"]["MainOutpost"]["tiers"]["generator"] = 2147483647; }},
        {"the radar's tier its line lacks", "features.Game.moduleTiers.radar",
         [](Json& p) { p["features"]["Game"]["moduleTiers"]["radar"] = 2147483647; }},
        // Nor has the chassis a tier its table lacks; the largest whole number would also overflow the level, the
        // sum of the chassis and line tiers.
        {"a chassis tier its table lacks", "features.Game.chassisTier",
         [](Json& p) { p["features"]["Game"]["chassisTier"] = 2147483647; }},
        // Any line the registry has keeps its module at its first tier when the save holds a tier the line lacks,
        // past its last or below its first; so does a base's building that is no core one.
        {"a line's tier past its last", "features.Game.moduleTiers.engine",
         [](Json& p) { p["features"]["Game"]["moduleTiers"]["engine"] = 2147483647; }},
        {"a line's tier of 0", "features.Game.moduleTiers.thresher",
         [](Json& p) { p["features"]["Game"]["moduleTiers"]["thresher"] = 0; }},
        {"a built building's tier past its last", "features.Game.baseLoadouts.MainOutpost.tiers.ore_storage",
         [](Json& p) { p["features"]["Game"]["baseLoadouts"]["MainOutpost"]["tiers"]["ore_storage"] = 2147483647; }},
        {"a built building's tier below its first", "features.Game.baseLoadouts.MainOutpost.tiers.ore_storage",
         [](Json& p) { p["features"]["Game"]["baseLoadouts"]["MainOutpost"]["tiers"]["ore_storage"] = -1; }},
        // A tier that is no whole number of 32 bits is one no line has either.
        {"a line's tier that is text", "features.Game.moduleTiers.engine",
         [](Json& p) { p["features"]["Game"]["moduleTiers"]["engine"] = "fast"; }},
        {"a line's tier of null", "features.Game.moduleTiers.thresher",
         [](Json& p) { p["features"]["Game"]["moduleTiers"]["thresher"] = nullptr; }},
        {"a line's tier past 32 bits", "features.Game.moduleTiers.engine",
         [](Json& p) { p["features"]["Game"]["moduleTiers"]["engine"] = 9e18; }},
        {"a built building's tier that is a fraction", "features.Game.baseLoadouts.MainOutpost.tiers.ore_storage",
         [](Json& p) { p["features"]["Game"]["baseLoadouts"]["MainOutpost"]["tiers"]["ore_storage"] = 1.5; }},
        {"a line's tier that is an object", "features.Game.moduleTiers.engine",
         [](Json& p) {
             p["features"]["Game"]["moduleTiers"]["engine"] = {{"tier", 2}};
         }},
        {"a built building's tier that is a list", "features.Game.baseLoadouts.MainOutpost.tiers.ore_storage",
         [](Json& p) { p["features"]["Game"]["baseLoadouts"]["MainOutpost"]["tiers"]["ore_storage"] = {2}; }},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.name);
        RemoveKeptAside();
        Json damaged = profile;
        each.damage(damaged);
        WriteProfile(path, damaged);
        std::string damagedBytes = *Storage::ReadText(path);
        Json state = StartAndSave();
        ExpectSamePlay(state, before);
        EXPECT_EQ(WarningsNaming(each.warning), 1);
        Json saved = ReadProfile(path), expected = each.damaged ? profile : damaged;
        if (each.retimed) {
            const Json::json_pointer time(each.retimed);
            ASSERT_TRUE(saved.contains(time) && saved[time].is_number_integer()) << saved[time.parent_pointer()];
            const int64_t next = saved[time].get<int64_t>();
            EXPECT_GE(next, StartUtcTicks + each.waitHours * TicksPerHour) << "the slot waits its wait from now";
            EXPECT_LE(next, StartUtcTicks + (each.waitHours + 1) * TicksPerHour) << "the slot waits its wait from now";
            expected[time] = next;
        }
        EXPECT_EQ(Comparable(saved), Comparable(expected));
        EXPECT_EQ(CopiesKeptAside(damagedBytes), each.damaged ? 1 : 0);
        EXPECT_EQ(KeptAside().size(), each.damaged ? 1u : 0u);
        Stop();
    }
}

// A count every start or save moves on, saved at the largest whole number: it stays there, read and saved as it is,
// never turned negative, and nothing else changes.
TEST_F(DamagedProfile, ASaveCountOrASessionCountAtTheLargestWholeNumberStaysThereAndNothingElseChanges) {
    auto [before, profile] = MakeProfile();
    ASSERT_TRUE(profile["features"].contains("UserStats")) << profile;
    Json damaged = profile;
    damaged["revision"] = 2147483647;
    damaged["features"]["UserStats"]["sessionCount"] = 2147483647;
    WriteProfile(path, damaged);
    for (int start = 0; start < 2; ++start) {
        ExpectSamePlay(StartAndSave(), before);
        Stop();
        Json saved = ReadProfile(path);
        EXPECT_EQ(saved["revision"], 2147483647);
        EXPECT_EQ(saved["features"]["UserStats"]["sessionCount"], 2147483647);
        EXPECT_EQ(Comparable(saved), Comparable(profile));
    }
    EXPECT_TRUE(KeptAside().empty());
}

// A version cut or changed into the window whose progress is reset (the running "1.0.0" cut to "1.0") resets the
// progress as that window asks, and a text that is no version is read as it is with one warning; either way the
// damaged file is kept aside before the running version is written over it.
TEST_F(DamagedProfile, AVersionDamagedIntoTheResetWindowOrIntoNoVersionIsKeptAsideBeforeItIsWrittenOver) {
    auto [before, profile] = MakeProfile();
    ASSERT_EQ(profile["features"]["Resources"]["resources"]["Bits"], 40) << profile;
    ASSERT_GT(before["inventory"].size(), 0u) << before;
    struct Case {
        const char* version;
        bool resets;
    };
    for (auto [version, resets] :
         {Case{"1.0", true}, Case{"0.9.7", true}, Case{"0.9-beta", false}, Case{"1..0", false}}) {
        SCOPED_TRACE(version);
        Json damaged = profile;
        damaged["version"] = version;
        WriteProfile(path, damaged);
        std::string damagedBytes = *Storage::ReadText(path);
        Json state = StartAndSave();
        Json saved = ReadProfile(path);
        if (resets) {
            // The reset keeps the meta currencies and the statistics; the play starts afresh.
            EXPECT_EQ(saved["features"]["Resources"]["resources"]["Bits"], 40) << saved;
            EXPECT_NE(state["inventory"], before["inventory"]) << state;
        } else {
            ExpectSamePlay(state, before);
            EXPECT_EQ(WarningsNaming(version), 1);
            EXPECT_EQ(Comparable(saved), Comparable(profile));
        }
        EXPECT_EQ(saved["version"], profile["version"]);
        EXPECT_EQ(CopiesKeptAside(damagedBytes), 1) << "the damaged profile was not kept aside";
        Stop();
    }
}

// A section or list entry carried through unread is written back as it was; the damage is kept aside once, at the
// first start, and not again at every start after it under a new save count.
TEST_F(DamagedProfile, ADamageCarriedThroughIsKeptAsideOnceOverManyStarts) {
    auto [before, profile] = MakeProfile();
    for (const Damage& damage :
         {Damage{"an unlock that is no id", "/features/Unlocks/features", 5},
          Damage{"a section no reader knows", "/features/Torn", {{"type", "Torn"}, {"left", 3}}},
          Damage{"an ad's pending reward that is no record", "/features/Ads/pendingAdRewardIntent", 7}}) {
        SCOPED_TRACE(damage.name);
        const std::string damagedBytes = StartThriceWith(profile, before, damage);
        EXPECT_EQ(KeptAside().size(), 1u);
        EXPECT_EQ(CopiesKeptAside(damagedBytes), 1);
        Json saved = ReadProfile(path);
        const Json& written = saved[Json::json_pointer(damage.pointer)];
        if (written.is_array())
            EXPECT_NE(std::find(written.begin(), written.end(), damage.value), written.end()) << written;
        else
            EXPECT_EQ(written, damage.value);
    }
}

// A pending reward's item kept whole, since it cannot be granted as it is (a composite within an opened reward), is
// written back as it was, once: an entry kept within it as it was read is not added to it again at every start.
TEST_F(DamagedProfile, AnItemKeptWholeIsWrittenBackAsItWasAndNotGrownAtEveryStart) {
    auto [before, profile] = MakeProfile();
    profile["features"]["Rewards"]["pendingRewards"] = Json::array();
    const Json pending = Json::parse(R"({"reward": {"type": "Opened", "items": [
        {"type": "Resource", "id": "Iron", "value": 3},
        {"type": "Composite", "items": [{"type": "Resource", "id": "Bits", "value": 25}, 7]}]}, "addToUser": true})");
    const Damage damage{"a composite item holding an entry that cannot be read", "/features/Rewards/pendingRewards",
                        pending};
    const std::string damagedBytes = StartThriceWith(profile, before, damage);
    EXPECT_EQ(KeptAside().size(), 1u);
    EXPECT_EQ(CopiesKeptAside(damagedBytes), 1);
    const Json saved = ReadProfile(path)["features"]["Rewards"]["pendingRewards"];
    ASSERT_EQ(saved.size(), 1u) << saved;
    // The resource is written in the save's own dialect (its kind as a number); the composite as it was.
    ASSERT_EQ(saved[0]["reward"]["items"].size(), 2u) << saved;
    EXPECT_EQ(saved[0]["reward"]["items"][1], pending["reward"]["items"][1]) << saved;
}

// A line no registry has, under a tier that is no whole number (text, an object): the tier is read as the first, the
// damaged bytes are kept aside once, and the line is carried through at that tier, as a line no registry has at a
// whole tier is (kept aside once more, as that is): it is not read into a repair again at every start after it.
TEST_F(DamagedProfile, AnUnknownLinesTierThatIsNoWholeNumberIsReadAsTheFirstAndNotKeptAsideAgainAtEveryStart) {
    auto [before, profile] = MakeProfile();
    for (const Damage& damage :
         {Damage{"a vehicle line no registry has, at a tier that is text", "/features/Game/moduleTiers/zzz", "x"},
          Damage{"a building no registry has, at a tier that is text",
                 "/features/Game/baseLoadouts/MainOutpost/tiers/zzz", "x"},
          Damage{
              "a vehicle line no registry has, at a tier with members", "/features/Game/moduleTiers/zzz", {{"a", 1}}},
          Damage{"a building no registry has, at a tier that is an empty object",
                 "/features/Game/baseLoadouts/MainOutpost/tiers/zzz", Json::object()}}) {
        SCOPED_TRACE(damage.name);
        const std::string damagedBytes = StartThriceWith(profile, before, damage);
        EXPECT_EQ(KeptAside().size(), 2u);
        EXPECT_EQ(CopiesKeptAside(damagedBytes), 1);
        EXPECT_EQ(ReadProfile(path)[Json::json_pointer(damage.pointer)], 1);
    }
}

// An entry the world lacks (a base, a site, a building's hit points) is carried through as it was read. A value in it
// that its read mends is saved mended, so that no later start reads it into a repair again: the damaged bytes are
// kept aside once, and the mended profile once more, as a line no registry has is. A number its read took as it
// stands is saved as it stands, digits a float does not hold too: the profile is kept aside once.
TEST_F(DamagedProfile, AnEntryTheWorldLacksIsSavedAsReadAndNotKeptAsideAgainAtEveryStart) {
    auto [before, profile] = MakeProfile();
    const Json digits = 190.123456789012;
    struct Case {
        Damage damage;
        size_t copies;
        Json written;
    };
    const std::vector<Case> cases{
        {{"a base no world has, with a tier that is text and hit points of many digits",
          "/features/Game/baseLoadouts/NoSuchBase",
          {{"tiers", {{"generator", "x"}}}, {"hp", {{"generator", digits}}}}},
         2,
         {{"tiers", {{"generator", 1}}}, {"hp", {{"generator", digits}}}}},
        {{"a base no world has, with a member no reader knows",
          "/features/Game/baseLoadouts/NoSuchBase",
          {{"tiers", {{"generator", 2}}}, {"zz", 5}}},
         1,
         {{"tiers", {{"generator", 2}}}, {"zz", 5}}},
        {{"a base no world has, with a tier that is text and a member no reader knows",
          "/features/Game/baseLoadouts/NoSuchBase",
          {{"tiers", {{"generator", "x"}}}, {"zz", 5}}},
         2,
         {{"tiers", {{"generator", 1}}}, {"zz", 5}}},
        {{"a site no world has, with a payment that is text",
          "/features/Game/constructionSites/NoSuchSite",
          {{"stageIndex", 1}, {"deposited", {{"Iron", "3"}}}}},
         2,
         {{"stageIndex", 1}, {"deposited", {{"Iron", 3}}}}},
        {{"a building no base has, at hit points of many digits", "/features/Game/baseLoadouts/MainOutpost/hp/zzz",
          digits},
         1,
         digits},
        {{"a building no base has, at hit points below a float's least",
          "/features/Game/baseLoadouts/MainOutpost/hp/zzz", 1e-50},
         1,
         1e-50},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.damage.name);
        const std::string damagedBytes = StartThriceWith(profile, before, each.damage);
        EXPECT_EQ(KeptAside().size(), each.copies);
        EXPECT_EQ(CopiesKeptAside(damagedBytes), 1);
        const Json saved = ReadProfile(path);
        const Json::json_pointer at(each.damage.pointer);
        ASSERT_TRUE(saved.contains(at)) << saved["features"]["Game"];
        EXPECT_EQ(saved[at].dump(), each.written.dump());
    }
}

// An older save's id of a building (the hab's "housing") is read under the building's current id and saved under it
// alone: nothing is kept aside for it, and no later start reads the old id over what play has made of the building.
TEST_F(DamagedProfile, ABuildingUnderAnOlderSavesIdIsSavedUnderItsCurrentIdAlone) {
    auto [before, profile] = MakeProfile();
    const Json::json_pointer base("/features/Game/baseLoadouts/MainOutpost");
    ASSERT_EQ(profile[base]["tiers"].value("hab", 0), 1) << profile[base];
    Json older = profile;
    for (const char* map : {"tiers", "hp"}) {
        Json& entries = older[base][map];
        ASSERT_TRUE(entries.contains("hab")) << older[base];
        entries["housing"] = entries["hab"];
        entries.erase("hab");
    }
    RemoveKeptAside();
    WriteProfile(path, older);
    ExpectSamePlay(StartAndSave(), before);
    Stop();
    Json saved = ReadProfile(path);
    EXPECT_EQ(saved[base]["tiers"], profile[base]["tiers"]);
    EXPECT_FALSE(saved[base]["hp"].contains("housing")) << saved[base];
    // The hab as an upgrade saves it: the next start takes it so.
    saved[base]["tiers"]["hab"] = 2;
    saved[base]["hp"]["hab"] = 300.0;
    WriteProfile(path, saved);
    ExpectSamePlay(StartAndSave(), before);
    Stop();
    saved = ReadProfile(path);
    EXPECT_EQ(saved[base]["tiers"].value("hab", 0), 2) << saved[base];
    EXPECT_EQ(KeptAside().size(), 0u);

    // Under the old id, a tier the line lacks is damage as under the current one: one warning names it as saved,
    // and the damaged bytes go aside. Beside the current id, which an older build saved what play made of the
    // building under while it carried the old id back, the current id's entry is the one read, before or after it,
    // and the old one is passed over, damaged or not: hit points that cannot be read under the current id are the
    // building's full ones, with one warning, whatever lies under the old id.
    using Ordered = nlohmann::ordered_json;
    const double fullHp = profile[base]["hp"].value("hab", 0.0);
    // The base's map as the profile holds it, the entries given taken out and added after the rest in their order
    // (a null one only taken out).
    auto map = [&](const char* name, std::initializer_list<std::pair<const char*, Ordered>> entries) {
        Ordered result = Ordered::parse(profile[base][name].dump());
        for (const auto& [key, value] : entries) result.erase(key);
        for (const auto& [key, value] : entries)
            if (!value.is_null()) result[key] = value;
        return result;
    };
    struct Case {
        const char* name;
        Ordered tiers, hp;
        int habTier;
        double habHp;
        const char* warning;  // none when nothing is damaged
    };
    const Ordered tiers = map("tiers", {}), hp = map("hp", {});
    for (const Case& each : {
             Case{"a tier its line lacks", map("tiers", {{"hab", nullptr}, {"housing", 99}}), hp, 1, fullHp,
                  "MainOutpost.tiers.housing is tier 99"},
             Case{"beside the current id, later", map("tiers", {{"hab", 2}, {"housing", 1}}), hp, 2, fullHp, nullptr},
             Case{"beside the current id, earlier", map("tiers", {{"housing", 1}, {"hab", 2}}), hp, 2, fullHp, nullptr},
             Case{"damaged beside the current id", map("tiers", {{"hab", 2}, {"housing", "x"}}), hp, 2, fullHp,
                  nullptr},
             Case{"hit points beside the current id's, earlier", tiers, map("hp", {{"housing", "x"}, {"hab", 140.5}}),
                  1, 140.5, nullptr},
             Case{"unreadable hit points beside the old id's", tiers, map("hp", {{"hab", "x"}, {"housing", 100.5}}), 1,
                  fullHp, "MainOutpost.hp.hab: \"x\" cannot be read"},
         }) {
        SCOPED_TRACE(each.name);
        RemoveKeptAside();
        Ordered damaged = Ordered::parse(older.dump());
        const Ordered::json_pointer at(base.to_string());
        damaged[at]["tiers"] = each.tiers;
        damaged[at]["hp"] = each.hp;
        WriteProfile(path, damaged);
        const std::string damagedBytes = *Storage::ReadText(path);
        ExpectSamePlay(StartAndSave(), before);
        Stop();
        Json saved = ReadProfile(path)[base];
        Json savedTiers = profile[base]["tiers"];
        savedTiers["hab"] = each.habTier;
        EXPECT_EQ(saved["tiers"], savedTiers);
        EXPECT_FALSE(saved["hp"].contains("housing")) << saved;
        EXPECT_NEAR(saved["hp"].value("hab", 0.0), each.habHp, 1.0) << saved;
        EXPECT_EQ(std::ranges::count_if(warnings,
                                        [](const std::string& line) {
                                            return line.find("lacks") != std::string::npos ||
                                                   line.find("housing") != std::string::npos ||
                                                   line.find(".hp.") != std::string::npos;
                                        }),
                  each.warning ? 1 : 0);
        if (each.warning) {
            EXPECT_EQ(WarningsNaming(each.warning), 1);
        }
        EXPECT_EQ(CopiesKeptAside(damagedBytes), each.warning ? 1 : 0);
    }
}

// A damage carried through is kept aside once whichever copy held it: the backup read in place of a profile that is
// gone or unreadable, and then the profile that start wrote of it; or the profile first, and then the backup written
// of it once the profile is unreadable. No later start reads the unreadable copy kept aside into a warning.
TEST_F(DamagedProfile, ADamageCarriedThroughIsKeptAsideOnceWhicheverCopyHeldIt) {
    auto [before, profile] = MakeProfile();
    std::filesystem::path backup = path;
    backup += ".bak";
    const Json damaged = WithDamage(profile, "/features/Unlocks/features", 5);
    const std::string garbage = "{ torn";
    enum class Layout { ProfileGone, ProfileUnreadable, ProfileUnreadableAfterAStart };
    for (Layout layout : {Layout::ProfileGone, Layout::ProfileUnreadable, Layout::ProfileUnreadableAfterAStart}) {
        SCOPED_TRACE(static_cast<int>(layout));
        RemoveKeptAside();
        std::string damagedBytes;
        if (layout == Layout::ProfileUnreadableAfterAStart) {
            WriteProfile(path, damaged);
            damagedBytes = *Storage::ReadText(path);
            StartAndSave();
            Stop();
            ASSERT_TRUE(Storage::WriteText(path, garbage).Ok());
        } else {
            WriteProfile(backup, damaged);
            damagedBytes = *Storage::ReadText(backup);
            if (layout == Layout::ProfileGone)
                std::filesystem::remove(path);
            else
                ASSERT_TRUE(Storage::WriteText(path, garbage).Ok());
        }
        for (int start = 0; start < 3; ++start) {
            ExpectSamePlay(StartAndSave(), before);
            if (start > 0) {
                EXPECT_EQ(WarningsNaming("Json parse error"), 0) << "start " << start + 1;
            }
            Stop();
        }
        EXPECT_EQ(CopiesKeptAside(damagedBytes, true), 1);
        EXPECT_EQ(KeptAsideOfBoth().size(), layout == Layout::ProfileGone ? 1u : 2u) << "the damage kept aside again";
        EXPECT_EQ(CopiesKeptAside(garbage), layout == Layout::ProfileGone ? 0 : 1);
        const Json written = ReadProfile(path)["features"]["Unlocks"]["features"];
        EXPECT_NE(std::find(written.begin(), written.end(), Json(5)), written.end()) << written;
    }
}

// A member renamed inside a known section, as a newer build's member reads to this one, and an entry of the game's
// id maps renamed to an id this world does not have: it is carried through under its own name with one warning naming
// it, the damaged profile is kept aside once over two starts, and every other value is what it was. So for a member
// whose value is its default, for one the quests' section carries by itself, for a key of the game's maps, and for
// a member of the profile's root (the save count, which the cloud's archive packs).
// Two starts a member: half of them a test, so that they run side by side.
class DamagedProfileMember : public DamagedProfile, public testing::WithParamInterface<size_t> {};

TEST_P(DamagedProfileMember, NoReaderKnowsIsCarriedThroughUnderItsNameAndKeptAsideOnce) {
    auto [before, profile] = MakeProfile();
    ASSERT_EQ(profile["features"]["Rewards"]["pendingRewards"], Json::array()) << "a member at its default";
    ASSERT_EQ(profile["features"]["Game"]["bossRewards"]["settledBossIds"], Json::array());
    const std::vector<const char*> members{"/features/GameInventory/items",
                                           "/features/Game/moduleTiers",
                                           "/features/Resources/resources",
                                           "/features/Rewards/pendingRewards",
                                           "/features/StoryQuests/active",
                                           "/features/Game/bossRewards/settledBossIds",
                                           "/features/Game/constructionSites/Mine",
                                           "/features/Game/baseLoadouts/MainOutpost",
                                           "/features/Game/moduleTiers/thresher",
                                           "/features/Game/baseLoadouts/MainOutpost/hp/generator",
                                           "/revision"};
    for (size_t index = GetParam(); index < members.size(); index += 2) {
        SCOPED_TRACE(members[index]);
        StartTwiceWithOneRenamed(profile, members[index]);
    }
}

INSTANTIATE_TEST_SUITE_P(Halves, DamagedProfileMember, testing::Values(size_t{0}, size_t{1}));

// A key renamed in a map the game reads whole, whatever keys it holds (a balance, an item, a resource's dividend,
// a quest's kills, rewards or dialogue place, a found story site's kind): it is carried through under its own name
// with one warning naming it, and the damaged profile is kept aside once, as for any member no reader knows; the
// player loses that one value.
TEST_F(DamagedProfile, AKeyRenamedInAMapReadWholeIsCarriedThroughAndKeptAsideOnce) {
    Json profile = ProfileWithALongerStory();
    for (const char* renamed :
         {"/features/Resources/resources/Bits", "/features/GameInventory/items/Iron",
          "/features/Vip/dividendAccrual/Iron", "/features/StoryQuests/objectiveKills/copper_country",
          "/features/StoryQuests/awarded/first_harvest", "/features/StoryQuests/dialogueStages/offer:first_harvest",
          "/features/StoryQuests/dialogueStages/finish:storehouse",
          "/features/StoryQuests/siteKinds/12345:Game~1Prefabs~1Details~1WreckHauler:1"}) {
        SCOPED_TRACE(renamed);
        StartTwiceWithOneRenamed(profile, renamed);
    }
}

// Many keys in one map that name nothing the game knows (a hold's items, the game's sites, bases and module lines,
// a base's buildings) give one warning for the map with their count and the first few, not one a key; they are
// carried through as they were and the damaged profile is kept aside once.
TEST_F(DamagedProfile, ManyUnknownKeysInOneMapGiveOneWarningWithTheirCount) {
    auto [before, profile] = MakeProfile();
    for (const char* map :
         {"/features/GameInventory/items", "/features/Game/moduleTiers", "/features/Game/constructionSites",
          "/features/Game/baseLoadouts", "/features/Game/baseLoadouts/MainOutpost/hp"}) {
        SCOPED_TRACE(map);
        RemoveKeptAside();
        const Json::json_pointer at(map);
        ASSERT_TRUE(profile.contains(at) && profile[at].is_object() && !profile[at].empty()) << profile["features"];
        Json damaged = profile;
        for (int i = 0; i < 12; ++i) damaged[at]["Torn" + std::to_string(i)] = profile[at].begin().value();
        WriteProfile(path, damaged);
        std::string damagedBytes = *Storage::ReadText(path);
        ExpectSamePlay(StartAndSave(), before);
        std::string field = std::string(map).substr(1);
        std::replace(field.begin(), field.end(), '/', '.');
        EXPECT_EQ(WarningsNaming(field + " has 12 keys"), 1) << testing::PrintToString(warnings);
        for (const std::string& line : warnings)
            if (line.find("Torn") != std::string::npos) {
                EXPECT_NE(line.find("12 "), std::string::npos) << "one warning a key: " << line;
            }
        Stop();
        EXPECT_EQ(CopiesKeptAside(damagedBytes), 1) << "the damaged profile was not kept aside";
        EXPECT_EQ(Comparable(ReadProfile(path)), Comparable(damaged));
    }
}

// One member of one reward a quest granted renamed (or the entry made a number): that entry alone is carried
// through as it was, with one warning a start naming the quest's rewards, and the damaged profile is kept aside
// once; the journal shows the quest's other rewards as granted. The copy's warning says the profile was read with
// repairs.
TEST_F(DamagedProfile, AGrantedRewardThatCannotBeReadCostsThatRewardAloneInPlay) {
    Json profile = ProfileWithALongerStory();
    const Json granted = profile["features"]["StoryQuests"]["awarded"]["first_harvest"];
    ASSERT_EQ(granted.size(), 3u) << granted;
    struct Case {
        const char* name;
        size_t entry;
        std::function<void(Json&)> damage;
    };
    auto rename = [](const char* member) {
        return [member](Json& reward) {
            reward[std::string("ZzUnknown") + member] = reward[member];
            reward.erase(member);
        };
    };
    const std::vector<Case> cases{{"its amount renamed", 1, rename("amount")},
                                  {"its resource renamed", 0, rename("resource")},
                                  {"a number", 2, [](Json& reward) { reward = 7; }}};
    auto sorted = [](Json list) {
        std::sort(list.begin(), list.end());
        return list;
    };
    for (const Case& damage : cases) {
        SCOPED_TRACE(damage.name);
        RemoveKeptAside();
        Json damaged = profile;
        Json& rewards = damaged["features"]["StoryQuests"]["awarded"]["first_harvest"];
        damage.damage(rewards[damage.entry]);
        Json others = granted;
        others.erase(damage.entry);
        WriteProfile(path, damaged);
        const std::string damagedBytes = *Storage::ReadText(path);
        for (int start = 0; start < 2; ++start) {
            SCOPED_TRACE(start == 0 ? "first start" : "second start");
            warnings.clear();
            sink = Log::AddSink([this](LogLevel level, std::string_view text) {
                if (level == LogLevel::Warning) warnings.emplace_back(text);
            });
            Start();
            Run("ready\n");
            Log::RemoveSink(*sink);
            sink.reset();
            auto* story = Features().GetAppFeature<StoryQuestFeature>();
            ASSERT_NE(story, nullptr);
            Json shown = Json::array();
            for (const StoryGrantedReward& reward : story->ResolveRewards(story->Find("first_harvest")))
                shown.push_back(Json{{"resource", reward.resource}, {"amount", reward.amount}});
            EXPECT_EQ(shown, others) << "the quest's other rewards are read and shown as granted";
            EXPECT_EQ(WarningsNaming("features.StoryQuests.awarded.first_harvest"), 1)
                << testing::PrintToString(warnings);
            EXPECT_EQ(WarningsNaming("was read with repairs; its bytes as they were are kept aside as"),
                      start == 0 ? 1 : 0)
                << testing::PrintToString(warnings);
            EXPECT_EQ(WarningsNaming("cannot be read and is kept aside"), 0);
            Save();
            Stop();
        }
        EXPECT_EQ(CopiesKeptAside(damagedBytes), 1) << "the damaged profile was not kept aside";
        EXPECT_EQ(CopiesAside(), 1) << "the damage was kept aside more than once";
        Json saved = ReadProfile(path);
        EXPECT_EQ(sorted(saved["features"]["StoryQuests"]["awarded"]["first_harvest"]), sorted(rewards))
            << "every granted reward is saved, the damaged one as it was";
        saved["features"]["StoryQuests"]["awarded"]["first_harvest"] = rewards;
        EXPECT_EQ(Comparable(saved), Comparable(damaged));
    }
}

// The pending reward's cases below start the game once each: a third of them a test, so that they run side by side.
class DamagedPendingReward : public DamagedProfile, public testing::WithParamInterface<size_t> {};

// A pending reward (one whose popup was open at quit) and an ad's reward left pending (its ad still running at quit)
// with one value damaged: the value takes its default with one warning naming it, or is read as the number its text
// holds; an item that cannot be read (of no kind a reward grants, a resource without its name, or one holding a member
// no field reads) is written back as it was, inside its reward, and after its reward is granted, unpaid in a reward
// of its own; the rest is kept and the damaged file kept aside. The ad's reward moves into the queue
// of pending rewards at the start, as an undamaged one does; one that cannot be read stays where it was. The reward
// shown is granted without what could not be read.
TEST_P(DamagedPendingReward, OneValueDamagedKeepsItsOtherValuesAndTheDamagedFileIsKeptAside) {
    Json profile = ProfileWithAPendingReward();
    const Json& pending = profile["features"]["Rewards"]["pendingRewards"];
    ASSERT_EQ(pending.size(), 1u) << profile["features"]["Rewards"];
    ASSERT_EQ(pending[0]["reward"]["items"].size(), 2u) << pending;
    profile["features"]["Ads"]["pendingAdRewardIntent"] = pending[0];
    // What an undamaged start makes of it: the ad's reward queued after the other.
    WriteProfile(path, profile);
    Json before = StartAndSave();
    Json undamaged = ReadProfile(path);
    Stop();
    ASSERT_EQ(undamaged["features"]["Rewards"]["pendingRewards"].size(), 2u) << undamaged["features"];
    ASSERT_FALSE(undamaged["features"]["Ads"].contains("pendingAdRewardIntent")) << undamaged["features"]["Ads"];
    struct Case {
        const char* name;
        const char* damaged;  // the damaged value (or, for an item, the list it is added to)
        Json value;
        const char* written;  // where the start writes it: the value as expected, or none when left out
        Json expected;
        const char* warning;         // what the one warning names
        const char* says = nullptr;  // how that warning ends, where it tells what was done
        const char* gone = nullptr;  // what the undamaged start writes and this one does not
        Json unpaid = nullptr;       // an item of the reward shown first that its grant leaves in the profile unpaid
    };
    const char* rewardValue = "/features/Rewards/pendingRewards/0/reward/items/0/value";
    const char* rewardItems = "/features/Rewards/pendingRewards/0/reward/items";
    const char* adValue = "/features/Ads/pendingAdRewardIntent/reward/items/1/value";
    const char* adItems = "/features/Ads/pendingAdRewardIntent/reward/items";
    const Json unreadable = {{"type", "Torn"}, {"left", 3}};
    // An item that cannot be read goes after the items written: the reward's items as the start writes them then.
    const Json& items = undamaged["features"]["Rewards"]["pendingRewards"][0]["reward"]["items"];
    Json nameless = items[0];
    nameless["id"] = "";
    Json renamed = pending[0]["reward"]["items"][0];
    renamed["valu"] = renamed["value"];
    renamed.erase("value");
    Json adIntent = profile["features"]["Ads"]["pendingAdRewardIntent"];
    adIntent["reward"] = "torn";
    const std::vector<Case> cases{
        {"text", rewardValue, "many", rewardValue, nullptr, "features.Rewards.pendingRewards[0].reward.items[0].value",
         "is not a whole number, read as its default"},
        {"text of a number", rewardValue, "3", rewardValue, 3,
         "features.Rewards.pendingRewards[0].reward.items[0].value", "\"3\" is text, read as a number"},
        {"a fraction", rewardValue, 2.5, rewardValue, nullptr,
         "features.Rewards.pendingRewards[0].reward.items[0].value"},
        {"null", rewardValue, nullptr, rewardValue, nullptr,
         "features.Rewards.pendingRewards[0].reward.items[0].value"},
        {"true", rewardValue, true, rewardValue, nullptr, "features.Rewards.pendingRewards[0].reward.items[0].value"},
        {"an item of no known kind", rewardItems, unreadable, "/features/Rewards/pendingRewards/0/reward/items/2",
         unreadable, "features.Rewards.pendingRewards[0].reward.items", nullptr, nullptr, unreadable},
        {"an item that is a number", rewardItems, 7, "/features/Rewards/pendingRewards/0/reward/items/2", 7,
         "features.Rewards.pendingRewards[0].reward.items", nullptr, nullptr, 7},
        {"an item's amount under a name no field reads", "/features/Rewards/pendingRewards/0/reward/items/0", renamed,
         rewardItems, Json::array({items[1], renamed}), "features.Rewards.pendingRewards[0].reward.items",
         "holds valu, which no field reads, and is kept as it was", nullptr, renamed},
        {"the ad's, a fraction", adValue, 0.5, "/features/Rewards/pendingRewards/1/reward/items/1/value", nullptr,
         "features.Ads.pendingAdRewardIntent.reward.items[1].value"},
        {"the ad's, text", adValue, "lots", "/features/Rewards/pendingRewards/1/reward/items/1/value", nullptr,
         "features.Ads.pendingAdRewardIntent.reward.items[1].value"},
        {"the ad's, an item of no known kind", adItems, unreadable, "/features/Rewards/pendingRewards/1/reward/items/2",
         unreadable, "features.Ads.pendingAdRewardIntent.reward.items"},
        {"an item that is empty text", "/features/Rewards/pendingRewards/0/reward/items/0", "", rewardItems,
         Json::array({items[1], ""}), "features.Rewards.pendingRewards[0].reward.items"},
        {"an item whose name is empty", "/features/Rewards/pendingRewards/0/reward/items/0/id", "", rewardItems,
         Json::array({items[1], nameless}), "features.Rewards.pendingRewards[0].reward.items", nullptr, nullptr,
         nameless},
        {"an item that is text", rewardItems, "iron_in_the_hold", "/features/Rewards/pendingRewards/0/reward/items/2",
         "iron_in_the_hold", "features.Rewards.pendingRewards[0].reward.items", nullptr, nullptr, "iron_in_the_hold"},
        {"the ad's reward, text", "/features/Ads/pendingAdRewardIntent/reward", "torn",
         "/features/Ads/pendingAdRewardIntent", adIntent, "features.Ads.pendingAdRewardIntent", nullptr,
         "/features/Rewards/pendingRewards/1"},
    };
    for (size_t index = GetParam(); index < cases.size(); index += 3) {
        const Case& each = cases[index];
        SCOPED_TRACE(each.name);
        WriteProfile(path, WithDamage(profile, each.damaged, each.value));
        std::string damagedBytes = *Storage::ReadText(path);
        Json state = StartAndSave();
        ASSERT_TRUE(Features().GetAppFeature<GameFeature>()->IsGameReady());
        ExpectSamePlay(state, before);
        EXPECT_EQ(WarningsNaming(each.warning), 1) << each.warning;
        if (each.says) {
            EXPECT_TRUE(WarningNaming(each.warning).ends_with(each.says)) << WarningNaming(each.warning);
        }
        for (const auto& line : warnings) EXPECT_EQ(line.find("!!!"), std::string::npos) << line;
        Json expected = undamaged;
        if (each.gone) {
            Json::json_pointer gone(each.gone);
            expected[gone.parent_pointer()].erase(std::stoul(gone.back()));
        }
        Json::json_pointer written(each.written);
        if (each.expected.is_null())
            expected[written.parent_pointer()].erase(written.back());
        else
            expected[written] = each.expected;
        EXPECT_EQ(Comparable(ReadProfile(path)), Comparable(expected));
        EXPECT_EQ(CopiesKeptAside(damagedBytes), 1) << "the damaged profile was not kept aside";
        // The reward shown first is granted once its popup has shown and hidden: its Bits, never damaged here, reach
        // the wallet.
        auto* wallet = Features().GetAppFeature<ResourcesFeature>();
        int bits = wallet->GetAmount("Bits");
        Run("tap RewardPopup/Panel/Content/Ok\nwait 2\n");
        EXPECT_EQ(wallet->GetAmount("Bits"), bits + 25);
        if (!each.unpaid.is_null()) {
            // What the grant could not give stays in the profile as it was, in a reward of its own.
            Save();
            Json carried = ReadProfile(path)["features"]["Rewards"]["pendingRewards"];
            EXPECT_TRUE(std::ranges::any_of(carried, [&](const Json& reward) {
                const Json& kept = reward["reward"]["items"];
                return std::find(kept.begin(), kept.end(), each.unpaid) != kept.end();
            })) << carried;
        }
        Stop();
    }
}

INSTANTIATE_TEST_SUITE_P(Thirds, DamagedPendingReward, testing::Values(size_t{0}, size_t{1}, size_t{2}));

// A section under a key no reader knows, whose own "type" names a section: with no section under that key, it is
// read as that section, with one warning naming its key, and written back under the section's key; beside a section
// under that key it is carried through as it was. Either way the damaged file is kept aside once over many starts.
TEST_F(DamagedProfile, ASectionUnderARenamedKeyIsReadByItsTypeAndTheDamagedFileIsKeptAsideOnce) {
    auto [before, profile] = MakeProfile();
    ASSERT_GT(before["inventory"].size(), 0u) << before;
    ASSERT_FALSE(profile["features"]["StoryQuests"].value("active", Json::array()).empty()) << profile;
    struct Case {
        const char* section;
        const char* renamed;
        bool beside;  // the section stays under its own key too, with another inventory
    };
    for (auto [section, renamed, beside] :
         {Case{"GameInventory", "ZzUnknownGameInventory", false}, Case{"Game", "Gaem", false},
          Case{"StoryQuests", "Story Quests", false}, Case{"GameInventory", "GameInventoryOld", true}}) {
        SCOPED_TRACE(renamed);
        RemoveKeptAside();
        Json damaged = profile;
        Json& sections = damaged["features"];
        sections[renamed] = sections[section];
        if (beside)
            sections[renamed]["items"] = {{"Iron", 99}};
        else
            sections.erase(section);
        WriteProfile(path, damaged);
        std::string damagedBytes = *Storage::ReadText(path);
        ExpectSamePlay(StartAndSave(), before);
        EXPECT_EQ(WarningsNaming(std::string("features.") + renamed), 1);
        Json expected = beside ? damaged : profile;
        EXPECT_EQ(Comparable(ReadProfile(path)), Comparable(expected));
        Stop();
        ExpectSamePlay(StartAndSave(), before);
        Stop();
        EXPECT_EQ(Comparable(ReadProfile(path)), Comparable(expected));
        EXPECT_EQ(KeptAside().size(), 1u);
        EXPECT_EQ(CopiesKeptAside(damagedBytes), 1) << "the damaged profile was not kept aside";
    }
}

// A resource's dividend under a renamed key, over days that each roll the day's accrual over into what can be claimed
// and a claim between them: the key stays in the accrual, where it was read, with its amount, and takes no part in
// the rollover or the claim; the damaged profile is kept aside once.
TEST_F(DamagedProfile, ADividendUnderARenamedKeyStaysWhereItWasReadOverManyDaysAndIsKeptAsideOnce) {
    MakeProfile();
    Json profile = ReadProfile(path);
    profile["features"]["Vip"]["dividendAccrual"]["Irn"] = 196;
    WriteProfile(path, profile);
    std::string damagedBytes = *Storage::ReadText(path);
    for (int day = 0; day < 4; ++day) {
        SCOPED_TRACE(day);
        Start(StartUtcTicks + day * 24 * TicksPerHour);
        Run("ready\nwait 0.5\n");
        auto* vip = Features().GetAppFeature<VipFeature>();
        if (day == 0) vip->DebugSetLevel(3);  // so that a dividend can be claimed
        EXPECT_FALSE(vip->PendingDividendAccrual()->Contains("Irn"));
        EXPECT_FALSE(vip->ClaimableDividendAccrual()->Contains("Irn"));
        vip->AccrueDividend("Iron", 100);
        if (day == 3) {
            EXPECT_TRUE(vip->ClaimDividend());
            Run("wait 1\n");
        }
        Save();
        Stop();
        Json saved = ReadProfile(path)["features"];
        EXPECT_EQ(saved["Vip"]["dividendAccrual"].value("Irn", 0), 196) << saved["Vip"];
        EXPECT_FALSE(saved["Vip"].value("dividendClaimable", Json::object()).contains("Irn")) << saved["Vip"];
        for (const Json& reward : saved["Rewards"]["pendingRewards"])
            for (const Json& item : reward["reward"]["items"]) EXPECT_NE(item.value("id", ""), "Irn") << reward;
        EXPECT_EQ(CopiesAside(), 1) << "the damage was kept aside more than once";
        EXPECT_EQ(CopiesKeptAside(damagedBytes), 1) << "the damaged profile was not kept aside";
    }
}

// One damage carried through that the game's own write moves: a section under a renamed key holding a member no
// reader knows, written back under its own key; a reward's item no field reads, whose reward is granted, after which
// the item stays as a reward of its own; an ad's reward holding such an item, which moves into the queue of pending
// rewards; a reward, an ad's reward, or a build kit or kill bonus among a reward's items whose "type" is under a
// renamed key, which cannot be read. The damaged profile is kept aside once over three starts, and each start warns
// once of the carried value.
TEST_F(DamagedProfile, ADamageThatTheGamesOwnWriteMovesIsKeptAsideOnceAndWarnedOnceAStart) {
    Json profile = ProfileWithAPendingReward();
    Json pending = profile["features"]["Rewards"]["pendingRewards"].at(0);
    profile["features"]["Rewards"]["pendingRewards"] = Json::array();
    Json unread = pending;
    Json& item = unread["reward"]["items"][0];
    item["valu"] = item["value"];
    item.erase("value");
    // The member that names a record's kind, renamed: the reward's own, and that of a build kit or a kill bonus among
    // its items.
    Json untyped = pending;
    untyped["reward"]["ZzUnknowntype"] = untyped["reward"]["type"];
    untyped["reward"].erase("type");
    Json kitUntyped = pending;
    kitUntyped["reward"]["items"].push_back({{"lineId", "ore_storage"}, {"amount", 1}, {"ZzUnknowntype", 16}});
    Json bonusUntyped = pending;
    bonusUntyped["reward"]["items"].push_back({{"stat", 0}, {"percent", 5}, {"amount", 0.5}, {"ZzUnknowntype", 15}});
    struct Case {
        const char* name;
        std::function<void(Json&)> damage;
        bool grant;           // the reward shown is granted at the first start
        const char* warning;  // what the one warning a start names
        const char* carried;  // what the profile still holds after the last start
    };
    const std::vector<Case> cases{
        {"a section under a renamed key holding a member no reader knows",
         [](Json& sections) {
             sections["Vipx"] = sections["Vip"];
             sections["Vipx"]["ZzUnknownlevel"] = 3;
             sections.erase("Vip");
         },
         false, "ZzUnknownlevel", "ZzUnknownlevel"},
        {"a reward's item no field reads, its reward granted",
         [&](Json& sections) { sections["Rewards"]["pendingRewards"] = Json::array({unread}); }, true,
         "features.Rewards", "valu"},
        {"an ad's reward holding an item no field reads",
         [&](Json& sections) { sections["Ads"]["pendingAdRewardIntent"] = unread; }, false, "valu", "valu"},
        {"a pending reward whose type is under a renamed key",
         [&](Json& sections) { sections["Rewards"]["pendingRewards"] = Json::array({untyped}); }, false,
         "features.Rewards.pendingRewards", "ZzUnknowntype"},
        {"a pending reward's build kit whose type is under a renamed key",
         [&](Json& sections) { sections["Rewards"]["pendingRewards"] = Json::array({kitUntyped}); }, false,
         "ZzUnknowntype", "ZzUnknowntype"},
        {"a pending reward's kill bonus whose type is under a renamed key",
         [&](Json& sections) { sections["Rewards"]["pendingRewards"] = Json::array({bonusUntyped}); }, false,
         "ZzUnknowntype", "ZzUnknowntype"},
        {"an ad's reward whose type is under a renamed key",
         [&](Json& sections) { sections["Ads"]["pendingAdRewardIntent"] = untyped; }, false,
         "features.Ads.pendingAdRewardIntent", "ZzUnknowntype"},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.name);
        RemoveKeptAside();
        Json damaged = profile;
        each.damage(damaged["features"]);
        WriteProfile(path, damaged);
        std::string damagedBytes = *Storage::ReadText(path);
        for (int start = 0; start < 3; ++start) {
            SCOPED_TRACE(start);
            StartAndSave();
            EXPECT_EQ(WarningsNaming(each.warning), 1) << testing::PrintToString(warnings);
            if (each.grant && start == 0) {
                Run("tap RewardPopup/Panel/Content/Ok\nwait 2\n");
                Save();
            }
            Stop();
            EXPECT_EQ(CopiesAside(), 1) << "the damage was kept aside more than once";
        }
        EXPECT_EQ(CopiesKeptAside(damagedBytes), 1) << "the damaged profile was not kept aside";
        Json saved = ReadProfile(path);
        EXPECT_NE(saved.dump().find(each.carried), std::string::npos) << "the carried value is gone";
    }
}

// A second damage after a first one that went aside: the copy aside holds the first damage and, beside it, the
// value the second one damages as it was before, never the second damage itself. So the second damage goes aside too,
// once over two starts, and each start names it in one warning: a pending reward whose reward names no kind, has
// lost its kind or its items, or holds them as text, or that is one of a reward's items, after an ad's reward torn; an
// ad's reward whose reward names no kind, after a member no reader knows in another section.
TEST_F(DamagedProfile, ASecondDamageAfterAFirstKeptAsideIsKeptAsideOnceAndNamedOnceAStart) {
    Json profile = ProfileWithAPendingReward();
    const Json pending = profile["features"]["Rewards"]["pendingRewards"].at(0);
    Json typeless = pending;
    typeless["reward"].erase("type");
    Json kindless = pending;
    kindless["reward"]["type"] = 99;
    struct Case {
        const char* name;
        std::function<void(Json&)> first, second;
        const char* warning;  // what the one warning of a start names
        const char* within;   // what no other warning names
    };
    auto tornIntent = [](Json& sections) { sections["Ads"]["pendingAdRewardIntent"] = "torn"; };
    const std::vector<Case> cases{
        {"a pending reward's kind that names none, after an ad's reward torn", tornIntent,
         [&](Json& sections) { sections["Rewards"]["pendingRewards"][0] = kindless; },
         "features.Rewards.pendingRewards[0].reward.type", "features.Rewards.pendingRewards"},
        {"a pending reward's kind deleted, after an ad's reward torn", tornIntent,
         [&](Json& sections) { sections["Rewards"]["pendingRewards"][0] = typeless; },
         "features.Rewards.pendingRewards[]", "features.Rewards.pendingRewards"},
        {"a pending reward's items that are text, after an ad's reward torn", tornIntent,
         [&](Json& sections) { sections["Rewards"]["pendingRewards"][0]["reward"]["items"] = ""; },
         "features.Rewards.pendingRewards[0].reward.items", "features.Rewards.pendingRewards"},
        {"a pending reward whose items are all gone, after an ad's reward torn", tornIntent,
         [&](Json& sections) { sections["Rewards"]["pendingRewards"][0]["reward"]["items"] = Json::array(); },
         "features.Rewards.pendingRewards[]", "features.Rewards.pendingRewards"},
        {"a reward's item in the list of pending rewards, after an ad's reward torn", tornIntent,
         [&](Json& sections) { sections["Rewards"]["pendingRewards"].push_back(pending["reward"]["items"][0]); },
         "features.Rewards.pendingRewards[]", "features.Rewards.pendingRewards"},
        {"an ad's reward whose kind names none, after a member no reader knows",
         [&](Json& sections) {
             sections["Ads"]["pendingAdRewardIntent"] = pending;
             sections["Vip"]["ZzUnknownlevel"] = 3;
         },
         [&](Json& sections) { sections["Ads"]["pendingAdRewardIntent"] = kindless; },
         "features.Ads.pendingAdRewardIntent.reward.type", "features.Ads.pendingAdRewardIntent"},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.name);
        RemoveKeptAside();
        Json damaged = profile;
        each.first(damaged["features"]);
        WriteProfile(path, damaged);
        StartAndSave();
        Stop();
        ASSERT_EQ(CopiesAside(), 1);
        Json again = ReadProfile(path);
        each.second(again["features"]);
        WriteProfile(path, again);
        std::string damagedBytes = *Storage::ReadText(path);
        for (int start = 0; start < 2; ++start) {
            SCOPED_TRACE(start);
            StartAndSave();
            EXPECT_EQ(WarningsNaming(each.warning), 1) << testing::PrintToString(warnings);
            EXPECT_EQ(WarningsNaming(each.within), 1) << testing::PrintToString(warnings);
            Stop();
            EXPECT_EQ(CopiesAside(), 2) << "the second damage was kept aside more than once, or never";
        }
        EXPECT_EQ(CopiesKeptAside(damagedBytes), 1) << "the profile with the second damage was not kept aside";
    }
}

// A module tier below the least is a tier its line lacks: the line is read at its first tier, and the play's own
// write holds that tier, not the refused one, which would read as damage at every start. The damaged file goes aside
// once over three starts.
TEST_F(DamagedProfile, AModuleTierBelowTheLeastIsReadAsTheFirstAndKeptAsideOnceOverThreeStarts) {
    auto [before, profile] = MakeProfile();
    const Json& tiers = profile["features"]["Game"]["moduleTiers"];
    ASSERT_FALSE(tiers.empty()) << profile["features"]["Game"];
    for (const auto& [line, tier] : tiers.items()) {
        SCOPED_TRACE(line);
        RemoveKeptAside();
        const Json::json_pointer at("/features/Game/moduleTiers/" + line);
        Json damaged = profile;
        damaged[at] = -2;
        WriteProfile(path, damaged);
        std::string damagedBytes = *Storage::ReadText(path);
        for (int start = 0; start < 3; ++start) {
            StartAndSave();
            Stop();
            EXPECT_EQ(KeptAside().size(), 1u) << "after start " << start;
        }
        EXPECT_EQ(CopiesKeptAside(damagedBytes), 1);
        EXPECT_EQ(ReadProfile(path).value(at, Json()), 1);
    }
}

// A key written twice in the profile's text, which no build writes: a balance, a whole section, the save count. The
// first copy is read, one warning names the key, and the damaged file is kept aside once before the profile is
// written again with the key once.
TEST_F(DamagedProfile, AKeyWrittenTwiceInTheTextIsReadAsItsFirstWithOneWarningAndTheFileKeptAsideOnce) {
    auto [before, profile] = MakeProfile();
    ASSERT_EQ(profile["features"]["Resources"]["resources"]["Bits"], 40) << profile;
    struct Case {
        const char* pointer;  // the key written again, after its first copy
        Json second;
    };
    const std::vector<Case> cases{
        {"/features/Resources/resources/Bits", 5},
        {"/features/Resources", {{"type", "Resources"}, {"resources", Json::object()}}},
        {"/revision", 0},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.pointer);
        RemoveKeptAside();
        // The keys are written in order, so a key past every other one stands last in its object: its name is then
        // the key's own.
        Json::json_pointer key(each.pointer);
        Json marked = profile;
        marked[key.parent_pointer()]["zzzWrittenTwice"] = each.second;
        std::string text = marked.dump(2);
        text.replace(text.find("\"zzzWrittenTwice\""), 17, "\"" + key.back() + "\"");
        ASSERT_TRUE(Storage::WriteText(path, SimplerAES::Instance()->Encrypt(text)).Ok());
        std::string damagedBytes = *Storage::ReadText(path);
        std::string field = std::string(each.pointer).substr(1);
        std::replace(field.begin(), field.end(), '/', '.');
        for (int start = 0; start < 2; ++start) {
            ExpectSamePlay(StartAndSave(), before);
            EXPECT_EQ(WarningsNaming(field + " is written twice"), start == 0 ? 1 : 0) << WarningNaming(field);
            Stop();
            EXPECT_EQ(Comparable(ReadProfile(path)), Comparable(profile));
        }
        EXPECT_EQ(CopiesKeptAside(damagedBytes), 1) << "the damaged profile was not kept aside";
        EXPECT_EQ(KeptAside().size(), 1u);
    }
}

// The first copy of a key written twice is the one read, also when it cannot be read: it is carried as it was, and
// the check for an earlier copy aside reads that copy the same way, so the damage goes aside once whatever the
// starts that follow.
TEST_F(DamagedProfile, AKeyWrittenTwiceWhoseFirstCopyCannotBeReadIsKeptAsideOnceOverThreeStarts) {
    auto [before, profile] = MakeProfile();
    struct Case {
        const char* pointer;  // the key written twice, its damaged copy first
        Json first;
    };
    const std::vector<Case> cases{
        {"/features/Resources/resources/Bits", "forty"},
        {"/features/GameInventory/items/Iron", Json::array({1, 2})},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.pointer);
        RemoveKeptAside();
        // A key before every other one stands first in its object: its name is then the key's own.
        Json::json_pointer key(each.pointer);
        Json marked = profile;
        ASSERT_TRUE(marked.contains(key)) << marked[key.parent_pointer()];
        marked[key.parent_pointer()]["!!WrittenTwice"] = each.first;
        std::string text = marked.dump(2);
        text.replace(text.find("\"!!WrittenTwice\""), 16, "\"" + key.back() + "\"");
        ASSERT_TRUE(Storage::WriteText(path, SimplerAES::Instance()->Encrypt(text)).Ok());
        std::string damagedBytes = *Storage::ReadText(path);
        for (int start = 0; start < 3; ++start) {
            StartAndSave();
            Stop();
            EXPECT_EQ(ReadProfile(path)[key], each.first) << "the first copy is carried as it was";
            EXPECT_EQ(KeptAside().size(), 1u) << "after start " << start;
        }
        EXPECT_EQ(CopiesKeptAside(damagedBytes), 1) << "the damaged profile was not kept aside";
    }
}
