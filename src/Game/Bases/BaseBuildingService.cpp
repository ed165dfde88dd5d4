/*
 * Keeps one building loadout per active base, keyed by site id, and drives it over time. Init
 * attaches the bases that are already active and then listens for completed sites; AttachSite
 * builds the loadout from saved data and the site's starting lines. A site without a visual yet
 * waits in pendingSites until OnFrame finds one. OnFrame also runs decay every frame and
 * production in longer steps, while CatchUpProductionOffline pays for closed time.
 */
#include "Game/Bases/BaseBuildingService.h"

#include <algorithm>

#include "Engine/Scene/SceneObject.h"
#include "Engine/Scene/Time.h"

REGISTER_COMPONENT(BaseBuildingService);

// Saved loadouts must be in the arguments by now, since AttachSite reads them at once. Without
// sites or a registry nothing is attached or subscribed.
void BaseBuildingService::Init(const InitArgs& args) {
    refs = args;
    if (!refs.constructionSites || !refs.registry) return;
    for (ConstructionSite* site : refs.constructionSites->ActiveBases()) AttachSite(site);
    subscribedTo = RefTo(refs.constructionSites);
    refs.constructionSites->onSiteCompleted.Subscribe(this, &BaseBuildingService::OnSiteCompleted);
}

// The loadout lives on the heap, so the pointer holds while the map grows; an unknown id gives
// null.
BaseLoadout* BaseBuildingService::FindLoadout(const std::string& siteId) const {
    const std::unique_ptr<BaseLoadout>* found = loadouts.Find(siteId);
    return found ? found->get() : nullptr;
}

void BaseBuildingService::OnSiteCompleted(ConstructionSite* site) {
    if (site && site->Config() && site->Config()->becomesActiveBase) AttachSite(site);
}

void BaseBuildingService::AttachSite(ConstructionSite* site) {
    std::string siteId = site->SiteId().value_or("");
    // The first loadout for an id stays: a completion reported for a base already attached must
    // not replace its buildings.
    if (loadouts.Contains(siteId)) return;
    const ConstructionSiteConfig* config = site->Config();
    std::optional<BaseBuildingSetConfig> set = config ? config->buildingSet : std::nullopt;
    std::optional<std::vector<std::string>> starting = set ? set->startingLineIds : std::nullopt;
    const BaseLoadoutSaveData* saved = refs.savedLoadouts ? refs.savedLoadouts->Find(siteId) : nullptr;
    auto loadout = std::make_unique<BaseLoadout>(BaseLoadout::LoadFrom(siteId, saved, refs.registry, starting));
    // Taken before the move, which empties the local pointer but leaves the object where it is.
    BaseLoadout& stored = *loadout;
    loadouts.Set(siteId, std::move(loadout));
    buildingSets.Set(siteId, set);
    displayNames.Set(siteId, config && !config->displayName.empty() ? config->displayName : siteId);
    if (SceneObject* visual = site->VisualRoot())
        AttachVisual(stored, visual);
    else
        pendingSites.push_back(RefTo(site));
}

void BaseBuildingService::AttachVisual(BaseLoadout& loadout, SceneObject* visualRoot) {
    // The context carries the loadout's own address, which relies on the loadout not moving after
    // it is stored.
    BaseBuildingContext context{refs.chunkStreaming,    refs.inventory,      refs.viewsPool, refs.origin, &loadout,
                                refs.populationService, refs.storageCapacity};
    loadout.AttachToBase(visualRoot, context, refs.registry);
}

void BaseBuildingService::OnFrame() {
    // Runs backwards so that an erase shifts only entries already visited.
    for (int i = static_cast<int>(pendingSites.size()) - 1; i >= 0; --i) {
        ConstructionSite* site = pendingSites[i].Get();
        SceneObject* visual = site ? site->VisualRoot() : nullptr;
        if (!visual) continue;
        if (BaseLoadout* loadout = FindLoadout(site->SiteId().value_or(""))) AttachVisual(*loadout, visual);
        pendingSites.erase(pendingSites.begin() + i);
    }
    if (loadouts.Empty()) return;
    float dt = Time::Delta();
    // Decay does not depend on productionEnabled; it goes on while production is off.
    if (refs.balance && refs.balance->buildingHpDecayPerHour > 0)
        for (auto& [id, loadout] : loadouts) loadout->Tick(dt, refs.balance->buildingHpDecayPerHour);
    productionAccumulator += dt;
    if (productionAccumulator < ProductionTickIntervalSeconds) return;
    // The whole gathered time is paid, not just the interval, so a long frame loses nothing.
    float seconds = productionAccumulator;
    // Cleared before the enabled check, so time spent with production off is not paid out later.
    productionAccumulator = 0;
    if (!productionEnabled) return;
    for (auto& [id, loadout] : loadouts)
        loadout->TickProduction(seconds, refs.inventory, refs.storageCapacity, FoodBonusPercent());
}

void BaseBuildingService::CatchUpProductionOffline(float elapsedSeconds) {
    // Without a balance the cap is 8 hours, 28800 seconds: 10 hours away, 36000 seconds, pays for
    // 28800. Only production is caught up, not decay.
    float cap = (refs.balance ? refs.balance->offlineProductionHours : 8) * 3600;
    float elapsed = std::min(elapsedSeconds, cap);
    if (elapsed <= 0 || !productionEnabled) return;
    for (auto& [id, loadout] : loadouts)
        loadout->TickProduction(elapsed, refs.inventory, refs.storageCapacity, FoodBonusPercent());
}

OrderedMap<std::string, BaseLoadoutSaveData> BaseBuildingService::ToSaveData() const {
    OrderedMap<std::string, BaseLoadoutSaveData> result;
    for (const auto& [id, loadout] : loadouts) result.Set(id, loadout->ToSaveData());
    return result;
}

void BaseBuildingService::OnDestroy() {
    // Unset when Init stopped early, and then there is nothing to undo.
    if (subscribedTo) subscribedTo->onSiteCompleted.Unsubscribe(this, &BaseBuildingService::OnSiteCompleted);
}
