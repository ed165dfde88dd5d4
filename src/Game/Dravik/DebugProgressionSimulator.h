// Brings a running game to a chosen vehicle level the way a player would have got there: it plays steps of a
// coarse economy (farming a share of a chunk's spots and killing their guardians) and after every step buys the
// cheapest affordable upgrade while the energy budget allows, then hands the tiers, the kill bonuses and the
// unspent resources to the real game.
// Rule: the real inventory is only ever added to; every purchase is made from a scratch inventory.
#pragma once

#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "GameCore/ResourceCatalog.h"
#include "Vantle/Core/Collections/OrderedMap.h"

class DravikLoadout;
class GameInventory;
class IGameInventory;
class PersistentProgressionService;
struct ChassisConfig;
struct GameBalanceConfig;
struct ModuleDefinition;
struct ModuleRegistry;
struct WorldConfig;

namespace DebugProgressionSimulator {

inline constexpr float CollectionRate = 0.2f;
inline constexpr float GuardianChance = 0.6f;
inline constexpr int MinPointsPerSpot = 3, MaxPointsPerSpot = 6;
inline constexpr int MaxSteps = 5000;
inline constexpr GameResourceType AllTypes[] = {
    GameResourceType::Iron,     GameResourceType::Copper,    GameResourceType::Gold,
    GameResourceType::Sapphire, GameResourceType::Ruby,      GameResourceType::Emerald,
    GameResourceType::Water,    GameResourceType::Volcanite, GameResourceType::Food};

// Simulates up to the target level and applies the result to the real kill progression, loadout and inventory.
void SimulateToLevel(const ModuleRegistry& modules, const ChassisConfig* chassis, const GameBalanceConfig& balance,
                     const WorldConfig& world, PersistentProgressionService& killProgression,
                     IGameInventory& realInventory, DravikLoadout& realLoadout, int targetLevel);

// Buys the cheapest affordable upgrade of the simulation (a module wins a tie with the chassis); false when none.
bool TryBuyCheapestAffordable(const ModuleRegistry& modules, const ChassisConfig* chassis,
                              OrderedMap<std::string, int>& lineTiers, int& chassisTier, GameInventory& inventory);

// Whether an upgrade keeps the energy budget: a surplus may not go negative, a deficit may not get worse. lineId
// and next name the module being upgraded (none for a chassis upgrade).
bool EnergyBudgetOk(const ModuleRegistry& modules, const ChassisConfig* chassis,
                    const OrderedMap<std::string, int>& lineTiers, int chassisTier,
                    const std::optional<std::string>& lineId, const ModuleDefinition* next, int projectedChassisTier);

// The sum of a cost's positive per-type amounts.
int TotalCost(const ResourceCosts& costs);

}  // namespace DebugProgressionSimulator
