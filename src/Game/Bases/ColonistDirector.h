// Populates every active base that carries a waypoint graph with colonists: one colony per such base, a number of
// colonists that follows the population, the story characters adopted as extra residents, and every 5 seconds a
// check per colony of whether living enemies are near enough to send everyone to shelter.
// Rule: residents never count towards the colonist target and are never removed.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "Engine/Scene/Component.h"
#include "Game/Bases/ColonistConfig.h"
#include "Game/Bases/ColonistView.h"
#include "Game/Bases/ConstructionSiteService.h"

struct GameBalanceConfig;
class PopulationService;
class Template;

class ColonistDirector : public Component {
public:
    static constexpr float ResyncInterval = 5;
    static constexpr float ThreatCheckInterval = 5;

    struct BaseColony {
        Ref<ConstructionSite> site;
        Ref<ColonistWaypointGraph> graph;
        std::vector<Ref<ColonistView>> colonists;
        std::vector<Ref<ColonistView>> residents;
        bool isThreatened = false;
    };

    struct InitArgs {
        std::optional<ColonistConfig> config;
        ConstructionSiteService* constructionSites = nullptr;
        IWorldEntityQuery* chunkStreaming = nullptr;
        SceneObject* dravikTransform = nullptr;
        std::shared_ptr<const Template> colonistPrefab;
        IWorldOrigin* origin = nullptr;
        const GameBalanceConfig* balanceConfig = nullptr;
        const PopulationService* populationService = nullptr;
    };

    void Init(InitArgs args);
    // Adopts a story character into the colony nearest to its base position; throws without a fitting colony.
    ColonistView& AddResident(SceneObject& actor, Vec2 basePosition);
    void OnSiteCompleted(ConstructionSite* site);

protected:
    void OnFrame() override;
    void OnDestroy() override;

private:
    // The tests read the colonies through their probe.
    friend struct ColonistDirectorProbe;

    bool TrySpawnColony(ConstructionSite* site);
    void ResyncAll();
    int ComputeTargetTotal() const;
    void ResyncColony(BaseColony& colony, int target);
    bool SpawnOneColonist(BaseColony& colony);
    void UpdateThreat(BaseColony& colony, const std::vector<IEnemy*>& enemies);

    InitArgs refs;
    const IVehicleBody* dravikController = nullptr;
    Ref<ConstructionSiteService> subscribedTo;
    std::vector<BaseColony> colonies;
    std::vector<int> spawnCandidates;
    std::vector<Ref<ConstructionSite>> pendingSites;
    float resyncTimer = 0;
    float threatCheckTimer = 0;
};
