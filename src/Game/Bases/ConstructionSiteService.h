// Creates every construction site of the world when play starts (one per placed zone whose zone type carries
// construction settings), restores their stages and deposits, forwards their events, answers which sites are
// active bases and writes their save records.
// Rule: the zones, the catalog and the parent outlive the service; sites are never added or removed later.
#pragma once

#include <string>
#include <vector>

#include "Engine/Core/Event.h"
#include "Game/Bases/ConstructionSite.h"
#include "Game/WorldGen/WorldConfig.h"

class ConstructionSiteService : public Tracked {
public:
    struct Args {
        const std::vector<PlacedZone>* zones = nullptr;
        const ZoneCatalog* catalog = nullptr;
        const WorldConfig* config = nullptr;
        IWorldOrigin* origin = nullptr;
        SceneObject* dravikTransform = nullptr;
        IVehicleHealth* dravikHealth = nullptr;
        IObjectInfoCard* gameUI = nullptr;
        SceneObject* parent = nullptr;
        const OrderedMap<std::string, ConstructionSiteSaveData>* savedSites = nullptr;
        BossProgressionService* bossProgression = nullptr;
        ConstructionSiteHooks hooks;
    };

    explicit ConstructionSiteService(const Args& args);

    const std::vector<Ref<ConstructionSite>>& Sites() const { return sites; }
    // The sites that are active bases now, in site order.
    std::vector<ConstructionSite*> ActiveBases() const;
    // Whether an active base stands on this very zone object.
    bool IsActiveBase(const PlacedZone* zone) const;
    OrderedMap<std::string, ConstructionSiteSaveData> ToSaveData() const;

    Event<ConstructionSite*, int, int> onSiteStageCompleted;
    Event<ConstructionSite*> onSiteCompleted;

private:
    void Spawn(const PlacedZone& zone, const ZoneDefinition& type, int stageIndex, ResourceCosts deposited,
               const Args& args);
    void ForwardStageCompleted(ConstructionSite* site, int newStage, int lastStage) {
        onSiteStageCompleted.Raise(site, newStage, lastStage);
    }
    void ForwardCompleted(ConstructionSite* site) { onSiteCompleted.Raise(site); }

    std::vector<Ref<ConstructionSite>> sites;
};
