// The damages of the save fuzzer and how a run on a damaged profile is judged. Every value of a profile's JSON is a
// target; each takes the single-value damages that fit it. A run is judged by comparing what the application wrote
// back after the damaged start with what it wrote back after an undamaged one.
// Rule: everything here is a pure function of JSON and the generator, so that a case repeats from its seed.
#pragma once

#include <nlohmann/json.hpp>

#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "Engine/Core/Random.h"
#include "Game/WorldGen/ChunkData.h"

namespace SaveDamage {

using Json = nlohmann::ordered_json;
using Path = Json::json_pointer;

enum class Kind {
    Delete,          // the member or list entry removed
    Null,            // the value replaced by null
    WrongType,       // a value of another kind: a text, a list or an object for a number, a number for a text ...
    Huge,            // a number far beyond any sane one (a whole number often the largest 32-bit one or near it, a
                     // regeneration counter often near its own bound), a very long text, a very long list
    Negative,        // a number's opposite (-1 for zero)
    NanText,         // the text "NaN", "Infinity" or "-Infinity"
    EmptyString,     // ""
    UnknownName,     // a text no content names, or a member renamed to an unknown key
    DuplicateEntry,  // a list entry written twice
    ForeignEntry,    // a list entry of another list, or of another shape
    VersionText,     // the profile's version cut or changed: into the window whose progress is reset, or no version
    Fraction,        // a whole number given a fraction
    Zero,            // a number set to 0
    FarFuture,       // a time (Unix seconds or ticks) set ten years ahead, or to 9e18
    LittleAhead,     // a time (Unix seconds or ticks) set an hour ahead, which the game reads as it stands
    OneLower,        // a whole number above 0 made one lower: a plausible value, often not to be known for damage
    OneHigher,       // a whole number made one higher, as plausible
};
inline constexpr int KindCount = 17;

// The largest 32-bit whole number: a huge whole number within the range every reader takes, which a field past its
// own bound must still read as damage, and a field without one as it stands.
inline constexpr int64_t LargestWholeNumber = 2'147'483'647;
// A spot's regeneration counter past which its ids would leave the 32-bit range: a counter's huge is often near it.
inline constexpr int64_t RegenerationBound = LargestWholeNumber / IdsPerGeneration;

// Whether the kind leaves a value the game may read as it stands, having no way to know it for damage: the value
// itself is then free (it may be kept aside or not, warned of or not), and every other value is judged as ever.
inline constexpr bool Plausible(Kind kind) { return kind == Kind::OneLower || kind == Kind::OneHigher; }

// A whole number between these is a Unix time where its field's name speaks of a time, and one between the ticks'
// bounds (100 ns since the year 1: about 6.4e17 now, 6.0e17 in 1902 and 7.0e17 in 2219) a time in ticks: either
// takes the damages of a time.
inline constexpr int64_t UnixTimeFrom = 1'000'000'000, UnixTimeTo = 4'000'000'000;
inline constexpr int64_t TickTimeFrom = 600'000'000'000'000'000, TickTimeTo = 700'000'000'000'000'000;
inline constexpr int64_t TicksPerSecond = 10'000'000;
// What a damage far in the future or a little ahead adds to a time, in seconds.
inline constexpr int64_t TenYearsSeconds = 315'576'000, FarFutureTime = 9'000'000'000'000'000'000, HourSeconds = 3600;

// How far past its due a saved time may stand and still be read as it stands: a player's clock set back by up to a
// day. The game's rules for a chunk's spot times ("spotCooldownStart", "spotLastHarvestUnixSeconds",
// "spotLastRespawnUnixSeconds") and cooldown lengths ("spotCooldownDurationSeconds"): a time at or before the epoch
// or later than the clock plus this cannot be read, nor a length below 0 or longer than a week.
inline constexpr int64_t SpotTimeAheadSeconds = 86'400, SpotCooldownLongestSeconds = 604'800;

// The seconds in a unit of the time at the path: 1 for a Unix time, TicksPerSecond for ticks; none for a value that
// is neither, or whose field does not speak of a time.
std::optional<int64_t> TimeUnit(const Path& path, const Json& value);

// The profile's times that hold something back until they come, each with its wait: a market slot's next free offer
// and next daily deal. One later than the clock plus its wait plus SpotTimeAheadSeconds would hold the slot back for
// good: it cannot be read, and is noted, kept aside and made due at once.
struct WaitingTime {
    std::string_view field;
    int64_t waitSeconds;
};
inline constexpr WaitingTime WaitingTimes[] = {{"freeOfferNextUtcTicks", 4 * HourSeconds},
                                               {"dailyDealNextUtcTicks", 12 * HourSeconds}};
// Whether a whole number given at the path, an entry of one of those times, is read as it stands, the clock at
// `nowTicks`; none for any other path or a value that is no whole number, which the other rules judge.
std::optional<bool> WaitingTimeReadable(const Path& path, const Json& given, int64_t nowTicks);

// Whether a chunk file's member (its name, as "spotCooldownStart") holds a spot's time or cooldown length.
bool IsSpotTime(std::string_view member);
bool IsSpotLength(std::string_view member);
// Whether a whole number given for an entry of that member is one the game reads as it stands, the clock at `now`
// (Unix seconds); none for a member of neither kind or a value that is no whole number, which the other rules judge.
std::optional<bool> SpotValueReadable(std::string_view member, const Json& given, int64_t now);

// What the profile rules make of a version text: a version of the window whose progress is reset, a version read as
// it is (older or newer), or no version at all (damage, read as it is and kept aside).
enum class VersionRule { Reset, Read, Damaged };

// The version texts the damage writes, each with its rule: the running "1.0.0" cut, the reset window's edges, and
// texts that no build writes.
struct VersionDamage {
    const char* text;
    VersionRule rule;
};
inline constexpr VersionDamage VersionDamages[] = {
    {"1.0", VersionRule::Reset},         {"0.8.0", VersionRule::Reset},      {"0.99", VersionRule::Reset},
    {"0.9.7", VersionRule::Reset},       {"0.8", VersionRule::Read},         {"0.7.9", VersionRule::Read},
    {"1.2", VersionRule::Read},          {"1.0.", VersionRule::Damaged},     {"1.", VersionRule::Damaged},
    {"1", VersionRule::Damaged},         {"0.9-beta", VersionRule::Damaged}, {"1..0", VersionRule::Damaged},
    {"1.0.0.0.0", VersionRule::Damaged}, {"-1.0", VersionRule::Damaged},     {" 1.0.0", VersionRule::Damaged},
};

// The rule of a version text that VersionDamages gives; none for any other.
std::optional<VersionRule> RuleOf(const std::string& text);

// The document without the values at these paths, where it holds them.
Json Without(const Json& document, const std::set<std::string>& paths);
// The document with every member whose value is an empty object left out, at any depth.
Json WithoutEmptyMaps(const Json& document);

// The damage's name as the fuzzer reports it.
std::string_view Name(Kind kind);

// A value of the document and the damages that fit it.
struct Target {
    Path path;
    std::vector<Kind> kinds;
};

// Whether the path names a field that holds a time: one of its keys speaks of a time, a Unix one, ticks or a start.
bool HoldsTime(const Path& path);

// Every value under the root (the root itself is never a target), in document order.
std::vector<Target> Targets(const Json& document);

// One damage applied. `path` is the value that took it: the list for an entry added, the old key for a rename.
struct Damage {
    Json document;
    Path path;
    std::optional<Path> renamedTo;
    Kind kind = Kind::Null;
    std::string description;  // "/features/Game/logicalX: huge (1e+300)"
};

// The document with one damage of the kind at the target; the kind must be one of the target's.
Damage Apply(const Json& document, const Target& target, Kind kind, Random& random);

// The values of the undamaged run's written profile that the damaged run's lost or changed, outside the damaged
// value and the paths under `changing` (what every start changes by itself). A list must still hold every entry it had
// (the damaged list all but the damaged entry); what a run gained is no loss. One line per lost value: its path, what
// it was and what it became.
std::vector<std::string> Losses(const Json& undamaged, const Json& damaged, const Damage& damage,
                                const std::set<std::string>& changing);

// Whether the application changed the damaged value as it wrote the profile back: it repaired something, so the
// damaged file must have been kept aside. A 0 left out, or a time of 0 stamped anew, is no repair.
bool Repaired(const Json& written, const Damage& damage);

// Whether the damage left a value of another kind than the undamaged one (null included, every number one kind),
// or added a list entry of another kind than the list's own: what a reader of the undamaged kind cannot take as it
// is, and so repairs as it reads. A value deleted is absent, which reads as its default.
bool OfAnotherKind(const Json& undamaged, const Damage& damage);

// Whether a number given where the undamaged one stood is one that the undamaged number's reader cannot take as it
// is: a fraction or a number past 64 bits for a whole number; for a float, a number no float holds, or a whole number
// past a float's precision.
bool Unreadable(const Json& undamaged, const Json& given);

// How a start wrote back a value that every start changes by itself, against what the undamaged start wrote there
// (`was`; each absent as none, a value the save left out being its default): why the written value is not of that
// value's kind, or not within its range; none when it is, or when it is the given value carried through as it was.
std::optional<std::string> OutOfKind(const Json* was, const Json* given, const Json* written);

// Whether a start did not go on from the given value as the undamaged start went on from the original one (a number
// moved by about as much, a list that lost only what that start took out of it, anything else as given or as that
// start wrote it): it renewed the value, which is a repair.
bool Renewed(const Json& original, const Json& was, const Json& given, const Json& written);

// The vehicle's line whose saved tier the damage changed: the game reads a tier its line lacks, and one that is no
// whole number of 32 bits, as the line's first, so the line stays in play. None for any other damage (a tier deleted
// or renamed is a line the save no longer holds).
std::optional<std::string> LineKeptAtATier(const Damage& damage);
// The same for a base's building: the saved tier whose damage leaves the building built, at a whole tier from 1.
std::optional<Path> BuildingKeptAtATier(const Damage& damage);

// Whether a path (a JSON pointer as text) is the prefix or lies under it.
bool Within(const std::string& path, const std::string& prefix);

// The paths (JSON pointers as text) of the leaf values that differ between two documents, or that only one holds; a
// float a few float steps away is the same value.
std::set<std::string> Differences(const Json& a, const Json& b);

}  // namespace SaveDamage
