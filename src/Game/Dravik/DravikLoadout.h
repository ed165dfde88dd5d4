// The vehicle's build: the module lines the player owns and at which tier, the chassis tier, and the scene objects
// that embody them. It answers the upgrade screens (can a line or the chassis be upgraded, and if not, why),
// performs paid and free upgrades, keeps the energy budget, places each module in a chassis slot, instantiates module
// and chassis visuals asynchronously, applies the chassis tier to the vehicle and gives its state to the save.
// Rule: before AttachToDravik the loadout is pure data; afterwards only the newest instantiation request of a line
// (and of the chassis visual) may complete, and an owned line is installed only once its module has arrived.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Engine/Core/Event.h"
#include "Engine/Core/Ref.h"
#include "Game/Common/PlayContracts.h"
#include "Game/Dravik/DravikModule.h"
#include "Game/Dravik/ModuleRegistry.h"
#include "Vantle/Core/Collections/OrderedMap.h"

class IDravikInstanceStore;

enum class UpgradeResult { Ok = 0, AlreadyMaxTier, EnergyOverBudget, NotEnoughResources, NotFound, NotOwned };
enum class ChassisUpgradeResult { Ok = 0, AlreadyMaxTier, EnergyOverBudget, NotEnoughResources };
enum class RemoveResult { Ok = 0, NotInstalled, Mandatory };

std::string_view NameOf(UpgradeResult result);
std::string_view NameOf(ChassisUpgradeResult result);

class DravikLoadout : public Tracked, public IVehicleTiers {
public:
    static constexpr const char* ChassisGenerationKey = "__chassis";
    static constexpr float ModuleWeightSpeedMultiplier = 0.95f;
    static constexpr const char* EngineLineId = "engine";
    static constexpr float slotSize = 1.1f;
    static constexpr float slotY = 1.55f;
    static const std::vector<std::string> DefaultStartingLineIds;

    // The registry and chassis table outlive the loadout; either may be absent.
    static std::unique_ptr<DravikLoadout> CreateDefault(const ModuleRegistry* registry,
                                                        const ChassisConfig* chassisConfig);
    // From the saved line tiers; none gives the default loadout.
    static std::unique_ptr<DravikLoadout> LoadFrom(const std::optional<OrderedMap<std::string, int>>& saved,
                                                   int savedChassisTier, const ModuleRegistry* registry,
                                                   const ChassisConfig* chassisConfig);
    ~DravikLoadout() override;

    // The owned tier of every line, in ownership order.
    OrderedMap<std::string, int> ToSaveData() const;
    // Once: keeps the vehicle, spawns the modules through the store and applies the chassis tier.
    void AttachToDravik(SceneObject& dravik, const DravikModuleContext& context, const ModuleRegistry* registry,
                        IDravikInstanceStore& instances);

    // --- Queries ---
    int CurrentTier(const std::string& lineId) const override;
    bool IsInstalled(const std::string& lineId) const override { return resolvedModules.Contains(lineId); }
    Event<>& Changed() override { return onChanged; }
    const OrderedMap<std::string, std::shared_ptr<const ModuleDefinition>>& Lines() const { return lineDefinitions; }
    int ChassisTier() const { return chassisTier; }
    // The chassis tiers and what each costs; none without a table.
    const ChassisConfig* Chassis() const { return chassisConfig; }
    int ChassisGridSize() const;
    float ChassisEnergyCost() const;
    float TotalEnergyOutput() const;
    float TotalEnergyConsumption() const;
    float AvailableEnergy() const { return TotalEnergyOutput() - TotalEnergyConsumption(); }
    int MaxTier() const;
    int DravikLevel() const;
    // The level of saved tiers (a none list counts as 0): chassis plus line tiers, at least 1 below a total of 2.
    static int ComputeDravikLevel(const std::optional<std::vector<int>>& moduleTiers, int chassisTier);
    static bool IsDefaultStartingLine(const std::string& lineId);
    // Whether the line holds or can get a slot on the current chassis tier.
    bool CanInstall(const ModuleLine& line) const;
    // The installed modules' objects that are still alive, in installation order.
    std::vector<SceneObject*> InstalledModuleTransforms() const;
    SceneObject* ChassisVisualTransform() const { return chassisVisual.Get(); }
    template <class T>
    std::vector<T*> ModulesOf() const {
        std::vector<T*> found;
        for (const auto& [lineId, installed] : resolvedModules)
            if (auto* t = dynamic_cast<T*>(installed.module); t && installed.object) found.push_back(t);
        return found;
    }
    // The localisation key that says why the line's next tier cannot be granted, or none when it can.
    std::optional<std::string> StoryGrantBlockReason(const ModuleLine* line) const;

    // --- Operations ---
    UpgradeResult CanUpgrade(const ModuleLine& line, const IGameInventory& inventory) const;
    UpgradeResult Upgrade(const ModuleLine& line, IGameInventory& inventory);
    // One tier for free, ignoring energy and price; grants tier 1 of a line not owned.
    UpgradeResult UpgradeFree(const ModuleLine& line);
    ChassisUpgradeResult CanUpgradeChassis(const IGameInventory& inventory) const;
    ChassisUpgradeResult UpgradeChassis(IGameInventory& inventory);
    ChassisUpgradeResult UpgradeChassisFree();
    RemoveResult Remove(const ModuleLine& line);
    // Enables or disables every installed module; a module that arrives later follows the last call.
    void SetModulesActive(bool active);
    void DebugApplyTiers(const OrderedMap<std::string, int>& lineTiers, int newChassisTier,
                         const ModuleRegistry* registry);
    void DebugSetUniformTier(int tier, const ModuleRegistry* registry);

    Event<> onChanged;
    // The line id is none for the chassis.
    Event<std::optional<std::string>, int> onUpgraded;
    Event<std::optional<std::string>, int> onPurchased;

private:
    struct InstalledModule {
        Ref<SceneObject> object;
        IDravikModule* module = nullptr;  // lives on object
    };

    DravikLoadout() = default;

    const ModuleDefinition* Owned(const std::string& lineId) const;
    const ChassisTierData* CurrentChassis() const;
    bool EnergyAllows(float costChange, float outputChange) const;
    std::optional<std::string> ResolveSlotId(const std::string& lineId);
    Vec3 ResolveSlotLocalPosition(const std::string& lineId, int fallbackIndex);
    void TryInstallModule(const ModuleLine& line, const std::shared_ptr<const ModuleDefinition>& definition);
    void DestroyModule(const std::string& lineId);
    void InstantiateModule(const std::string& lineId, const std::shared_ptr<const ModuleDefinition>& definition);
    void OnModuleArrived(const std::string& lineId, const std::shared_ptr<const ModuleDefinition>& definition,
                         int generation, SceneObject* instance);
    void ApplyChassisTier();
    void ApplyMaxHp();
    void ReplaceChassisVisual(const ChassisTierData& tier);
    void RepositionModules();
    int BumpGeneration(const std::string& key) { return ++pendingGeneration[key]; }
    bool Attached() const { return static_cast<bool>(dravikGo); }

    OrderedMap<std::string, std::shared_ptr<const ModuleDefinition>> lineDefinitions;
    OrderedMap<std::string, InstalledModule> resolvedModules;
    OrderedMap<std::string, std::string> lineSlotAssignment;
    OrderedMap<std::string, int> pendingGeneration;
    Ref<SceneObject> dravikGo;
    DravikModuleContext context;
    const ModuleRegistry* registry = nullptr;
    const ChassisConfig* chassisConfig = nullptr;
    IDravikInstanceStore* instances = nullptr;
    int chassisTier = 1;
    Ref<SceneObject> chassisVisual;
    Ref<ChassisSlotAnchors> slotAnchors;
    bool modulesActive = true;
};
