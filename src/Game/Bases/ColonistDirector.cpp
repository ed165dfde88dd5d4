/*
 * Keeps a list of colonies in step with the completed bases and tells their colonists when enemies
 * come near. Init and OnSiteCompleted both go through TrySpawnColony; a newly completed site that
 * has no visual yet waits in pendingSites until OnFrame succeeds with it. A new colony changes the
 * share of the others, so adding one resyncs them all. The threat flag belongs to the colony, and
 * whoever joins later is given its current value.
 */
#include "Game/Bases/ColonistDirector.h"

#include <cmath>
#include <stdexcept>

#include "Engine/Assets/Template.h"
#include "Engine/Core/Random.h"
#include "Engine/Scene/SceneObject.h"
#include "Engine/Scene/Time.h"
#include "Game/Bases/PopulationService.h"
#include "Game/Progression/GameBalanceConfig.h"
#include "Game/WorldGen/WorldOrigin.h"

REGISTER_COMPONENT(ColonistDirector);

void ColonistDirector::Init(InitArgs args) {
    refs = std::move(args);
    dravikController = refs.dravikTransform ? refs.dravikTransform->GetComponent<IVehicleBody>() : nullptr;
    // Without these three no colony is made and nothing is subscribed. ResyncAll then returns on
    // the empty list before the config is read.
    if (!refs.config || !refs.constructionSites || !refs.colonistPrefab) return;
    for (ConstructionSite* site : refs.constructionSites->ActiveBases()) TrySpawnColony(site);
    // Held as a Ref so that OnDestroy can check that the service still exists before it
    // unsubscribes.
    subscribedTo = RefTo(refs.constructionSites);
    refs.constructionSites->onSiteCompleted.Subscribe(this, &ColonistDirector::OnSiteCompleted);
}

void ColonistDirector::OnDestroy() {
    if (subscribedTo) subscribedTo->onSiteCompleted.Unsubscribe(this, &ColonistDirector::OnSiteCompleted);
}

void ColonistDirector::OnSiteCompleted(ConstructionSite* site) {
    if (!site || !site->Config() || !site->Config()->becomesActiveBase) return;
    if (!TrySpawnColony(site)) pendingSites.push_back(RefTo(site));
}

bool ColonistDirector::TrySpawnColony(ConstructionSite* site) {
    SceneObject* visual = site->VisualRoot();
    // False means "try again later", true means "settled". A visual without a graph, or with an
    // empty one, also counts as settled, so such a site gets no colony and is not retried.
    if (!visual) return false;
    ColonistWaypointGraph* graph = visual->GetComponentInChildren<ColonistWaypointGraph>();
    if (graph && graph->NodeCount() > 0) {
        colonies.push_back({RefTo(site), RefTo(graph), {}, {}, false});
        ResyncAll();
    }
    return true;
}

int ColonistDirector::ComputeTargetTotal() const {
    if (refs.balanceConfig && refs.populationService)
        return refs.balanceConfig->GetColonistTargetCount(
            static_cast<int>(std::nearbyint(refs.populationService->CurrentPopulation())));
    // The fallback is a total, not a share: 6 per base and three colonies give 18, which ResyncAll
    // divides back into 6 each.
    return refs.config->colonistsPerBase * std::max<int>(1, static_cast<int>(colonies.size()));
}

void ColonistDirector::ResyncAll() {
    if (colonies.empty()) return;
    float share = static_cast<float>(ComputeTargetTotal()) / static_cast<float>(colonies.size());
    // Rounding is per colony, so the sum can differ from the target: 7 over two colonies is 3.5,
    // which becomes 4 each and 8 in all. A target of 1 over three colonies rounds to 0 and is
    // raised to 1 each.
    int perColony = std::max(1, static_cast<int>(std::nearbyint(share)));
    for (BaseColony& colony : colonies) ResyncColony(colony, perColony);
}

void ColonistDirector::ResyncColony(BaseColony& colony, int target) {
    // A failed spawn must end the loop, as the list would not grow and the condition would stay
    // true. The next resync tries again.
    while (static_cast<int>(colony.colonists.size()) < target)
        if (!SpawnOneColonist(colony)) break;
    while (static_cast<int>(colony.colonists.size()) > target) {
        // The newest colonist goes first. The Ref is copied before pop_back removes it from the
        // list, and tested because the view may already be gone.
        Ref<ColonistView> last = colony.colonists.back();
        colony.colonists.pop_back();
        if (last) SceneObject::Destroy(&last->Object());
    }
}

bool ColonistDirector::SpawnOneColonist(BaseColony& colony) {
    if (!colony.site || !colony.graph || !colony.site->VisualRoot()) return false;
    colony.graph->NodesForWander(spawnCandidates);
    if (spawnCandidates.empty()) return false;
    int start = spawnCandidates[Random::Shared().Range(0, static_cast<int>(spawnCandidates.size()))];
    SceneObject* instance = refs.colonistPrefab->Instantiate(colony.site->VisualRoot());
    if (!instance) return false;
    instance->SetName("Colonist_" + colony.site->SiteId().value_or("") + "_" + std::to_string(colony.colonists.size()));
    auto& view = instance->GetOrAddComponent<ColonistView>();
    view.Init(*refs.config, colony.graph.Get(), start, refs.dravikTransform, dravikController, refs.origin, true);
    colony.colonists.push_back(RefTo(&view));
    // Must follow Init, which sets the graph and position that a flight starts from and puts the
    // state back to Wander. Without this call a colonist spawned during a threat would stroll
    // about until the flag next changes.
    view.SetThreatened(colony.isThreatened);
    return true;
}

ColonistView& ColonistDirector::AddResident(SceneObject& actor, Vec2 basePosition) {
    BaseColony* nearest = nullptr;
    float best = std::numeric_limits<float>::infinity();
    for (BaseColony& colony : colonies) {
        if (!colony.site) continue;
        Vec3 scene = colony.site->Object().Position();
        // basePosition is logical and its y holds the world's z, so the site's scene position is
        // converted before the two are compared. Squared distances are enough to find the nearest.
        Vec3 logical = refs.origin ? refs.origin->SceneToLogical(scene) : scene;
        float dx = logical.x - basePosition.x, dz = logical.z - basePosition.y;
        if (float d = dx * dx + dz * dz; d < best) best = d, nearest = &colony;
    }
    if (!nearest) throw std::logic_error("No colony graph for story resident");
    nearest->graph->NodesForWander(spawnCandidates);
    // Both throws come before SetParent, so a failed adoption leaves the actor under its old
    // parent.
    if (spawnCandidates.empty()) throw std::logic_error("No wander nodes for story resident");
    actor.SetParent(nearest->site->VisualRoot(), false);
    auto& view = actor.GetOrAddComponent<ColonistView>();
    int start = spawnCandidates[Random::Shared().Range(0, static_cast<int>(spawnCandidates.size()))];
    // The last argument is false: a resident does not step aside for the vehicle, though it is
    // still pushed out of an overlap.
    view.Init(*refs.config, nearest->graph.Get(), start, refs.dravikTransform, dravikController, refs.origin, false);
    view.SetThreatened(nearest->isThreatened);
    nearest->residents.push_back(RefTo(&view));
    return view;
}

void ColonistDirector::OnFrame() {
    // Runs backwards so that erasing an entry does not shift those still to be visited. Sites that
    // no longer exist are dropped too.
    for (int i = static_cast<int>(pendingSites.size()) - 1; i >= 0; --i)
        if (!pendingSites[i] || TrySpawnColony(pendingSites[i].Get())) pendingSites.erase(pendingSites.begin() + i);
    float dt = Time::Delta();
    // The timer starts at 0, so the first frame resyncs at once. The repeats let the count follow
    // the population even when no base is added.
    resyncTimer -= dt;
    if (resyncTimer <= 0) {
        resyncTimer = ResyncInterval;
        ResyncAll();
    }
    if (!refs.chunkStreaming || colonies.empty()) return;
    if (DialogueMode::Active()) {
        // Leaves the timer expired, so the threat check runs on the first frame after the
        // dialogue.
        threatCheckTimer = 0;
        return;
    }
    threatCheckTimer -= dt;
    if (threatCheckTimer > 0) return;
    threatCheckTimer = ThreatCheckInterval;
    const std::vector<IEnemy*>& enemies = refs.chunkStreaming->GetActiveEnemies();
    for (BaseColony& colony : colonies) UpdateThreat(colony, enemies);
}

void ColonistDirector::UpdateThreat(BaseColony& colony, const std::vector<IEnemy*>& enemies) {
    if (!colony.site) return;
    // The radius depends on the current state. With the defaults a calm colony is alarmed by an
    // enemy at 30 or less and calms down once none is within 35; an enemy at 32 leaves either
    // state as it is.
    float radius = refs.config->threatRadius + (colony.isThreatened ? refs.config->threatRadiusMargin : 0);
    Vec3 centre = colony.site->Object().Position();
    bool threatened = false;
    for (IEnemy* enemy : enemies) {
        SceneObject* body = enemy ? &enemy->Transform() : nullptr;
        if (!body || enemy->IsDead()) continue;
        Vec3 p = body->Position();
        float dx = p.x - centre.x, dz = p.z - centre.z;
        if (dx * dx + dz * dz <= radius * radius) {
            threatened = true;
            break;
        }
    }
    // Only a change is passed on, so colonists do not get the same order again with each check.
    if (threatened == colony.isThreatened) return;
    colony.isThreatened = threatened;
    for (auto* list : {&colony.colonists, &colony.residents})
        for (const Ref<ColonistView>& view : *list)
            if (view) view->SetThreatened(threatened);
}
