/*
 * Reads the fixed world balance from JSON, checks it as a whole and answers questions about it.
 * ParseText walks the document with StrictReader and the Read functions, which check only names,
 * kinds and number ranges; Validate then tests cross references and economy rules before the
 * balance is returned. The lookups by ID lean on the uniqueness that Validate establishes.
 * Failures are thrown: reading errors with a JSON path, broken rules as logic errors. The
 * progression functions at the end use no balance data, only the passage catalogue and the opened
 * passage IDs.
 */
#include "Game/WorldGen/FixedWorldBalance.h"

#include <nlohmann/json.hpp>

#include <charconv>
#include <climits>
#include <cmath>
#include <set>
#include <stdexcept>

namespace {

using Json = nlohmann::ordered_json;

// Tests the raw number, since an enum variable can hold a value that has no name. A fifth region
// would need this bound and the region count in Validate changed together.
bool DefinedRegion(DravikRegion region) {
    int value = static_cast<int>(region);
    return value >= 0 && value < 4;
}

bool DefinedType(GameResourceType type) {
    int value = static_cast<int>(type);
    return value >= 0 && value < GameResourceTypeCount;
}

// Parses a whole decimal int with an optional sign and surrounding white space; throws otherwise.
int ParseLevelNumber(std::string_view text) {
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.remove_suffix(1);
    // std::from_chars accepts a leading minus but not a plus, so the plus is taken off first.
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    int value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Stopping before the end counts as a failure too: "12" and " +12 " give 12, while "12a", an
    // empty text and a number too large for int throw.
    if (text.empty() || error != std::errc{} || end != text.data() + text.size())
        throw std::invalid_argument("Input string was not in a correct format: " + std::string(text));
    return value;
}

// The caller builds the key, so one check serves plain IDs and combined ones such as lineId:tier.
// An absent list and an empty one fail alike, which is what lets Validate dereference the lists
// afterwards.
template <class T, class Key>
void Unique(const std::optional<std::vector<T>>& entries, Key key, const std::string& name) {
    DravikFixedWorldBalance::Require(entries && !entries->empty(), name + " missing");
    std::set<std::string> seen;
    for (const auto& entry : *entries) {
        std::string k = key(entry);
        // insert reports false for a key already in the set, so the second of two equal keys
        // fails.
        DravikFixedWorldBalance::Require(!k.empty() && seen.insert(k).second, name + " duplicate/empty ID");
    }
}

// An absent list counts as having no matches, so callers need not test it first.
template <class T, class Pred>
int CountIf(const std::optional<std::vector<T>>& entries, Pred pred) {
    int n = 0;
    if (entries)
        for (const auto& entry : *entries)
            if (pred(entry)) ++n;
    return n;
}

// Strict reading: every key must name a field, and every value must have the field's kind.
struct StrictReader {
    // Being noreturn lets Int end in a call to this without a return value after it.
    [[noreturn]] static void Fail(const std::string& path, const std::string& what) {
        throw std::runtime_error("FixedWorldBalance: " + what + " at " + path);
    }

    static void Object(const Json& node, const std::string& path) {
        if (!node.is_object()) Fail(path, "expected an object");
    }

    static int Int(const Json& node, const std::string& path) {
        if (node.is_number_integer()) {
            auto value = node.get<int64_t>();
            if (value < INT_MIN || value > INT_MAX) Fail(path, "integer out of range");
            return static_cast<int>(value);
        }
        // A whole number written as a float is accepted: 3.0 reads as 3, while 3.5 falls through
        // to the failure below. The range is tested before the cast because casting an
        // out-of-range double to int is undefined.
        if (node.is_number_float()) {
            double value = node.get<double>();
            if (value == std::floor(value) && value >= INT_MIN && value <= INT_MAX) return static_cast<int>(value);
        }
        Fail(path, "expected an integer");
    }

    // Whole numbers pass as well, so 40 and 40.0 read the same.
    static float Float(const Json& node, const std::string& path) {
        if (!node.is_number()) Fail(path, "expected a number");
        return node.get<float>();
    }

    static bool Bool(const Json& node, const std::string& path) {
        if (!node.is_boolean()) Fail(path, "expected true or false");
        return node.get<bool>();
    }

    static std::string String(const Json& node, const std::string& path) {
        // Null becomes an empty text instead of an error here; where the text serves as an ID,
        // Validate refuses the empty value later.
        if (node.is_null()) return {};
        if (!node.is_string()) Fail(path, "expected a text");
        return node.get<std::string>();
    }

    // Keeps null apart from an empty text: null gives no value, "" gives a value that is empty.
    // Validate treats the two differently for guards and boss rewards.
    static std::optional<std::string> OptionalString(const Json& node, const std::string& path) {
        if (node.is_null()) return std::nullopt;
        return String(node, path);
    }

    // Unlike String, this refuses null, because a region has no empty form to fall back on.
    static DravikRegion Region(const Json& node, const std::string& path) {
        if (!node.is_string()) Fail(path, "expected a region name");
        auto region = ParseDravikRegion(node.get<std::string>());
        if (!region) Fail(path, "unknown region " + node.get<std::string>());
        return *region;
    }

    static GameResourceType Resource(std::string_view name, const std::string& path) {
        auto type = ParseResourceType(name);
        if (!type) Fail(path, "unknown resource " + std::string(name));
        return *type;
    }

    // Null gives no cost and {} gives an empty one; ValidateCost refuses both. The ordered JSON
    // type keeps the keys in document order, so the cost items keep that order too.
    static std::optional<FixedCost> Cost(const Json& node, const std::string& path) {
        if (node.is_null()) return std::nullopt;
        Object(node, path);
        FixedCost cost;
        for (const auto& [key, value] : node.items())
            cost.emplace_back(Resource(key, path + "." + key), Int(value, path + "." + key));
        return cost;
    }

    // Null gives no list, while [] gives an empty one. The index goes into the path, so a bad
    // third entry of deposits is reported under $.deposits[2].
    template <class T, class F>
    static std::optional<std::vector<T>> List(const Json& node, const std::string& path, F read) {
        if (node.is_null()) return std::nullopt;
        if (!node.is_array()) Fail(path, "expected an array");
        std::vector<T> result;
        for (size_t i = 0; i < node.size(); ++i) result.push_back(read(node[i], path + "[" + std::to_string(i) + "]"));
        return result;
    }

    // Calls the field's reader for every key, failing on a key that names no field.
    template <class F>
    static void Fields(const Json& node, const std::string& path, std::initializer_list<std::string_view> names,
                       F read) {
        // A key that is absent is not an error at this point: its reader is never called and the
        // field keeps its initial value, leaving it to Validate to refuse what is unusable.
        Object(node, path);
        for (const auto& [key, value] : node.items()) {
            if (std::find(names.begin(), names.end(), key) == names.end()) Fail(path, "unknown key " + key);
            read(key, value, path + "." + key);
        }
    }
};

using R = StrictReader;

// Here and in the other Read functions the closing else takes the last remaining name without
// testing it. That works only because Fields has already refused names outside the list. A name
// added to the list needs its own branch as well, or its value would land in the field of the
// else.
DravikFixedEncounter ReadEncounter(const Json& node, const std::string& path) {
    DravikFixedEncounter e;
    R::Fields(node, path, {"id", "hp", "totalDamagePerSecond"},
              [&](const std::string& k, const Json& v, const std::string& p) {
                  if (k == "id")
                      e.id = R::String(v, p);
                  else if (k == "hp")
                      e.hp = R::Float(v, p);
                  else
                      e.totalDamagePerSecond = R::Float(v, p);
              });
    return e;
}

// Only kinds are checked here; the guard ID and guard count are matched against each other in
// Validate, since the keys may come in either order.
DravikFixedDeposit ReadDeposit(const Json& node, const std::string& path) {
    DravikFixedDeposit d;
    R::Fields(node, path,
              {"id", "objectCount", "hpPerObject", "crystalHpPerObject", "unitsPerObject", "respawnSeconds",
               "guardEncounterId", "guardCount"},
              [&](const std::string& k, const Json& v, const std::string& p) {
                  if (k == "id")
                      d.id = R::String(v, p);
                  else if (k == "objectCount")
                      d.objectCount = R::Int(v, p);
                  else if (k == "hpPerObject")
                      d.hpPerObject = R::Float(v, p);
                  else if (k == "crystalHpPerObject")
                      d.crystalHpPerObject = R::Float(v, p);
                  else if (k == "unitsPerObject")
                      d.unitsPerObject = R::Int(v, p);
                  else if (k == "respawnSeconds")
                      d.respawnSeconds = R::Int(v, p);
                  else if (k == "guardEncounterId")
                      d.guardEncounterId = R::OptionalString(v, p);
                  else
                      d.guardCount = R::Int(v, p);
              });
    return d;
}

DravikResourceQuota ReadQuota(const Json& node, const std::string& path) {
    DravikResourceQuota q;
    R::Fields(node, path,
              {"resource", "depositId", "count", "requiresSecondRegionOpened", "requiresLava", "nearEntrance"},
              [&](const std::string& k, const Json& v, const std::string& p) {
                  if (k == "resource") {
                      // Without this test, get would throw the JSON library's own type error,
                      // which does not carry the path used here.
                      if (!v.is_string()) R::Fail(p, "expected a resource name");
                      q.resource = R::Resource(v.get<std::string>(), p);
                  } else if (k == "depositId")
                      q.depositId = R::String(v, p);
                  else if (k == "count")
                      q.count = R::Int(v, p);
                  else if (k == "requiresSecondRegionOpened")
                      q.requiresSecondRegionOpened = R::Bool(v, p);
                  else if (k == "requiresLava")
                      q.requiresLava = R::Bool(v, p);
                  else
                      q.nearEntrance = R::Bool(v, p);
              });
    return q;
}

// A null entry in encounterIds becomes an empty text, which Validate refuses because no encounter
// may have an empty ID.
DravikLairQuota ReadLair(const Json& node, const std::string& path) {
    DravikLairQuota l;
    R::Fields(node, path, {"count", "encounterIds", "respawnSeconds"},
              [&](const std::string& k, const Json& v, const std::string& p) {
                  if (k == "count")
                      l.count = R::Int(v, p);
                  else if (k == "respawnSeconds")
                      l.respawnSeconds = R::Int(v, p);
                  else
                      l.encounterIds = R::List<std::string>(v, p, R::String);
              });
    return l;
}

// The nested lists extend the path they are given, so a wrong count is reported at a place such as
// $.regions[1].resourceSites[0].count.
DravikRegionBudget ReadRegion(const Json& node, const std::string& path) {
    DravikRegionBudget r;
    R::Fields(node, path, {"region", "siteBudget", "resourceSites", "lairs"},
              [&](const std::string& k, const Json& v, const std::string& p) {
                  if (k == "region")
                      r.region = R::Region(v, p);
                  else if (k == "siteBudget")
                      r.siteBudget = R::Int(v, p);
                  else if (k == "resourceSites")
                      r.resourceSites = R::List<DravikResourceQuota>(v, p, ReadQuota);
                  else
                      r.lairs = R::List<DravikLairQuota>(v, p, ReadLair);
              });
    return r;
}

DravikFixedUpgradePrice ReadPrice(const Json& node, const std::string& path) {
    DravikFixedUpgradePrice u;
    R::Fields(node, path, {"lineId", "tier", "availableAfterEntering", "cost"},
              [&](const std::string& k, const Json& v, const std::string& p) {
                  if (k == "lineId")
                      u.lineId = R::String(v, p);
                  else if (k == "tier")
                      u.tier = R::Int(v, p);
                  else if (k == "availableAfterEntering")
                      u.availableAfterEntering = R::Region(v, p);
                  else
                      u.cost = R::Cost(v, p);
              });
    return u;
}

// A null or absent rewardLineId is meaningful: Validate then expects a base repair that requires
// this boss.
DravikFixedBoss ReadBoss(const Json& node, const std::string& path) {
    DravikFixedBoss b;
    R::Fields(node, path, {"bossId", "region", "hp", "totalDamagePerSecond", "rewardLineId"},
              [&](const std::string& k, const Json& v, const std::string& p) {
                  if (k == "bossId")
                      b.bossId = R::String(v, p);
                  else if (k == "region")
                      b.region = R::Region(v, p);
                  else if (k == "hp")
                      b.hp = R::Float(v, p);
                  else if (k == "totalDamagePerSecond")
                      b.totalDamagePerSecond = R::Float(v, p);
                  else
                      b.rewardLineId = R::OptionalString(v, p);
              });
    return b;
}

DravikFixedBaseRepair ReadRepair(const Json& node, const std::string& path) {
    DravikFixedBaseRepair b;
    R::Fields(node, path, {"zoneId", "requiredBossId", "stages"},
              [&](const std::string& k, const Json& v, const std::string& p) {
                  if (k == "zoneId")
                      b.zoneId = R::String(v, p);
                  else if (k == "requiredBossId")
                      b.requiredBossId = R::String(v, p);
                  else
                      b.stages = R::List<FixedCost>(v, p, [](const Json& n, const std::string& q) {
                          // A null stage turns into an empty cost so that the list keeps its
                          // length; ValidateCost then refuses it as an empty price.
                          auto cost = R::Cost(n, q);
                          return cost ? *cost : FixedCost{};
                      });
              });
    return b;
}

DravikFixedGate ReadGate(const Json& node, const std::string& path) {
    DravikFixedGate g;
    R::Fields(node, path, {"destination", "requiredDrillTier", "hp"},
              [&](const std::string& k, const Json& v, const std::string& p) {
                  if (k == "destination")
                      g.destination = R::Region(v, p);
                  else if (k == "requiredDrillTier")
                      g.requiredDrillTier = R::Int(v, p);
                  else
                      g.hp = R::Float(v, p);
              });
    return g;
}

// Returns a reference into the list itself, so it stays valid only as long as the balance lives
// and that list is not changed. An absent list ends in the same error as a missing entry.
template <class T, class Pred>
const T& Single(const std::optional<std::vector<T>>& entries, Pred pred, const std::string& what) {
    const T* found = nullptr;
    if (entries) {
        for (const auto& entry : *entries) {
            if (!pred(entry)) continue;
            // The scan goes on after the first match so that a second one is noticed instead of
            // silently ignored.
            if (found) throw std::logic_error("Sequence contains more than one matching element: " + what);
            found = &entry;
        }
    }
    if (!found) throw std::logic_error("Sequence contains no matching element: " + what);
    return *found;
}

}  // namespace

// Separates two cases: an ID that does not start with L has no level and gives no value, while one
// that does must continue with a number. "L7" gives 7, "Lx" and a bare "L" throw.
std::optional<int> ParseEncounterLevel(std::string_view id) {
    if (id.empty() || id.front() != 'L') return std::nullopt;
    return ParseLevelNumber(id.substr(1));
}

int DravikFixedDeposit::TotalYield() const {
    // The product of two ints always fits in 64 bits, so the overflow can be tested after
    // multiplying: 6 objects of 500 units give 3000, while a product beyond int throws instead of
    // wrapping.
    int64_t total = static_cast<int64_t>(objectCount) * unitsPerObject;
    if (total < INT_MIN || total > INT_MAX) throw std::overflow_error("Arithmetic operation resulted in an overflow.");
    return static_cast<int>(total);
}

int DravikFixedDeposit::ResourceLevel() const {
    double log = std::log2(static_cast<double>(unitsPerObject) + 1.0);
    // A unit count of -1 leads to log2(0), which is minus infinity, and lower counts give NaN.
    // Both must leave here, as casting them to int is undefined.
    if (!std::isfinite(log)) return 10;
    // Rounds up, steps down by one and limits the result to 1..10. 100 units give log2(101) =
    // 6.66, so 7 - 1 = 6; a single unit gives 1 - 1 = 0, which is raised to 1.
    return std::clamp(static_cast<int>(std::ceil(log)) - 1, 1, 10);
}

// Follows the same L rule as ParseEncounterLevel, but answers 0 where that gives no value, so a
// deposit without a guard and one whose guard ID carries no level look alike.
int DravikFixedDeposit::GuardFloor() const {
    if (!guardEncounterId || guardEncounterId->empty() || guardEncounterId->front() != 'L') return 0;
    return ParseLevelNumber(std::string_view(*guardEncounterId).substr(1));
}

// Needs a positive unit count, which Validate ensures. 100 units give log2 = 6.64, so 7 pieces;
// 5000 give 13, cut to 10; 2 give 1, raised to 3 and then held to 2, so there are never more
// pieces than units.
int DravikFixedDeposit::LoosePieceCount() const {
    int log = static_cast<int>(std::ceil(std::log2(static_cast<double>(unitsPerObject))));
    return std::min(unitsPerObject, std::max(3, std::min(10, log)));
}

// The type decides, not the deposit: one deposit entry can serve several resources and carries
// both health values for that reason.
float DravikFixedDeposit::Health(GameResourceType type) const {
    return ResourceCatalog::IsCrystalFamily(type) ? crystalHpPerObject : hpPerObject;
}

// This is a plain function, so the message is built even when the condition holds. A message must
// therefore not dereference something that the condition is there to check.
void DravikFixedWorldBalance::Require(bool condition, const std::string& message) {
    if (!condition) throw std::logic_error("Dravik fixed balance: " + message);
}

// First and Second share one list; what sets First apart is the unlock flag that Validate checks
// on its quotas. Food is allowed in no region, and an unknown region allows nothing.
bool DravikFixedWorldBalance::IsResourceAllowed(DravikRegion region, GameResourceType type) {
    using enum GameResourceType;
    switch (region) {
        case DravikRegion::First:
        case DravikRegion::Second:
            return type == Iron || type == Copper || type == Sapphire || type == Ruby || type == Volcanite;
        case DravikRegion::Ice:
            return type == Iron || type == Copper || type == Sapphire || type == Ruby || type == Water;
        case DravikRegion::Sand: return type == Copper || type == Gold || type == Ruby || type == Emerald;
        default: return false;
    }
}

// The stage is the region after whose entry the price becomes available. The rules keep a price
// from asking for a resource that the player cannot have reached by then.
void DravikFixedWorldBalance::ValidateCost(const std::optional<FixedCost>& cost, DravikRegion stage) {
    using enum GameResourceType;
    // A price made only of zero amounts counts as empty. This also has to come first because the
    // loop below dereferences the cost.
    Require(cost && !cost->empty() && std::ranges::any_of(*cost, [](const auto& e) { return e.second > 0; }),
            "empty price");
    Require(DefinedRegion(stage), "unknown price stage");
    for (auto [type, amount] : *cost) {
        Require(amount >= 0 && DefinedType(type), "invalid price item");
        // Zero items skip the resource rules, so a price of 5 iron and 0 gold passes in the first
        // region.
        if (amount == 0) continue;
        Require(type != Volcanite && type != Food, "optional resource in mandatory price");
        if (stage == DravikRegion::First)
            Require(type == Iron || type == Sapphire, "late resource in first region price");
        if (stage == DravikRegion::First || stage == DravikRegion::Second) Require(type != Water, "water before ice");
        // Iron and sapphire are accepted at any stage, copper and ruby from Second on, water from
        // Ice on, gold and emerald only at Sand.
        if (stage != DravikRegion::Sand) Require(type != Gold && type != Emerald, "gold/emerald before sand");
    }
}

// Stops at the first broken rule by throwing. The uniqueness checks must stay in front, because
// the later loops dereference the lists without testing them.
void DravikFixedWorldBalance::Validate() const {
    using enum GameResourceType;
    Require(revision > 0, "revision");
    Unique(
        encounters, [](const auto& e) { return e.id; }, "encounters");
    Unique(
        deposits, [](const auto& d) { return d.id; }, "deposits");
    Unique(
        regions, [](const auto& r) { return std::string(DravikRegionName(r.region)); }, "regions");
    // The tier is part of the key, so a line may have many prices but only one per tier. An empty
    // lineId still yields a key such as ":1", which is why it is tested again further down.
    Unique(
        upgradePrices, [](const auto& u) { return u.lineId + ":" + std::to_string(u.tier); }, "upgrade prices");
    Unique(
        bosses, [](const auto& b) { return b.bossId; }, "bosses");
    Unique(
        baseRepairs, [](const auto& b) { return b.zoneId; }, "base repairs");
    Unique(
        gates, [](const auto& g) { return std::string(DravikRegionName(g.destination)); }, "gates");
    // Four entries with distinct names, each tested below to be a defined region, mean that each
    // of the four regions appears exactly once.
    Require(regions->size() == 4, "four regions required");

    auto isEncounter = [&](const std::string& id) {
        return CountIf(encounters, [&](const auto& e) { return e.id == id; }) > 0;
    };
    auto isDeposit = [&](const std::string& id) {
        return CountIf(deposits, [&](const auto& d) { return d.id == id; }) > 0;
    };
    auto isBoss = [&](const std::string& id) {
        return CountIf(bosses, [&](const auto& b) { return b.bossId == id; }) > 0;
    };

    for (const auto& e : *encounters) Require(e.hp > 0 && e.totalDamagePerSecond > 0, "invalid encounter " + e.id);
    for (const auto& d : *deposits) {
        Require(d.objectCount >= 2 && d.objectCount <= 6 && d.hpPerObject > 0 && d.crystalHpPerObject > 0 &&
                    d.unitsPerObject > 0 && d.respawnSeconds > 0,
                "invalid deposit " + d.id);
        // Count and ID must agree: a positive count needs a known encounter, and 0 needs no ID at
        // all, so even an empty text fails there. A negative count fails in the second branch.
        bool guard = d.guardCount > 0 ? d.guardEncounterId && isEncounter(*d.guardEncounterId)
                                      : d.guardCount == 0 && !d.guardEncounterId;
        Require(guard, "invalid guard " + d.id);
    }
    for (const auto& r : *regions) {
        Require(DefinedRegion(r.region), "unknown region");
        // Both lists must be present but may be empty, as long as the sites still add up to a
        // positive budget.
        Require(r.resourceSites && r.lairs && r.siteBudget > 0, "empty region");
        std::string name(DravikRegionName(r.region));
        // Summed in 64 bits so that large counts cannot wrap. Quotas of 3 and 2 plus one lair
        // entry of 1 need a siteBudget of 6.
        int64_t sites = 0;
        for (const auto& q : *r.resourceSites) sites += q.count;
        for (const auto& l : *r.lairs) sites += l.count;
        Require(sites == r.siteBudget, "site budget mismatch " + name);
        for (const auto& q : *r.resourceSites) {
            Require(q.count >= 1 && isDeposit(q.depositId), "invalid resource site");
            Require(IsResourceAllowed(r.region, q.resource),
                    "resource in wrong region " + std::string(ResourceTypeName(q.resource).value_or("")));
            Require(!q.requiresSecondRegionOpened || r.region == DravikRegion::First,
                    "latent resources outside first region");
            // The flag must match in both directions: iron and sapphire quotas in the first region
            // must not carry it, and the other resources allowed there must.
            if (r.region == DravikRegion::First)
                Require(q.requiresSecondRegionOpened == (q.resource != Iron && q.resource != Sapphire),
                        "first region resource unlock");
            // This too is an equality, so volcanite without the flag and another resource with it
            // both fail.
            Require(q.requiresLava == (q.resource == Volcanite), "volcanite must be confined to lava");
        }
        for (const auto& l : *r.lairs) {
            bool valid = l.count >= 1 && l.respawnSeconds >= 1 && l.encounterIds && !l.encounterIds->empty() &&
                         std::ranges::all_of(*l.encounterIds, isEncounter);
            Require(valid, "invalid lair " + name);
        }
    }
    for (const auto& u : *upgradePrices) {
        Require(!u.lineId.empty() && u.tier > 0, "invalid upgrade");
        ValidateCost(u.cost, u.availableAfterEntering);
    }
    for (const auto& b : *bosses) {
        Require(b.hp > 0 && b.totalDamagePerSecond > 0, "invalid boss " + b.bossId);
        // Any tier of the reward line is enough. An empty text still counts as a reward ID and
        // fails, since no upgrade price may have an empty line.
        if (b.rewardLineId)
            Require(CountIf(upgradePrices, [&](const auto& u) { return u.lineId == *b.rewardLineId; }) > 0,
                    "boss reward has no fixed price " + b.bossId);
        else
            Require(CountIf(baseRepairs, [&](const auto& r) { return r.requiredBossId == b.bossId; }) > 0,
                    "boss has no reward");
    }
    for (const auto& r : *baseRepairs) {
        Require(r.stages && r.stages->size() == 3 && isBoss(r.requiredBossId), "invalid base " + r.zoneId);
        // Repairs are priced as if for the Second region, so their stages may use iron, copper,
        // sapphire and ruby, but not water, gold or emerald.
        for (const auto& stage : *r.stages) ValidateCost(stage, DravikRegion::Second);
    }
    for (const auto& g : *gates) {
        // The price of exactly the required drill tier must become available in a region before
        // the destination, so that the gate never depends on what lies behind it. The comparison
        // relies on the numeric order of DravikRegion; a gate to the region with value 0 can never
        // pass.
        bool priced =
            CountIf(upgradePrices, [&](const auto& u) {
                return u.lineId == "drill" && u.tier == g.requiredDrillTier && u.availableAfterEntering < g.destination;
            }) > 0;
        Require(g.requiredDrillTier > 0 && g.hp > 0 && priced, "gate needs resources beyond itself");
    }
}

const DravikFixedEncounter& DravikFixedWorldBalance::Encounter(const std::string& id) const {
    return Single(
        encounters, [&](const auto& e) { return e.id == id; }, "encounter " + id);
}

const DravikFixedDeposit& DravikFixedWorldBalance::Deposit(const std::string& id) const {
    return Single(
        deposits, [&](const auto& d) { return d.id == id; }, "deposit " + id);
}

const DravikFixedUpgradePrice& DravikFixedWorldBalance::Upgrade(const std::string& lineId, int tier) const {
    return Single(
        upgradePrices, [&](const auto& u) { return u.lineId == lineId && u.tier == tier; },
        "upgrade " + lineId + ":" + std::to_string(tier));
}

// Goes through text so that both entry points share the same strict reading and validation. The
// result always holds a value; failures arrive as exceptions.
std::optional<DravikFixedWorldBalance> DravikFixedWorldBalanceJsonLoader::Parse(const JsonNode& root) {
    return ParseText(root.dump());
}

DravikFixedWorldBalance DravikFixedWorldBalanceJsonLoader::ParseText(const std::string& text) {
    Json root = Json::parse(text);
    // Null is caught here to get its own message; other values that are not objects fail in
    // Fields.
    if (root.is_null()) throw std::logic_error("Dravik fixed balance is null");
    DravikFixedWorldBalance b;
    R::Fields(root, "$",
              {"revision", "encounters", "deposits", "regions", "upgradePrices", "bosses", "baseRepairs", "gates"},
              [&](const std::string& k, const Json& v, const std::string& p) {
                  if (k == "revision")
                      b.revision = R::Int(v, p);
                  else if (k == "encounters")
                      b.encounters = R::List<DravikFixedEncounter>(v, p, ReadEncounter);
                  else if (k == "deposits")
                      b.deposits = R::List<DravikFixedDeposit>(v, p, ReadDeposit);
                  else if (k == "regions")
                      b.regions = R::List<DravikRegionBudget>(v, p, ReadRegion);
                  else if (k == "upgradePrices")
                      b.upgradePrices = R::List<DravikFixedUpgradePrice>(v, p, ReadPrice);
                  else if (k == "bosses")
                      b.bosses = R::List<DravikFixedBoss>(v, p, ReadBoss);
                  else if (k == "baseRepairs")
                      b.baseRepairs = R::List<DravikFixedBaseRepair>(v, p, ReadRepair);
                  else
                      b.gates = R::List<DravikFixedGate>(v, p, ReadGate);
              });
    // Validation needs the whole document, since entries refer to each other across lists. Running
    // it before the return means callers receive only a balance that passed.
    b.Validate();
    return b;
}

namespace DravikEconomicProgression {

namespace {
// A null list means that no passage has been opened.
bool Opened(const std::vector<int>* ids, int id) { return ids && std::ranges::find(*ids, id) != ids->end(); }
bool NorthSouth(WallFace face) { return face == WallFace::North || face == WallFace::South; }
}  // namespace

// Takes the furthest passage opened, so the order of the IDs does not matter and IDs that are not
// in the catalogue are ignored. With none opened the stage is 1.
int Stage(const std::vector<int>* openedPassageIds) {
    int stage = 1;
    for (const auto& row : WallPassageCatalog::All) {
        if (!Opened(openedPassageIds, row.id)) continue;
        // An outer passage counts by itself, without asking for an inner one: a single opened
        // outer North passage gives 3, and adding an outer East one gives 4.
        int reached = row.ring == WallRing::Inner ? 2 : NorthSouth(row.face) ? 3 : 4;
        stage = std::max(stage, reached);
    }
    return stage;
}

// Looks at which passages are open rather than at Stage, because a higher stage does not include
// the resources of lower ones. With only an outer East passage open, the stage is 4 and gold is
// available, yet water and copper are not.
bool ResourceAvailable(std::string_view resourceName, const std::vector<int>* openedPassageIds) {
    using enum GameResourceType;
    auto type = ParseResourceType(resourceName);
    if (!type) return false;
    // These need no passage, so they are answered before the list is consulted and hold for a null
    // list too.
    if (*type == Iron || *type == Sapphire || *type == Food) return true;
    for (const auto& row : WallPassageCatalog::All) {
        if (!Opened(openedPassageIds, row.id)) continue;
        bool outer = row.ring == WallRing::Outer;
        if ((*type == Gold || *type == Emerald) && outer && !NorthSouth(row.face)) return true;
        if (*type == Water && outer && NorthSouth(row.face)) return true;
        // Each resource group hangs on one kind of passage, and one opened passage of that kind is
        // enough. A type in none of the groups falls out of the loop and is unavailable.
        if ((*type == Copper || *type == Ruby || *type == Volcanite) && !outer) return true;
    }
    return false;
}

}  // namespace DravikEconomicProgression
