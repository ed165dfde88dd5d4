// The hand-balanced plan of the world: guard encounters, deposit kinds, the sites of each region, upgrade prices,
// bosses, base repairs and gates. Read once per play session from the "FixedWorldBalance" document.
// Rule: a document that breaks any rule of Validate stops the session; the record never changes after loading.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "Game/WorldGen/ZoneWallField.h"
#include "GameCore/JsonConfigLoader.h"
#include "GameCore/ResourceCatalog.h"

// A map from resource type to amount, in document order.
using FixedCost = std::vector<std::pair<GameResourceType, int>>;

struct DravikFixedEncounter {
    std::string id;  // "L" + level names an encounter of that enemy level
    float hp = 0;
    float totalDamagePerSecond = 0;
};

struct DravikFixedDeposit {
    std::string id;  // its first letters steer how deep into its region the layout puts it
    int objectCount = 0;
    float hpPerObject = 0;
    float crystalHpPerObject = 0;
    int unitsPerObject = 0;
    int respawnSeconds = 0;
    std::optional<std::string> guardEncounterId;
    int guardCount = 0;

    // objectCount * unitsPerObject; throws on overflow.
    int TotalYield() const;
    // ceil(log2(units + 1)) - 1 clamped to [1, 10]: the placement tier of the site's points.
    int ResourceLevel() const;
    // The level after "L" of the guard encounter, else 0; throws when "L" is not followed by a number.
    int GuardFloor() const;
    // The loose pieces that one harvested point drops.
    int LoosePieceCount() const;
    // The hit points of one point of the type: the crystal value for the crystal family.
    float Health(GameResourceType type) const;
};

struct DravikResourceQuota {
    GameResourceType resource = GameResourceType::Iron;
    std::string depositId;
    int count = 0;
    bool requiresSecondRegionOpened = false;
    bool requiresLava = false;
    bool nearEntrance = false;
};

struct DravikLairQuota {
    int count = 0;
    std::optional<std::vector<std::string>> encounterIds;
    int respawnSeconds = 0;
};

struct DravikRegionBudget {
    DravikRegion region = DravikRegion::First;
    int siteBudget = 0;
    std::optional<std::vector<DravikResourceQuota>> resourceSites;
    std::optional<std::vector<DravikLairQuota>> lairs;
};

struct DravikFixedUpgradePrice {
    std::string lineId;
    int tier = 0;
    DravikRegion availableAfterEntering = DravikRegion::First;
    std::optional<FixedCost> cost;
};

struct DravikFixedBoss {
    std::string bossId;
    DravikRegion region = DravikRegion::First;
    float hp = 0;
    float totalDamagePerSecond = 0;
    std::optional<std::string> rewardLineId;
};

struct DravikFixedBaseRepair {
    std::string zoneId;
    std::string requiredBossId;
    std::optional<std::vector<FixedCost>> stages;
};

struct DravikFixedGate {
    DravikRegion destination = DravikRegion::First;
    int requiredDrillTier = 0;
    float hp = 0;
};

struct DravikFixedWorldBalance {
    int revision = 0;
    std::optional<std::vector<DravikFixedEncounter>> encounters;
    std::optional<std::vector<DravikFixedDeposit>> deposits;
    std::optional<std::vector<DravikRegionBudget>> regions;
    std::optional<std::vector<DravikFixedUpgradePrice>> upgradePrices;
    std::optional<std::vector<DravikFixedBoss>> bosses;
    std::optional<std::vector<DravikFixedBaseRepair>> baseRepairs;
    std::optional<std::vector<DravikFixedGate>> gates;

    // Throws at the first broken rule, with "Dravik fixed balance: " and the rule's message.
    void Validate() const;

    // The one record with the id; none or several throw.
    const DravikFixedEncounter& Encounter(const std::string& id) const;
    const DravikFixedDeposit& Deposit(const std::string& id) const;
    const DravikFixedUpgradePrice& Upgrade(const std::string& lineId, int tier) const;

    // Which resource types a region may hold.
    static bool IsResourceAllowed(DravikRegion region, GameResourceType type);
    // Throws "Dravik fixed balance: " + message unless the condition holds.
    static void Require(bool condition, const std::string& message);
    static void ValidateCost(const std::optional<FixedCost>& cost, DravikRegion stage);
};

// The level of an encounter id "L" + number; none when the id does not begin with "L". Throws when "L" is not
// followed by a whole decimal number.
std::optional<int> ParseEncounterLevel(std::string_view id);

// Reads the document strictly: unknown keys and numbers in place of enumeration names are errors.
class DravikFixedWorldBalanceJsonLoader : public JsonConfigLoader<DravikFixedWorldBalance> {
public:
    // Renders the object back to text and reads that.
    std::optional<DravikFixedWorldBalance> Parse(const JsonNode& root) override;
    std::string_view Name() const override { return "DravikFixedWorldBalanceJsonLoader"; }

    // Parses and validates the text; "null" throws.
    static DravikFixedWorldBalance ParseText(const std::string& text);
};

// The economic stage and resource availability that follow from the opened wall passages.
namespace DravikEconomicProgression {
// 1 to 4: inner passages give 2, outer north/south 3, outer east/west 4; the highest reached counts.
int Stage(const std::vector<int>* openedPassageIds);
bool ResourceAvailable(std::string_view resourceName, const std::vector<int>* openedPassageIds);
}  // namespace DravikEconomicProgression
