// The building state of one base: which registry lines are built at which tier, their hit points, whether each is
// functional, and the food each farm has produced but not yet delivered. It owns the rules of building, upgrading,
// repairing, removing, decay and food production, and binds the building components placed in the base visual.
// Rule: the registry outlives every loadout; a line's map entry points at the registry's own tier definition.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Engine/Core/Event.h"
#include "Engine/Scene/Component.h"
#include "Game/Bases/BuildingRegistry.h"
#include "Game/Common/PlayContracts.h"
#include "Game/Common/PlayerProgressSaveData.h"
#include "Vantle/Core/Collections/OrderedMap.h"

class BaseLoadout;
class IViewsPool;
class IWorldEntityQuery;
class IWorldOrigin;
class PopulationService;
class SceneObject;
class StorageCapacityService;

// What an installed building may use of its base and the play session.
struct BaseBuildingContext {
    IWorldEntityQuery* chunkStreaming = nullptr;
    IGameInventory* inventory = nullptr;
    IViewsPool* viewsPool = nullptr;
    IWorldOrigin* origin = nullptr;
    BaseLoadout* baseLoadout = nullptr;
    PopulationService* populationService = nullptr;
    StorageCapacityService* storageCapacity = nullptr;
};

// A building component placed in a base visual by the level designers, one per line.
class IBaseBuilding {
public:
    virtual ~IBaseBuilding() = default;
    // The line it stands for; a component with an empty id is ignored.
    virtual std::string LineId() const = 0;
    // The bound tier, or null.
    virtual const BuildingDefinition* Definition() const = 0;
    virtual void Bind(const BuildingDefinition* definition) = 0;
    virtual void OnInstalled(const BaseBuildingContext& context) = 0;
    virtual void OnRemoved() = 0;
    virtual void SetFunctional(bool functional) = 0;
};

// A decoration of a base visual shown only for a range of its line's tiers.
class BuildingVisualToggle : public Component {
public:
    void Describe(Fields& fields) override { fields("lineId", lineId)("minTier", minTier)("maxTier", maxTier); }
    // Shown from max(minTier, 1) up to maxTier (no upper bound when maxTier <= 0); never at tier 0.
    bool IsActiveAt(int tier) const { return tier >= std::max(minTier, 1) && (maxTier <= 0 || tier <= maxTier); }

    std::string lineId;
    int minTier = 1;
    int maxTier = 0;
};

// A base's saved state is the progress record's BaseLoadoutSaveData: the tier of every built line, broken or not,
// and its hit points.

class BaseLoadout {
public:
    enum class UpgradeResult {
        Ok = 0,
        AlreadyMaxTier,
        ElectricityOverBudget,
        PopulationOverBudget,
        NotEnoughResources
    };
    enum class RemoveResult { Ok = 0, NotInstalled, Mandatory };

    static constexpr std::array<std::string_view, 2> CoreMandatoryLineIds{"generator", "hab"};
    // Ids of older saves and what they became.
    static constexpr std::array<std::pair<std::string_view, std::string_view>, 4> LegacyLineIdRemap{{
        {"housing", "hab"},
        {"plantation", "farm"},
        {"turret_laser_1", "turret_laser"},
        {"turret_missile_1", "turret_missile"},
    }};

    // A new base with its starting lines (the core lines when none are given) at tier 1.
    static BaseLoadout CreateDefault(std::string siteId, const BuildingRegistry* registry,
                                     const std::optional<std::vector<std::string>>& startingLineIds);
    // A base restored from its record, or a new one when there is none.
    static BaseLoadout LoadFrom(std::string siteId, const BaseLoadoutSaveData* saved, const BuildingRegistry* registry,
                                const std::optional<std::vector<std::string>>& startingLineIds);
    // The current id of a line an older save may name by a legacy id; any other id as it is.
    static std::string_view CurrentLineId(std::string_view id) {
        for (const auto& [legacy, current] : LegacyLineIdRemap)
            if (id == legacy) return current;
        return id;
    }
    // A copy of the map with legacy keys replaced by their current ids, in saved order. A legacy key beside its
    // current id is one an older build carried back beside what it saved under the current id: it is left out, and
    // the current id's entry stands.
    template <class V>
    static std::optional<OrderedMap<std::string, V>> RemapLegacyKeys(
        const std::optional<OrderedMap<std::string, V>>& map);

    const std::string& SiteId() const { return siteId; }
    const OrderedMap<std::string, const BuildingDefinition*>& Lines() const { return lines; }

    int CurrentTier(std::string_view lineId) const;
    bool IsBuilt(std::string_view lineId) const { return lines.Contains(std::string(lineId)); }
    bool IsFunctional(std::string_view lineId) const;
    // Current over maximum hit points in [0, 1]; 1 when not built or without a maximum.
    float HpFraction(std::string_view lineId) const;
    // The definitions of the functional lines, in line order.
    std::vector<const BuildingDefinition*> FunctionalDefinitions() const;
    float TotalElectricityOutput() const;
    float TotalElectricityConsumption() const;
    float AvailableElectricity() const { return TotalElectricityOutput() - TotalElectricityConsumption(); }

    // Whether the next tier of the line can be bought now (tier, then electricity, population and price).
    UpgradeResult CanUpgrade(const BuildingLine& line, const IGameInventory& inventory,
                             const PopulationService* population, bool payWithBuildKit) const;
    // Checks, pays and installs the next tier; a refusal changes nothing.
    UpgradeResult Upgrade(const BuildingLine& line, IGameInventory& inventory, const PopulationService* population,
                          bool payWithBuildKit);
    // Repairs a broken line at its repair cost; false when it is not broken or cannot be paid.
    bool Repair(std::string_view lineId, IGameInventory& inventory);
    RemoveResult Remove(const BuildingLine& line);
    // Hit-point decay of the functional lines; a line that reaches 0 breaks.
    void Tick(float deltaTime, float hpDecayPerHour);
    // Food of the functional farms over the time, capped by the food storage.
    void TickProduction(float deltaTime, IGameInventory* inventory, const StorageCapacityService* storageCapacity,
                        float vipProductionBonusPercent);
    // Binds the building components and tier decorations found under the base visual.
    void AttachToBase(SceneObject* baseTransform, const BaseBuildingContext& context, const BuildingRegistry* registry);
    bool IsAttached() const { return baseTransform.Alive(); }
    BaseLoadoutSaveData ToSaveData() const;

    Event<> onChanged;

private:
    struct PlacedBuilding {
        Ref<Component> component;
        IBaseBuilding* building = nullptr;
        bool Alive() const { return component.Alive(); }
    };

    explicit BaseLoadout(std::string siteId) : siteId(std::move(siteId)) {}
    void Install(const std::string& lineId, const BuildingDefinition* definition, double hp, bool isFunctional);
    void SetFunctional(const std::string& lineId, bool value);
    void InstallBuilding(const std::string& lineId, const BuildingDefinition& definition);
    void BindBuilding(const std::string& lineId, PlacedBuilding placed, const BuildingDefinition& definition);
    void RefreshToggles(const std::string& lineId, int tier);
    std::string Tag() const { return "BaseLoadout[" + siteId + "]: "; }

    std::string siteId;
    OrderedMap<std::string, const BuildingDefinition*> lines;
    OrderedMap<std::string, double> hitPoints;  // double, so that a frame's tiny decay is not lost to rounding
    OrderedMap<std::string, bool> functional;
    OrderedMap<std::string, float> foodAccumulators;
    OrderedMap<std::string, PlacedBuilding> prePlaced;
    OrderedMap<std::string, PlacedBuilding> bound;
    std::vector<Ref<BuildingVisualToggle>> toggles;
    Ref<SceneObject> baseTransform;
    BaseBuildingContext context;
    const BuildingRegistry* registry = nullptr;
};

std::string_view UpgradeResultName(BaseLoadout::UpgradeResult result);

template <class V>
std::optional<OrderedMap<std::string, V>> BaseLoadout::RemapLegacyKeys(
    const std::optional<OrderedMap<std::string, V>>& map) {
    if (!map) return std::nullopt;
    OrderedMap<std::string, V> result;
    for (const auto& [key, value] : *map) {
        std::string id(CurrentLineId(key));
        if (id == key || !map->Contains(id)) result.Set(id, value);
    }
    return result;
}
