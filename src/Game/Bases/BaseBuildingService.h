// Owns the loadouts of all of the player's bases for a play session: one per construction site that is an active
// base at start, and one more whenever a site completes as one. It attaches each loadout to its site's visual once
// that exists, lets building hit points decay every frame, runs food production every 10 seconds, catches
// production up once for the time the game was closed, and hands the loadouts to the progress save.
// Rule: loadouts are never removed during a session; their addresses stay valid for it.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Engine/Scene/Component.h"
#include "Game/Bases/BaseBuildingBalanceConfig.h"
#include "Game/Bases/BaseLoadout.h"
#include "Game/Bases/BaseLoadoutSource.h"
#include "Game/Bases/ConstructionSiteService.h"

class BaseBuildingService : public Component, public IBaseLoadoutSource {
public:
    static constexpr float ProductionTickIntervalSeconds = 10;

    struct InitArgs {
        ConstructionSiteService* constructionSites = nullptr;
        const BuildingRegistry* registry = nullptr;
        const BaseBuildingBalanceConfig* balance = nullptr;
        IWorldEntityQuery* chunkStreaming = nullptr;
        IGameInventory* inventory = nullptr;
        IViewsPool* viewsPool = nullptr;
        IWorldOrigin* origin = nullptr;
        PopulationService* populationService = nullptr;
        StorageCapacityService* storageCapacity = nullptr;
        const OrderedMap<std::string, BaseLoadoutSaveData>* savedLoadouts = nullptr;
    };

    // Stores the references and creates the loadouts of the bases active now.
    void Init(const InitArgs& args);
    void SetVipBonus(const VipBonusService* vipBonus) { vip = vipBonus; }
    void SetProductionEnabled(bool enabled) { productionEnabled = enabled; }

    const OrderedMap<std::string, std::unique_ptr<BaseLoadout>>& Loadouts() const override { return loadouts; }
    const OrderedMap<std::string, std::optional<BaseBuildingSetConfig>>& BuildingSets() const { return buildingSets; }
    const OrderedMap<std::string, std::string>& DisplayNames() const { return displayNames; }
    BaseLoadout* FindLoadout(const std::string& siteId) const;

    // One production step over the closed time, capped at the balance's offline hours; no decay.
    void CatchUpProductionOffline(float elapsedSeconds);
    OrderedMap<std::string, BaseLoadoutSaveData> ToSaveData() const;

protected:
    void OnFrame() override;
    void OnDestroy() override;

private:
    void AttachSite(ConstructionSite* site);
    void AttachVisual(BaseLoadout& loadout, SceneObject* visualRoot);
    void OnSiteCompleted(ConstructionSite* site);
    float FoodBonusPercent() const { return vip ? vip->Current().foodProductionBonusPercent : 0; }

    InitArgs refs;
    Ref<ConstructionSiteService> subscribedTo;
    const VipBonusService* vip = nullptr;
    OrderedMap<std::string, std::unique_ptr<BaseLoadout>> loadouts;
    OrderedMap<std::string, std::optional<BaseBuildingSetConfig>> buildingSets;
    OrderedMap<std::string, std::string> displayNames;
    std::vector<Ref<ConstructionSite>> pendingSites;
    float productionAccumulator = 0;
    bool productionEnabled = true;
};
