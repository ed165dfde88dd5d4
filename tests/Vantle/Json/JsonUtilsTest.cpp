/*
 * Pins down which JSON nodes convert to which types and what a caller gets when one does not.
 * Scalar reads fall back to the caller's default, while list and dictionary reads give none for
 * the wrong shape, which is different from an empty result. Parsing comes in two forms: Parse
 * gives none on failure and ParseOrThrow throws, and both can collect the paths of repeated keys.
 * The tests build small documents and compare the results against exact values, so they fix the
 * edge cases callers can rely on.
 */
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cmath>

#include "Vantle/Json/JsonKeysTwice.h"
#include "Vantle/Json/JsonUtils.h"

namespace {

enum class Tier { None = 0, Bronze = 1, Silver = 2 };
constexpr auto DescribeEnum(Tier) {
    return std::array{EnumEntry{Tier::None, "None"}, EnumEntry{Tier::Bronze, "Bronze"},
                      EnumEntry{Tier::Silver, "Silver"}};
}

JsonNode Doc(const char* text) { return JsonNode::parse(text); }

}  // namespace

TEST(JsonUtils, TypedReadsConvertWhatFitsAndGiveTheDefaultForEverythingElse) {
    // Integer text may have spaces around it and one sign, so " -7 " gives -7 and "+4" gives 4,
    // but "+-5" is refused. Fractions in number nodes round to the even neighbour: 2.5 gives 2 and
    // 3.5 gives 4.
    JsonNode doc = Doc(R"({
        "half": 2.5, "halfUp": 3.5, "text": "12", "spaced": " -7 ", "plus": "+4", "word": "abc", "flag": true,
        "big": 3000000000, "hugeFloat": 1e30, "bigText": "99999999999", "list": [1], "map": {"a": 1},
        "floatText": "1.5e2", "inf": "inf", "zero": 0, "three": 3, "yes": "TRUE", "maybe": "yes", "nul": null,
        "date": "2024-05-01T12:30:00Z", "name": "Ann", "num": 5, "huge": 18446744073709551615,
        "twoSigns": "+-5"
    })");
    // One row gives what all four typed reads return for the same key, so a change to one
    // conversion shows up beside the others.
    struct Case {
        const char* key;
        // A number outside the range gives the default, never a clamped or wrapped one: 3000000000
        // is above 2147483647, so it fails here but fits the 64-bit read.
        int32_t asInt;
        // The largest unsigned 64-bit number, under "huge", does not fit a signed one and gives
        // the default, though the float read still takes it.
        int64_t asLong;
        // Float text may have a fraction and an exponent, so "1.5e2" is 150 here and unreadable as
        // an integer. The text "inf" is refused.
        float asFloat;
        // Numbers other than zero are true, and so is the text "true" in upper case. Other text,
        // "12" and "yes" included, gives the default. The reverse does not hold: a true node is no
        // number.
        bool asBool;
    };
    // Defaults: -1, -1, -1.0f, and false unless the node converts.
    const Case cases[] = {
        {"half", 2, 2, 2.5f, true},
        {"halfUp", 4, 4, 3.5f, true},
        {"text", 12, 12, 12, false},
        {"spaced", -7, -7, -7, false},
        {"plus", 4, 4, 4, false},
        {"word", -1, -1, -1, false},
        {"flag", -1, -1, -1, true},
        {"big", -1, 3000000000, 3e9f, true},
        {"hugeFloat", -1, -1, 1e30f, true},
        {"bigText", -1, 99999999999, 99999999999.0f, false},
        {"list", -1, -1, -1, false},
        {"map", -1, -1, -1, false},
        {"floatText", -1, -1, 150, false},
        {"inf", -1, -1, -1, false},
        {"zero", 0, 0, 0, false},
        {"three", 3, 3, 3, true},
        {"yes", -1, -1, -1, true},
        {"maybe", -1, -1, -1, false},
        {"nul", -1, -1, -1, false},
        {"missing", -1, -1, -1, false},
        {"huge", -1, -1, 1.8446744e19f, true},
        {"twoSigns", -1, -1, -1, false},
    };
    for (const auto& c : cases) {
        // Names the key in a failure message, since every row runs through the same checks.
        SCOPED_TRACE(c.key);
        EXPECT_EQ(JsonUtils::GetInt(&doc, c.key, -1), c.asInt);
        EXPECT_EQ(JsonUtils::GetLong(&doc, c.key, -1), c.asLong);
        EXPECT_FLOAT_EQ(JsonUtils::GetFloat(&doc, c.key, -1), c.asFloat);
        EXPECT_EQ(JsonUtils::GetBool(&doc, c.key, false), c.asBool);
    }
    EXPECT_EQ(JsonUtils::GetString(&doc, "name", "?"), "Ann");
    // A single text read does not turn numbers into text, unlike the list read in a later test.
    EXPECT_EQ(JsonUtils::GetString(&doc, "num", "?"), "?");
    // Text that has the form of a date is not handed out as plain text; it has to be read with
    // GetDateTime.
    EXPECT_EQ(JsonUtils::GetString(&doc, "date", "?"), "?");
    // 2024-05-01T12:30:00Z as ticks since year 1.
    EXPECT_EQ(JsonUtils::GetDateTime(&doc, "date", 0), 638501634000000000);
    EXPECT_EQ(JsonUtils::GetDateTime(&doc, "name", 5), 5);
    EXPECT_EQ(JsonUtils::GetInt(nullptr, "half", -1), -1);
}

TEST(JsonUtils, DatesTakeAnOffsetToUtcAndRejectImpossibleDays) {
    const JsonNode doc = Doc(R"(["2024-05-01T14:30:00.5+02:00", "2024-02-30T00:00:00", "2024-05-01",
                                 "2024-05-01T12:30:00", "2024-05-01T12:30:00+02", "2024-05-01T12:30:00."])");
    // 14:30:00.5 at two hours ahead is 12:30:00.5 in UTC. A tick is 100 nanoseconds, so the half
    // second adds 5,000,000 to the value for 12:30:00.
    EXPECT_EQ(JsonUtils::ToDateTime(&doc[0], 0), 638501634005000000);
    EXPECT_EQ(JsonUtils::ToDateTime(&doc[1], -1), -1);
    // A date without a time is refused.
    EXPECT_EQ(JsonUtils::ToDateTime(&doc[2], -1), -1);
    // Without an offset the time is taken as UTC, giving the same ticks as the text ending in Z.
    EXPECT_EQ(JsonUtils::ToDateTime(&doc[3], 0), 638501634000000000);
    // An offset needs its minutes too, and in the next check a decimal point needs digits after
    // it.
    EXPECT_EQ(JsonUtils::ToDateTime(&doc[4], -1), -1);
    EXPECT_EQ(JsonUtils::ToDateTime(&doc[5], -1), -1);
}

TEST(JsonUtils, NodeTestsLookOnlyAtObjects) {
    JsonNode doc = Doc(R"({"n": null, "empty": [], "full": {"a": 1}, "num": 4})");
    // A key whose value is null still counts as present.
    EXPECT_TRUE(JsonUtils::HasNode(&doc, "n"));
    // Having a value means being a container with something in it, so an empty array fails, and so
    // does the plain number below.
    EXPECT_FALSE(JsonUtils::HasNodeWithValue(&doc, "empty"));
    EXPECT_TRUE(JsonUtils::HasNodeWithValue(&doc, "full"));
    EXPECT_FALSE(JsonUtils::HasNodeWithValue(&doc, "num"));
    // Looking for a key in a number gives a null pointer, so lookups can be chained without
    // testing the kind first.
    EXPECT_EQ(JsonUtils::GetNode(&doc["num"], "x"), nullptr);
    EXPECT_EQ(JsonUtils::Keys(&doc), (std::vector<std::string>{"n", "empty", "full", "num"}));
    // An array has no keys, and the answer is none rather than an empty list.
    EXPECT_FALSE(JsonUtils::Keys(&doc["empty"]));
}

TEST(JsonUtils, ListReadsKeepPlacesAndRefuseTheWrongShape) {
    JsonNode doc = Doc(R"({"floats": [1, "2.5", {"x": 1}], "texts": ["a", 3, 1.5, true, null], "nested": ["a", [1]],
                          "none": [], "obj": {"a": 1}})");
    // The object inside the list cannot be a float, so it becomes 0 and the list keeps its length
    // of three.
    EXPECT_EQ(JsonUtils::GetFloatList(JsonUtils::GetNode(&doc, "floats")), (std::vector<float>{1, 2.5f, 0}));
    // Integer text takes digits only, so "2.5" is unreadable as an int.
    EXPECT_EQ(JsonUtils::GetIntList(JsonUtils::GetNode(&doc, "floats")), (std::vector<int32_t>{1, 0, 0}));
    // Single values are turned into text: true becomes "True" with a capital, and null becomes the
    // empty text.
    EXPECT_EQ(JsonUtils::GetStringList(&doc, "texts", false), (std::vector<std::string>{"a", "3", "1.5", "True", ""}));
    // One nested array refuses the whole list, whereas a null only leaves an empty place.
    EXPECT_FALSE(JsonUtils::GetStringList(&doc, "nested", false));
    // The last argument decides whether an empty array counts as none or as an empty list.
    EXPECT_FALSE(JsonUtils::GetStringList(&doc, "none", true));
    EXPECT_EQ(JsonUtils::GetStringList(&doc, "none", false), std::vector<std::string>{});
    EXPECT_FALSE(JsonUtils::GetFloatList(JsonUtils::GetNode(&doc, "obj")));
}

TEST(JsonUtils, EnumerationsReadNumbersAsTheyAreAndNamesExactly) {
    JsonNode doc = Doc(R"({"seven": 7, "name": "Silver", "lower": "silver", "digits": "2", "nul": null})");
    // A number is cast without looking it up among the described entries, so the result may be a
    // value that has no name. Code that switches on it needs a default case.
    EXPECT_EQ(JsonUtils::ParseEnum(JsonUtils::GetNode(&doc, "seven"), Tier::Bronze), static_cast<Tier>(7));
    EXPECT_EQ(JsonUtils::ParseEnum(JsonUtils::GetNode(&doc, "name"), Tier::None), Tier::Silver);
    // Names must match in case, and digits in quotes are looked up as a name, not read as a
    // number.
    EXPECT_EQ(JsonUtils::ParseEnum(JsonUtils::GetNode(&doc, "lower"), Tier::Bronze), Tier::Bronze);
    EXPECT_EQ(JsonUtils::ParseEnum(JsonUtils::GetNode(&doc, "digits"), Tier::Bronze), Tier::Bronze);
    // A null node is present, so the caller's default applies, unlike the missing node below.
    EXPECT_EQ(JsonUtils::ParseEnum(JsonUtils::GetNode(&doc, "nul"), Tier::Bronze), Tier::Bronze);
    // A missing node gives the zero value, whatever the caller passes.
    EXPECT_EQ(JsonUtils::ParseEnum(JsonUtils::GetNode(&doc, "missing"), Tier::Bronze), Tier::None);
    EXPECT_EQ(JsonUtils::ParseEnum("", Tier::Silver), Tier::Silver);
}

TEST(JsonUtils, ObjectDictionariesKeepDocumentOrderAndDropAbsentResults) {
    JsonNode doc = Doc(R"({"b": 2, "a": "x", "c": 3})");
    auto numbers = JsonUtils::ParseObjectDict(&doc, [](const std::string&, const JsonNode* node) {
        // Returning no value drops the entry, so "a" disappears while "b" and "c" stay in document
        // order.
        return JsonUtils::IsNumber(node) ? std::optional<int>(JsonUtils::ToInt(node, 0)) : std::nullopt;
    });
    ASSERT_TRUE(numbers);
    std::vector<std::pair<std::string, std::optional<int>>> entries(numbers->begin(), numbers->end());
    EXPECT_EQ(entries, (std::vector<std::pair<std::string, std::optional<int>>>{{"b", 2}, {"c", 3}}));

    auto counts = [](const std::string&, const JsonNode* node) { return JsonUtils::ToInt(node, 0); };
    JsonNode empty = JsonNode::object(), list = Doc("[1, 2]");
    // An empty object gives none just as an array does, so callers cannot tell the two apart.
    EXPECT_FALSE(JsonUtils::ParseObjectDict(&empty, counts));
    EXPECT_FALSE(JsonUtils::ParseObjectDict(&list, counts));
    // This callback returns a plain number, so nothing is dropped: the text "x" counts as 0 and
    // stays as the third entry.
    EXPECT_EQ(JsonUtils::ParseObjectDict(&doc, counts)->Size(), 3u);
}

TEST(JsonUtils, ParseGivesNoneForTextThatIsNotAnObjectOrArray) {
    EXPECT_FALSE(JsonUtils::Parse("  "));
    EXPECT_FALSE(JsonUtils::Parse("{\"a\": "));
    // A lone number is valid JSON but is refused, because the outermost value must be an object or
    // array.
    EXPECT_FALSE(JsonUtils::Parse("42"));
    EXPECT_FALSE(
        JsonUtils::Parse(std::string(JsonUtils::MaxDepth + 1, '[') + std::string(JsonUtils::MaxDepth + 1, ']')));
    // Exactly the greatest depth is still accepted; one more bracket, as above, is not.
    std::string deepButFine = std::string(JsonUtils::MaxDepth, '[') + std::string(JsonUtils::MaxDepth, ']');
    EXPECT_TRUE(JsonUtils::Parse(deepButFine));
    // Brackets inside texts do not count as nesting.
    EXPECT_TRUE(JsonUtils::Parse("[\"" + std::string(1000, '[') + "\"]"));
    auto parsed = JsonUtils::Parse(R"({"when": "2024-05-01T12:30:00Z"})");
    ASSERT_TRUE(parsed);
    // Text that looks like a date stays text through parsing and writing, with its Z untouched.
    EXPECT_EQ(JsonUtils::Serialize(*parsed, false), R"({"when":"2024-05-01T12:30:00Z"})");
}

// A key an object names again is read as its first copy and named by its path; a key written twice inside a skipped
// copy is not named again, and the same key in two different objects is no damage.
TEST(JsonUtils, AKeyWrittenTwiceIsReadAsItsFirstCopyAndNamedByItsPath) {
    // Holds the text to parse, the same document without its repeats, and the paths to be
    // reported, in order.
    struct Case {
        const char* text;
        const char* read;
        std::vector<std::string> twice;
    };
    // In the last case the second "k" is skipped and named q[2][0].k, with its index steps. The
    // second "q" is then skipped whole, so the "t" repeated inside it is not reported, and "e"
    // after it is still read.
    const std::vector<Case> cases{
        {R"({"a": 1, "b": {"a": 2}, "c": [{"a": 3}, {"a": 4}]})",
         R"({"a": 1, "b": {"a": 2}, "c": [{"a": 3}, {"a": 4}]})",
         {}},
        {R"({"a": 1, "a": 2})", R"({"a": 1})", {"a"}},
        {R"({"s": {"r": {"Iron": 619, "Gold": 3, "Iron": 5}}, "n": 1})",
         R"({"s": {"r": {"Iron": 619, "Gold": 3}}, "n": 1})",
         {"s.r.Iron"}},
        {R"({"q": [0, {"id": "x"}, [{"k": 1, "k": [1, {"z": 0}]}]], "q": {"t": 1, "t": 2}, "e": 2})",
         R"({"q": [0, {"id": "x"}, [{"k": 1}]], "e": 2})",
         {"q[2][0].k", "q"}},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.text);
        std::vector<std::string> twice;
        auto parsed = JsonUtils::Parse(each.text, twice);
        ASSERT_TRUE(parsed);
        // Comparing the dumped texts checks the order of the keys as well as their values.
        EXPECT_EQ(parsed->dump(), JsonNode::parse(each.read).dump());
        EXPECT_EQ(twice, each.twice);
        // Emptied so that the next comparison sees only what ParseOrThrow names.
        twice.clear();
        EXPECT_EQ(JsonUtils::ParseOrThrow(each.text, twice).dump(), JsonNode::parse(each.read).dump());
        EXPECT_EQ(twice, each.twice);
    }
    std::vector<std::string> twice;
    // Broken text throws the JSON library's own exception, while too much nesting throws a
    // runtime_error, so a caller that wants both must catch a common base.
    EXPECT_THROW(JsonUtils::ParseOrThrow(R"({"a": 1, "a": })", twice), JsonNode::exception);
    const int deep = JsonUtils::MaxDepth + 1;
    EXPECT_THROW(JsonUtils::ParseOrThrow(std::string(deep, '[') + std::string(deep, ']'), twice), std::runtime_error);
    EXPECT_NO_THROW(JsonUtils::ParseOrThrow(std::string(deep - 1, '[') + std::string(deep - 1, ']'), twice));
}
