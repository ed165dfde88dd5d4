/*
 * Checks how records, points and class families are written as compact JSON and read back. A
 * record names its members once, in Describe, and both directions go through that list, so the
 * order of its calls is the order of the keys in the text. Tests write through Text and read from
 * parsed documents, then compare single members or the whole text. Class families also need a
 * registered parser, and that registration outlasts the test that makes it.
 */
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cmath>

#include "Vantle/Json/JsonRecord.h"

namespace {

enum class Kind { Plain = 0, Rare = 1, Epic = 2 };
// The parameter only selects the overload by its type; its value is not used.
constexpr auto DescribeEnum(Kind) {
    return std::array{EnumEntry{Kind::Plain, "Plain"}, EnumEntry{Kind::Rare, "Rare"}, EnumEntry{Kind::Epic, "Epic"}};
}

struct Cost {
    std::string resource;
    int amount = 0;
    void Describe(JsonFields& f) { f("resource", resource)("amount", amount); }
};

// Several members start at something other than zero or empty, so the tests can tell "left at its
// default" from "read as zero".
struct Offer {
    std::string id;
    int price = 0;
    float discount = 1.0f;
    bool hidden = false;
    Kind kind = Kind::Plain;
    CellPoint cell;
    std::vector<Cost> costs;
    std::vector<int> weights{1, 2};
    std::optional<int> limit;
    OrderedMap<std::string, int> stock;
    int64_t endsAt = 0;
    // The same list serves reading and writing. Moving a call changes the key order, which the
    // tests compare as exact text.
    void Describe(JsonFields& f) {
        f("id", id)("price", price)("discount", discount)("hidden", hidden)("kind", kind)("cell", cell)("costs", costs)(
            "weights", weights)("limit", limit)("stock", stock)("endsAt", endsAt);
    }
};

// Throws on malformed text, so a typing slip in a test's document fails that test instead of
// reading as an empty one.
JsonNode Doc(const char* text) { return JsonNode::parse(text); }

// The value as compact JSON text, written into a node as the saved records are.
template <class T>
std::string Text(const T& value) {
    JsonNode node;
    JsonRecord::Write(value, node);
    return JsonUtils::Serialize(node, false);
}

}  // namespace

TEST(JsonRecord, AWrittenRecordLeavesOutDefaultMembersAndReadsBackTheSame) {
    Offer offer;
    offer.id = "starter";
    offer.discount = 0;  // differs from the record's default of 1, so it must be written
    offer.kind = Kind::Epic;
    offer.cell = CellPoint(3, -4);
    // The iron cost's amount equals the default of 0, so only its resource is written, while gold
    // keeps both members.
    offer.costs = {{"iron", 0}, {"gold", 5}};
    // An empty list differs from the default {1, 2} and must appear as [], or reading back would
    // bring the two numbers in again.
    offer.weights = {};
    // A map entry is written even when its value is 0, and entries keep the order they were set
    // in, so "b" comes before "a".
    offer.stock.Set("b", 0);
    offer.stock.Set("a", 2);
    offer.endsAt = 638501634000000000;

    std::string text = Text(offer);
    // The price, hidden and limit members still have their defaults, so their keys are missing
    // from the text.
    EXPECT_EQ(text,
              R"({"id":"starter","discount":0.0,"kind":2,"cell":[3,-4],"costs":[{"resource":"iron"},)"
              R"({"resource":"gold","amount":5}],"weights":[],"stock":{"b":0,"a":2},"endsAt":638501634000000000})");

    auto back = JsonRecord::FromText<Offer>(text);
    ASSERT_TRUE(back);
    EXPECT_EQ(Text(*back), text);
    EXPECT_EQ(back->discount, 0);
    EXPECT_TRUE(back->cell.IsValid());
    // The fallback of -1 tells a lost entry apart from one that was stored as 0.
    EXPECT_EQ(back->stock.Find("b") ? *back->stock.Find("b") : -1, 0);
    EXPECT_EQ(Text(Offer{}), "{}");
}

TEST(JsonRecord, FloatsAreWrittenAsTheirShortestTextAndNeverAsNanOrInfinity) {
    std::vector<float> values{0.1f, 2.35f, 1e-7f, 16777216.0f, INFINITY, -INFINITY, NAN};
    std::string text = Text(values);
    // JSON has no infinity, so 1e+39 stands in for it: it is above the largest float, about
    // 3.4e38, and becomes infinity again when read as one. NaN is written as null.
    EXPECT_EQ(text, "[0.1,2.35,1e-07,16777216.0,1e+39,-1e+39,null]");
    std::vector<float> back;
    auto parsed = JsonUtils::Parse(text);
    ASSERT_TRUE(parsed);
    JsonRecord::Read(&*parsed, back);
    ASSERT_EQ(back.size(), values.size());
    EXPECT_EQ(back[1], 2.35f);
    EXPECT_EQ(back[4], INFINITY);
    EXPECT_EQ(back[5], -INFINITY);
    // The null written for NaN reads as 0, so NaN is the one value here that does not survive the
    // round trip. It still keeps its place in the list.
    EXPECT_EQ(back[6], 0);
}

TEST(JsonRecord, MembersOfTheWrongKindOrShapeKeepTheirDefaults) {
    // Each member but the limit gets something unexpected: a number for text, one coordinate for a
    // point, an object for a list, an array for a map, and a number far beyond 64 bits for endsAt.
    JsonNode doc = Doc(R"({"id": 5, "price": "lots", "discount": "0.5", "kind": "Rare", "cell": [1],
                          "costs": {"resource": "iron"}, "weights": [3, "x", 4], "limit": 2, "stock": [1, 2],
                          "endsAt": 1e300})");
    Offer offer = JsonRecord::Read<Offer>(&doc);
    EXPECT_EQ(offer.id, "");
    EXPECT_EQ(offer.price, 0);
    // Text that holds a number still converts, so this member changes, unlike the price with its
    // "lots".
    EXPECT_EQ(offer.discount, 0.5f);
    EXPECT_EQ(offer.kind, Kind::Rare);
    EXPECT_FALSE(offer.cell.IsValid());
    EXPECT_TRUE(offer.costs.empty());
    // The array is the right shape, so it replaces the default list, and the unreadable "x"
    // becomes 0 rather than shifting the 4 forward.
    EXPECT_EQ(offer.weights, (std::vector<int>{3, 0, 4}));
    EXPECT_EQ(offer.limit, 2);
    EXPECT_TRUE(offer.stock.Empty());
    EXPECT_EQ(offer.endsAt, 0);

    JsonNode list = Doc("[1, 2]");
    // An array where the record's object should be changes nothing, so even the non-empty default
    // list stays.
    EXPECT_EQ(JsonRecord::Read<Offer>(&list).weights, (std::vector<int>{1, 2}));

    // Integers of other widths refuse what does not fit them.
    struct Small {
        uint8_t level = 9;
        int16_t depth = 9;
        uint32_t seed = 9;
        uint64_t big = 9;
        // A hash reads from an object with a "hash" member or from a bare number, as the two keys
        // below show.
        StringHash key, other;
        void Describe(JsonFields& f) {
            f("level", level)("depth", depth)("seed", seed)("big", big)("key", key)("other", other);
        }
    };
    JsonNode small = Doc(
        R"({"level": 300, "depth": -5, "seed": 4294967295, "big": 18446744073709551615, "key": {"hash": -7}, "other": 12})");
    Small read = JsonRecord::Read<Small>(&small);
    // 300 does not fit in 8 bits, so the default 9 stays; it is neither clamped to 255 nor wrapped
    // to 44.
    EXPECT_EQ(read.level, 9);
    EXPECT_EQ(read.depth, -5);
    EXPECT_EQ(read.seed, 4294967295u);
    EXPECT_EQ(read.big, UINT64_MAX);
    EXPECT_EQ(read.key.hash, -7);
    EXPECT_EQ(read.other.hash, 12);
}

TEST(JsonRecord, PointsReadFromArraysOrObjectsAndInvalidOnesAreWrittenAsNull) {
    struct Spots {
        CellPoint cell, fromObject, unset;
        RealPoint real;
        TransformPoint pose;
        void Describe(JsonFields& f) {
            f("cell", cell)("fromObject", fromObject)("unset", unset)("real", real)("pose", pose);
        }
    };
    JsonNode doc = Doc(R"({"cell": [2.5, 3.5, 9], "fromObject": {"x": 1, "z": -2}, "unset": [1],
                          "real": [0.5, 1.5], "pose": [1, 2]})");
    Spots spots = JsonRecord::Read<Spots>(&doc);
    // Halves round to the even neighbour, so 2.5 gives 2 and 3.5 gives 4. The third number is
    // ignored.
    EXPECT_EQ(spots.cell, CellPoint(2, 4));
    EXPECT_EQ(spots.fromObject, CellPoint(1, -2));
    EXPECT_FALSE(spots.unset.IsValid());
    EXPECT_EQ(spots.real, RealPoint(0.5f, 1.5f));
    EXPECT_TRUE(spots.pose.IsValid());
    // Two numbers are enough for a valid pose; the rotation that is not given is 0.
    EXPECT_EQ(spots.pose.rot, 0);
    std::vector<CellPoint> list{CellPoint(0, 0), CellPoint()};
    // In a list an invalid point is written as null to hold its place. As a record member, like
    // "unset" below, it equals the default and its key is left out.
    EXPECT_EQ(Text(list), "[[0,0],null]");
    EXPECT_EQ(Text(spots),
              R"({"cell":[2,4],"fromObject":[1,-2],"real":{"x":0.5,"z":1.5},"pose":{"x":1.0,"z":2.0,"rot":0.0}})");
}

namespace {

struct Reward {
    // The virtual destructor makes the class polymorphic, which the dynamic casts in the tests
    // need; the virtual Describe lets a write through the base pointer include the derived
    // members.
    virtual ~Reward() = default;
    int type = 0;
    virtual void Describe(JsonFields& f) { f("type", type); }
};
struct CoinReward : Reward {
    int coins = 0;
    void Describe(JsonFields& f) override {
        // Calling the base first puts "type" ahead of "coins" in the text.
        Reward::Describe(f);
        f("coins", coins);
    }
};
struct GemReward : Reward {
    // The parser makes this class without reading the node into it, so the constructor has to set
    // the type that is written back.
    GemReward() { type = 2; }
};
struct Bundle {
    std::vector<std::shared_ptr<Reward>> rewards;
    void Describe(JsonFields& f) { f("rewards", rewards); }
};

// A family read by one parser on the base pointer, which picks the class from "type".
struct RegisterRewards {
    RegisterRewards() {
        JsonParser::AddClassParser<std::shared_ptr<Reward>>([](const JsonNode& node) -> std::shared_ptr<Reward> {
            // A missing or unreadable type counts as 0 and so gives a null reward, like an unknown
            // number.
            switch (JsonUtils::GetInt(&node, "type", 0)) {
                case 1: {
                    auto coins = std::make_shared<CoinReward>();
                    JsonRecord::Read(&node, *coins);
                    return coins;
                }
                case 2: return std::make_shared<GemReward>();
                default: return nullptr;
            }
        });
        JsonParser::AddSubClass<std::shared_ptr<CoinReward>, std::shared_ptr<Reward>>();
        // The gem pointer maps to the coin pointer, not straight to the base, so a lookup for it
        // has to follow two mappings before it finds the parser.
        JsonParser::AddSubClass<std::shared_ptr<GemReward>, std::shared_ptr<CoinReward>>();
    }
};

}  // namespace

TEST(JsonParser, ReadsThroughTheChainOfMappingsAndRefusesASecondRegistration) {
    // Static, because a second registration for the same type throws; the object is built once
    // even if the test runs again in this process.
    static RegisterRewards once;
    JsonNode doc = Doc(R"({"rewards": [{"type": 1, "coins": 30}, {"type": 2}, {"type": 9}]})");
    Bundle bundle = JsonRecord::Read<Bundle>(&doc);
    ASSERT_EQ(bundle.rewards.size(), 3u);
    auto coins = std::dynamic_pointer_cast<CoinReward>(bundle.rewards[0]);
    ASSERT_TRUE(coins);
    EXPECT_EQ(coins->coins, 30);
    EXPECT_TRUE(std::dynamic_pointer_cast<GemReward>(bundle.rewards[1]));
    // The unknown type 9 leaves a null in the list, so the rewards after such an entry would keep
    // their places.
    EXPECT_EQ(bundle.rewards[2], nullptr);
    EXPECT_EQ(Text(bundle), R"({"rewards":[{"type":1,"coins":30},{"type":2},null]})");

    // Two steps: a coin reward is read by the reward parser and comes back as a coin reward.
    JsonNode coin = Doc(R"({"type": 1, "coins": 4})");
    EXPECT_EQ(JsonParser::ParseObject<std::shared_ptr<CoinReward>>(&coin, nullptr)->coins, 4);
    // The parser at the end of the chain made a coin reward, which is not a gem reward.
    EXPECT_THROW(JsonParser::ParseObject<std::shared_ptr<GemReward>>(&coin, nullptr), std::bad_cast);
    EXPECT_THROW(JsonParser::AddClassParser<std::shared_ptr<Reward>>([](const JsonNode&) { return nullptr; }),
                 std::logic_error);

    // No parser: the default, with a warning.
    EXPECT_EQ(JsonParser::ParseObject<int>(&coin, 17), 17);
    EXPECT_EQ(JsonParser::ParseObject<int>(nullptr, 18), 18);
}

TEST(JsonSerializer, WritesThroughTheChainAndIsSilentWithoutAFunction) {
    struct Tag {
        int value = 0;
    };
    struct Tagged : Tag {};
    JsonSerializer::AddClassSerializer<std::shared_ptr<Tag>>(
        [](const std::shared_ptr<Tag>& tag, JsonNode& out) { JsonWrite::Int(out, tag->value); });
    // Only the base pointer has a function; the derived pointer reaches it through this mapping.
    JsonSerializer::AddSubClass<std::shared_ptr<Tagged>, std::shared_ptr<Tag>>();
    auto tagged = std::make_shared<Tagged>();
    tagged->value = 6;
    JsonNode out;
    EXPECT_TRUE(JsonSerializer::SerializeObject(tagged, out));
    EXPECT_EQ(out, 6);
    // Nothing is registered for double, so the call reports false instead of throwing.
    EXPECT_FALSE(JsonSerializer::SerializeObject(3.5, out));
}

TEST(JsonRecord, TheCellPointConverterOnlyWritesCellPoints) {
    static_assert(CellPointJsonConverter::CanConvert<CellPoint>());
    static_assert(!CellPointJsonConverter::CanConvert<RealPoint>());
    JsonNode out;
    CellPointJsonConverter::Write(out, CellPoint(-3, 7));
    EXPECT_EQ(out.dump(), "[-3,7]");
    // This converter refuses to read even the array it has just written; the tests above read
    // points through JsonRecord instead.
    EXPECT_THROW(CellPointJsonConverter::Read(out), std::logic_error);
}
