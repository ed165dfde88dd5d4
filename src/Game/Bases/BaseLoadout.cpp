/*
 * Creates a base's loadout from a save record or from starting lines and carries out the later
 * changes to it. A built line has an entry in lines, hitPoints and functional alike: Install fills
 * the three together and Remove erases them together, so code that finds a line functional may
 * dereference its definition. Changes go to these maps first and reach the placed components
 * through SetFunctional and InstallBuilding, so a loadout works without a visual and AttachToBase
 * can later bind what is already built. Electricity totals are summed from the functional lines on
 * each call and need no refresh.
 */
#include "Game/Bases/BaseLoadout.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "Engine/Scene/SceneObject.h"
#include "Game/Bases/PopulationService.h"
#include "Game/Bases/StorageCapacityService.h"
#include "Vantle/Core/DebugUtils.h"

std::string_view UpgradeResultName(BaseLoadout::UpgradeResult result) {
    switch (result) {
        case BaseLoadout::UpgradeResult::Ok: return "Ok";
        case BaseLoadout::UpgradeResult::AlreadyMaxTier: return "AlreadyMaxTier";
        case BaseLoadout::UpgradeResult::ElectricityOverBudget: return "ElectricityOverBudget";
        case BaseLoadout::UpgradeResult::PopulationOverBudget: return "PopulationOverBudget";
        case BaseLoadout::UpgradeResult::NotEnoughResources: return "NotEnoughResources";
    }
    // Reached only by a value outside the enumerators, which a cast could produce.
    return "Unknown";
}

// An empty list counts as none given. Nothing is paid or checked here; a line without a tier 1, or
// a null registry, is logged and leaves the base without that line instead of failing.
BaseLoadout BaseLoadout::CreateDefault(std::string siteId, const BuildingRegistry* registry,
                                       const std::optional<std::vector<std::string>>& startingLineIds) {
    BaseLoadout loadout(std::move(siteId));
    std::vector<std::string> ids;
    if (startingLineIds && !startingLineIds->empty())
        ids = *startingLineIds;
    else
        ids.assign(CoreMandatoryLineIds.begin(), CoreMandatoryLineIds.end());
    for (const std::string& id : ids) {
        const BuildingLine* line = registry ? registry->Find(id) : nullptr;
        if (const BuildingDefinition* first = line ? line->TierDefinition(1) : nullptr)
            loadout.Install(id, first, first->maxHp, true);
        else
            DebugUtils::LogError(loadout.Tag() + "no tier 1 for '" + id +
                                 "' in the registry - default base loadout is missing it.");
    }
    return loadout;
}

// A record without a tiers map counts as no record, while an empty tiers map is a real one and
// gets only the core lines below.
BaseLoadout BaseLoadout::LoadFrom(std::string siteId, const BaseLoadoutSaveData* saved,
                                  const BuildingRegistry* registry,
                                  const std::optional<std::vector<std::string>>& startingLineIds) {
    if (!saved || !saved->tiers) return CreateDefault(std::move(siteId), registry, startingLineIds);
    BaseLoadout loadout(std::move(siteId));
    // Both maps must be remapped alike, since hit points are looked up by the id from tiers: a
    // base saved with "housing" at tier 2 and 80 hit points has both under "hab" here.
    auto tiers = RemapLegacyKeys(saved->tiers);
    auto hp = RemapLegacyKeys(saved->hp);
    for (const auto& [id, tier] : *tiers) {
        const BuildingLine* line = registry ? registry->Find(id) : nullptr;
        const BuildingDefinition* definition = line ? line->TierDefinition(tier) : nullptr;
        // A tier its line lacks (past its last, or below 1) is read as the first, as a vehicle's line reads it; the
        // start warns of it. Its saved hit points stand within that tier's.
        const bool firstInstead = !definition && line && line->TierDefinition(1);
        if (firstInstead) definition = line->TierDefinition(1);
        if (!definition) {
            DebugUtils::LogWarning(loadout.Tag() + "saved line '" + id + "' tier " + std::to_string(tier) +
                                   " not found in registry - skipped.");
            continue;
        }
        const float* savedHp = hp ? hp->Find(id) : nullptr;
        // A line without saved hit points starts at full. The functional flag is not saved but
        // follows from this value: a saved 0 comes back broken, anything above it working.
        double restored = savedHp ? *savedHp : definition->maxHp;
        // With a tier 1 maximum of 100, a saved 250 becomes 100 and a saved 60 stays 60.
        if (firstInstead) restored = std::min<double>(restored, definition->maxHp);
        loadout.Install(id, definition, restored, restored > 0);
    }
    // Runs after the saved lines, so a core line that was restored keeps its tier and hit points;
    // only one still missing is added, at tier 1 and without payment.
    for (std::string_view core : CoreMandatoryLineIds) {
        std::string id(core);
        if (loadout.IsBuilt(id)) continue;
        const BuildingLine* line = registry ? registry->Find(id) : nullptr;
        if (const BuildingDefinition* first = line ? line->TierDefinition(1) : nullptr)
            loadout.Install(id, first, first->maxHp, true);
        else
            DebugUtils::LogError(loadout.Tag() + "no tier 1 for '" + id +
                                 "' in the registry - can't grandfather it into a pre-existing save.");
    }
    return loadout;
}

// Writes the maps only and tells no placed component, so it fits a loadout that has no visual yet.
// On an attached one, InstallBuilding has to follow, as in Upgrade.
void BaseLoadout::Install(const std::string& lineId, const BuildingDefinition* definition, double hp,
                          bool isFunctional) {
    lines.Set(lineId, definition);
    hitPoints.Set(lineId, hp);
    functional.Set(lineId, isFunctional);
}

// An unbuilt line gives 0, which lets CanUpgrade and Upgrade ask for this plus 1 and so treat
// building a line as an upgrade to tier 1.
int BaseLoadout::CurrentTier(std::string_view lineId) const {
    const BuildingDefinition* const* definition = lines.Find(std::string(lineId));
    return definition ? (*definition)->tier : 0;
}

bool BaseLoadout::IsFunctional(std::string_view lineId) const {
    const bool* value = functional.Find(std::string(lineId));
    return value && *value;
}

// The clamp matters for restored values, which can lie above the tier's maximum: 120 of 100 gives
// 1.
float BaseLoadout::HpFraction(std::string_view lineId) const {
    const BuildingDefinition* const* definition = lines.Find(std::string(lineId));
    if (!definition || (*definition)->maxHp <= 0) return 1;
    const double* hp = hitPoints.Find(std::string(lineId));
    double current = hp ? *hp : (*definition)->maxHp;
    return static_cast<float>(std::clamp(current / (*definition)->maxHp, 0.0, 1.0));
}

// A broken line drops out with both its output and its cost, so a broken generator can turn
// AvailableElectricity negative, on which the base's turrets hold fire.
std::vector<const BuildingDefinition*> BaseLoadout::FunctionalDefinitions() const {
    std::vector<const BuildingDefinition*> result;
    for (const auto& [id, definition] : lines)
        if (IsFunctional(id)) result.push_back(definition);
    return result;
}

float BaseLoadout::TotalElectricityOutput() const {
    float sum = 0;
    for (const BuildingDefinition* d : FunctionalDefinitions()) sum += d->electricityOutput;
    return sum;
}

float BaseLoadout::TotalElectricityConsumption() const {
    float sum = 0;
    for (const BuildingDefinition* d : FunctionalDefinitions()) sum += d->electricityCost;
    return sum;
}

BaseLoadout::UpgradeResult BaseLoadout::CanUpgrade(const BuildingLine& line, const IGameInventory& inventory,
                                                   const PopulationService* population, bool payWithBuildKit) const {
    std::string id = line.lineId.value_or("");
    const BuildingDefinition* next = line.TierDefinition(CurrentTier(id) + 1);
    if (!next) return UpgradeResult::AlreadyMaxTier;
    // A build kit is an inventory item with the line's own id. It replaces the electricity,
    // population and price checks, but not the one for a next tier.
    if (payWithBuildKit) return inventory.GetAmount(id) <= 0 ? UpgradeResult::NotEnoughResources : UpgradeResult::Ok;

    // A broken line counts as no current tier: its output and cost are not in the totals, so
    // subtracting them would count them twice. The dereference holds because a functional line has
    // an entry in lines.
    const BuildingDefinition* current = IsFunctional(id) ? *lines.Find(id) : nullptr;
    float output = TotalElectricityOutput() - (current ? current->electricityOutput : 0) + next->electricityOutput;
    float consumption =
        TotalElectricityConsumption() - (current ? current->electricityCost : 0) + next->electricityCost;
    float balance = output - consumption;
    // A negative balance refuses the upgrade only if it also makes things worse. With output 100
    // and consumption 90, going from cost 15 to 30 gives -5, below the present 10, and is refused.
    // A base at -20 may still buy a generator tier that lifts it to -5.
    if (balance < 0 && balance < AvailableElectricity()) return UpgradeResult::ElectricityOverBudget;

    if (population && !population->CanReserve(current ? current->populationCost : 0, next->populationCost))
        return UpgradeResult::PopulationOverBudget;
    if (!inventory.CanAfford(next->upgradeCost)) return UpgradeResult::NotEnoughResources;
    return UpgradeResult::Ok;
}

// Also serves to build a line, and to bring a broken one back, since the new tier starts
// functional at full hit points.
BaseLoadout::UpgradeResult BaseLoadout::Upgrade(const BuildingLine& line, IGameInventory& inventory,
                                                const PopulationService* population, bool payWithBuildKit) {
    std::string id = line.lineId.value_or("");
    UpgradeResult result = CanUpgrade(line, inventory, population, payWithBuildKit);
    if (result != UpgradeResult::Ok) {
        DebugUtils::LogWarning(Tag() + "cannot upgrade '" + id + "' (" + std::string(UpgradeResultName(result)) + ").");
        return result;
    }
    // Has to be read before lines changes, because CurrentTier would then already count the new
    // tier.
    const BuildingDefinition* next = line.TierDefinition(CurrentTier(id) + 1);
    if (payWithBuildKit)
        inventory.SpendUpTo(id, 1);
    else
        inventory.TrySpend(next->upgradeCost);
    lines.Set(id, next);
    hitPoints.Set(id, next->maxHp);
    SetFunctional(id, true);
    // Comes after the maps are set, because BindBuilding passes on the functional flag it finds
    // there. Listeners are told last and see the finished state.
    if (IsAttached()) InstallBuilding(id, *next);
    onChanged.Raise();
    return UpgradeResult::Ok;
}

// Repairs at the cost of the line's present tier and restores all hit points at once. The
// definition pointer stays usable throughout, as lines is not changed here.
bool BaseLoadout::Repair(std::string_view lineId, IGameInventory& inventory) {
    std::string id(lineId);
    const BuildingDefinition* const* definition = lines.Find(id);
    if (!definition || IsFunctional(id)) return false;
    if (!inventory.CanAfford((*definition)->repairCost)) return false;
    inventory.TrySpend((*definition)->repairCost);
    hitPoints.Set(id, (*definition)->maxHp);
    SetFunctional(id, true);
    onChanged.Raise();
    return true;
}

// Gives no refund. The component is only deactivated and stays in prePlaced, so building the line
// again finds and reactivates it.
BaseLoadout::RemoveResult BaseLoadout::Remove(const BuildingLine& line) {
    if (line.mandatory) return RemoveResult::Mandatory;
    std::string id = line.lineId.value_or("");
    if (!IsBuilt(id)) return RemoveResult::NotInstalled;
    lines.Erase(id);
    hitPoints.Erase(id);
    functional.Erase(id);
    // Without this, a farm built again would start with the fraction left by the removed one.
    foodAccumulators.Erase(id);
    if (PlacedBuilding* placed = bound.Find(id)) {
        if (placed->Alive()) {
            placed->building->OnRemoved();
            placed->component->Object().SetActive(false);
        }
        bound.Erase(id);
    }
    RefreshToggles(id, 0);
    onChanged.Raise();
    return RemoveResult::Ok;
}

// A rate of 36 per hour over a 0.5 second frame takes 36 / 3600 * 0.5 = 0.005 hit points. Broken
// lines are skipped, so each breaks once and then waits at 0 for a repair or upgrade.
void BaseLoadout::Tick(float deltaTime, float hpDecayPerHour) {
    if (hpDecayPerHour <= 0 || lines.Empty()) return;
    double loss = static_cast<double>(hpDecayPerHour) / 3600.0 * deltaTime;
    // The ids are copied because SetFunctional calls into components; the loop does not depend on
    // lines staying unchanged meanwhile.
    std::vector<std::string> ids;
    for (const auto& [id, definition] : lines) ids.push_back(id);
    for (const std::string& id : ids) {
        if (!IsFunctional(id)) continue;
        double& hp = hitPoints[id];
        hp = std::max(0.0, hp - loss);
        if (hp <= 0) SetFunctional(id, false);
    }
}

// Delivers whole units and carries the fraction to the next call. A farm of 360 per hour with a 50
// percent bonus makes 0.15 per second: 10 seconds give 1.5, of which 1 is delivered and 0.5 kept.
// The time may be a single tick or the whole offline span.
void BaseLoadout::TickProduction(float deltaTime, IGameInventory* inventory,
                                 const StorageCapacityService* storageCapacity, float vipProductionBonusPercent) {
    if (deltaTime <= 0 || !inventory) return;
    for (const auto& [id, definition] : lines) {
        auto* farm = dynamic_cast<const FarmDefinition*>(definition);
        if (!farm || farm->foodPerHour <= 0 || !IsFunctional(id)) continue;
        const float* stored = foodAccumulators.Find(id);
        float acc =
            (stored ? *stored : 0) + (1 + vipProductionBonusPercent / 100) * farm->foodPerHour / 3600 * deltaTime;
        if (acc < 1) {
            foodAccumulators.Set(id, acc);
            continue;
        }
        float whole = std::floor(acc);
        if (storageCapacity) {
            // Asked anew for each farm, after earlier farms in this call have delivered.
            // Production beyond the room is dropped, not saved up: with 5.3 made and room for 2.5,
            // 2 are delivered, 0.5 is kept and the rest is lost. A remaining amount that is not
            // finite means no limit.
            float remaining = storageCapacity->GetRemaining(*inventory, GameResourceType::Food);
            if (std::isfinite(remaining)) {
                whole = std::min(whole, std::floor(remaining));
                acc = std::min(acc, remaining);
            }
        }
        // Possible only through the storage limit, since at least one unit was made.
        if (whole <= 0) {
            foodAccumulators.Set(id, acc);
            continue;
        }
        foodAccumulators.Set(id, acc - whole);
        // Converting a float beyond the int range is undefined, so a huge amount is capped first.
        inventory->Add("Food", whole >= static_cast<float>(INT_MAX) ? INT_MAX : static_cast<int>(whole));
    }
}

// Updates the map even when no living component is bound; BindBuilding hands the flag over when
// one is.
void BaseLoadout::SetFunctional(const std::string& lineId, bool value) {
    functional.Set(lineId, value);
    if (PlacedBuilding* placed = bound.Find(lineId); placed && placed->Alive()) placed->building->SetFunctional(value);
}

// Drops the components found under an earlier visual before looking for new ones. A null transform
// thus leaves the loadout detached but its lines untouched.
void BaseLoadout::AttachToBase(SceneObject* transform, const BaseBuildingContext& newContext,
                               const BuildingRegistry* newRegistry) {
    baseTransform = RefTo(transform);
    context = newContext;
    registry = newRegistry;
    toggles.clear();
    prePlaced.Clear();
    if (!transform) return;
    for (BuildingVisualToggle* toggle : transform->GetComponentsInChildren<BuildingVisualToggle>(true))
        toggles.push_back(RefTo(toggle));
    for (IBaseBuilding* building : transform->GetComponentsInChildren<IBaseBuilding>(true)) {
        std::string id = building->LineId();
        if (id.empty()) continue;
        if (prePlaced.Contains(id)) {
            DebugUtils::LogWarning(Tag() + "more than one pre-placed building declares LineId '" + id +
                                   "' - only the first one found is used.");
            continue;
        }
        prePlaced.Set(id, PlacedBuilding{RefTo(dynamic_cast<Component*>(building)), building});
    }
    // Iterates over a copy, so a building that changes the loadout from OnInstalled cannot
    // invalidate the loop.
    std::vector<std::pair<std::string, const BuildingDefinition*>> snapshot(lines.begin(), lines.end());
    for (const auto& [id, definition] : snapshot) {
        if (!registry || !registry->Find(id)) {
            DebugUtils::LogError(Tag() + "no '" + id + "' line in the registry - cannot bind its building.");
            continue;
        }
        InstallBuilding(id, *definition);
    }
}

// A missing component costs the line only its visual: it still counts for electricity, decay and
// food, and its toggles are still set.
void BaseLoadout::InstallBuilding(const std::string& lineId, const BuildingDefinition& definition) {
    if (PlacedBuilding* placed = prePlaced.Find(lineId); placed && placed->Alive())
        BindBuilding(lineId, *placed, definition);
    else
        DebugUtils::LogWarning(Tag() + "no pre-placed building declares LineId '" + lineId +
                               "' under this base - it has no visual (add an IBaseBuilding component with LineId '" +
                               lineId + "' set, wherever it should appear).");
    RefreshToggles(lineId, definition.tier);
}

// On an upgrade the same component is bound again, so it first gets OnRemoved to let go of its old
// tier. Bind precedes OnInstalled so that the building knows its tier there, and throws on a tier
// of the wrong kind before bound is changed.
void BaseLoadout::BindBuilding(const std::string& lineId, PlacedBuilding placed, const BuildingDefinition& definition) {
    if (PlacedBuilding* current = bound.Find(lineId); current && current->building == placed.building)
        placed.building->OnRemoved();
    placed.component->Object().SetActive(true);
    placed.building->Bind(&definition);
    bound.Set(lineId, placed);
    placed.building->OnInstalled(context);
    placed.building->SetFunctional(IsFunctional(lineId));
}

// Tier 0 hides all toggles of the line, as Remove needs. Toggles destroyed with their visual are
// skipped.
void BaseLoadout::RefreshToggles(const std::string& lineId, int tier) {
    for (const Ref<BuildingVisualToggle>& toggle : toggles)
        if (toggle && toggle->lineId == lineId) toggle->Object().SetActive(toggle->IsActiveAt(tier));
}

// Both maps are created even when empty, because LoadFrom takes absent tiers for a new base.
// Undelivered food fractions are not saved.
BaseLoadoutSaveData BaseLoadout::ToSaveData() const {
    BaseLoadoutSaveData data;
    data.tiers.emplace();
    data.hp.emplace();
    for (const auto& [id, definition] : lines) data.tiers->Set(id, definition->tier);
    for (const auto& [id, hp] : hitPoints) data.hp->Set(id, static_cast<float>(hp));
    return data;
}
