/*
 * Turns owned module lines and a chassis tier into objects mounted on a vehicle, and keeps both in
 * step as tiers change. CreateDefault or LoadFrom fills lineDefinitions with tier records, and
 * AttachToDravik then starts the loads. Upgrades follow one path: check, change the owned tier,
 * rebuild the affected object if attached, then raise the events. lineDefinitions says what is
 * owned, resolvedModules what has arrived and lineSlotAssignment which slot is held, so a line can
 * be owned while nothing of it is mounted. Loads finish later through callbacks, and the counters
 * in pendingGeneration decide whether an arriving object is still wanted.
 */
#include "Game/Dravik/DravikLoadout.h"

#include <algorithm>

#include "Engine/Core/Log.h"
#include "Game/Dravik/DravikInstanceStore.h"
#include "Game/Progression/ProgressionServices.h"
#include "GameCore/GameInventory.h"

// The order matters: CreateDefault adds the lines in this order, and AttachToDravik later hands
// out chassis slots in ownership order, so an earlier line gets first pick when two accept the
// same slot.
const std::vector<std::string> DravikLoadout::DefaultStartingLineIds{"engine", "thresher", "generator", "radar"};

// The switch has no default label, so a compiler that warns about unhandled enumerators can point
// out a newly added result. The return after it covers a value outside the enumerators.
std::string_view NameOf(UpgradeResult result) {
    switch (result) {
        case UpgradeResult::Ok: return "Ok";
        case UpgradeResult::AlreadyMaxTier: return "AlreadyMaxTier";
        case UpgradeResult::EnergyOverBudget: return "EnergyOverBudget";
        case UpgradeResult::NotEnoughResources: return "NotEnoughResources";
        case UpgradeResult::NotFound: return "NotFound";
        case UpgradeResult::NotOwned: return "NotOwned";
    }
    return "";
}

std::string_view NameOf(ChassisUpgradeResult result) {
    switch (result) {
        case ChassisUpgradeResult::Ok: return "Ok";
        case ChassisUpgradeResult::AlreadyMaxTier: return "AlreadyMaxTier";
        case ChassisUpgradeResult::EnergyOverBudget: return "EnergyOverBudget";
        case ChassisUpgradeResult::NotEnoughResources: return "NotEnoughResources";
    }
    return "";
}

SceneObject* ChassisSlotAnchors::Find(const std::string& slotId) const {
    for (const Entry& entry : slots)
        if (entry.slotId == slotId && entry.anchor) return entry.anchor.Get();
    return nullptr;
}

REGISTER_COMPONENT(ChassisSlotAnchors);

DravikLoadout::~DravikLoadout() = default;

// --- Creation and persistence ---

std::unique_ptr<DravikLoadout> DravikLoadout::CreateDefault(const ModuleRegistry* registry,
                                                            const ChassisConfig* chassisConfig) {
    // The constructor is private, which std::make_unique could not reach, so the object is created
    // with new inside a member function.
    std::unique_ptr<DravikLoadout> loadout(new DravikLoadout());
    loadout->chassisConfig = chassisConfig;
    for (const std::string& lineId : DefaultStartingLineIds) {
        // A missing registry, a missing line and a line without a first tier all end the same way:
        // the error is logged and the loadout is still returned, without that line.
        const ModuleLine* line = registry ? registry->Find(lineId) : nullptr;
        auto first = line ? line->SharedTierDefinition(1) : nullptr;
        if (first)
            loadout->lineDefinitions.Set(lineId, first);
        else
            Log::Error("DravikLoadout: no tier 1 for '{}' in the registry - default loadout is missing it.", lineId);
    }
    return loadout;
}

std::unique_ptr<DravikLoadout> DravikLoadout::LoadFrom(const std::optional<OrderedMap<std::string, int>>& saved,
                                                       int savedChassisTier, const ModuleRegistry* registry,
                                                       const ChassisConfig* chassisConfig) {
    // Only a missing save gives the default build, and the saved chassis tier is then ignored,
    // leaving 1. A save that is present but empty goes on below and gets just the radar.
    if (!saved) return CreateDefault(registry, chassisConfig);
    std::unique_ptr<DravikLoadout> loadout(new DravikLoadout());
    loadout->chassisConfig = chassisConfig;
    // A tier the chassis table lacks is read as the first, as one below it is; without a table the saved tier stands.
    bool inTable = !chassisConfig || chassisConfig->TierData(savedChassisTier);
    // With a table that has no tier 7, a saved 7 becomes 1, not the table's last tier. A saved 0
    // or -2 also becomes 1, with or without a table.
    loadout->chassisTier = savedChassisTier >= 2 && inTable ? savedChassisTier : 1;
    // A save may hold many lines this registry lacks: one warning for them all, with the first few.
    std::vector<std::string> skipped;
    // A line the registry has at a tier the line lacks (past its last, or below 1) is owned at its first tier, so the
    // vehicle keeps its module; the start compares what it took with the save and warns of it.
    for (const auto& [lineId, tier] : *saved) {
        const ModuleLine* line = registry ? registry->Find(lineId) : nullptr;
        auto definition = line ? line->SharedTierDefinition(tier) : nullptr;
        if (!definition && line) definition = line->SharedTierDefinition(1);
        if (definition)
            loadout->lineDefinitions.Set(lineId, definition);
        else
            skipped.push_back(fmt::format("'{}' tier {}", lineId, tier));
    }
    if (skipped.size() == 1)
        Log::Warning("DravikLoadout: saved line {} not found in registry - skipped.", skipped[0]);
    else if (!skipped.empty()) {
        // With seven skipped lines the warning gives the count 7, names the first five and ends in
        // ", ..."; with exactly five it names them all without the dots.
        constexpr size_t Shown = 5;
        std::string first;
        for (size_t i = 0; i < std::min(skipped.size(), Shown); ++i) first += (i ? ", " : "") + skipped[i];
        Log::Warning("DravikLoadout: {} saved lines not found in registry - skipped ({}{}).", skipped.size(), first,
                     skipped.size() > Shown ? ", ..." : "");
    }
    // Saves made before the radar existed get its first tier.
    if (!loadout->lineDefinitions.Contains("radar")) {
        const ModuleLine* radar = registry ? registry->Find("radar") : nullptr;
        if (auto first = radar ? radar->SharedTierDefinition(1) : nullptr)
            loadout->lineDefinitions.Set("radar", first);
        else
            Log::Error(
                "DravikLoadout: no tier 1 for 'radar' in the registry - can't grandfather it into a "
                "pre-existing save.");
    }
    return loadout;
}

// Writes the tier of the record in use, so a line that LoadFrom had to lower is saved at its
// lowered tier. The chassis tier is not in the map; a caller has to take it from ChassisTier().
OrderedMap<std::string, int> DravikLoadout::ToSaveData() const {
    OrderedMap<std::string, int> data;
    for (const auto& [lineId, definition] : lineDefinitions) data.Set(lineId, definition->tier);
    return data;
}

void DravikLoadout::AttachToDravik(SceneObject& dravik, const DravikModuleContext& moduleContext,
                                   const ModuleRegistry* moduleRegistry, IDravikInstanceStore& instanceStore) {
    // Setting dravikGo makes Attached() true, and from then on upgrades also spawn objects. The
    // context, registry and store must therefore be in place before the first install below.
    dravikGo = &dravik;
    context = moduleContext;
    registry = moduleRegistry;
    instances = &instanceStore;
    // ApplyMaxHp works out the whole value afresh on each kill count change, so repeated events
    // don't pile the bonus up.
    if (context.killProgression)
        context.killProgression->onKillCountChanged.Subscribe(this, &DravikLoadout::ApplyMaxHp);
    auto owned = lineDefinitions;  // installing may change the map
    for (const auto& [lineId, definition] : owned) {
        const ModuleLine* line = registry ? registry->Find(lineId) : nullptr;
        if (!line) {
            Log::Error("DravikLoadout: no '{}' line in the registry - cannot spawn its module.", lineId);
            continue;
        }
        TryInstallModule(*line, definition);
    }
    // Runs even when no module could be spawned. It comes after the installs, which have by then
    // claimed their slots in ownership order.
    ApplyChassisTier();
}

// --- Queries ---

const ModuleDefinition* DravikLoadout::Owned(const std::string& lineId) const {
    auto* found = lineDefinitions.Find(lineId);
    return found ? found->get() : nullptr;
}

const ChassisTierData* DravikLoadout::CurrentChassis() const {
    return chassisConfig ? chassisConfig->TierData(chassisTier) : nullptr;
}

// Tier 0 means not owned. UpgradeFree and StoryGrantBlockReason rely on this: adding 1 gives the
// first tier of a new line.
int DravikLoadout::CurrentTier(const std::string& lineId) const {
    const ModuleDefinition* owned = Owned(lineId);
    return owned ? owned->tier : 0;
}

// Falls back to 3 when there is no chassis table or it lacks the current tier; the energy cost
// below falls back to 0 in the same case.
int DravikLoadout::ChassisGridSize() const {
    const ChassisTierData* tier = CurrentChassis();
    return tier ? tier->gridSize : 3;
}

float DravikLoadout::ChassisEnergyCost() const {
    const ChassisTierData* tier = CurrentChassis();
    return tier ? tier->energyCost : 0;
}

float DravikLoadout::TotalEnergyOutput() const {
    float total = 0;
    for (const auto& [lineId, definition] : lineDefinitions) total += definition->energyOutput;
    return total;
}

// The chassis draws energy like a module but adds none to TotalEnergyOutput, which is why chassis
// checks pass an output change of 0.
float DravikLoadout::TotalEnergyConsumption() const {
    float total = 0;
    for (const auto& [lineId, definition] : lineDefinitions) total += definition->energyCost;
    return total + ChassisEnergyCost();
}

// The highest tier among the owned lines, without the chassis. An empty loadout answers 1, so the
// lowest int used as the starting value can't be returned for it.
int DravikLoadout::MaxTier() const {
    if (lineDefinitions.Empty()) return 1;
    int best = std::numeric_limits<int>::min();
    for (const auto& [lineId, definition] : lineDefinitions) best = std::max(best, definition->tier);
    return best;
}

// The sum of the chassis tier and the owned line tiers: chassis 1 with four lines at tier 1 gives
// 5. ComputeDravikLevel applies the same sum and lower limit to bare numbers, so the two must be
// changed together.
int DravikLoadout::DravikLevel() const {
    int total = chassisTier;
    for (const auto& [lineId, definition] : lineDefinitions) total += definition->tier;
    return total < 2 ? 1 : total;
}

int DravikLoadout::ComputeDravikLevel(const std::optional<std::vector<int>>& moduleTiers, int chassis) {
    int total = chassis;
    if (moduleTiers)
        for (int tier : *moduleTiers) total += tier;
    return total < 2 ? 1 : total;
}

bool DravikLoadout::IsDefaultStartingLine(const std::string& lineId) {
    return std::find(DefaultStartingLineIds.begin(), DefaultStartingLineIds.end(), lineId) !=
           DefaultStartingLineIds.end();
}

// A change passes unless it leaves the budget negative and worse than it is.
bool DravikLoadout::EnergyAllows(float costChange, float outputChange) const {
    // With 4 available, a cost change of 6 leaves -2 and is refused. With -5 available, a cost
    // change of 1 and an output change of 3 leave -3, which passes because the deficit shrinks. A
    // change that leaves a deficit as it was also passes.
    float now = AvailableEnergy();
    float after = now - costChange + outputChange;
    return !(after < 0 && after < now);
}

// Answers without claiming anything, unlike ResolveSlotId, which records the slot it picks.
// Without chassis data or a slot list the answer is no, so lines can be owned but not mounted.
bool DravikLoadout::CanInstall(const ModuleLine& line) const {
    const ChassisTierData* tier = CurrentChassis();
    if (!tier || !tier->slots) return false;
    // An existing assignment is enough here; whether the slot still fits the current chassis is
    // tested in ResolveSlotId.
    if (lineSlotAssignment.Contains(line.lineId)) return true;
    return std::any_of(tier->slots->begin(), tier->slots->end(), [&](const SlotDefinition& slot) {
        if (!slot.Accepts(line.lineId)) return false;
        return std::none_of(lineSlotAssignment.begin(), lineSlotAssignment.end(),
                            [&](const auto& assigned) { return assigned.second == slot.slotId; });
    });
}

std::vector<SceneObject*> DravikLoadout::InstalledModuleTransforms() const {
    std::vector<SceneObject*> transforms;
    for (const auto& [lineId, installed] : resolvedModules)
        if (SceneObject* object = installed.object.Get()) transforms.push_back(object);
    return transforms;
}

// The checks run in a fixed order and the first failure names the reason: a line with neither a
// slot nor enough energy reports the slot. Price plays no part, since a grant costs no resources.
std::optional<std::string> DravikLoadout::StoryGrantBlockReason(const ModuleLine* line) const {
    if (!line) return "ui/dravik_setup/unknown_module";
    const ModuleDefinition* next = line->TierDefinition(CurrentTier(line->lineId) + 1);
    if (!next) return "ui/dravik_setup/module_max";
    if (!CanInstall(*line)) return "ui/dravik_setup/no_slot";
    const ModuleDefinition* owned = Owned(line->lineId);
    // A line not yet owned is compared with zero, so its first tier has to fit the budget with its
    // full cost and output. An owned line counts only the difference between the two tiers.
    float cost = owned ? owned->energyCost : 0, output = owned ? owned->energyOutput : 0;
    if (!EnergyAllows(next->energyCost - cost, next->energyOutput - output)) return "ui/dravik_setup/need_generator";
    if (next->modulePrefab.empty()) return "ui/dravik_setup/prefab_unavailable";
    return std::nullopt;
}

// --- Upgrades ---

UpgradeResult DravikLoadout::CanUpgrade(const ModuleLine& line, const IGameInventory& inventory) const {
    int current = CurrentTier(line.lineId);
    if (current < 1) return UpgradeResult::NotOwned;
    const ModuleDefinition* next = line.TierDefinition(current + 1);
    if (!next) return UpgradeResult::AlreadyMaxTier;
    const ModuleDefinition* owned = Owned(line.lineId);
    if (!EnergyAllows(next->energyCost - owned->energyCost, next->energyOutput - owned->energyOutput))
        return UpgradeResult::EnergyOverBudget;
    if (!inventory.CanAfford(next->upgradeCost)) return UpgradeResult::NotEnoughResources;
    return UpgradeResult::Ok;
}

// The paid path moves a line already owned up by one tier; a first tier has to come from
// UpgradeFree or another grant.
UpgradeResult DravikLoadout::Upgrade(const ModuleLine& line, IGameInventory& inventory) {
    UpgradeResult check = CanUpgrade(line, inventory);
    if (check != UpgradeResult::Ok) {
        Log::Warning("DravikLoadout: cannot upgrade '{}' ({}).", line.lineId, NameOf(check));
        return check;
    }
    int next = CurrentTier(line.lineId) + 1;
    auto definition = line.SharedTierDefinition(next);
    // Payment comes before any change to the loadout, so a failed spend leaves the tier, the
    // module and the listeners untouched.
    if (!inventory.TrySpend(definition->upgradeCost)) return UpgradeResult::NotEnoughResources;
    lineDefinitions.Set(line.lineId, definition);
    if (Attached()) TryInstallModule(line, definition);
    // Listeners run after the new tier is recorded, so CurrentTier already gives it to them. The
    // mounted object may still be loading. onPurchased is raised by the paid paths and not by the
    // free ones.
    onChanged.Raise();
    onUpgraded.Raise(line.lineId, next);
    onPurchased.Raise(line.lineId, next);
    return UpgradeResult::Ok;
}

UpgradeResult DravikLoadout::UpgradeFree(const ModuleLine& line) {
    int next = CurrentTier(line.lineId) + 1;
    auto definition = line.SharedTierDefinition(next);
    // A line without a first tier also ends here, so AlreadyMaxTier can be the answer for a line
    // that isn't owned.
    if (!definition) return UpgradeResult::AlreadyMaxTier;
    lineDefinitions.Set(line.lineId, definition);
    if (Attached()) TryInstallModule(line, definition);
    onChanged.Raise();
    onUpgraded.Raise(line.lineId, next);
    return UpgradeResult::Ok;
}

ChassisUpgradeResult DravikLoadout::CanUpgradeChassis(const IGameInventory& inventory) const {
    // Without a table there is no next tier to offer, so the chassis counts as being at its
    // maximum.
    if (!chassisConfig) return ChassisUpgradeResult::AlreadyMaxTier;
    const ChassisTierData* next = chassisConfig->TierData(chassisTier + 1);
    if (!next) return ChassisUpgradeResult::AlreadyMaxTier;
    // Only the difference counts: going from a cost of 10 to one of 14 needs 4 more energy, not
    // 14.
    if (!EnergyAllows(next->energyCost - ChassisEnergyCost(), 0)) return ChassisUpgradeResult::EnergyOverBudget;
    if (!inventory.CanAfford(next->upgradeCost)) return ChassisUpgradeResult::NotEnoughResources;
    return ChassisUpgradeResult::Ok;
}

ChassisUpgradeResult DravikLoadout::UpgradeChassis(IGameInventory& inventory) {
    ChassisUpgradeResult check = CanUpgradeChassis(inventory);
    if (check != ChassisUpgradeResult::Ok) {
        Log::Warning("DravikLoadout: cannot upgrade chassis ({}).", NameOf(check));
        return check;
    }
    inventory.TrySpend(chassisConfig->TierData(chassisTier + 1)->upgradeCost);  // just checked affordable
    // The tier goes up before ApplyChassisTier, which reads chassisTier to find the data to apply.
    ++chassisTier;
    ApplyChassisTier();
    onChanged.Raise();
    onUpgraded.Raise(std::nullopt, chassisTier);
    onPurchased.Raise(std::nullopt, chassisTier);
    return ChassisUpgradeResult::Ok;
}

// Skips both the energy and the price check but still needs the next tier to exist in the table.
// It raises onChanged and onUpgraded, not onPurchased.
ChassisUpgradeResult DravikLoadout::UpgradeChassisFree() {
    if (!chassisConfig || !chassisConfig->TierData(chassisTier + 1)) return ChassisUpgradeResult::AlreadyMaxTier;
    ++chassisTier;
    ApplyChassisTier();
    onChanged.Raise();
    onUpgraded.Raise(std::nullopt, chassisTier);
    return ChassisUpgradeResult::Ok;
}

// A mandatory line is refused before ownership is looked at, so it answers Mandatory even when it
// isn't owned.
RemoveResult DravikLoadout::Remove(const ModuleLine& line) {
    if (line.mandatory) return RemoveResult::Mandatory;
    if (!lineDefinitions.Contains(line.lineId)) return RemoveResult::NotInstalled;
    // Ownership ends before the module is taken down, so code run from its OnRemoved already sees
    // tier 0 for the line.
    lineDefinitions.Erase(line.lineId);
    DestroyModule(line.lineId);
    onChanged.Raise();
    return RemoveResult::Ok;
}

void DravikLoadout::SetModulesActive(bool active) {
    // The flag is kept for modules still loading; OnModuleArrived applies it to them. Below, the
    // object is tested before the module pointer is used, because the module lives on the object
    // and dies with it.
    modulesActive = active;
    for (const auto& [lineId, installed] : resolvedModules)
        if (installed.object)
            if (auto* component = dynamic_cast<Component*>(installed.module)) component->SetEnabled(active);
}

// Sets tiers directly, without energy or price checks, and raises onChanged once at the end
// instead of an upgrade event per line. Lines absent from lineTiers or given 0 or less keep what
// they have; they are not removed.
void DravikLoadout::DebugApplyTiers(const OrderedMap<std::string, int>& lineTiers, int newChassisTier,
                                    const ModuleRegistry* moduleRegistry) {
    if (moduleRegistry && moduleRegistry->lines) {
        for (const ModuleLine& line : *moduleRegistry->lines) {
            const int* wanted = lineTiers.Find(line.lineId);
            if (!wanted || *wanted <= 0) continue;
            // A wanted tier of 12 is read as 10. If the line has no record for the resulting tier,
            // it stays unchanged.
            auto definition = line.SharedTierDefinition(std::min(*wanted, 10));
            if (!definition) continue;
            lineDefinitions.Set(line.lineId, definition);
            if (Attached()) TryInstallModule(line, definition);
        }
    }
    int tiers = chassisConfig ? chassisConfig->MaxTier() : 10;
    // With a table whose last tier is 5, a request for 8 gives 5, and 0 or less gives 1. Without a
    // table the upper limit is 10.
    chassisTier = newChassisTier <= 0 ? 1 : std::min(newChassisTier, tiers);
    if (Attached()) ApplyChassisTier();
    onChanged.Raise();
}

// A tier of 0 or less leaves the lines alone, since DebugApplyTiers skips such values, but still
// puts the chassis back to 1.
void DravikLoadout::DebugSetUniformTier(int tier, const ModuleRegistry* moduleRegistry) {
    OrderedMap<std::string, int> tiers;
    if (moduleRegistry && moduleRegistry->lines)
        for (const ModuleLine& line : *moduleRegistry->lines) tiers.Set(line.lineId, tier);
    DebugApplyTiers(tiers, tier, moduleRegistry);
}

// --- Slots and modules ---

std::optional<std::string> DravikLoadout::ResolveSlotId(const std::string& lineId) {
    const ChassisTierData* tier = CurrentChassis();
    if (!tier || !tier->slots || tier->slots->empty()) return std::nullopt;
    const auto& slots = *tier->slots;
    if (const std::string* assigned = lineSlotAssignment.Find(lineId)) {
        bool valid = std::any_of(slots.begin(), slots.end(), [&](const SlotDefinition& slot) {
            return slot.slotId == *assigned && slot.Accepts(lineId);
        });
        if (valid) return *assigned;
        lineSlotAssignment.Erase(lineId);  // stale: the chassis changed under it
    }
    // The first free slot in table order that accepts the line wins. If the first match is held by
    // another line, the search goes on to the next one.
    for (const SlotDefinition& slot : slots) {
        if (!slot.Accepts(lineId)) continue;
        bool taken = std::any_of(lineSlotAssignment.begin(), lineSlotAssignment.end(),
                                 [&](const auto& assigned) { return assigned.second == slot.slotId; });
        if (taken) continue;
        lineSlotAssignment.Set(lineId, slot.slotId);
        return slot.slotId;
    }
    Log::Warning("DravikLoadout: no free chassis slot compatible with '{}' on tier {}.", lineId, chassisTier);
    return std::nullopt;
}

// Uses the slot's anchor once the chassis visual has supplied one. Otherwise modules stand in a
// row along x: index 0 at x 0, index 1 at 1.1 and index 2 at 2.2, each at height 1.55.
Vec3 DravikLoadout::ResolveSlotLocalPosition(const std::string& lineId, int fallbackIndex) {
    std::optional<std::string> slotId = ResolveSlotId(lineId);
    if (slotId && slotAnchors)
        if (SceneObject* anchor = slotAnchors->Find(*slotId)) return anchor->LocalPosition();
    return {static_cast<float>(fallbackIndex) * slotSize, slotY, 0};
}

void DravikLoadout::TryInstallModule(const ModuleLine& line,
                                     const std::shared_ptr<const ModuleDefinition>& definition) {
    if (!IsInstalled(line.lineId) && !CanInstall(line)) return;  // owned, but without a slot
    // Takes down the old module before the new one is requested, so during an upgrade IsInstalled
    // is false until the replacement arrives.
    DestroyModule(line.lineId);
    // Claims the slot before the load starts. Other lines installed in the meantime then see it as
    // taken, whatever order the loads finish in.
    ResolveSlotId(line.lineId);
    InstantiateModule(line.lineId, definition);
}

void DravikLoadout::DestroyModule(const std::string& lineId) {
    BumpGeneration(lineId);  // a load still under way is discarded on arrival
    InstalledModule* installed = resolvedModules.Find(lineId);
    if (!installed) return;
    // Copied because erasing the entry would leave the pointer into the map dangling. The entry
    // goes first, so the line no longer counts as installed while OnRemoved runs.
    InstalledModule removed = *installed;
    resolvedModules.Erase(lineId);
    lineSlotAssignment.Erase(lineId);
    if (removed.object) removed.module->OnRemoved();
    // Undoes the factor applied on arrival. Two modules besides the engine give 0.95 * 0.95 =
    // 0.9025, and removing one brings it back to 0.95. A line whose load never arrived has left
    // the method above, so nothing is divided for it.
    if (lineId != EngineLineId && context.dravikController)
        context.dravikController->DivideSpeedMultipliers(ModuleWeightSpeedMultiplier);
    // The release comes last because OnRemoved still needs the module, which lives on this object.
    if (removed.object && instances) instances->Release(removed.object.Get());
}

void DravikLoadout::InstantiateModule(const std::string& lineId,
                                      const std::shared_ptr<const ModuleDefinition>& definition) {
    // The old module is already gone by now, so a tier without a prefab leaves the line owned but
    // with nothing mounted.
    if (definition->modulePrefab.empty()) {
        Log::Error("DravikLoadout: line '{}' tier {} has no modulePrefab assigned.", lineId, definition->tier);
        return;
    }
    int generation = BumpGeneration(lineId);
    // The callback may run after the loadout is destroyed, so it holds a Ref to check instead of
    // using this directly. The raw store pointer lets it hand back an object nobody wants, so the
    // store must outlive its pending loads. The captured definition keeps the tier record alive
    // meanwhile.
    Ref<DravikLoadout> self(this);
    IDravikInstanceStore* store = instances;
    instances->InstantiateAsync(definition->modulePrefab, *dravikGo,
                                [self, store, lineId, definition, generation](SceneObject* instance) {
                                    if (DravikLoadout* loadout = self.Get())
                                        loadout->OnModuleArrived(lineId, definition, generation, instance);
                                    else if (instance)
                                        store->Release(instance);
                                });
}

void DravikLoadout::OnModuleArrived(const std::string& lineId,
                                    const std::shared_ptr<const ModuleDefinition>& definition, int generation,
                                    SceneObject* instance) {
    if (!instance) {
        Log::Error("DravikLoadout: failed to load modulePrefab for '{}' tier {}.", lineId, definition->tier);
        return;
    }
    // DestroyModule and InstantiateModule each raise the counter. If a load carries generation 2
    // and the line is upgraded before it arrives, the counter goes to 3 and then 4, so the late
    // object is handed back and only the one carrying 4 is mounted.
    if (pendingGeneration[lineId] != generation) {
        instances->Release(instance);
        return;
    }
    instance->SetName(lineId);
    // The module isn't in resolvedModules yet, so the size is its own fallback index: with two
    // modules mounted, the third gets index 2.
    instance->SetLocalPosition(ResolveSlotLocalPosition(lineId, static_cast<int>(resolvedModules.Size())));
    auto* module = instance->GetComponent<IDravikModule>();
    if (!module) {
        Log::Error("DravikLoadout: modulePrefab for '{}' has no IDravikModule component.", lineId);
        instances->Release(instance);
        return;
    }
    try {
        // Bind runs before the module is entered in resolvedModules, so a refused one doesn't
        // count as installed and doesn't slow the vehicle.
        module->Bind(definition);
    } catch (const std::exception& e) {
        // A tier record of another kind: the line stays owned but not installed.
        Log::Error("DravikLoadout: module for '{}' refused its tier record: {}", lineId, e.what());
        instances->Release(instance);
        return;
    }
    // Entered before OnInstalled, so a module that asks the loadout during that call already finds
    // its line installed.
    resolvedModules.Set(lineId, InstalledModule{instance, module});
    module->OnInstalled(context);
    if (lineId != EngineLineId && context.dravikController)
        context.dravikController->MultiplySpeedMultipliers(ModuleWeightSpeedMultiplier);
    // A module that arrives while the vehicle is dead stays off until the respawn enables the modules.
    if (auto* component = dynamic_cast<Component*>(module)) component->SetEnabled(modulesActive);
}

// --- Chassis ---

void DravikLoadout::ApplyChassisTier() {
    if (!Attached() || !chassisConfig) return;
    const ChassisTierData* tier = chassisConfig->TierData(chassisTier);
    if (!tier) {
        Log::Error("DravikLoadout: no ChassisConfig data for tier {}.", chassisTier);
        return;
    }
    if (context.dravikController) context.dravikController->SetRadius(tier->radius);
    if (auto* pickup = dravikGo->GetComponentInChildren<IDravikPickupRadius>(true))
        pickup->SetPickupRadius(tier->pickupRadius);
    ApplyMaxHp();
    ReplaceChassisVisual(*tier);
    // The new tier may have other slots, so stale assignments are replaced here without waiting
    // for the visual. Its anchors are fetched only when it arrives, and the callback then
    // repositions the modules again.
    RepositionModules();
}

void DravikLoadout::ApplyMaxHp() {
    const ChassisTierData* tier = CurrentChassis();
    if (!Attached() || !tier || !context.dravikHealth) return;
    // The kill bonus is added before the tier's multiplier and so is scaled with it: 100 hit
    // points, a bonus of 20 and a multiplier of 1.5 give 180.
    float bonus = context.killProgression ? context.killProgression->MaxHpKillBonus() : 0;
    context.dravikHealth->SetMaxHp((tier->maxHp + bonus) * tier->statMultiplier * 1.0f);
}

void DravikLoadout::ReplaceChassisVisual(const ChassisTierData& tier) {
    // The chassis visual shares the counter map with the lines under its own key, so no line may
    // use that key as its id. Raising it even when the prefab turns out to be empty makes a load
    // for the previous tier go to waste instead of appearing late.
    int generation = BumpGeneration(ChassisGenerationKey);
    if (SceneObject* old = chassisVisual.Get()) instances->Release(old);
    chassisVisual = nullptr;
    // The anchors belong to the old visual, so they are dropped with it; modules placed before the
    // new visual arrives use the fallback row.
    slotAnchors = nullptr;
    if (tier.chassisPrefab.empty()) {
        Log::Error("DravikLoadout: chassis tier {} has no chassisPrefab assigned.", chassisTier);
        return;
    }
    Ref<DravikLoadout> self(this);
    IDravikInstanceStore* store = instances;
    instances->InstantiateAsync(tier.chassisPrefab, *dravikGo, [self, store, generation](SceneObject* instance) {
        DravikLoadout* loadout = self.Get();
        if (!instance) {
            if (loadout) Log::Error("DravikLoadout: failed to load chassis visual prefab.");
            return;
        }
        // Covers both a loadout that is gone and a visual overtaken by a newer tier. The captured
        // store is used for the release because the loadout may no longer exist.
        if (!loadout || loadout->pendingGeneration[ChassisGenerationKey] != generation) {
            store->Release(instance);
            return;
        }
        instance->SetName("ChassisVisual");
        instance->SetLocalPosition({0, 0, 0});
        loadout->chassisVisual = instance;
        // The anchors must be set before RepositionModules, which reads them to move modules that
        // arrived earlier off the fallback row. A visual without the component leaves them there.
        loadout->slotAnchors = instance->GetComponentInChildren<ChassisSlotAnchors>(true);
        loadout->RepositionModules();
    });
}

void DravikLoadout::RepositionModules() {
    if (!Attached() || !registry) return;
    int index = 0;
    for (const auto& [lineId, installed] : resolvedModules) {
        if (!registry->Find(lineId)) continue;
        // The index grows only for lines the registry knows, so a skipped line leaves no gap in
        // the fallback row. Resolving the position can also assign the line a new slot if its old
        // one doesn't fit the current chassis.
        Vec3 position = ResolveSlotLocalPosition(lineId, index++);
        if (SceneObject* object = installed.object.Get()) object->SetLocalPosition(position);
    }
}
