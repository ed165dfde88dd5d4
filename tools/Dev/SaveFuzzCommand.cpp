// dravik-dev save-fuzz: damages a real profile one value at a time, starts the real application on each damaged copy
// and checks that it reaches the play, that every undamaged value is what an undamaged start shows, and that the
// damaged file was kept aside whenever the application had to repair it. Every value of the profile takes its turn
// (delete, null, wrong type, huge (a whole number often the largest 32-bit one, a spot's regeneration counter often one
// about its own bound: a field past its own bound must take it as damage, and one without a bound may read it as it
// stands), negative, NaN text, empty string, unknown name, duplicated or foreign list entry, a fraction in a whole
// number, a number set to 0, a time in Unix seconds or in ticks far in the future or an hour ahead, a market slot's
// next time judged by the game's rule both ways, a whole number one lower or one higher, which is plausible and so
// free: kept aside or not, warned of or not, all else kept), and in one case in ten a member of an object is
// written again in the text after its first copy, holding the damaged value, which
// is judged as a start on the undamaged profile whose file is kept aside; a value that every start changes by itself
// (the play time, the save counter, a clock) is judged on what the start made of it: of its kind, read as given or kept
// aside. Every tenth case damages the world folder or the last user file instead: the chunk index or one chunk file,
// whole or one of its values in the same ways (its version another version's text, a list of its marks null), or
// LastUser.txt, in the ways a value can be, judged on the values and bytes the start read; a spot's time or cooldown
// length is kept aside exactly where the game's bounds say it cannot be read, and a chunk the start kept aside or
// warned of is mended on disk: a second start keeps no new copy of it and warns of it no more. In one case in ten a
// value of the profile's backup is damaged instead, with the profile unreadable (the backup plays, and exactly the
// damaged files go aside, once each: the profile's bytes, and the backup where the start noticed its damage) or good
// (nothing changes, nothing is warned of or kept aside). In one case in ten a second value, in another section (half of
// the time in the pending reward, which then sometimes stands as the ad's reward), is damaged in what the first start
// wrote, and two more starts are judged on both damages: every other value kept, the second damage kept aside once when
// the start noticed it, and one warning of a start naming it. Any other case whose start kept the damaged file aside
// starts once more, which keeps no new copy aside. The profile comes from a data folder played by autoplay, or from a
// short autoplay of its own, and one start then takes the market's free pack and quits while its reward is shown, so
// that the profile holds a pending reward among its values. Cases run in worker processes (--jobs of them), each of
// which starts the application in itself case after case, as the drive command does; a worker that dies takes only its
// current case with it and is started again after it. One JSON line sums the run up; each failure is a line on standard
// error naming the case, the value, the damage and what was lost. SIGTERM or SIGINT stops the run: no case starts after
// it, the cases it cut short are not counted, and the tallies so far are given. A case starts at the drive's clock or
// at a later one drawn from the seed (each as often in a world case, one in four of the others): just past the played
// folder's first saved wait (a spot's cooldown, a market slot's next time), past all of them, or days later; it is
// judged against undamaged starts at its own clock, made once a worker at that clock's first case and kept.
#include <CLI/CLI.hpp>
#include <fcntl.h>
#include <fmt/format.h>
#include <nlohmann/json.hpp>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <chrono>
#include <cmath>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <thread>

#include "App/Data/UserProgressData.h"
#include "App/Features/AppFeatureProvider.h"
#include "App/Shell/AppExit.h"
#include "App/Shell/AppLaunch.h"
#include "App/Shell/GameFeature.h"
#include "App/Shell/TheApp.h"
#include "App/User/SimplerAES.h"
#include "App/User/UserDataValidation.h"
#include "Dev/Command.h"
#include "Dev/HeadlessEngine.h"
#include "Dev/SaveDamage.h"
#include "Dev/ScriptDriver.h"
#include "Engine/Assets/AssetPaths.h"
#include "Engine/Core/Clock.h"
#include "Engine/Core/Log.h"
#include "Engine/Platform/Signals.h"
#include "Engine/Runtime/Engine.h"
#include "Engine/Scene/Scene.h"
#include "Engine/Storage/Storage.h"
#include "Engine/Ui/UiQuery.h"
#include "Game/Chunks/ChunkView.h"
#include "Game/Chunks/WorldSaveService.h"
#include "Vantle/Core/Data/ValueTypes.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using SaveDamage::Json;

struct FuzzArguments {
    std::string from;  // a data folder played by autoplay; none: a short autoplay of its own
    int cases = 300;
    double minutes = 0;  // more than none: cases run until this many minutes have passed, however many
    uint64_t seed = 1;
    int jobs = 1;
    std::string assets = AssetPaths::DefaultRoot().string();
    bool keep = false;
    int firstCase = 0;
    std::string only;  // a path: only the values at or under it are damaged, in the profile and in its backup's
                       // cases, in every way that fits each, and no world case runs
    std::string kind;  // a damage's name ("huge"): the values damaged take only it, and only those it fits
    // A worker's share: cases firstCase, firstCase + jobs ... in the work folder.
    int worker = -1;
    double seconds = 0;
    std::string work;
};

// The game minutes of the autoplay that makes a profile when none is given: past the first quests, upgrades,
// kills and a built base line.
constexpr int AutoplayMinutes = 8;
// One case in ten damages the world folder or the last user file.
constexpr int WorldCaseEvery = 10;
// And in one in ten, a member of the profile is written twice in its text, as no build writes it.
constexpr int TwiceCaseAt = 4;
// And in one in ten, a second value is damaged, in another section, after the start on the first damage.
constexpr int SecondCaseAt = 7;
// A case that damages the profile or its backup starts at a later clock in one case of this many.
constexpr int LaterClockEvery = 4;
// And in one in ten, the profile's backup takes the damage: every other time with the profile unreadable (garbage or
// deleted), so that the backup is read, and every other time with the profile good, so that it must not be.
constexpr int BackupCaseAt = 2;
// The size of the junk written as the last user file: far past any id, and enough to show a read without a bound.
constexpr size_t JunkBytes = size_t(60) << 20;

// Values that the game's rules keep as one: a damage to one part may renew the whole, as a free pack slot whose
// refill time is damaged refills with another resource, or a place whose one coordinate is damaged: on the wrapping
// world a coordinate past its edge names the same place as its wrapped form, and a start on a place inside a mountain
// moves the vehicle to the nearest clear place, both coordinates at once; a vehicle started elsewhere meets what is
// there, which may cost it health before the first save.
const std::vector<std::vector<std::string>> BoundValues{
    {"/features/Game/logicalX", "/features/Game/logicalZ", "/features/Game/currentHpFraction"},
    {"/features/Market/freeOfferResourceTypes", "/features/Market/freeOfferNextUtcTicks"},
    {"/features/Market/dailyDealCostResourceType", "/features/Market/dailyDealRewardResourceType",
     "/features/Market/dailyDealKillBonusStat", "/features/Market/dailyDealSeed",
     "/features/Market/dailyDealNextUtcTicks"},
};

// Values that a rule of the game sets anew from others, by each the values it follows and whether the profile lets
// it: a damage to one of those may then change it, not the other way round. A quest unlocked again (one whose
// completion or activation was lost) is tracked when no quest is tracked or the tracked one is complete, so the
// tracked quest follows the quest lists only in a profile that tracks none or a completed one: a quest the player
// chose stays tracked.
struct FollowingValue {
    const char* path;
    std::vector<std::string> followed;
    bool (*follows)(const Json& profile);
};
// A dividend's day that is not today (0 among them: none pending) rolls the day's accrual into what can be claimed.
bool Always(const Json&) { return true; }
const FollowingValue FollowingValues[] = {
    {"/features/Vip/dividendAccrual", {"/features/Vip/dividendPendingDayUtcTicks"}, Always},
    {"/features/Vip/dividendClaimable", {"/features/Vip/dividendPendingDayUtcTicks"}, Always},
    {"/features/StoryQuests/trackedQuest",
     {"/features/StoryQuests/active", "/features/StoryQuests/completed"},
     [](const Json& profile) {
         const SaveDamage::Path tracked("/features/StoryQuests/trackedQuest");
         const SaveDamage::Path completed("/features/StoryQuests/completed");
         if (!profile.contains(tracked) || profile.at(tracked) == "") return true;
         const Json& done = profile.contains(completed) ? profile.at(completed) : Json::array();
         return done.is_array() && std::find(done.begin(), done.end(), profile.at(tracked)) != done.end();
     }},
};

// Whether a saved version is a version text: two to four numbers parted by dots.
bool IsVersion(const Json& version) {
    if (!version.is_string()) return false;
    try {
        VersionData(version.get<std::string>());
        return true;
    } catch (const std::invalid_argument&) {
        return false;
    }
}

// Whether a chunk file's member holds a spot's counter: the generation it stands in, or its harvest streak.
bool IsSpotCounter(std::string_view member) { return member == "spotRegenCounter" || member == "spotHarvestStreak"; }

// Whether one path lies under the other, either way.
bool Touches(const std::string& a, const std::string& b) {
    return SaveDamage::Within(a, b) || SaveDamage::Within(b, a);
}

// The damage of the name, as the fuzzer reports it; none for a name of no damage.
std::optional<SaveDamage::Kind> KindNamed(const std::string& name) {
    for (int k = 0; k < SaveDamage::KindCount; ++k)
        if (SaveDamage::Name(static_cast<SaveDamage::Kind>(k)) == name) return static_cast<SaveDamage::Kind>(k);
    return std::nullopt;
}

// The targets that --only and --kind leave: those at or under the path, each with the named damage alone where it
// fits.
void Narrow(const FuzzArguments& args, std::vector<SaveDamage::Target>& targets, bool byPath = true) {
    if (byPath && !args.only.empty())
        std::erase_if(targets, [&](const SaveDamage::Target& target) {
            return !SaveDamage::Within(target.path.to_string(), args.only);
        });
    auto kind = KindNamed(args.kind);
    if (!kind) return;
    std::erase_if(targets, [&](const SaveDamage::Target& target) {
        return std::find(target.kinds.begin(), target.kinds.end(), *kind) == target.kinds.end();
    });
    for (SaveDamage::Target& target : targets) target.kinds = {*kind};
}

// The innermost list entry that holds the path, when a list holds it.
std::optional<SaveDamage::Path> EntryHolding(const Json& document, const SaveDamage::Path& path) {
    for (SaveDamage::Path at = path.parent_pointer(); !at.empty(); at = at.parent_pointer())
        if (document.contains(at.parent_pointer()) && document.at(at.parent_pointer()).is_array()) return at;
    return std::nullopt;
}

double WallSeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// The bytes this process has read from files and pipes so far, as the kernel counts them; none where it does not.
std::optional<int64_t> BytesRead() {
    std::ifstream io("/proc/self/io");
    for (std::string name; io >> name;) {
        int64_t count = 0;
        if (!(io >> count)) break;
        if (name == "rchar:") return count;
    }
    return std::nullopt;
}

std::string ReadAll(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The files of a data folder that a case reads and damages.
struct Folder {
    fs::path root;
    std::string userId;

    fs::path Users() const { return root / "Users"; }
    fs::path Profile() const { return Users() / (userId + ".bin"); }
    fs::path LastUser() const { return Users() / "LastUser.txt"; }
    fs::path World() const { return Users() / userId; }
    fs::path Index() const { return World() / "chunks_index.bin"; }
    fs::path Chunks() const { return World() / "chunks"; }
};

// What a start left on disk and showed: whether it reached the play, its state line, the profile and chunks it
// wrote back.
struct Outcome {
    bool ready = false;
    std::optional<int64_t> readyBytes;   // bytes read from the engine's start until the play was ready
    int64_t fromTicks = 0, toTicks = 0;  // the play's UTC clock as the start began and as it quit
    int64_t fromUnix = 0;                // the same clock in Unix seconds as the start began
    std::string why;
    Json state;
    std::optional<Json> profile;
    std::map<std::string, Json> chunks;    // by chunk key, the files that decipher
    std::map<std::string, Json> shown;     // by chunk key, the marks of the chunks loaded as the play began
    std::vector<std::string> warnings;     // what the profile's reader warned of
    std::vector<std::string> allWarnings;  // every warning of the start, the world's among them
};

// The copies kept aside of any file beside the folder's profile, its backup's included.
size_t AllCopiesAside(const Folder& folder) {
    size_t copies = 0;
    for (const auto& entry : fs::directory_iterator(folder.Users()))
        copies += entry.path().filename().string().find(".damaged-") != std::string::npos;
    return copies;
}

// The copies kept aside in the folder's chunk folder.
size_t ChunkCopiesAside(const Folder& folder) {
    size_t copies = 0;
    for (const auto& entry : fs::directory_iterator(folder.Chunks()))
        copies += entry.path().filename().string().find(".damaged-") != std::string::npos;
    return copies;
}

// The warnings of a start that name the chunk of the key ("3_5"): by its place, "(3,5)", or by its file's name.
std::vector<std::string> ChunkWarnings(const Outcome& outcome, const std::string& key) {
    std::string place = "(" + key.substr(0, key.find('_')) + "," + key.substr(key.find('_') + 1) + ")";
    std::string file = "/" + key + ".bin";
    std::vector<std::string> lines;
    for (const std::string& line : outcome.allWarnings)
        if (line.find(place) != std::string::npos || line.find(file) != std::string::npos) lines.push_back(line);
    return lines;
}

// The copies kept aside beside the folder's profile.
size_t CopiesAside(const Folder& folder) {
    size_t copies = 0;
    for (const auto& entry : fs::directory_iterator(folder.Users()))
        copies += entry.path().filename().string().starts_with(folder.Profile().filename().string() + ".damaged-");
    return copies;
}

// The value at the path as the profile's reader names it in a warning: "features.Rewards.pendingRewards[0].reward",
// taken to the given depth.
std::string FieldName(const Json& document, const SaveDamage::Path& path, size_t depth) {
    std::string name;
    const Json* at = &document;
    std::string text = path.to_string();
    size_t taken = 0;
    for (size_t from = 1; from <= text.size() && taken < depth; ++taken) {
        size_t to = std::min(text.find('/', from), text.size());
        std::string token = text.substr(from, to - from);
        for (auto [escaped, plain] : {std::pair{"~1", "/"}, std::pair{"~0", "~"}})
            for (size_t i; (i = token.find(escaped)) != std::string::npos;) token.replace(i, 2, plain);
        if (at && at->is_array()) {
            name += "[" + token + "]";
            size_t index = std::strtoul(token.c_str(), nullptr, 10);
            at = index < at->size() ? &(*at)[index] : nullptr;
        } else {
            name += (name.empty() ? "" : ".") + token;
            at = at && at->is_object() && at->contains(token) ? &(*at)[token] : nullptr;
        }
        from = to + 1;
    }
    return name;
}

// The warnings that name the field, or a value within it.
size_t WarningsNaming(const std::vector<std::string>& warnings, const std::string& field) {
    return static_cast<size_t>(std::count_if(warnings.begin(), warnings.end(), [&](const std::string& line) {
        for (size_t at = line.find(field); at != std::string::npos; at = line.find(field, at + 1)) {
            char next = at + field.size() < line.size() ? line[at + field.size()] : ' ';
            if (next == '.' || next == '[' || next == ':' || next == ' ') return true;
        }
        return false;
    }));
}

class Fuzzer {
public:
    Fuzzer(const FuzzArguments& args, const SimplerAES& cipher) : args(args), cipher(cipher) {}

    // Reads the played folder and starts it once undamaged; false with a message when that fails.
    bool Prepare(const fs::path& base, std::string& error);
    // Runs one case; its result line.
    nlohmann::ordered_json RunCase(int number);
    // The values that an undamaged start changes by itself, which cases are judged on by what the start made of them.
    const std::set<std::string>& Changing() const { return changing; }

private:
    std::optional<Json> Decipher(const fs::path& file) const;
    void Encipher(const fs::path& file, const Json& document) const;
    Outcome Launch(const Folder& folder) const;
    // Starts a copy of the base folder whose profile is the document, or has none (then the backup loads); what
    // that start changes by itself goes to `changed`. False with a message when it does not reach the play.
    bool StartReference(const std::optional<Json>& profile, const std::string& name, Outcome& outcome,
                        std::set<std::string>& changed, std::string& error) const;
    // Marks of the chunks (their harvested points and killed guards, which a run must never lose) that one set of
    // chunks had and the other lacks, but for the chunk excepted; `where` ends each line.
    static std::vector<std::string> LostMarks(const std::map<std::string, Json>& had,
                                              const std::map<std::string, Json>& has, const std::string& exceptKey,
                                              const char* where = "");
    std::vector<std::string> StateDifferences(const Outcome& reference, const Outcome& outcome,
                                              const SaveDamage::Path* damaged) const;
    // Whether a file of the folder, other than the profile and its backup, holds exactly these bytes.
    static bool KeptAside(const fs::path& folder, const std::string& bytes, const std::vector<fs::path>& skip);
    // What every world case must keep: the play reached, the profile and the state line as the reference start
    // (the undamaged one, or the one from the backup) left them, and the marks of every chunk but the one damaged.
    void JudgeUntouchedProfile(const Outcome& reference, const std::set<std::string>& referenceChanging,
                               const Outcome& outcome, const std::string& damagedChunk,
                               std::vector<std::string>& failures) const;
    // What a case that damaged one value of a readable profile must keep: the play reached, every other value and
    // the state line as the undamaged start left them, and the damaged file kept aside when the value was repaired.
    // A damage the first start kept aside, or a member or key renamed and carried through by it: a second start on
    // what it wrote reaches the play and keeps no new copy aside, and writes the carried value back as it was.
    void JudgeSecondStart(const SaveDamage::Damage& damage, const Folder& folder, const Outcome& first, bool keptAside,
                          std::vector<std::string>& failures) const;
    void JudgeDamagedProfile(const SaveDamage::Damage& damage, const Outcome& outcome, bool keptAside,
                             std::vector<std::string>& failures) const;
    // What every case on one damaged value of a profile must keep: the play reached, a profile written back, and
    // every value of it but the one at `judged` and the free ones what the reference start wrote. False when no
    // profile was written back, so that nothing more of it can be judged.
    bool JudgeKeptValues(const Json& reference, const std::set<std::string>& free, const SaveDamage::Damage& damage,
                         const SaveDamage::Path& judged, const Outcome& outcome,
                         std::vector<std::string>& failures) const;
    // The values that may differ from the undamaged start's after the damage: what starts change by themselves, and
    // the values bound to the damaged one or following it.
    std::set<std::string> FreeAfter(const SaveDamage::Damage& damage, bool& bound) const;
    // A second value damaged, in another section, after the start on the first damage (and, half of the time, in
    // the pending reward, which then stands as the ad's reward): two starts on it keep every value but the two
    // damaged ones, keep the second damage aside once when the start noticed it, and name it in one warning.
    void JudgeSecondDamage(const SaveDamage::Damage& first, const Folder& folder, const Outcome& outcome,
                           Random& random, std::string& description, std::vector<std::string>& failures) const;
    // What a case that damaged a value every start changes by itself (`field`, or an entry of it) must keep: the
    // value written back of its kind and range, and the damaged file kept aside when the start could not read the
    // value as given or renewed it; a clock the start sets to its own time must show this start's time.
    void JudgeChangingValue(const SaveDamage::Damage& damage, const std::string& field, const Outcome& outcome,
                            bool keptAside, std::vector<std::string>& failures) const;
    // The world and last user damages; each gives its kind's name and the failures it found.
    std::string DamageWorld(int number, Random& random, const Folder& folder, std::vector<std::string>& failures,
                            std::string& kind);
    // One value of the profile's backup damaged. With the profile unreadable (garbage or deleted) the start plays the
    // backup: every other value of it kept, its damage kept aside once where the start noticed it, and the profile's
    // bytes kept aside, and nothing else. With the profile good, nothing the player had changes, and the start warns of
    // nothing and keeps nothing aside.
    std::string DamageBackup(int number, Random& random, const Folder& folder, std::vector<std::string>& failures,
                             std::string& kind);

    const FuzzArguments& args;
    const SimplerAES& cipher;
    Folder base;
    Json original;
    std::vector<SaveDamage::Target> targets;
    std::vector<size_t> order;
    Outcome undamaged;
    std::set<std::string> changing;
    // The start of the same folder without its profile, so that the backup loads, and what that start changes.
    Outcome restored;
    std::set<std::string> restoredChanging;
    // The start of the profile as the version reset leaves it, and what that start changes.
    Outcome reset;
    std::set<std::string> resetChanging;

    // The clocks a case starts at: the drive's own, and later ones that the played folder's saved waits run out by.
    struct StartClock {
        std::string name;
        int64_t unixSeconds;
    };
    std::vector<StartClock> clocks;
    // Whether --only names values of the chunk files, not of the profile: every case then damages one of them.
    bool onlyChunks = false;
    // The clock of the starts now, in UTC ticks (0: the drive's own), and the seconds between the Unix epoch and the
    // ticks' year 1.
    int64_t startTicks = 0, epochSeconds = 0;
    // The starts above at each clock, the undamaged one made at the clock's first case; the one from the backup and
    // the reset one only when a case first needs them.
    struct References {
        Outcome undamaged, restored, reset;
        std::set<std::string> changing, restoredChanging, resetChanging;
        bool hasRestored = false, hasReset = false;
    };
    std::map<int64_t, References> kept;
    // Picks the clock of a case: the references above become that clock's. False with a message when its undamaged
    // start does not reach the play.
    bool AtClock(int64_t unixSeconds, std::string& error);
    bool NeedRestored(std::string& error);
    bool NeedReset(std::string& error);
    // The clocks past the played folder's saved waits: its spots' cooldown ends and its market slots' next times.
    void FindClocks();
};

bool Fuzzer::Prepare(const fs::path& played, std::string& error) {
    base.root = fs::path(args.work) / fmt::format("worker{}", args.worker) / "base";
    fs::remove_all(base.root);
    fs::create_directories(base.root.parent_path());
    fs::copy(played, base.root, fs::copy_options::recursive);
    fs::remove(base.root / ".lock");
    auto lastUser = Storage::ReadText(base.root / "Users" / "LastUser.txt");
    if (!lastUser) return error = "the played folder has no Users/LastUser.txt", false;
    base.userId = *lastUser;
    while (!base.userId.empty() && std::isspace(static_cast<unsigned char>(base.userId.back()))) base.userId.pop_back();
    auto profile = Decipher(base.Profile());
    if (!profile) return error = "the played folder's profile cannot be read: " + base.Profile().string(), false;
    original = std::move(*profile);
    targets = SaveDamage::Targets(original);
    Narrow(args, targets);
    // A path that no value of the profile lies under may name a chunk file's member ("/spotRegenCounter").
    if (targets.empty() && !args.only.empty())
        if (auto listing = Storage::ListFolder(base.Chunks()))
            for (const FolderEntry& entry : *listing)
                if (auto chunk = entry.name.ends_with(".bin") ? Decipher(base.Chunks() / entry.name) : std::nullopt)
                    onlyChunks = onlyChunks || chunk->contains(SaveDamage::Path(args.only));
    if (targets.empty() && !onlyChunks) return error = "the profile holds no values to damage", false;
    // Every value takes its turn in an order of the seed's.
    order.resize(targets.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    Random shuffle(args.seed);
    for (size_t i = order.size(); i > 1; --i) std::swap(order[i - 1], order[shuffle.Range(0, static_cast<int>(i))]);

    if (!StartReference(original, "undamaged", undamaged, changing, error)) return false;
    // The pending reward (its kind, amounts and items) is judged as every kept value is, which a start that changed
    // it by itself would leave unjudged.
    const SaveDamage::Path pending("/features/Rewards/pendingRewards");
    if (!original.contains(pending) || !original.at(pending).is_array() || original.at(pending).empty())
        return error = "the played folder's profile holds no pending reward", false;
    if (std::any_of(changing.begin(), changing.end(),
                    [&](const std::string& path) { return Touches(path, pending.to_string()); }))
        return error = "an undamaged start changes the pending reward by itself", false;
    auto backup = Decipher(fs::path(base.Profile().string() + ".bak"));
    if (!backup) return error = "the played folder's profile backup cannot be read", false;
    if (!StartReference(std::nullopt, "from the backup", restored, restoredChanging, error)) return false;
    restoredChanging = SaveDamage::Differences(*backup, *restored.profile);
    Json resetProfile = original;
    UserDataValidation::ResetScrapProgress(resetProfile);
    if (!StartReference(resetProfile, "as the version reset leaves it", reset, resetChanging, error)) return false;
    epochSeconds = undamaged.fromUnix - undamaged.fromTicks / SaveDamage::TicksPerSecond;
    kept[0] = {undamaged, restored, reset, changing, restoredChanging, resetChanging, true, true};
    FindClocks();
    return true;
}

void Fuzzer::FindClocks() {
    int64_t drive = undamaged.fromUnix;
    clocks = {{"the drive's clock", drive}};
    std::vector<int64_t> ends;
    // A spot's cooldown ends at its start plus its length.
    if (auto listing = Storage::ListFolder(base.Chunks()))
        for (const FolderEntry& entry : *listing)
            if (!entry.isFolder && entry.name.ends_with(".bin") && entry.name.find('.') == entry.name.size() - 4)
                if (auto chunk = Decipher(base.Chunks() / entry.name)) {
                    const Json starts = chunk->value("spotCooldownStart", Json::object());
                    const Json lengths = chunk->value("spotCooldownDurationSeconds", Json::object());
                    for (const auto& [id, start] : starts.items())
                        if (start.is_number_integer() && lengths.contains(id) && lengths[id].is_number_integer())
                            ends.push_back(start.get<int64_t>() + lengths[id].get<int64_t>());
                }
    // A market slot's next free offer or deal is a time in ticks.
    for (const SaveDamage::WaitingTime& time : SaveDamage::WaitingTimes) {
        SaveDamage::Path at("/features/Market/" + std::string(time.field));
        const Json times = original.contains(at) ? original.at(at) : Json::array();
        for (const Json& next : times.is_array() ? times : Json::array({times}))
            if (next.is_number_integer() && next.get<int64_t>() > 0)
                ends.push_back(next.get<int64_t>() / SaveDamage::TicksPerSecond + epochSeconds);
    }
    std::erase_if(ends, [&](int64_t end) { return end <= drive; });
    int64_t latest = drive;
    if (!ends.empty()) {
        auto [first, last] = std::minmax_element(ends.begin(), ends.end());
        clocks.push_back({"just past the first saved wait's end", *first + 1});
        if (*last > *first) clocks.push_back({"past every saved wait's end", *last + 1});
        latest = *last;
    }
    clocks.push_back({"days later", latest + 3 * 86'400});
}

bool Fuzzer::AtClock(int64_t unixSeconds, std::string& error) {
    int64_t ticks =
        unixSeconds == clocks.front().unixSeconds ? 0 : (unixSeconds - epochSeconds) * SaveDamage::TicksPerSecond;
    if (ticks == startTicks) return true;
    startTicks = ticks;
    if (auto known = kept.find(ticks); known != kept.end()) {
        References& at = known->second;
        undamaged = at.undamaged, restored = at.restored, reset = at.reset;
        changing = at.changing, restoredChanging = at.restoredChanging, resetChanging = at.resetChanging;
        return true;
    }
    if (!StartReference(original, "undamaged", undamaged, changing, error)) return false;
    kept[ticks] = {undamaged, {}, {}, changing, {}, {}, false, false};
    return true;
}

bool Fuzzer::NeedRestored(std::string& error) {
    References& at = kept[startTicks];
    if (at.hasRestored) return true;
    auto backup = Decipher(fs::path(base.Profile().string() + ".bak"));
    if (!backup) return error = "the played folder's profile backup cannot be read", false;
    if (!StartReference(std::nullopt, "from the backup", restored, restoredChanging, error)) return false;
    restoredChanging = SaveDamage::Differences(*backup, *restored.profile);
    at.restored = restored, at.restoredChanging = restoredChanging, at.hasRestored = true;
    return true;
}

bool Fuzzer::NeedReset(std::string& error) {
    References& at = kept[startTicks];
    if (at.hasReset) return true;
    Json resetProfile = original;
    UserDataValidation::ResetScrapProgress(resetProfile);
    if (!StartReference(resetProfile, "as the version reset leaves it", reset, resetChanging, error)) return false;
    at.reset = reset, at.resetChanging = resetChanging, at.hasReset = true;
    return true;
}

bool Fuzzer::StartReference(const std::optional<Json>& profile, const std::string& name, Outcome& outcome,
                            std::set<std::string>& changed, std::string& error) const {
    Folder copy{base.root.parent_path() / "reference", base.userId};
    fs::remove_all(copy.root);
    fs::copy(base.root, copy.root, fs::copy_options::recursive);
    if (profile)
        Encipher(copy.Profile(), *profile);
    else
        fs::remove(copy.Profile());
    outcome = Launch(copy);
    fs::remove_all(copy.root);
    if (!outcome.ready)
        return error = fmt::format("the profile {} does not reach the play: {}", name, outcome.why), false;
    if (!outcome.profile)
        return error = fmt::format("the start of the profile {} wrote no readable profile", name), false;
    // What a start changes by itself (the save counter, the play time, the clocks) is not held against a case.
    if (profile) changed = SaveDamage::Differences(*profile, *outcome.profile);
    return true;
}

std::optional<Json> Fuzzer::Decipher(const fs::path& file) const {
    auto bytes = Storage::ReadText(file);
    if (!bytes) return std::nullopt;
    auto text = cipher.Decrypt(*bytes);
    if (!text) return std::nullopt;
    auto document = Json::parse(*text, nullptr, false);
    if (document.is_discarded()) return std::nullopt;
    return document;
}

void Fuzzer::Encipher(const fs::path& file, const Json& document) const {
    (void)Storage::WriteText(file, cipher.Encrypt(document.dump(2)));
}

Outcome Fuzzer::Launch(const Folder& folder) const {
    Outcome outcome;
    std::string error;
    auto lock = AppLaunch::TakeDataFolder(folder.root, error);
    if (!lock) return outcome.why = error, outcome;
    std::optional<int64_t> readBefore = BytesRead();
    int sink = Log::AddSink([&outcome](LogLevel level, std::string_view text) {
        if (level != LogLevel::Warning) return;
        if (text.find("[UserData]") != std::string_view::npos) outcome.warnings.emplace_back(text);
        outcome.allWarnings.emplace_back(text);
    });
    EngineOptions options = HeadlessEngine::UndrawnPlay(args.assets, args.seed);
    if (startTicks) options.virtualUtcTicks = startTicks;
    if (!Engine::Start(options, error)) {
        Engine::Shutdown();
        Log::RemoveSink(sink);
        return outcome.why = error, outcome;
    }
    AppExit::Reset();
    outcome.fromTicks = Clock::UtcTicks();
    outcome.fromUnix = Clock::UtcUnixSeconds();
    if (AppLaunch::LoadBootScene()) {
        std::ostringstream unused;
        ScriptDriver driver(DriveHooks{AppLaunch::Ready, AppLaunch::State, UiQuery::Locate, UiQuery::Describe}, unused);
        outcome.ready = driver.Step("ready", outcome.why);
        if (auto readNow = BytesRead(); readNow && readBefore) outcome.readyBytes = *readNow - *readBefore;
        if (outcome.ready) {
            outcome.state = AppLaunch::State();
            // What the play shows, apart from what reaches the disk, as a chunk file would hold it: a chunk taken
            // for untouched shows no marks, even when its file is never written again.
            for (ChunkView* chunk : Scene::FindObjectsOfType<ChunkView>())
                outcome.shown[WorldSaveService::ChunkKey(chunk->coord.x, chunk->coord.z)] =
                    Json::parse(ChunkSaveData::FromState({}, chunk->coord, chunk->mutableState).Text(), nullptr, false);
            // A save of the kind an upgrade asks for: what the application holds goes to disk as it would in play.
            TheApp* app = TheApp::instance();
            if (auto* game = app && app->features() ? app->features()->GetAppFeature<GameFeature>() : nullptr) {
                game->OnGameRequestSave(SaveTrigger::ProgressionChanged);
                game->PerformSave(false);
            }
        }
    } else {
        outcome.why = "the boot scene is missing";
    }
    Engine::RequestQuit();
    // The play's clock stands still through the quit's save, and is the machine's again after it.
    outcome.toTicks = Clock::UtcTicks();
    Engine::Shutdown();
    Log::RemoveSink(sink);
    lock.reset();
    outcome.profile = Decipher(folder.Profile());
    if (auto listing = Storage::ListFolder(folder.Chunks()))
        for (const FolderEntry& entry : *listing)
            if (!entry.isFolder && entry.name.ends_with(".bin") && entry.name.find('.') == entry.name.size() - 4)
                if (auto chunk = Decipher(folder.Chunks() / entry.name))
                    outcome.chunks[entry.name.substr(0, entry.name.size() - 4)] = std::move(*chunk);
    return outcome;
}

std::vector<std::string> Fuzzer::LostMarks(const std::map<std::string, Json>& had,
                                           const std::map<std::string, Json>& has, const std::string& exceptKey,
                                           const char* where) {
    std::vector<std::string> lost;
    for (const auto& [key, chunk] : had) {
        if (key == exceptKey) continue;
        auto now = has.find(key);
        for (const char* list : {"harvestedResourceIds", "killedGuardianEnemyIds"}) {
            const Json& was = chunk.value(list, Json::array());
            if (was.empty()) continue;
            const Json is = now == has.end() ? Json::array() : now->second.value(list, Json::array());
            int missing = 0;
            for (const Json& id : was)
                if (std::find(is.begin(), is.end(), id) == is.end()) ++missing;
            if (missing > 0)
                lost.push_back(fmt::format("chunk {}: {} of its {} {} gone{}", key, missing, was.size(), list, where));
        }
    }
    return lost;
}

std::vector<std::string> Fuzzer::StateDifferences(const Outcome& reference, const Outcome& outcome,
                                                  const SaveDamage::Path* damaged) const {
    // Where each value of the state line is saved: a damage there may change it.
    static const std::map<std::string, std::vector<std::string>> sources{
        {"position", {"/features/Game/logicalX", "/features/Game/logicalZ"}},
        {"level", {"/features/Game/moduleTiers", "/features/Game/chassisTier"}},
        {"tiers", {"/features/Game/moduleTiers", "/features/Game/chassisTier"}},
        {"inventory", {"/features/GameInventory/items"}},
    };
    auto touches = [&](const std::string& source) { return damaged && Touches(damaged->to_string(), source); };
    std::vector<std::string> differences;
    for (const auto& [key, paths] : sources) {
        if (std::any_of(paths.begin(), paths.end(), touches)) continue;
        const Json& was = reference.state.contains(key) ? reference.state[key] : Json();
        const Json& is = outcome.state.contains(key) ? outcome.state[key] : Json();
        bool same = was == is;
        // The level follows the tiers, and a feature whose requirement is a level may unlock with a tier changed:
        // the bases' unlock grants food and water up to its grant. A tier damaged so that the play's level rose may
        // so raise those two up to the grant, never lower them; every other item stays as it was.
        auto level = [](const Outcome& start) {
            return start.state.contains("level") && start.state["level"].is_number()
                       ? start.state["level"].get<double>()
                       : 0.0;
        };
        bool levelRose = level(outcome) > level(reference);
        if (key == "inventory" && was.is_object() && is.is_object() && levelRose &&
            std::any_of(sources.at("level").begin(), sources.at("level").end(), touches)) {
            auto amount = [](const Json& items, const std::string& id) {
                return items.contains(id) && items[id].is_number() ? items[id].get<double>() : 0.0;
            };
            std::set<std::string> ids;
            for (const Json* items : {&was, &is})
                for (const auto& item : items->items()) ids.insert(item.key());
            same = std::all_of(ids.begin(), ids.end(), [&](const std::string& id) {
                double before = amount(was, id), after = amount(is, id);
                bool granted = id == "Food" || id == "Water";
                return after == before || (granted && after > before && after <= GameFeature::BasesUnlockResourceGrant);
            });
        }
        if (key == "position" && was.is_array() && is.is_array() && was.size() == 2 && is.size() == 2)
            same = std::abs(was[0].get<double>() - is[0].get<double>()) < 0.01 &&
                   std::abs(was[1].get<double>() - is[1].get<double>()) < 0.01;
        if (!same) differences.push_back(fmt::format("the play shows {} {}, not {}", key, is.dump(), was.dump()));
    }
    return differences;
}

void Fuzzer::JudgeSecondStart(const SaveDamage::Damage& damage, const Folder& folder, const Outcome& first,
                              bool keptAside, std::vector<std::string>& failures) const {
    bool carried = damage.renamedTo && first.profile && first.profile->contains(*damage.renamedTo);
    if (!carried && !keptAside) return;
    size_t copies = CopiesAside(folder);
    Outcome second = Launch(folder);
    if (!second.ready) failures.push_back("the second start did not reach the play: " + second.why);
    if (CopiesAside(folder) != copies)
        failures.push_back("the second start kept the damage aside again, as one more copy");
    if (!carried) return;
    const Json& value = first.profile->at(*damage.renamedTo);
    if (!second.profile || !second.profile->contains(*damage.renamedTo))
        failures.push_back(fmt::format("the second start lost the carried {}", damage.renamedTo->to_string()));
    else if (nlohmann::json::parse(second.profile->at(*damage.renamedTo).dump()) != nlohmann::json::parse(value.dump()))
        failures.push_back(fmt::format("the second start changed the carried {}: {}", damage.renamedTo->to_string(),
                                       Json::diff(value, second.profile->at(*damage.renamedTo)).dump().substr(0, 300)));
}

// The section a path lies in ("/features/Rewards"), or the member of the root it is.
std::string SectionOf(const SaveDamage::Path& path) {
    std::string text = path.to_string();
    size_t from = SaveDamage::Within(text, "/features") && text.size() > 10 ? 10 : 1;
    return text.substr(0, text.find('/', from));
}

void Fuzzer::JudgeSecondDamage(const SaveDamage::Damage& first, const Folder& folder, const Outcome& outcome,
                               Random& random, std::string& description, std::vector<std::string>& failures) const {
    if (!outcome.profile) return;
    const Json& written = *outcome.profile;
    std::set<std::string> firstSections{SectionOf(first.path)};
    if (first.renamedTo) firstSections.insert(SectionOf(*first.renamedTo));
    const std::string pendingList = "/features/Rewards/pendingRewards";
    const std::string intent = "/features/Ads/pendingAdRewardIntent";
    // Half of the time the pending reward, when the first damage is in neither of the sections that hold one.
    bool inPending = !firstSections.contains("/features/Rewards") && !firstSections.contains("/features/Ads") &&
                     written.contains(SaveDamage::Path(pendingList)) && random.Range(0, 2) == 0;
    std::vector<SaveDamage::Target> candidates;
    for (SaveDamage::Target& target : SaveDamage::Targets(written)) {
        std::string path = target.path.to_string();
        bool skipped =
            !SaveDamage::Within(path, "/features") || path == "/features" ||
            firstSections.contains(SectionOf(target.path)) ||
            (inPending && !SaveDamage::Within(path, pendingList + "/0")) ||
            std::any_of(changing.begin(), changing.end(), [&](const std::string& at) { return Touches(path, at); }) ||
            std::any_of(BoundValues.begin(), BoundValues.end(), [&](const auto& group) {
                return std::any_of(group.begin(), group.end(),
                                   [&](const std::string& at) { return Touches(path, at); });
            });
        std::erase(target.kinds, SaveDamage::Kind::VersionText);
        if (!skipped && !target.kinds.empty()) candidates.push_back(std::move(target));
    }
    if (candidates.empty()) return;
    const SaveDamage::Target& target = candidates[random.Range(0, static_cast<int>(candidates.size()))];
    SaveDamage::Damage second = SaveDamage::Apply(
        written, target, target.kinds[random.Range(0, static_cast<int>(target.kinds.size()))], random);
    description += "; then " + second.description;
    // The damaged pending reward stands as the ad's reward instead, as one whose ad ran at quit.
    bool asIntent = false;
    if (inPending && random.Range(0, 2) == 0 && second.document["features"].contains("Ads") &&
        second.path.to_string().starts_with(pendingList + "/0/")) {
        Json& list = second.document[SaveDamage::Path(pendingList)];
        if (list.is_array() && !list.empty() && list[0].is_object()) {
            second.document[SaveDamage::Path(intent)] = list[0];
            list.erase(list.begin());
            auto moved = [&](const SaveDamage::Path& path) {
                return SaveDamage::Path(intent + path.to_string().substr(pendingList.size() + 2));
            };
            second.path = moved(second.path);
            if (second.renamedTo) second.renamedTo = moved(*second.renamedTo);
            asIntent = true;
            description += ", as the ad's reward";
        }
    }
    Encipher(folder.Profile(), second.document);
    std::string bytes = ReadAll(folder.Profile());
    size_t before = CopiesAside(folder);
    Outcome two = Launch(folder);
    size_t afterTwo = CopiesAside(folder);
    Outcome three = Launch(folder);
    size_t afterThree = CopiesAside(folder);
    for (const Outcome* start : {&two, &three})
        if (!start->ready) failures.push_back("a start after the second damage did not reach the play: " + start->why);
    if (!two.profile || !three.profile)
        return failures.push_back("a start after the second damage wrote no readable profile");
    // The start noticed the damage when a warning names it, when it changed the value as it wrote it back, or when
    // it carried a renamed member: the bytes it read then go aside, once.
    std::string field = FieldName(second.document, second.path, 3);
    size_t named = WarningsNaming(two.warnings, field);
    SaveDamage::Damage steady = second;
    steady.document = SaveDamage::Without(second.document, changing);
    // A plausible value is free: the start may keep it aside or not.
    bool noticed = !SaveDamage::Plausible(second.kind) &&
                   (named > 0 || second.renamedTo ||
                    (!asIntent && SaveDamage::Repaired(SaveDamage::Without(*two.profile, changing), steady)));
    if (noticed && !KeptAside(folder.Users(), bytes, {folder.Profile(), fs::path(folder.Profile().string() + ".bak")}))
        failures.push_back("the start noticed the second damage but its profile was not kept aside");
    if (afterTwo > before + 1) failures.push_back("the start on the second damage kept more than one copy aside");
    if (afterThree != afterTwo) failures.push_back("the start after the second damage kept a damage aside again");
    for (const Outcome* start : {&two, &three})
        if (size_t count = WarningsNaming(start->warnings, field); count > 1) {
            std::string lines;
            for (const std::string& line : start->warnings)
                if (WarningsNaming({line}, field)) lines += " | " + line.substr(0, 160);
            failures.push_back(fmt::format("{} warnings of one start name {}{}", count, field, lines));
        }
    // Every value but the two damaged ones is what the undamaged start wrote.
    bool bound = false;
    std::set<std::string> free = FreeAfter(first, bound);
    free.merge(FreeAfter(second, bound));
    for (const SaveDamage::Damage* damage : {&first, const_cast<const SaveDamage::Damage*>(&second)})
        for (const std::optional<SaveDamage::Path>& at : {std::optional(damage->path), damage->renamedTo})
            if (at) {
                free.insert(at->to_string());
                // A list that holds the first damage at any depth is compared entry by entry, and an entry may be
                // carried whole and the list's order change with it: such a list was judged by the start on that
                // damage alone. The losses below know the second damage's own lists.
                if (damage == &first)
                    for (SaveDamage::Path list = at->parent_pointer(); !list.empty(); list = list.parent_pointer())
                        if (damage->document.contains(list) && damage->document.at(list).is_array())
                            free.insert(list.to_string());
            }
    if (asIntent) free.insert({pendingList, intent});
    for (auto& loss : SaveDamage::Losses(*undamaged.profile, *three.profile, second, free))
        failures.push_back("after the second damage, lost " + loss);
    auto differences = StateDifferences(undamaged, three, &first.path);
    for (auto& difference : StateDifferences(undamaged, three, &second.path))
        if (std::find(differences.begin(), differences.end(), difference) != differences.end())
            failures.push_back("after the second damage, " + difference);
    for (auto& lost : LostMarks(undamaged.chunks, three.chunks, ""))
        failures.push_back("after the second damage, " + lost);
}

bool Fuzzer::KeptAside(const fs::path& folder, const std::string& bytes, const std::vector<fs::path>& skip) {
    auto listing = Storage::ListFolder(folder);
    if (!listing) return false;
    for (const FolderEntry& entry : *listing) {
        fs::path file = folder / entry.name;
        if (entry.isFolder || std::find(skip.begin(), skip.end(), file) != skip.end()) continue;
        if (fs::file_size(file) == bytes.size() && ReadAll(file) == bytes) return true;
    }
    return false;
}

void Fuzzer::JudgeUntouchedProfile(const Outcome& reference, const std::set<std::string>& referenceChanging,
                                   const Outcome& outcome, const std::string& damagedChunk,
                                   std::vector<std::string>& failures) const {
    if (!outcome.ready) failures.push_back("did not reach the play: " + outcome.why);
    if (!outcome.profile) {
        failures.push_back("no readable profile was written back");
    } else {
        SaveDamage::Damage none{original, SaveDamage::Path("/none"), std::nullopt, SaveDamage::Kind::Null, {}};
        for (auto& loss : SaveDamage::Losses(*reference.profile, *outcome.profile, none, referenceChanging))
            failures.push_back("lost " + loss);
    }
    for (auto& difference : StateDifferences(reference, outcome, nullptr)) failures.push_back(std::move(difference));
    for (auto& lost : LostMarks(reference.chunks, outcome.chunks, damagedChunk)) failures.push_back(std::move(lost));
    for (auto& lost : LostMarks(reference.shown, outcome.shown, damagedChunk, " in the play"))
        failures.push_back(std::move(lost));
}

std::string Fuzzer::DamageWorld(int number, Random& random, const Folder& folder, std::vector<std::string>& failures,
                                std::string& kind) {
    auto pick = [&](std::initializer_list<const char*> names) {
        return std::string(names.begin()[random.Range(0, static_cast<int>(names.size()))]);
    };
    auto truncated = [&](const fs::path& file) {
        std::string bytes = ReadAll(file);
        (void)Storage::WriteText(file, bytes.substr(0, bytes.size() / 2));
    };
    // One value of the file's document damaged as a profile's values are, in a way that fits it.
    auto damageValue = [&](const fs::path& file) -> std::optional<SaveDamage::Damage> {
        auto document = Decipher(file);
        auto values = document ? SaveDamage::Targets(*document) : std::vector<SaveDamage::Target>{};
        Narrow(args, values, onlyChunks);
        if (values.empty()) return std::nullopt;
        const SaveDamage::Target& target = values[random.Range(0, static_cast<int>(values.size()))];
        SaveDamage::Kind chosen = target.kinds[random.Range(0, static_cast<int>(target.kinds.size()))];
        SaveDamage::Damage damage = SaveDamage::Apply(*document, target, chosen, random);
        Encipher(file, damage.document);
        return damage;
    };
    // The chunk index, one chunk file, the last user file, and a spot's time or cooldown length in one chunk file.
    int which = onlyChunks ? 1 : (number / WorldCaseEvery) % 4;
    if (which == 0) {
        kind = "chunk index";
        std::string how = pick({"deleted", "truncated", "garbage", "not JSON", "null", "a value", "a value"});
        if (how == "deleted") (void)Storage::Delete(folder.Index());
        if (how == "truncated") truncated(folder.Index());
        if (how == "garbage") (void)Storage::WriteText(folder.Index(), "garbage");
        if (how == "not JSON") (void)Storage::WriteText(folder.Index(), cipher.Encrypt("{ not json"));
        if (how == "null") (void)Storage::WriteText(folder.Index(), cipher.Encrypt("null"));
        if (how == "a value") {
            auto damage = damageValue(folder.Index());
            if (!damage) return failures.push_back("the undamaged start wrote no chunk index"), "chunk index: none";
            how = damage->description;
        }
        JudgeUntouchedProfile(undamaged, changing, Launch(folder), "", failures);
        return "chunk index: " + how;
    }
    if (which == 1 || which == 3) {
        kind = which == 1 ? "chunk file" : "spot time";
        // One of the chunks that hold marks, so that a loss would show.
        std::vector<std::string> marked;
        for (const auto& [key, chunk] : undamaged.chunks)
            if (!chunk.value("harvestedResourceIds", Json::array()).empty() ||
                !chunk.value("killedGuardianEnemyIds", Json::array()).empty())
                marked.push_back(key);
        // With --only on a chunk's member, one of the chunks whose file holds a value of it that the damages fit: the
        // file as it was played, which at a later clock may lack what the undamaged start wrote (a counter of a spot
        // that came back since).
        auto holds = [&](const std::string& key) {
            std::optional<Json> file = Decipher(folder.Chunks() / (key + ".bin"));
            std::vector<SaveDamage::Target> values =
                file ? SaveDamage::Targets(*file) : std::vector<SaveDamage::Target>{};
            Narrow(args, values);
            return !values.empty();
        };
        if (onlyChunks) std::erase_if(marked, [&](const std::string& key) { return !holds(key); });
        if (marked.empty())
            for (const auto& [key, chunk] : undamaged.chunks)
                if (!onlyChunks || holds(key)) marked.push_back(key);
        if (marked.empty()) return failures.push_back("the undamaged start wrote no chunk"), "chunk file: none";
        std::string key = marked[random.Range(0, static_cast<int>(marked.size()))];
        fs::path file = folder.Chunks() / (key + ".bin");
        const std::optional<Json> before = Decipher(file);
        if (!before) return failures.push_back("a chunk file cannot be read"), "chunk file";
        std::string how = which == 3   ? "a spot's time"
                          : onlyChunks ? "a value"
                                       : pick({"truncated", "garbage", "not JSON", "null", "a value", "a value",
                                               "a value", "another version", "a list of marks null"});
        std::optional<SaveDamage::Damage> damage;
        if (how == "truncated") truncated(file);
        if (how == "garbage") (void)Storage::WriteText(file, "garbage");
        if (how == "not JSON") (void)Storage::WriteText(file, cipher.Encrypt("{ not json"));
        if (how == "null") (void)Storage::WriteText(file, cipher.Encrypt("null"));
        if (how == "a value") {
            if (!(damage = damageValue(file))) return failures.push_back("a chunk file holds no value"), "chunk file";
            how = damage->description;
        }
        // A spot's time or cooldown length, which a random value rarely meets, set to a number: 0, far in the
        // future, a little ahead, its opposite, or one second either way; or a spot's counter (its generation, its
        // harvest streak) one lower, one higher, or lost.
        if (how == "a spot's time") {
            auto document = Decipher(file);
            if (!document) return failures.push_back("a chunk file cannot be read"), "chunk file";
            std::vector<SaveDamage::Path> spots;
            for (const auto& [member, entries] : document->items())
                if ((SaveDamage::IsSpotTime(member) || SaveDamage::IsSpotLength(member) || IsSpotCounter(member)) &&
                    entries.is_object())
                    for (const auto& [id, value] : entries.items())
                        if (value.is_number_integer()) spots.push_back(SaveDamage::Path("/" + member) / id);
            if (spots.empty()) {
                how = "a value";
            } else {
                using SaveDamage::Kind;
                static constexpr Kind timeKinds[] = {Kind::Zero,     Kind::FarFuture, Kind::LittleAhead,
                                                     Kind::Negative, Kind::OneLower,  Kind::OneHigher};
                static constexpr Kind counterKinds[] = {Kind::OneLower, Kind::OneHigher, Kind::Delete};
                const SaveDamage::Path& spot = spots[random.Range(0, static_cast<int>(spots.size()))];
                bool counter = IsSpotCounter(spot.parent_pointer().back());
                Kind chosen = counter ? counterKinds[random.Range(0, static_cast<int>(std::size(counterKinds)))]
                                      : timeKinds[random.Range(0, static_cast<int>(std::size(timeKinds)))];
                if (chosen == Kind::OneLower && document->at(spot).get<int64_t>() <= 0) chosen = Kind::OneHigher;
                SaveDamage::Target target{spot, {chosen}};
                damage = SaveDamage::Apply(*document, target, chosen, random);
                Encipher(file, damage->document);
                how = damage->description;
            }
        }
        if (how == "a value") {
            if (!(damage = damageValue(file))) return failures.push_back("a chunk file holds no value"), "chunk file";
            how = damage->description;
        }
        // The two damages that a random value rarely meets: the version another version's text, and a list of the
        // chunk's marks null as a whole.
        if (how == "another version" || how == "a list of marks null") {
            auto document = Decipher(file);
            if (!document) return failures.push_back("a chunk file cannot be read"), "chunk file";
            SaveDamage::Target target{SaveDamage::Path("/appVersion"), {SaveDamage::Kind::VersionText}};
            if (how != "another version") {
                target = {SaveDamage::Path("/harvestedResourceIds"), {SaveDamage::Kind::Null}};
                if (document->value("harvestedResourceIds", Json::array()).empty())
                    target.path = SaveDamage::Path("/killedGuardianEnemyIds");
            }
            damage = SaveDamage::Apply(*document, target, target.kinds[0], random);
            Encipher(file, damage->document);
            how = damage->description;
        }
        std::string damaged = ReadAll(file);
        Outcome outcome = Launch(folder);
        JudgeUntouchedProfile(undamaged, changing, outcome, key, failures);
        const Json& had = *before;
        // A file that cannot be read as it is goes aside, and so does one read with a value mended: any damage to
        // the version (a chunk of another version starts again), a null anywhere, a value of another kind, and a
        // number its reader cannot take as written (a fraction in a whole number, one a float does not hold).
        const Json* was = damage && had.contains(damage->path) ? &had.at(damage->path) : nullptr;
        const Json* given =
            damage && damage->document.contains(damage->path) ? &damage->document.at(damage->path) : nullptr;
        bool version = damage && SaveDamage::Within(damage->path.to_string(), "/appVersion");
        // A member of the record renamed is read by no field, and a key of its maps renamed is no id.
        bool mended =
            damage && (version || damage->renamedTo || (damage->kind == SaveDamage::Kind::Null && !damage->renamedTo) ||
                       damage->kind == SaveDamage::Kind::Fraction || SaveDamage::OfAnotherKind(had, *damage) ||
                       (was && given && SaveDamage::Unreadable(*was, *given)));
        // A spot's time or cooldown length given as a whole number is judged by the game's bounds both ways: one it
        // cannot read goes aside, and one it reads as it stands must not, which the player would see as a warning.
        std::optional<bool> spotReadable;
        if (damage && given && !damage->renamedTo && !damage->path.empty() && !damage->path.parent_pointer().empty() &&
            damage->path.parent_pointer().parent_pointer().empty())
            spotReadable =
                SaveDamage::SpotValueReadable(damage->path.parent_pointer().back(), *given, outcome.fromUnix);
        if (spotReadable) mended = !*spotReadable;
        bool keptAside = KeptAside(folder.Chunks(), damaged, {file});
        if ((!damage || mended) && !keptAside)
            failures.push_back(fmt::format("the damaged chunk file {} was not kept aside", file.filename().string()));
        // A chunk the first start kept aside or warned of is mended on disk at once (written back, or moved aside to
        // start again), so a second start keeps no new copy and warns of nothing in it. A member no field reads is
        // carried and written back as it was, by the chunk's next save, and is read with its warning until then.
        if (keptAside || !ChunkWarnings(outcome, key).empty()) {
            size_t copies = ChunkCopiesAside(folder);
            Outcome second = Launch(folder);
            if (!second.ready) failures.push_back("the second start did not reach the play: " + second.why);
            if (ChunkCopiesAside(folder) != copies)
                failures.push_back(fmt::format("the second start kept chunk {} aside again", key));
            bool carried = damage && damage->renamedTo && damage->renamedTo->parent_pointer().empty();
            if (std::vector<std::string> lines = ChunkWarnings(second, key); !lines.empty() && !carried)
                failures.push_back(
                    fmt::format("the second start warned again of chunk {}: {}", key, lines.front().substr(0, 160)));
        }
        if (spotReadable && *spotReadable && keptAside)
            failures.push_back(
                fmt::format("the chunk file {} was kept aside, though the game reads its {} as it stands",
                            file.filename().string(), given->dump()));
        // A member renamed is carried through: the chunk's next save writes it back as it was.
        if (damage && damage->renamedTo && damage->renamedTo->parent_pointer().empty()) {
            auto saved = outcome.chunks.find(key);
            const Json& given = damage->document.at(*damage->renamedTo);
            if (saved == outcome.chunks.end() || !saved->second.contains(*damage->renamedTo))
                failures.push_back(fmt::format("chunk {}: the renamed {} was not carried through", key,
                                               damage->renamedTo->to_string()));
            else if (saved->second.at(*damage->renamedTo) != given)
                failures.push_back(fmt::format("chunk {}: the renamed {} was carried through changed", key,
                                               damage->renamedTo->to_string()));
        }
        // A damage to one value costs that value alone, on disk and in the play, whether the file went aside or not:
        // every other member is as the undamaged start left it (but for what that start changed by itself), a list
        // whose entry was damaged holds all its other entries. A spot's place is its x and its z, read together.
        for (bool play : {false, true}) {
            const auto& reference = play ? undamaged.shown : undamaged.chunks;
            const auto& records = play ? outcome.shown : outcome.chunks;
            if (!damage || version || !reference.contains(key)) continue;
            std::set<std::string> free = SaveDamage::Differences(had, reference.at(key));
            // A spot's time given earlier than it was, and read as it stands, may end the spot's cooldown or its
            // streak's window by the game's own rule: what that rule makes of the spot's cycle is the damage's cost.
            if (spotReadable && *spotReadable && was && given && was->is_number_integer() &&
                given->is_number_integer() && *given < *was &&
                SaveDamage::IsSpotTime(damage->path.parent_pointer().back()))
                for (const char* member :
                     {"spotCooldownStart", "spotCooldownDurationSeconds", "spotRegenCounter", "spotHarvestStreak",
                      "spotLastHarvestUnixSeconds", "spotLastRespawnUnixSeconds"})
                    free.insert(fmt::format("/{}/{}", member, damage->path.back()));
            std::string path = damage->path.to_string();
            for (auto [one, other] :
                 {std::pair{"/spotPositionX", "/spotPositionZ"}, {"/spotPositionZ", "/spotPositionX"}})
                if (SaveDamage::Within(path, one)) free.insert(other + path.substr(std::string_view(one).size()));
            auto now = records.find(key);
            Json has = now == records.end() ? Json::object() : now->second;
            // A harvested point that the damage took out of the list stands again, and a vehicle beside it harvests
            // it: its progress is the damage's cost being played, not a loss of the map beside it.
            if (SaveDamage::Within(path, "/harvestedResourceIds") && has.contains("progress")) {
                std::set<std::string> replayed;
                const Json harvested = has.value("harvestedResourceIds", Json::array());
                for (const Json& id : reference.at(key).value("harvestedResourceIds", Json::array()))
                    if (id.is_number_integer() && std::find(harvested.begin(), harvested.end(), id) == harvested.end())
                        replayed.insert(fmt::format("/progress/{}", id.get<int64_t>()));
                has = SaveDamage::Without(has, replayed);
            }
            for (auto& loss : SaveDamage::Losses(reference.at(key), has, *damage, free))
                failures.push_back(fmt::format("chunk {}{}: lost {}, where {} was damaged", key,
                                               play ? " in the play" : "", loss, path));
        }
        return fmt::format("chunk file {}: {}", key, how);
    }
    // The last user file damaged in each way a value can be; whatever it says, the one profile there opens: an id
    // with no save that is not the account signed in here is damage too.
    kind = "LastUser.txt";
    std::string how = pick({"deleted", "null", "wrong type", "huge", "negative", "NaN text", "empty string",
                            "unknown name", "duplicated entry", "foreign entry", "garbage"});
    const std::map<std::string, std::string> texts{
        {"null", "null"},
        {"wrong type", fmt::format("{{\"userId\": {}}}", base.userId)},
        {"huge", std::string(JunkBytes, '#')},
        {"negative", "-" + base.userId},
        {"NaN text", "NaN"},
        {"empty string", ""},
        {"unknown name", "999999999"},
        {"duplicated entry", base.userId + "\n" + base.userId + "\n"},
        {"foreign entry", "../../outside"},
        {"garbage", std::string("\x01\xff\xfe garbage \x00 id", 17)},
    };
    if (how == "deleted")
        (void)Storage::Delete(folder.LastUser());
    else
        (void)Storage::WriteText(folder.LastUser(), texts.at(how));
    Outcome outcome = Launch(folder);
    JudgeUntouchedProfile(undamaged, changing, outcome, "", failures);
    // Only the file's first bytes are read: the start reads little more than the undamaged one did, far less than
    // the junk. The bytes are counted, not the time, so a loaded machine cannot fail it and a fast disk cannot hide a
    // whole read.
    if (!outcome.readyBytes || !undamaged.readyBytes)
        failures.push_back("the bytes the start read cannot be counted here: the last user file's bound is unjudged");
    else if (*outcome.readyBytes > *undamaged.readyBytes + static_cast<int64_t>(JunkBytes / 2))
        failures.push_back(
            fmt::format("the start read {} MB to the play, the undamaged one {} MB: the last user file "
                        "was read past its bound",
                        *outcome.readyBytes >> 20, *undamaged.readyBytes >> 20));
    return "LastUser.txt: " + how;
}

std::string Fuzzer::DamageBackup(int number, Random& random, const Folder& folder, std::vector<std::string>& failures,
                                 std::string& kind) {
    const fs::path profile = folder.Profile(), backup = profile.string() + ".bak";
    kind = "backup";
    auto document = Decipher(backup);
    if (!document) return failures.push_back("the played folder's backup cannot be read"), "backup";
    // A backup without its version or its sections is no profile, which the profile's own cases judge.
    std::vector<SaveDamage::Target> values = SaveDamage::Targets(*document);
    std::erase_if(values, [](SaveDamage::Target& target) {
        std::erase(target.kinds, SaveDamage::Kind::VersionText);
        return target.path == SaveDamage::Path("/version") || target.path == SaveDamage::Path("/features") ||
               target.kinds.empty();
    });
    Narrow(args, values);
    if (values.empty()) return failures.push_back("the backup holds no values to damage"), "backup";
    const SaveDamage::Target& target = values[random.Range(0, static_cast<int>(values.size()))];
    SaveDamage::Damage damage = SaveDamage::Apply(
        *document, target, target.kinds[random.Range(0, static_cast<int>(target.kinds.size()))], random);
    Encipher(backup, damage.document);
    const std::string backupBytes = ReadAll(backup);

    if ((number / WorldCaseEvery) % 2 == 1) {
        kind = "backup beside a good profile";
        Outcome outcome = Launch(folder);
        JudgeUntouchedProfile(undamaged, changing, outcome, "", failures);
        if (outcome.warnings.size() > undamaged.warnings.size())
            failures.push_back("a good profile beside a damaged backup gave a warning: " +
                               outcome.warnings.back().substr(0, 160));
        // The backup is never read, so nothing goes aside: neither the profile nor the backup.
        if (size_t copies = AllCopiesAside(folder); copies != 0)
            failures.push_back(fmt::format("a good profile beside a damaged backup kept {} copies aside", copies));
        return "backup beside a good profile, " + damage.description;
    }

    kind = "backup read";
    if (std::string error; !NeedRestored(error)) return failures.push_back(error), "backup read";
    bool garbage = random.Range(0, 2) == 0;
    const std::string profileBytes = "garbage";
    if (garbage)
        (void)Storage::WriteText(profile, profileBytes);
    else
        (void)Storage::Delete(profile);
    Outcome outcome = Launch(folder);
    bool noticed = false;
    // Every value of the backup but the damaged one is what a start on the undamaged backup wrote.
    bool bound = false;
    std::set<std::string> free = FreeAfter(damage, bound);
    free.insert(restoredChanging.begin(), restoredChanging.end());
    if (JudgeKeptValues(*restored.profile, free, damage, damage.path, outcome, failures)) {
        // The start noticed the damage when it named it, changed it as it wrote it back, or carried a renamed
        // member: the backup's bytes then go aside.
        bool changes = bound || std::any_of(free.begin(), free.end(), [&](const std::string& path) {
                           return Touches(damage.path.to_string(), path);
                       });
        SaveDamage::Damage steady = damage;
        steady.document = SaveDamage::Without(damage.document, free);
        bool repaired = !changes && SaveDamage::Repaired(SaveDamage::Without(*outcome.profile, free), steady);
        // A mend the game draws from the rest of its section (a season index from the season's start) names the
        // section: more warnings of it than the undamaged start gave are the damage noticed.
        std::string section = FieldName(damage.document, damage.path, 2);
        bool named = WarningsNaming(outcome.warnings, FieldName(damage.document, damage.path, 3)) > 0 ||
                     WarningsNaming(outcome.warnings, section) > WarningsNaming(restored.warnings, section);
        noticed = repaired || named || damage.renamedTo;
        bool backupAside = KeptAside(folder.Users(), backupBytes, {profile, backup});
        // A plausible value is free: the start may keep the backup aside for it or not.
        if (SaveDamage::Plausible(damage.kind)) noticed = backupAside;
        if (noticed && !backupAside)
            failures.push_back(fmt::format("the start {} the backup's damage but the backup was not kept aside",
                                           repaired ? "repaired" : "noticed"));
        // A backup read as it stands is sound to the game, which has no cause to keep it aside.
        if (!noticed && backupAside) failures.push_back("the backup was read as it stands but was kept aside");
    }
    if (garbage && !KeptAside(folder.Users(), profileBytes, {profile, backup}))
        failures.push_back("the unreadable profile's bytes were not kept aside");
    for (auto& difference : StateDifferences(restored, outcome, &damage.path))
        failures.push_back(std::move(difference));
    for (auto& lost : LostMarks(restored.chunks, outcome.chunks, "")) failures.push_back(std::move(lost));
    // Exactly the damaged files go aside, each once: the profile's garbage, and the backup where the start noticed
    // its damage; a second start keeps nothing more aside.
    size_t copies = AllCopiesAside(folder), due = (garbage ? 1u : 0u) + (noticed ? 1u : 0u);
    if (outcome.profile && copies != due)
        failures.push_back(fmt::format("the start kept {} copies aside where {} damaged file{} {} due", copies, due,
                                       due == 1 ? "" : "s", due == 1 ? "was" : "were"));
    Outcome second = Launch(folder);
    if (!second.ready) failures.push_back("the second start did not reach the play: " + second.why);
    if (AllCopiesAside(folder) != copies) failures.push_back("the second start kept a damage aside again");
    return fmt::format("backup read, the profile {}, {}", garbage ? "garbage" : "deleted", damage.description);
}

bool Fuzzer::JudgeKeptValues(const Json& reference, const std::set<std::string>& free, const SaveDamage::Damage& damage,
                             const SaveDamage::Path& judged, const Outcome& outcome,
                             std::vector<std::string>& failures) const {
    if (!outcome.ready) failures.push_back("did not reach the play: " + outcome.why);
    if (!outcome.profile) return failures.push_back("no readable profile was written back"), false;
    SaveDamage::Damage at = damage;
    at.path = judged;
    for (auto& loss : SaveDamage::Losses(reference, *outcome.profile, at, free)) failures.push_back("lost " + loss);
    return true;
}

std::set<std::string> Fuzzer::FreeAfter(const SaveDamage::Damage& damage, bool& bound) const {
    std::set<std::string> free = changing;
    bound = false;
    for (const auto& group : BoundValues)
        if (std::any_of(group.begin(), group.end(),
                        [&](const std::string& part) { return SaveDamage::Within(damage.path.to_string(), part); }))
            free.insert(group.begin(), group.end()), bound = true;
    for (const auto& [follower, followed, follows] : FollowingValues)
        if (follows(original) && std::any_of(followed.begin(), followed.end(), [&](const std::string& part) {
                return SaveDamage::Within(damage.path.to_string(), part);
            }))
            free.insert(follower);
    return free;
}

void Fuzzer::JudgeDamagedProfile(const SaveDamage::Damage& damage, const Outcome& outcome, bool keptAside,
                                 std::vector<std::string>& failures) const {
    // A section renamed to a key no reader knows, whose "type" names a section the profile lacks, is that section:
    // read as it, it costs nothing, and the damaged file is kept aside. It is judged at its own key like any value.
    bool renamedSection = damage.renamedTo && damage.renamedTo->parent_pointer() == SaveDamage::Path("/features");
    const Json* renamed = renamedSection ? &damage.document.at(*damage.renamedTo) : nullptr;
    const Json* type = renamed && renamed->is_object() && renamed->contains("type") ? &(*renamed)["type"] : nullptr;
    bool readAsItsType = type && type->is_string() && FeatureSectionJson::HasReader(type->get<std::string>()) &&
                         !damage.document["features"].contains(type->get<std::string>());
    // What starts change by themselves, and the rest of a value bound to the damaged one, may change. A section
    // that holds bound values is judged like any other.
    bool bound = false;
    std::set<std::string> free = FreeAfter(damage, bound);
    if (JudgeKeptValues(*undamaged.profile, free, damage, readAsItsType ? *damage.renamedTo : damage.path, outcome,
                        failures)) {
        if (readAsItsType && outcome.profile->contains(*damage.renamedTo))
            failures.push_back(
                fmt::format("the renamed {} was written back beside its section", damage.renamedTo->to_string()));
        if (readAsItsType && !keptAside)
            failures.push_back("the renamed section was read but the damaged profile was not kept aside");
        // Every write gives the running version, whatever version was read; a text that is no version is damage.
        bool rewritten = damage.path == SaveDamage::Path("/version") && IsVersion(damage.document["version"]);
        // A value that starts change by themselves cannot be judged on whether it was written back as given: it is
        // judged on what the start made of it; a section that holds such values is judged on everything else in it.
        auto field = std::find_if(changing.begin(), changing.end(), [&](const std::string& path) {
            return SaveDamage::Within(damage.path.to_string(), path);
        });
        bool changes = bound || rewritten || field != changing.end();
        SaveDamage::Damage steady = damage;
        steady.document = SaveDamage::Without(damage.document, changing);
        if (!changes && !SaveDamage::Plausible(damage.kind) &&
            SaveDamage::Repaired(SaveDamage::Without(*outcome.profile, changing), steady) && !keptAside)
            failures.push_back("the value was repaired but the damaged profile was not kept aside");
        if (!bound && !rewritten && field != changing.end())
            JudgeChangingValue(damage, *field, outcome, keptAside, failures);
        // A time that holds something back until it comes, set far ahead or a little ahead, is judged by the game's
        // rule both ways: one past it is noted and kept aside, and one within it is read as it stands.
        const Json* given = damage.document.contains(damage.path) ? &damage.document.at(damage.path) : nullptr;
        if (auto readable =
                given && (damage.kind == SaveDamage::Kind::FarFuture || damage.kind == SaveDamage::Kind::LittleAhead)
                    ? SaveDamage::WaitingTimeReadable(damage.path, *given, outcome.fromTicks)
                    : std::nullopt) {
            std::string name = FieldName(damage.document, damage.path, 3);
            if (!*readable && !keptAside)
                failures.push_back(
                    fmt::format("{} holds its slot back for good, but the damaged profile was not kept aside",
                                damage.path.to_string()));
            if (!*readable && WarningsNaming(outcome.warnings, name) == 0)
                failures.push_back(fmt::format("{} holds its slot back for good, but no warning names {}",
                                               damage.path.to_string(), name));
            if (*readable && keptAside)
                failures.push_back(
                    fmt::format("the profile was kept aside, though the game reads {} as it stands", given->dump()));
        }
        // Play renews a bound value (every start moves the vehicle), so its repair does not show in what was written
        // back: it is judged on what was given. A value of another kind than it was, a coordinate that is no number
        // a float holds, or a health fraction outside 0 to 1 is repaired as it is read, and that keeps the file aside.
        static const std::map<std::string, bool (*)(double)> numbersRead{
            {"/features/Game/logicalX", [](double x) { return std::isfinite(static_cast<float>(x)); }},
            {"/features/Game/logicalZ", [](double z) { return std::isfinite(static_cast<float>(z)); }},
            {"/features/Game/currentHpFraction", [](double fraction) { return fraction >= 0 && fraction <= 1; }},
        };
        if (bound && !keptAside) {
            auto read = numbersRead.find(damage.path.to_string());
            const Json* given = damage.document.contains(damage.path) ? &damage.document.at(damage.path) : nullptr;
            const Json* was = original.contains(damage.path) ? &original.at(damage.path) : nullptr;
            if (SaveDamage::OfAnotherKind(original, damage) || (was && given && SaveDamage::Unreadable(*was, *given)) ||
                (read != numbersRead.end() && given && given->is_number() && !read->second(given->get<double>())))
                failures.push_back("the bound value was repaired but the damaged profile was not kept aside");
        }
        // A member or a map's key renamed to a name no reader knows is carried through as it was, and the damaged
        // profile is kept aside; so is a section renamed to a key no reader knows whose type names none (one whose
        // type names a reader is judged above, at its own key), and a member of the root but the sections. A list entry
        // holding the renamed member is carried through whole, wherever the list now holds it.
        bool renamedRoot = damage.renamedTo && damage.renamedTo->parent_pointer().empty() &&
                           damage.path != SaveDamage::Path("/features");
        bool renamedMember = damage.renamedTo &&
                             (SaveDamage::Within(damage.renamedTo->to_string(), "/features") || renamedRoot) &&
                             !renamedSection;
        std::optional<SaveDamage::Path> entry =
            renamedMember ? EntryHolding(damage.document, *damage.renamedTo) : std::nullopt;
        if (renamedMember && !keptAside)
            failures.push_back(
                fmt::format("{} was renamed but the damaged profile was not kept aside", damage.path.to_string()));
        if (entry) {
            const Json& given = damage.document.at(*entry);
            SaveDamage::Path list = entry->parent_pointer();
            const Json* written = outcome.profile->contains(list) ? &outcome.profile->at(list) : nullptr;
            // Members in any order: a record writes its own before those it carried.
            auto same = [&](const Json& other) {
                return nlohmann::json::parse(other.dump()) == nlohmann::json::parse(given.dump());
            };
            if (!written || !written->is_array() || std::none_of(written->begin(), written->end(), same))
                failures.push_back(fmt::format("the entry {} holding the renamed {} was not carried through whole",
                                               entry->to_string(), damage.renamedTo->back()));
        } else if (renamedMember || (renamedSection && !readAsItsType)) {
            const Json& given = damage.document.at(*damage.renamedTo);
            if (!outcome.profile->contains(*damage.renamedTo))
                failures.push_back(
                    fmt::format("the renamed {} was not carried through", damage.renamedTo->to_string()));
            else if (const Json& written = outcome.profile->at(*damage.renamedTo); written != given)
                failures.push_back(fmt::format("the renamed {} was carried through changed: {}",
                                               damage.renamedTo->to_string(),
                                               Json::diff(given, written).dump().substr(0, 300)));
        }
        // A member renamed inside a known section costs the value under its old name only: nothing else in the
        // section may differ from what the undamaged start wrote, a value gained included.
        if (damage.renamedTo && damage.path.parent_pointer() != SaveDamage::Path("/features")) {
            SaveDamage::Path section = damage.path;
            while (!section.empty() && section.parent_pointer().parent_pointer() != SaveDamage::Path())
                section.pop_back();
            bool inSection = section.parent_pointer() == SaveDamage::Path("/features");
            if (inSection && undamaged.profile->contains(section) && outcome.profile->contains(section)) {
                for (const std::string& path :
                     SaveDamage::Differences(SaveDamage::WithoutEmptyMaps(undamaged.profile->at(section)),
                                             SaveDamage::WithoutEmptyMaps(outcome.profile->at(section)))) {
                    // A list is one value here: one that holds the renamed member is judged entry by entry above,
                    // and one that only gained entries lost nothing (a quest whose completion was renamed away is
                    // active again).
                    std::string full = section.to_string() + path;
                    SaveDamage::Path at(full);
                    const Json* was = undamaged.profile->contains(at) ? &undamaged.profile->at(at) : nullptr;
                    const Json* is = outcome.profile->contains(at) ? &outcome.profile->at(at) : nullptr;
                    bool gained = was && is && was->is_array() && is->is_array() &&
                                  std::all_of(was->begin(), was->end(), [&](const Json& entry) {
                                      return std::find(is->begin(), is->end(), entry) != is->end();
                                  });
                    bool excused = gained || Touches(full, damage.path.to_string()) ||
                                   SaveDamage::Within(full, damage.renamedTo->to_string()) ||
                                   std::any_of(free.begin(), free.end(), [&](const std::string& prefix) {
                                       return SaveDamage::Within(full, prefix);
                                   });
                    if (!excused)
                        failures.push_back(fmt::format(
                            "renaming {} changed {} in its section: {}, then {}", damage.path.to_string(), full,
                            was ? was->dump().substr(0, 80) : "none", is ? is->dump().substr(0, 80) : "none"));
                }
            }
        }
    }
    for (auto& difference : StateDifferences(undamaged, outcome, readAsItsType ? nullptr : &damage.path))
        failures.push_back(std::move(difference));
    // A line's tier damaged into another whole number costs that tier at most: the line stays in play, and every
    // other line and the chassis keep their tiers.
    if (auto line = SaveDamage::LineKeptAtATier(damage)) {
        const Json& was = undamaged.state.value("tiers", Json::object());
        const Json& is = outcome.state.value("tiers", Json::object());
        for (const auto& [id, tier] : was.items())
            if (!is.contains(id))
                failures.push_back(fmt::format("the play lost the line {} (tiers {})", id, is.dump()));
            else if (id != *line && is[id] != tier)
                failures.push_back(fmt::format("the play shows {} at tier {}, not {}", id, is[id].dump(), tier.dump()));
    }
    if (auto tier = SaveDamage::BuildingKeptAtATier(damage)) {
        const Json* saved = outcome.profile && outcome.profile->contains(*tier) ? &outcome.profile->at(*tier) : nullptr;
        if (!saved || !saved->is_number_integer() || saved->get<int64_t>() < 1)
            failures.push_back(fmt::format("the base lost the building {} (its tier saved as {})", tier->back(),
                                           saved ? saved->dump() : "none"));
    }
    for (auto& lost : LostMarks(undamaged.chunks, outcome.chunks, "")) failures.push_back(std::move(lost));
}

void Fuzzer::JudgeChangingValue(const SaveDamage::Damage& damage, const std::string& field, const Outcome& outcome,
                                bool keptAside, std::vector<std::string>& failures) const {
    SaveDamage::Path at(field);
    auto find = [&](const Json& document) { return document.contains(at) ? &document.at(at) : nullptr; };
    const Json *before = find(original), *was = find(*undamaged.profile), *given = find(damage.document),
               *written = find(*outcome.profile);
    // A value the save left out is its default, as it reads.
    const Json leftOut = was ? Json(was->type()) : Json();
    if (!written && was) written = &leftOut;
    // A clock that each start sets to its own time, whatever it read: the undamaged start wrote a time of its own.
    auto within = [](const Outcome& start, const Json& value) {
        return value.is_number_integer() && value.get<int64_t>() >= start.fromTicks &&
               value.get<int64_t>() <= start.toTicks;
    };
    bool clock = was && within(undamaged, *was);
    if (auto reason = SaveDamage::OutOfKind(was, given, written))
        failures.push_back(fmt::format("{} was written back {}", field, *reason));
    else if (clock && written && !(given && *written == *given) && !within(outcome, *written))
        failures.push_back(fmt::format("{} was written back {}, not a time of this start ({} to {})", field,
                                       written->dump(), outcome.fromTicks, outcome.toTicks));
    if (keptAside || damage.kind == SaveDamage::Kind::Delete || SaveDamage::Plausible(damage.kind)) return;
    const Json* entryBefore = original.contains(damage.path) ? &original.at(damage.path) : nullptr;
    const Json* entryGiven = damage.document.contains(damage.path) ? &damage.document.at(damage.path) : nullptr;
    bool unreadable = SaveDamage::OfAnotherKind(original, damage) ||
                      (entryBefore && entryGiven && SaveDamage::Unreadable(*entryBefore, *entryGiven));
    bool renewed = !clock && before && was && given && written && SaveDamage::Renewed(*before, *was, *given, *written);
    if (unreadable || renewed)
        failures.push_back(fmt::format("{} was {} but the damaged profile was not kept aside", field,
                                       unreadable ? "given a value its reader cannot take" : "renewed by the start"));
}

nlohmann::ordered_json Fuzzer::RunCase(int number) {
    Folder folder{base.root.parent_path() / fmt::format("case{}", number), base.userId};
    fs::remove_all(folder.root);
    fs::copy(base.root, folder.root, fs::copy_options::recursive);
    Random random(args.seed * 1'000'003 + static_cast<uint64_t>(number));
    std::vector<std::string> failures;
    std::string description, kind;
    // The clock, drawn apart from the damage: a world case takes each clock as often, any other case a later one in
    // one case of LaterClockEvery.
    bool world = onlyChunks || (args.only.empty() && number % WorldCaseEvery == WorldCaseEvery - 1);
    Random clockDraw(args.seed * 7'000'003 + static_cast<uint64_t>(number));
    size_t clock = 0;
    if (world)
        clock = clockDraw.Range(0, static_cast<int>(clocks.size()));
    else if (clocks.size() > 1 && clockDraw.Range(0, LaterClockEvery) == 0)
        clock = clockDraw.Range(1, static_cast<int>(clocks.size()));
    auto result = [&] {
        std::string at = clock == 0 ? ""
                                    : fmt::format(", at {} (+{} s)", clocks[clock].name,
                                                  clocks[clock].unixSeconds - clocks[0].unixSeconds);
        return nlohmann::ordered_json{{"case", number},
                                      {"kind", kind},
                                      {"clock", clocks[clock].name},
                                      {"damage", description + at},
                                      {"failures", failures}};
    };
    if (std::string error; !AtClock(clocks[clock].unixSeconds, error)) {
        failures.push_back(error), kind = "clock", description = clocks[clock].name;
        return result();
    }

    if (world) {
        description = DamageWorld(number, random, folder, failures, kind);
    } else if (number % WorldCaseEvery == BackupCaseAt) {
        description = DamageBackup(number, random, folder, failures, kind);
    } else {
        // The cases of the profile's values walk them in order, past the world and backup cases between them.
        int between =
            (args.only.empty() ? 2 : 1) * (number / WorldCaseEvery) + (number % WorldCaseEvery > BackupCaseAt ? 1 : 0);
        int ordinal = number - between;
        const SaveDamage::Target& target = targets[order[ordinal % order.size()]];
        SaveDamage::Kind chosen = target.kinds[random.Range(0, static_cast<int>(target.kinds.size()))];
        SaveDamage::Damage damage = SaveDamage::Apply(original, target, chosen, random);
        description = damage.description;
        kind = SaveDamage::Name(chosen);
        bool secondDamage = args.only.empty() && number % WorldCaseEvery == SecondCaseAt;
        if (secondDamage) kind = "second damage";
        // A member written twice is read as its first copy: the damaged value goes into a second one after it, and
        // the start is judged as one on the undamaged profile whose damaged file is kept aside.
        const Json* parent = &original.at(target.path.parent_pointer());
        bool twice = args.only.empty() && number % WorldCaseEvery == TwiceCaseAt && parent->is_object();
        if (twice) {
            const Json& second = damage.document.contains(target.path) ? damage.document.at(target.path) : Json();
            Json marked = original;
            const std::string marker = "WrittenTwiceMarker";
            marked[target.path.parent_pointer()][marker] = second;
            std::string text = marked.dump(2);
            text.replace(text.find(Json(marker).dump()), marker.size() + 2, Json(target.path.back()).dump());
            (void)Storage::WriteText(folder.Profile(), cipher.Encrypt(text));
            kind = "written twice";
            description =
                fmt::format("{}: written twice, the second {}", target.path.to_string(), second.dump().substr(0, 60));
        } else {
            Encipher(folder.Profile(), damage.document);
        }
        std::string damagedBytes = ReadAll(folder.Profile());
        Outcome outcome = Launch(folder);
        bool keptAside =
            KeptAside(folder.Users(), damagedBytes, {folder.Profile(), fs::path(folder.Profile().string() + ".bak")});
        if (twice) {
            JudgeUntouchedProfile(undamaged, changing, outcome, "", failures);
            if (!keptAside) failures.push_back("the profile with a member written twice was not kept aside");
            if (failures.empty() || !args.keep) fs::remove_all(folder.root);
            return result();
        }
        // A profile without its version text or its sections is no profile: it is kept aside and the backup loads
        // in its place. A version of the reset window resets the progress, and its bytes are kept aside first.
        const Json* version = damage.document.contains("version") ? &damage.document["version"] : nullptr;
        const Json* sections = damage.document.contains("features") ? &damage.document["features"] : nullptr;
        bool noProfile = !version || !version->is_string() || version->get<std::string>().empty() || !sections ||
                         !sections->is_object();
        bool resets = chosen == SaveDamage::Kind::VersionText &&
                      SaveDamage::RuleOf(version->get<std::string>()) == SaveDamage::VersionRule::Reset;
        if (std::string error; (noProfile && !NeedRestored(error)) || (resets && !NeedReset(error))) {
            failures.push_back(error);
        } else if (noProfile || resets) {
            JudgeUntouchedProfile(noProfile ? restored : reset, noProfile ? restoredChanging : resetChanging, outcome,
                                  "", failures);
            if (!keptAside)
                failures.push_back(noProfile ? "the profile that is none was not kept aside"
                                             : "the profile whose progress the version resets was not kept aside");
        } else {
            JudgeDamagedProfile(damage, outcome, keptAside, failures);
            if (failures.empty() && secondDamage)
                JudgeSecondDamage(damage, folder, outcome, random, description, failures);
            else if (failures.empty())
                JudgeSecondStart(damage, folder, outcome, keptAside, failures);
        }
    }
    if (failures.empty() || !args.keep) fs::remove_all(folder.root);
    return result();
}

// The worker: runs its share of the cases in this process, one result line each, preceded by a line naming the
// case, so that the parent knows which case a crash took.
int Work(const FuzzArguments& args) {
    // SIGTERM or SIGINT stops the worker: the start running then quits at once, so its case is cut short, not judged.
    Signals::InstallQuitHandlers();
    Log::SetEcho(false);
    std::string error;
    auto cipher = SimplerAES::FromSettingFile(fs::path(args.assets) / SimplerAES::SettingPath, error);
    if (!cipher) return fmt::print(stderr, "save-fuzz: {}\n", error), 2;
    Fuzzer fuzzer(args, *cipher);
    if (!fuzzer.Prepare(args.from, error))
        return Signals::QuitRequested() ? 0 : (fmt::print(stderr, "save-fuzz: {}\n", error), 2);
    std::cout << nlohmann::ordered_json{{"changing", fuzzer.Changing()}}.dump() << std::endl;
    double end = WallSeconds() + args.seconds;
    for (int number = args.firstCase; args.minutes > 0 ? WallSeconds() < end : number < args.cases;
         number += args.jobs) {
        if (Signals::QuitRequested()) break;
        std::cout << nlohmann::ordered_json{{"starting", number}}.dump() << std::endl;
        nlohmann::ordered_json result = fuzzer.RunCase(number);
        if (Signals::QuitRequested()) {
            std::cout << nlohmann::ordered_json{{"cut short", number}}.dump() << std::endl;
            break;
        }
        std::cout << result.dump() << std::endl;
    }
    return 0;
}

pid_t Spawn(const std::vector<std::string>& argv, const fs::path& out, const fs::path& err) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    std::vector<char*> pointers;
    for (const auto& arg : argv) pointers.push_back(const_cast<char*>(arg.c_str()));
    pointers.push_back(nullptr);
    pid_t pid = -1;
    if (posix_spawn(&pid, argv[0].c_str(), &actions, nullptr, pointers.data(), environ) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

int WaitFor(pid_t pid) {
    int status = 0;
    if (waitpid(pid, &status, 0) < 0) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The tallies of a run: cases and failed cases by kind of damage.
struct Tally {
    std::map<std::string, std::pair<int, int>> kinds, clocks;
    int cases = 0;
    int failed = 0;

    void Add(const nlohmann::json& result) {
        auto& [count, failing] = kinds[result.value("kind", std::string("?"))];
        auto& [atClock, failingAtClock] = clocks[result.value("clock", std::string("the drive's clock"))];
        ++count, ++cases, ++atClock;
        if (result["failures"].empty()) return;
        ++failing, ++failed, ++failingAtClock;
        for (const auto& failure : result["failures"])
            fmt::print(stderr, "save-fuzz: case {}, {}: {}\n", result["case"].get<int>(),
                       result["damage"].get<std::string>(), failure.get<std::string>());
    }
};

// The last part of a tappable path that names the market's free pack of a resource.
constexpr std::string_view FreePack = "FreeResourcePack_";
// The answers of the purchase question and of a reward shown.
constexpr const char* ConfirmOk = "ConfirmPurchasePopup/Panel/Content/Ok";
constexpr const char* RewardOk = "RewardPopup/Panel/Content/Ok";
// Far past any free pack's refill time: a pack taken lately is there again after it.
constexpr int FreePackRefillHours = 24;

// The first tappable path on screen whose last part begins with the prefix; empty when none does.
std::string Tappable(std::string_view prefix) {
    std::vector<std::string> buttons, texts;
    UiQuery::Describe(buttons, texts);
    for (const std::string& path : buttons)
        if (path.substr(path.rfind('/') + 1).starts_with(prefix)) return path;
    return {};
}

// One start of the played folder that takes the market's free pack, as a player can, and quits while its reward is
// still shown, so that the profile holds a pending reward; false with a message when it does not come to that.
bool LeaveRewardPending(const fs::path& folder, const FuzzArguments& args, std::string& error) {
    auto lock = AppLaunch::TakeDataFolder(folder, error);
    if (!lock) return false;
    if (!Engine::Start(HeadlessEngine::UndrawnPlay(args.assets, args.seed), error)) return Engine::Shutdown(), false;
    AppExit::Reset();
    std::ostringstream unused;
    ScriptDriver driver(DriveHooks{AppLaunch::Ready, AppLaunch::State, UiQuery::Locate, UiQuery::Describe}, unused);
    auto step = [&](const std::string& line) { return driver.Step(line, error); };
    bool started = AppLaunch::LoadBootScene() && step("ready") && step("wait 0.5");
    std::string why;
    // A folder that holds a pending reward shows it at the start, over the market: quitting keeps it pending.
    if (started && UiQuery::Locate(RewardOk, why)) return Engine::RequestQuit(), Engine::Shutdown(), true;
    bool shown = started && step("tap Market") && step("wait 0.5");
    std::string pack = shown ? Tappable(FreePack) : "";
    // A pack the player took lately is refilled by waiting for it, market closed.
    if (shown && pack.empty()) {
        shown = step("tap MarketPopup/Panel/Close") && step(fmt::format("skip {}", FreePackRefillHours)) &&
                step("tap Market") && step("wait 0.5");
        pack = shown ? Tappable(FreePack) : "";
    }
    if (shown && pack.empty()) error = "the market shows no free pack";
    bool taken = !pack.empty() && step("tap " + pack) && step("wait 0.5");
    if (taken && UiQuery::Locate(ConfirmOk, why)) taken = step(fmt::format("tap {}", ConfirmOk));
    taken = taken && step("wait 0.5");
    if (taken && !UiQuery::Locate(RewardOk, why)) taken = false, error = "the free pack showed no reward: " + why;
    // The quit saves the reward shown at the head of the queue of pending rewards.
    Engine::RequestQuit();
    Engine::Shutdown();
    return taken;
}

int Fuzz(FuzzArguments args) {
    // SIGTERM or SIGINT stops the run: no case starts after it, the cases it cuts short are not counted, and the
    // tallies so far are given.
    Signals::InstallQuitHandlers();
    if (args.jobs < 1 || args.cases < 0) return fmt::print(stderr, "save-fuzz: --jobs and --cases count up\n"), 2;
    if (!args.kind.empty() && !KindNamed(args.kind))
        return fmt::print(stderr, "save-fuzz: --kind names no damage: {}\n", args.kind), 2;
    fs::path self = fs::read_symlink("/proc/self/exe");
    fs::path work = fs::temp_directory_path() / fmt::format("dravik-save-fuzz-{}", getpid());
    fs::create_directories(work);
    double start = WallSeconds();
    if (args.from.empty()) {
        args.from = (work / "played").string();
        std::vector<std::string> autoplay{self.string(), "autoplay",
                                          "--minutes",   std::to_string(AutoplayMinutes),
                                          "--seed",      std::to_string(args.seed),
                                          "--data-dir",  args.from,
                                          "--assets",    args.assets};
        if (WaitFor(Spawn(autoplay, work / "autoplay.out", work / "autoplay.err")) != 0)
            return fmt::print(stderr, "save-fuzz: the autoplay failed: {}\n", ReadAll(work / "autoplay.err")), 2;
    } else {
        // The given folder stays as it was played: the reward is left pending in a copy.
        std::error_code copied;
        fs::copy(args.from, work / "played", fs::copy_options::recursive, copied);
        if (copied || !fs::is_directory(args.from))
            return fmt::print(stderr, "save-fuzz: {} cannot be copied: {}\n", args.from, copied.message()), 2;
        fs::remove(work / "played" / ".lock");
        args.from = (work / "played").string();
    }
    Log::SetEcho(false);
    std::string error;
    bool pending = !Signals::QuitRequested() && LeaveRewardPending(args.from, args, error);
    if (Signals::QuitRequested())
        return fmt::print(stderr, "save-fuzz: the run was stopped before its first case\n"), fs::remove_all(work), 1;
    if (!pending)
        return fmt::print(stderr, "save-fuzz: no reward could be left pending in the played folder: {}\n", error), 2;
    double deadline = start + args.minutes * 60;

    // Each worker takes every jobs-th case; one that dies is started again after the case it died on.
    struct Worker {
        pid_t pid = -1;
        int next = 0;
        int runs = 0;
    };
    std::vector<Worker> workers(args.jobs);
    Tally tally;
    std::set<std::string> changing;
    bool broken = false, stopped = false;
    int cutShort = 0;
    auto launch = [&](int k) {
        Worker& worker = workers[k];
        std::vector<std::string> argv{self.string(),  "save-fuzz",
                                      "--worker",     std::to_string(k),
                                      "--jobs",       std::to_string(args.jobs),
                                      "--first-case", std::to_string(worker.next),
                                      "--cases",      std::to_string(args.cases),
                                      "--seed",       std::to_string(args.seed),
                                      "--from",       args.from,
                                      "--assets",     args.assets,
                                      "--work",       work.string()};
        if (!args.only.empty()) argv.insert(argv.end(), {"--only", args.only});
        if (!args.kind.empty()) argv.insert(argv.end(), {"--kind", args.kind});
        if (args.minutes > 0)
            argv.insert(argv.end(), {"--minutes", std::to_string(args.minutes), "--seconds",
                                     std::to_string(std::max(0.0, deadline - WallSeconds()))});
        if (args.keep) argv.push_back("--keep");
        std::string name = fmt::format("worker{}-{}", k, worker.runs++);
        worker.pid = Spawn(argv, work / (name + ".out"), work / (name + ".err"));
        return name;
    };
    std::vector<std::string> names(args.jobs);
    for (int k = 0; k < args.jobs; ++k) workers[k].next = args.firstCase + k, names[k] = launch(k);
    for (int running = args.jobs; running > 0;) {
        int raw = 0;
        pid_t ended = waitpid(-1, &raw, WNOHANG);
        if (ended == 0) {
            // A stop is passed on to the workers, which end their cases at once; their ends are then awaited.
            if (Signals::QuitRequested() && !stopped) {
                stopped = true;
                for (const Worker& worker : workers)
                    if (worker.pid > 0) kill(worker.pid, SIGTERM);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            continue;
        }
        if (ended < 0) break;
        int k = 0;
        while (k < args.jobs && workers[k].pid != ended) ++k;
        if (k == args.jobs) continue;
        workers[k].pid = -1;
        --running;
        std::optional<int> started;
        std::istringstream lines(ReadAll(work / (names[k] + ".out")));
        for (std::string line; std::getline(lines, line);) {
            auto result = nlohmann::json::parse(line, nullptr, false);
            if (result.is_discarded()) continue;
            if (result.contains("starting")) {
                started = result["starting"].get<int>();
                continue;
            }
            if (result.contains("changing")) {
                for (const auto& path : result["changing"]) changing.insert(path.get<std::string>());
                continue;
            }
            if (result.contains("cut short")) {
                ++cutShort, started.reset();
                continue;
            }
            tally.Add(result);
            started.reset();
        }
        bool clean = WIFEXITED(raw) && WEXITSTATUS(raw) == 0;
        // A worker that a stop ended mid-case left that case unjudged.
        if (stopped) cutShort += started.has_value();
        if (clean || stopped) continue;
        if (!started) {
            // It died before its first case: the profile or its undamaged start is at fault, not a damage.
            fmt::print(stderr, "save-fuzz: a worker could not start: {}\n", ReadAll(work / (names[k] + ".err")));
            broken = true;
            continue;
        }
        tally.Add({{"case", *started},
                   {"kind", "crash"},
                   {"damage", fmt::format("case {}", *started)},
                   {"failures", nlohmann::json::array({fmt::format("the application died (see {})",
                                                                   (work / (names[k] + ".err")).string())})}});
        workers[k].next = *started + args.jobs;
        bool more = args.minutes > 0 ? WallSeconds() < deadline : workers[k].next < args.cases;
        if (more && !Signals::QuitRequested()) names[k] = launch(k), ++running;
    }

    nlohmann::ordered_json kinds = nlohmann::ordered_json::object();
    for (const auto& [kind, counts] : tally.kinds) kinds[kind] = {{"cases", counts.first}, {"failed", counts.second}};
    nlohmann::ordered_json clocks = nlohmann::ordered_json::object();
    for (const auto& [clock, counts] : tally.clocks)
        clocks[clock] = {{"cases", counts.first}, {"failed", counts.second}};
    nlohmann::ordered_json summary{
        {"cases", tally.cases}, {"failed", tally.failed}, {"seconds", std::round(WallSeconds() - start)},
        {"seed", args.seed},    {"kinds", kinds},         {"clocks", clocks},
        {"changing", changing}};
    if (stopped) summary["stopped"] = true, summary["cut short"] = cutShort;
    std::cout << summary.dump() << std::endl;
    if (stopped)
        fmt::print(stderr, "save-fuzz: the run was stopped: {} cases done, {} cut short and not counted\n", tally.cases,
                   cutShort);
    bool passed = !broken && !stopped && tally.failed == 0;
    if (passed && !args.keep)
        fs::remove_all(work);
    else
        fmt::print(stderr, "save-fuzz: the runs are kept in {}\n", work.string());
    return passed ? 0 : 1;
}

DevCommand command(
    "save-fuzz", "damages a played profile one value at a time and checks that each start keeps everything else",
    [](CLI::App& app) {
        auto args = std::make_shared<FuzzArguments>();
        app.add_option("--from", args->from,
                       "a data folder played by autoplay (by default a short autoplay of its own)");
        app.add_option("--cases", args->cases, "how many damaged starts to try");
        app.add_option("--minutes", args->minutes, "runs for this many minutes instead, however many cases that takes");
        app.add_option("--seed", args->seed, "the seed of the damages");
        app.add_option("--jobs", args->jobs, "how many cases run at once, each in its own process");
        app.add_option("--assets", args->assets, "the baked asset folder");
        app.add_flag("--keep", args->keep, "keeps the folders of the failed cases");
        app.add_option("--only", args->only,
                       "damages only the values under this path (\"/features/Game\"), in the profile "
                       "and its backup, no world folder; or a chunk file's member (\"/spotRegenCounter\"), "
                       "in the chunks that hold it, and nothing else");
        app.add_option("--kind", args->kind,
                       "damages the values only in this way (\"huge\", \"one higher\"), those it fits; the "
                       "world's other damages stay as they are");
        app.add_option("--worker", args->worker)->group("");
        app.add_option("--first-case", args->firstCase,
                       "the number of the first case, to try a failed one again (with --cases one more)");
        app.add_option("--seconds", args->seconds)->group("");
        app.add_option("--work", args->work)->group("");
        return [args] { return args->worker >= 0 ? Work(*args) : Fuzz(*args); };
    });

}  // namespace
