/*
 * Pins down how a save document is damaged on purpose and how the document written afterwards is
 * judged. Targets lists the values of a JSON document with the kinds of damage that fit them, and
 * Apply returns a damaged copy with its description. That Damage goes on to Losses, Repaired,
 * LineKeptAtATier or BuildingKeptAtATier, while Unreadable, OutOfKind, Renewed, SpotValueReadable
 * and WaitingTimeReadable judge bare values. What the game would write back is put together by
 * hand, so no game runs here. A test that draws makes its own Random from a fixed number and does
 * not depend on the order of the tests.
 */
#include <gtest/gtest.h>

#include <map>

#include "Dev/SaveDamage.h"

namespace {

using namespace SaveDamage;

// Must offer a fitting value to every kind of damage, since the first test counts the kinds it
// meets: hence a fraction, whole numbers, a Unix time, texts, an empty list, a list of texts and a
// list of objects. The tests below rely on its paths and numbers, so a change here reaches them
// too.
const Json Profile = Json::parse(R"({
  "version": "1.0.0",
  "features": {
    "Game": {"logicalX": 446.5, "moduleTiers": {"engine": 2, "drill": 1}, "lastSaveUnixTime": 1734403616, "type": "Game"},
    "Unlocks": {"features": ["Market", "Vip"], "type": "Unlocks"},
    "Rewards": {"pendingRewards": [], "type": "Rewards"},
    "StoryQuests": {"awarded": {"first": [{"resource": "Bits", "amount": 10}]}, "type": "StoryQuests"}
  }
})");

}  // namespace

TEST(SaveDamage, EveryDamageOfEveryValueChangesThatValueAloneAndSaysWhatItDid) {
    std::vector<Target> targets = Targets(Profile);
    // Objects and lists count as well as plain values, the root does not: version and features
    // make 2, Game 7 with itself, Unlocks 5, Rewards 3 and StoryQuests 7, together 24.
    ASSERT_EQ(targets.size(), 24u);
    std::set<Kind> seen;
    Random random(1);
    for (const Target& target : targets) {
        for (Kind kind : target.kinds) {
            SCOPED_TRACE(target.path.to_string() + " " + std::string(Name(kind)));
            seen.insert(kind);
            Damage damage = Apply(Profile, target, kind, random);
            // Finding the text with rfind from position 0 can succeed only at the very start, so
            // this tests a prefix: path, colon, name of the kind. What follows, such as the new
            // value, is free.
            EXPECT_EQ(damage.description.rfind(target.path.to_string() + ": " + std::string(Name(kind)), 0), 0u)
                << damage.description;
            std::set<std::string> changed = Differences(Profile, damage.document);
            // A damage that leaves the document equal would let the loop below pass without
            // looking at anything.
            ASSERT_FALSE(changed.empty());
            // A changed path may lie at or below the target, or at or below its new name after a
            // renaming. The third case has the arguments swapped: the change may also be reported
            // on something that holds the target, as on /features/Unlocks/features for its entry
            // /features/Unlocks/features/1.
            for (const std::string& path : changed)
                EXPECT_TRUE(Within(path, target.path.to_string()) ||
                            (damage.renamedTo && Within(path, damage.renamedTo->to_string())) ||
                            Within(target.path.to_string(), path))
                    << path;
        }
    }
    // A new kind that fits no value of Profile fails here, until Profile gets a value it can be
    // applied to.
    EXPECT_EQ(seen.size(), static_cast<size_t>(KindCount)) << "every kind of damage fits some value";
}

TEST(SaveDamage, AWholeNumberGoesOneLowerOrOneHigherAndNothingElseDoes) {
    // A path that is no target gives an empty set, so expecting a kind's absence says something
    // only for a path that is in the document.
    auto kindsAt = [](const Json& document, const char* path) {
        for (const Target& target : Targets(document))
            if (target.path == Path(path)) return std::set<Kind>(target.kinds.begin(), target.kinds.end());
        return std::set<Kind>{};
    };
    // One member for each case: a whole number above 0, 0 itself, a fraction, a text, and a list
    // whose entry is a whole number while the list is none.
    const Json numbers = Json::parse(R"({"tier": 2, "none": 0, "fraction": 0.5, "name": "x", "list": [3]})");
    EXPECT_TRUE(kindsAt(numbers, "/tier").contains(Kind::OneLower));
    EXPECT_TRUE(kindsAt(numbers, "/tier").contains(Kind::OneHigher));
    EXPECT_TRUE(kindsAt(numbers, "/list/0").contains(Kind::OneLower)) << "an id in a list";
    EXPECT_FALSE(kindsAt(numbers, "/none").contains(Kind::OneLower)) << "below 0 is the negative damage's";
    EXPECT_TRUE(kindsAt(numbers, "/none").contains(Kind::OneHigher));
    for (const char* path : {"/fraction", "/name", "/list"}) {
        EXPECT_FALSE(kindsAt(numbers, path).contains(Kind::OneLower)) << path;
        EXPECT_FALSE(kindsAt(numbers, path).contains(Kind::OneHigher)) << path;
    }
    Random random(1);
    // The kind applied is the one passed to Apply; the empty list in the target does not hold it
    // back. 1734403616 becomes 1734403615, and the description carries the new value in brackets.
    Damage lower = Apply(Profile, Target{Path("/features/Game/lastSaveUnixTime"), {}}, Kind::OneLower, random);
    EXPECT_EQ(lower.document["features"]["Game"]["lastSaveUnixTime"], 1734403615);
    EXPECT_EQ(lower.description, "/features/Game/lastSaveUnixTime: one lower (1734403615)");
    Damage higher = Apply(Profile, Target{Path("/features/Game/moduleTiers/drill"), {}}, Kind::OneHigher, random);
    EXPECT_EQ(higher.document["features"]["Game"]["moduleTiers"]["drill"], 2);
    // A number off by one can pass for a real one, while Zero is not counted as plausible.
    EXPECT_TRUE(Plausible(Kind::OneLower) && Plausible(Kind::OneHigher) && !Plausible(Kind::Zero));
}

TEST(SaveDamage, AHugeWholeNumberIsOftenTheLargest32BitOneOrACountersBoundAndAFloatNeverTakesIt) {
    Random random(3);
    // The library orders JSON numbers by value across its integer and float types, so a draw is
    // found again whichever number type it was stored as.
    std::map<Json, int> drawn;
    const Target tier{Path("/features/Game/moduleTiers/engine"), {Kind::Huge}};
    for (int i = 0; i < 200; ++i) ++drawn[Apply(Profile, tier, Kind::Huge, random).document.at(tier.path)];
    // Half of 200 draws is 100; the limit of 60 leaves room for chance, so another seed or one
    // more draw before this loop should not upset it.
    EXPECT_GT(drawn[Json(LargestWholeNumber)], 60) << "about half of the draws";
    // Looking up a value that was not drawn adds it with a count of 0, which then fails the check.
    for (const Json& number : {Json(2147483646), Json(1073741824), Json(2147483648LL), Json(1e300)})
        EXPECT_GT(drawn[number], 0) << number;
    // The value here is 446.5, so the target is read as a float. A whole number may still be drawn
    // for it, but then it must lie above LargestWholeNumber, not on it.
    const Target place{Path("/features/Game/logicalX"), {Kind::Huge}};
    for (int i = 0; i < 100; ++i) {
        Json given = Apply(Profile, place, Kind::Huge, random).document.at(place.path);
        EXPECT_TRUE(given.is_number_float() || given.get<double>() > double(LargestWholeNumber)) << given;
    }
    // A chunk's regeneration counter: half of the time one of the five about its bound, else as any whole number.
    const Json chunk = Json::parse(R"({"spotRegenCounter": {"28": 1}, "spotHarvestStreak": {"28": 1}})");
    // Two counts kept apart, because the same draw on a neighbouring member shows that the values
    // about the bound belong to the regeneration counter and not to whole numbers in general.
    std::map<Json, int> counters, streaks;
    // The 28 is a key of an object here, not an index: a JSON pointer takes its meaning from what
    // it meets in the document.
    const Target counter{Path("/spotRegenCounter/28"), {Kind::Huge}}, streak{Path("/spotHarvestStreak/28"), {}};
    for (int i = 0; i < 200; ++i) {
        ++counters[Apply(chunk, counter, Kind::Huge, random).document.at(counter.path)];
        ++streaks[Apply(chunk, streak, Kind::Huge, random).document.at(streak.path)];
    }
    int nearBound = 0;
    // The five values share about 100 of the 200 draws, some 20 for each, so one that does not
    // turn up points to a wrong range rather than to chance. The streaks are asked with count,
    // which adds no entry.
    for (int64_t near = 214745; near <= 214749; ++near) {
        EXPECT_GT(counters[Json(near)], 0) << near;
        EXPECT_EQ(streaks.count(Json(near)), 0u) << near;
        nearBound += counters[Json(near)];
    }
    EXPECT_GT(nearBound, 60) << "about half of the draws";
    // The half of the draws that is not near the bound goes the way of other whole numbers, of
    // which again about half are the largest: 200 / 2 / 2 = 50, with 20 as a wide lower limit.
    EXPECT_GT(counters[Json(LargestWholeNumber)], 20) << "about a quarter";
}

TEST(SaveDamage, ALossIsAnyValueOutsideTheDamageThatChangedAndAListKeepsItsOtherEntries) {
    Random random(1);
    auto damage = [&](const char* path, Kind kind) { return Apply(Profile, Target{Path(path), {kind}}, kind, random); };
    // Starts as the undamaged profile and is changed step by step to stand for what the game
    // wrote; the changes add up, so the order of the blocks matters.
    Json written = Profile;

    // The damaged value may change, and so may what every start changes by itself; nothing else.
    Damage position = damage("/features/Game/logicalX", Kind::NanText);
    // The damage was a text in place of 446.5 and the game wrote 0. That is no loss, since the
    // path is the damaged one.
    written["features"]["Game"]["logicalX"] = 0;
    EXPECT_TRUE(Losses(Profile, written, position, {}).empty());
    written["features"]["Game"]["moduleTiers"]["drill"] = 0;
    // The drill's tier was not damaged, so 1 turned into 0 is reported, while logicalX, still 0
    // from above, stays excused.
    auto losses = Losses(Profile, written, position, {});
    ASSERT_EQ(losses.size(), 1u);
    EXPECT_EQ(losses[0], "/features/Game/moduleTiers/drill: was 1, now 0");
    // The last argument names paths that may change without counting as a loss, whatever was
    // damaged.
    EXPECT_TRUE(Losses(Profile, written, position, {"/features/Game/moduleTiers/drill"}).empty());

    // A foreign entry may go again, but the list's own entries must stay; a damaged entry may go itself.
    Damage foreign = damage("/features/Unlocks/features", Kind::ForeignEntry);
    Json kept = Profile;
    // The foreign entry is in the damaged document but not in this one: the comparison goes
    // against the undamaged profile, so dropping it costs nothing.
    EXPECT_TRUE(Losses(Profile, kept, foreign, {}).empty());
    Json emptied = Profile;
    emptied["features"]["Unlocks"]["features"] = Json::array();
    // Market and Vip are both gone, yet the list is reported once, not once for each entry.
    ASSERT_EQ(Losses(Profile, emptied, foreign, {}).size(), 1u);
    Damage entry = damage("/features/Unlocks/features/1", Kind::Null);
    Json oneGone = Profile;
    // The damaged entry is number 1, Vip. Its going is excused and Market is still there; in the
    // emptied list below Market is gone as well, and that is a loss.
    oneGone["features"]["Unlocks"]["features"] = Json::array({"Market"});
    EXPECT_TRUE(Losses(Profile, oneGone, entry, {}).empty());
    EXPECT_EQ(Losses(Profile, emptied, entry, {}).size(), 1u);

    // A section gone is a loss of each of its values.
    Json sectionGone = Profile;
    sectionGone["features"].erase("StoryQuests");
    // The damage lies in Game, so it excuses nothing in StoryQuests, and no path is passed as free
    // to change.
    EXPECT_EQ(Losses(Profile, sectionGone, position, {}).size(), 2u);
}

TEST(SaveDamage, AValueWrittenBackOtherwiseThanItWasDamagedCountsAsRepaired) {
    Random random(1);
    auto damage = [&](const char* path, Kind kind) { return Apply(Profile, Target{Path(path), {kind}}, kind, random); };
    // Repaired compares the written document with the damaged one at the damaged path: the same
    // value means the damage was carried through, another value or none means the game dealt with
    // it.
    Damage wrong = damage("/features/Game/moduleTiers/engine", Kind::WrongType);
    EXPECT_FALSE(Repaired(wrong.document, wrong)) << "carried through as it was";
    EXPECT_TRUE(Repaired(Profile, wrong)) << "read as its default or kept from elsewhere";
    Json dropped = Profile;
    dropped["features"]["Game"]["moduleTiers"].erase("engine");
    EXPECT_TRUE(Repaired(dropped, wrong));

    // An entry added is judged on its list.
    Damage doubled = damage("/features/Unlocks/features", Kind::DuplicateEntry);
    // Profile holds the list without the doubled entry and so differs from the damaged list, which
    // is enough to count as repaired.
    EXPECT_TRUE(Repaired(Profile, doubled));
    EXPECT_FALSE(Repaired(doubled.document, doubled));
    // An absent value reads as any value a save leaves out, so there is nothing to keep.
    EXPECT_FALSE(Repaired(Profile, damage("/features/Game/logicalX", Kind::Delete)));
    // The old name is absent after a renaming just as after a deletion, so its coming back does
    // not count as a repair either.
    EXPECT_FALSE(Repaired(Profile, damage("/features/Game/moduleTiers", Kind::UnknownName)));
}

// The game reads a line's tier its line lacks, and one that is no whole number of 32 bits, as the line's first: the
// line stays, whatever the tier was damaged into, but not where the tier is gone or its line renamed.
TEST(SaveDamage, ALineTierDamagedIntoAnyValueKeepsTheLineInPlay) {
    Random random(1);
    auto damage = [&](const char* path, Kind kind) { return Apply(Profile, Target{Path(path), {kind}}, kind, random); };
    for (Kind kind : {Kind::Zero, Kind::Negative, Kind::OneHigher, Kind::OneLower, Kind::WrongType, Kind::Null,
                      Kind::Fraction, Kind::Huge})
        EXPECT_EQ(LineKeptAtATier(damage("/features/Game/moduleTiers/engine", kind)), "engine") << Name(kind);
    // A tier made a list or an object too.
    for (const Json& structured : {Json::array({2}), Json{{"zz", 2}}}) {
        // Only the value in the document is replaced by hand, the path and the kind of the damage
        // stay. Both shapes are thus tried for certain, whatever WrongType puts there.
        Damage made = damage("/features/Game/moduleTiers/engine", Kind::WrongType);
        made.document["features"]["Game"]["moduleTiers"]["engine"] = structured;
        EXPECT_EQ(LineKeptAtATier(made), "engine") << structured;
    }
    // The zero serves only to get a damage at this path; the next line puts the number under test
    // in its place.
    Damage largest = damage("/features/Game/moduleTiers/drill", Kind::Zero);
    largest.document["features"]["Game"]["moduleTiers"]["drill"] = LargestWholeNumber + 1;
    EXPECT_EQ(LineKeptAtATier(largest), "drill") << "past 32 bits: read as the first";
    for (Kind kind : {Kind::Delete, Kind::UnknownName})
        EXPECT_EQ(LineKeptAtATier(damage("/features/Game/moduleTiers/engine", kind)), std::nullopt) << Name(kind);
    // A damage outside the tiers concerns no line, so there is no name to return.
    EXPECT_EQ(LineKeptAtATier(damage("/features/Game/logicalX", Kind::Zero)), std::nullopt);

    // A base's building likewise stays built.
    Json withBase = Profile;
    // Profile has no baseLoadouts; the [] operator creates the levels on the way. The nested
    // braces become objects and not lists, because each inner pair starts with a text.
    withBase["features"]["Game"]["baseLoadouts"]["MainOutpost"] = {{"tiers", {{"generator", 1}}},
                                                                   {"hp", {{"generator", 120.5}}}};
    // The helper above damages Profile, which has no base, so these paths need a helper of their
    // own.
    auto ofBase = [&](const char* path, Kind kind) {
        return Apply(withBase, Target{Path(path), {kind}}, kind, random);
    };
    const char* generator = "/features/Game/baseLoadouts/MainOutpost/tiers/generator";
    // The answer is the whole path and not just the name as for a line, so it also tells which
    // base the building stands in.
    for (Kind kind : {Kind::Zero, Kind::WrongType, Kind::Null, Kind::Huge})
        EXPECT_EQ(BuildingKeptAtATier(ofBase(generator, kind)), Path(generator)) << Name(kind);
    for (Kind kind : {Kind::Delete, Kind::UnknownName})
        EXPECT_EQ(BuildingKeptAtATier(ofBase(generator, kind)), std::nullopt) << Name(kind);
    // The path ends in the same building name, but under hp: only a damage among the tiers is
    // answered.
    EXPECT_EQ(BuildingKeptAtATier(ofBase("/features/Game/baseLoadouts/MainOutpost/hp/generator", Kind::Zero)),
              std::nullopt);
}

TEST(SaveDamage, AValueEveryStartChangesIsJudgedOnWhatItsReaderTakesAndWhatTheStartMadeOfIt) {
    // A whole number's reader takes no fraction and nothing past 64 bits; a float's, no number a float cannot hold.
    for (const Json& given : {Json(5.25), Json(9.3e18), Json(18446744073709551615ULL), Json(1e300)})
        EXPECT_TRUE(Unreadable(Json(5), given)) << given;
    // 6.0 is stored as a float but has no fraction, and 2147483648 is past 32 bits yet well within
    // 64, so both can be read.
    for (const Json& given : {Json(-5), Json(6.0), Json(2147483648LL)})
        EXPECT_FALSE(Unreadable(Json(5), given)) << given;
    // The largest finite float is about 3.4e38, so 3.5e38 fits a double but not a float.
    EXPECT_TRUE(Unreadable(Json(1.5), Json(3.5e38)));
    // A whole number for a float is read as the nearest float, whose shortest text is written back.
    for (const Json& given : {Json(16777216), Json(2147483648LL)}) EXPECT_FALSE(Unreadable(Json(1.5), given)) << given;
    // A float has 24 bits for its digits: 16777216 is 2 to the 24th and fits, 16777217 falls
    // between two floats and would come back as another number. 2147483648 above is a power of two
    // and fits despite its size.
    for (const Json& given : {Json(16777217), Json(18446744073709551615ULL)})
        EXPECT_TRUE(Unreadable(Json(1.5), given)) << given;
    EXPECT_FALSE(Unreadable(Json(5), Json("5"))) << "another kind is another judgement";

    // Written back of the value's kind and range, or as it was given.
    const Json count = 7, text = "many", fraction = 1.5, huge = 18446744073709551615ULL, tiers = Json::array({1, 2});
    // The arguments are the value before the damage, the value given to the game and the value it
    // wrote. Here 7 was damaged into a text and written as 7 again, which is of the right kind.
    EXPECT_FALSE(OutOfKind(&count, &text, &count));
    EXPECT_FALSE(OutOfKind(&count, &text, &text)) << "carried through as it was";
    EXPECT_TRUE(OutOfKind(&count, &count, &fraction));
    // A whole number too, but past the signed 64-bit range, so the range counts along with the
    // type.
    EXPECT_TRUE(OutOfKind(&count, &count, &huge));
    EXPECT_TRUE(OutOfKind(&fraction, &count, &text));
    // Before the damage the list held whole numbers. The text x was in the list given, so finding
    // it again is no new harm, while y stood in neither list and cannot have been carried through.
    const Json given = Json::array({1, "x"}), mixed = Json::array({1, "x", 2}), foreign = Json::array({1, "y"});
    EXPECT_FALSE(OutOfKind(&tiers, &given, &mixed)) << "an entry given is carried through";
    EXPECT_TRUE(OutOfKind(&tiers, &given, &foreign));

    // A count moved by one, a play time by about the start's length, ticks to the last digit: read as given.
    EXPECT_FALSE(Renewed(Json(5), Json(6), Json(-5), Json(-4)));
    EXPECT_TRUE(Renewed(Json(5), Json(6), Json(-5), Json(1)));
    // The undamaged start adds 3.2 and the damaged one 6, which is still near enough. From -1737
    // to 3 it would be 1740, as if counted from about 0.
    EXPECT_FALSE(Renewed(Json(1737.0), Json(1740.2), Json(-1737.0), Json(-1731.0)));
    EXPECT_TRUE(Renewed(Json(1737.0), Json(1740.2), Json(-1737.0), Json(3.0)));
    // Doubles of this size lie 128 apart, so a step of 1 shows only in whole-number arithmetic.
    // The second case moves by 666 instead of 1.
    EXPECT_FALSE(Renewed(Json(638700018000648666), Json(638700018000648667), Json(-638700018000648666),
                         Json(-638700018000648665)));
    EXPECT_TRUE(Renewed(Json(638700018000648666), Json(638700018000648667), Json(-638700018000648666),
                        Json(-638700018000648000)));
    // A list may lose what the undamaged start took out of it, and nothing else.
    const Json had = Json::array({"a", "b", "c"}), took = Json::array({"a", "c"});
    EXPECT_FALSE(Renewed(had, took, had, took));
    // Entries are counted and not just looked up: the start takes out b, so two of c should be
    // left, and one of them is gone.
    EXPECT_TRUE(Renewed(had, took, Json::array({"a", "b", "c", "c"}), took)) << "an entry given twice is there once";
    EXPECT_TRUE(Renewed(had, took, had, Json::array({"a"})));
    // Anything else: as given, or as the undamaged start wrote it.
    EXPECT_FALSE(Renewed(Json("x"), Json("y"), Json("z"), Json("y")));
    // The result w is neither the z that was given nor the y the undamaged start wrote.
    EXPECT_TRUE(Renewed(Json("x"), Json("y"), Json("z"), Json("w")));
}

TEST(SaveDamage, ASpotTimeIsReadWithinTheEpochAndADayAheadAndALengthWithinAWeek) {
    const int64_t now = 1734403616;
    struct Row {
        const char* member;
        Json given;
        std::optional<bool> readable;
    };
    // Both sides of each limit are tried, such as a day ahead and one second more, or lengths of 0
    // and 1. An answer of nullopt means that no judgement is made: the number is past 64 bits, the
    // value is a text, or the member is neither such a time nor such a length.
    const Row rows[] = {
        {"spotCooldownStart", Json(now - 900), true},
        {"spotLastHarvestUnixSeconds", Json(now + HourSeconds), true},
        {"spotLastRespawnUnixSeconds", Json(now + SpotTimeAheadSeconds), true},
        {"spotCooldownStart", Json(now + SpotTimeAheadSeconds + 1), false},
        {"spotCooldownStart", Json(now + TenYearsSeconds), false},
        {"spotLastHarvestUnixSeconds", Json(FarFutureTime), false},
        {"spotLastRespawnUnixSeconds", Json(0), false},
        {"spotCooldownStart", Json(-now), false},
        {"spotCooldownDurationSeconds", Json(0), false},
        {"spotCooldownDurationSeconds", Json(1), true},
        {"spotCooldownDurationSeconds", Json(SpotCooldownLongestSeconds), true},
        {"spotCooldownDurationSeconds", Json(SpotCooldownLongestSeconds + 1), false},
        {"spotCooldownDurationSeconds", Json(-1), false},
        {"spotCooldownStart", Json(18446744073709551615ULL), std::nullopt},
        {"spotCooldownStart", Json("1734403616"), std::nullopt},
        {"spotRegenCounter", Json(0), std::nullopt},
    };
    for (const Row& row : rows)
        EXPECT_EQ(SpotValueReadable(row.member, row.given, now), row.readable) << row.member << " " << row.given;

    // A time is a whole number in the range of Unix times in a field that speaks of one; it takes the time's damages.
    Random random(1);
    auto kindsOf = [&](const Json& document, const char* path) {
        for (const Target& target : Targets(document))
            if (target.path == Path(path)) return target.kinds;
        return std::vector<Kind>{};
    };
    // FarFuture serves as the mark of a time, as it is offered for times only.
    auto timed = [](const std::vector<Kind>& kinds) {
        return std::find(kinds.begin(), kinds.end(), Kind::FarFuture) != kinds.end();
    };
    // The name and the size are tested apart: the first member has both, the counter has the size
    // of a time without the name, and the duration has 900, too small for a time.
    const Json chunk = Json::parse(R"({"spotCooldownStart": {"3": 1734403616}, "spotRegenCounter": {"3": 1734403616},
                                       "spotCooldownDurationSeconds": {"3": 900}})");
    EXPECT_TRUE(timed(kindsOf(chunk, "/spotCooldownStart/3")));
    EXPECT_FALSE(timed(kindsOf(chunk, "/spotRegenCounter/3"))) << "no time by its name";
    EXPECT_FALSE(timed(kindsOf(chunk, "/spotCooldownDurationSeconds/3"))) << "no time by its size";
    Target start{Path("/spotCooldownStart/3"), {Kind::LittleAhead}};
    EXPECT_EQ(Apply(chunk, start, Kind::LittleAhead, random).document.at(start.path), 1734403616 + HourSeconds);
    EXPECT_EQ(Apply(chunk, start, Kind::Zero, random).document.at(start.path), 0);
    // Either of two values may be drawn, so several draws are made and both are accepted; the loop
    // does not ask that both turn up.
    for (int i = 0; i < 8; ++i) {
        Json far = Apply(chunk, start, Kind::FarFuture, random).document.at(start.path);
        EXPECT_TRUE(far == 1734403616 + TenYearsSeconds || far == FarFutureTime) << far;
    }
}

TEST(SaveDamage, ATickTimeTakesTheTimesDamagesInTicksAndASlotsTimeIsReadWithinItsWaitAndADay) {
    const int64_t now = 638'712'000'000'000'000;
    // Measured from now at ten million ticks a second, the first free offer is 14400 seconds
    // ahead, 4 hours, and the daily deal 43200, 12 hours. The seed repeats the free offer's
    // number, so that only its name can tell it from a time.
    const Json market = Json::parse(R"({"Market": {"freeOfferNextUtcTicks": [638712144000000000, 0],
                                                  "dailyDealNextUtcTicks": [638712432000000000],
                                                  "dailyDealSeed": 638712144000000000},
                                       "Vip": {"lastWarmUpUtcTicks": 638711000000000000}})");
    auto kindsOf = [&](const char* path) {
        for (const Target& target : Targets(market))
            if (target.path == Path(path)) return target.kinds;
        return std::vector<Kind>{};
    };
    auto timed = [](const std::vector<Kind>& kinds) {
        return std::find(kinds.begin(), kinds.end(), Kind::LittleAhead) != kinds.end();
    };
    EXPECT_TRUE(timed(kindsOf("/Market/freeOfferNextUtcTicks/0")));
    EXPECT_TRUE(timed(kindsOf("/Vip/lastWarmUpUtcTicks")));
    EXPECT_FALSE(timed(kindsOf("/Market/freeOfferNextUtcTicks/1"))) << "0 is no time";
    EXPECT_FALSE(timed(kindsOf("/Market/dailyDealSeed"))) << "no time by its name";
    Random random(1);
    Target slot{Path("/Market/freeOfferNextUtcTicks/0"), {Kind::LittleAhead, Kind::FarFuture}};
    EXPECT_EQ(Apply(market, slot, Kind::LittleAhead, random).document.at(slot.path),
              638712144000000000 + HourSeconds * TicksPerSecond);
    for (int i = 0; i < 8; ++i) {
        Json far = Apply(market, slot, Kind::FarFuture, random).document.at(slot.path);
        // The step of ten years is turned into ticks, but the far end is the same FarFutureTime as
        // for times in seconds.
        EXPECT_TRUE(far == 638712144000000000 + TenYearsSeconds * TicksPerSecond || far == FarFutureTime) << far;
    }

    // A slot's time is read up to its wait (4 h, 12 h) and a day past the clock.
    const int64_t day = SpotTimeAheadSeconds * TicksPerSecond, hour = HourSeconds * TicksPerSecond;
    struct Row {
        const char* path;
        Json given;
        std::optional<bool> readable;
    };
    // Only the path and the value are passed, no document, so an index such as 2 need not exist in
    // the market above. The path also decides the wait: 4 hours for the free offer, 12 for the
    // daily deal. The last row is no slot and gets no judgement.
    const Row rows[] = {
        {"/Market/freeOfferNextUtcTicks/0", Json(now + 4 * hour + day), true},
        {"/Market/freeOfferNextUtcTicks/0", Json(now + 4 * hour + day + 1), false},
        {"/Market/dailyDealNextUtcTicks/2", Json(now + 12 * hour + day), true},
        {"/Market/dailyDealNextUtcTicks/2", Json(now + 12 * hour + day + 1), false},
        {"/Market/dailyDealNextUtcTicks/0", Json(FarFutureTime), false},
        {"/Market/freeOfferNextUtcTicks/0", Json(now + hour), true},
        {"/Market/freeOfferNextUtcTicks/0", Json("638712144000000000"), std::nullopt},
        {"/Vip/lastWarmUpUtcTicks", Json(FarFutureTime), std::nullopt},
    };
    for (const Row& row : rows)
        EXPECT_EQ(WaitingTimeReadable(Path(row.path), row.given, now), row.readable) << row.path << " " << row.given;
}

TEST(SaveDamage, AZeroLeftOutOrATimeOfZeroStampedAnewIsNoRepair) {
    const Json profile = Json::parse(R"({"Game": {"kills": 12, "nextUtcTicks": 638700018000648666}})");
    Random random(1);
    auto zero = [&](const char* path) { return Apply(profile, Target{Path(path), {Kind::Zero}}, Kind::Zero, random); };
    // Two damages made from the same profile, each with its own zero; neither contains the
    // other's.
    Damage kills = zero("/Game/kills"), ticks = zero("/Game/nextUtcTicks");
    Json written = profile;
    written["Game"].erase("kills");
    EXPECT_FALSE(Repaired(written, kills)) << "a 0 the save leaves out";
    EXPECT_TRUE(Repaired(profile, kills)) << "12 again";
    // About 200 seconds after the profile's own ticks, so this is neither the 0 nor the old value.
    // Being different from the damage is not enough here to count as repaired.
    written["Game"]["nextUtcTicks"] = 638700020000000000;
    EXPECT_FALSE(Repaired(written, ticks)) << "never, stamped with the start's clock";

    // A section's own 0 reads as the member's absence, whatever default the start then writes; an entry of a map
    // inside the section is no such member.
    const Json sections = Json::parse(R"({"features": {"Game": {"chassisTier": 3, "moduleTiers": {"drill": 2}}}})");
    auto zeroOf = [&](const char* path) {
        return Apply(sections, Target{Path(path), {Kind::Zero}}, Kind::Zero, random);
    };
    Json tierOne = sections;
    // The tier goes from 3 to a damaged 0 and comes back as 1. The drill below comes back as 1 as
    // well, yet there it counts as repaired: what differs is the depth of the path, directly in a
    // section or in a map inside it.
    tierOne["features"]["Game"]["chassisTier"] = 1;
    EXPECT_FALSE(Repaired(tierOne, zeroOf("/features/Game/chassisTier"))) << "read as none: the first tier";
    Json drillOne = sections;
    drillOne["features"]["Game"]["moduleTiers"]["drill"] = 1;
    EXPECT_TRUE(Repaired(drillOne, zeroOf("/features/Game/moduleTiers/drill"))) << "a map's entry of 0 is written";
}

TEST(SaveDamage, AZeroLeftOutOfAListEntryIsNoRepairButTheEntryDroppedIs) {
    const Json profile =
        Json::parse(R"({"awarded": [{"resource": "Bits", "amount": 10}, {"resource": "Iron", "amount": 4}]})");
    Random random(1);
    Target amount{Path("/awarded/1/amount"), {Kind::Zero}};
    Damage zero = Apply(profile, amount, Kind::Zero, random);
    // The second entry is still in its place without an amount, which reads as the 0 it was
    // damaged into. Once the entry itself is gone, as in the next check, the damage has gone with
    // it.
    EXPECT_FALSE(
        Repaired(Json::parse(R"({"awarded": [{"resource": "Bits", "amount": 10}, {"resource": "Iron"}]})"), zero));
    EXPECT_TRUE(Repaired(Json::parse(R"({"awarded": [{"resource": "Bits", "amount": 10}]})"), zero));
}
