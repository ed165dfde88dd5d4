/*
 * The service looks its zone up in the catalog and in the placed list, instantiates the zone's
 * prefab asynchronously and, once the instance arrives, anchors it to a logical position and
 * initialises the interactable on it. The interactable then tests the vehicle's distance each
 * frame to open or close the info card, and copies the progress it is handed to a pooled bar and
 * to the card. CompleteRepair drops the references, destroys the object, starts the departure
 * flight and raises the event last. It does nothing before the instance has arrived or after an
 * earlier repair.
 */
#include "Game/Enemies/CrashedUfo.h"

#include <exception>

#include "Engine/Assets/AssetStore.h"
#include "Engine/Core/Log.h"
#include "Engine/Scene/SceneObject.h"
#include "Game/Bases/ConstructionSite.h"
#include "Game/Common/PlayContracts.h"
#include "Game/Enemies/AlienShip.h"
#include "Game/Movement/CollisionShapes.h"
#include "Game/Movement/StaticObstacle.h"
#include "Game/Resources/HarvestProgressBarView.h"
#include "Game/WorldGen/WorldConfig.h"
#include "Game/WorldGen/WorldCoordUtils.h"
#include "Game/WorldGen/WorldOrigin.h"
#include "Game/WorldGen/WorldPositionAnchor.h"
#include "Game/WorldGen/WorldZonePlacer.h"
#include "Game/WorldGen/ZoneCatalog.h"
#include "GameCore/Loc.h"
#include "Vantle/Core/DebugUtils.h"
#include "Vantle/Engine/ViewsPool.h"

REGISTER_COMPONENT(CrashedUfoInteractable);
REGISTER_COMPONENT(CrashedUfoService);

// --- Interactable ---

void CrashedUfoInteractable::Init(SceneObject* vehicle, IVehicleTiers* dravikLoadout, IViewsPool* pool,
                                  SceneObject* hudContainer, IObjectInfoCard* card) {
    dravikTransform = vehicle;
    loadout = dravikLoadout;
    viewsPool = pool;
    infoCard = card;
    // An obstacle on the object or its children replaces the default radius of 4, so the card's
    // range follows the obstacle's footprint.
    if (auto* obstacle = Object().GetComponentInChildren<StaticObstacle>(true)) Radius = obstacle->FootprintRadius();
    // Only an open card is redrawn on a tier or language change; a closed one is built from the
    // current values when it opens.
    auto refresh = [this] {
        if (infoPanelVisible) RefreshCard();
    };
    // The callback holds a raw this, so both subscriptions use this as their key and OnDestroy
    // removes them by it.
    if (loadout) loadout->Changed().Subscribe(this, std::function<void()>(refresh));
    Loc::OnLanguageChanged().Subscribe(this, std::function<void()>(refresh));
    if (viewsPool && hudContainer) {
        SceneObject* bar = nullptr;
        // A failed take costs only the bar: every later use tests progressBar first.
        try {
            bar = viewsPool->Take(ProgressBarTemplate);
        } catch (const std::exception& error) {
            Log::Warning("CrashedUfoInteractable: no progress bar: {}", error.what());
        }
        if (bar) {
            bar->SetParent(hudContainer, false);
            if (auto* view = bar->GetComponent<HarvestProgressBarView>()) {
                view->SetTarget(&Object(), {0, ProgressBarHeight, 0});
                // Hidden until the first BeginHarvesting.
                view->SetVisible(false);
                progressBar = view;
            }
        }
    }
}

// Without a loadout the tier counts as 0, which is below the default requirement of 6.
int CrashedUfoInteractable::SawTier() const { return loadout ? loadout->CurrentTier("saw") : 0; }

void CrashedUfoInteractable::OnFrame() {
    if (!dravikTransform) {
        SetInfoPanelVisible(false);
        return;
    }
    Vec3 vehicle = dravikTransform->Position(), here = Object().Position();
    // The test is flat, on x and z, so height plays no part. With the default radius of 4 and the
    // clearance of 10 the card opens when the centres are about 14 apart.
    SetInfoPanelVisible(
        CollisionShapes::CircleVsCircle({vehicle.x, vehicle.z}, InteractClearance, {here.x, here.z}, Radius));
}

void CrashedUfoInteractable::SetInfoPanelVisible(bool visible) {
    // Acts on changes only, so OnFrame can call it every frame while the card is filled once on
    // entry and hidden once on exit.
    if (visible == infoPanelVisible) return;
    infoPanelVisible = visible;
    if (visible)
        RefreshCard();
    else if (infoCard)
        infoCard->HideObjectInfo();
}

void CrashedUfoInteractable::RefreshCard() {
    if (!infoCard) return;
    int tier = SawTier();
    // The requirement text appears only while the saw is too weak: tier 4 against 6 is formatted
    // with 6 and 4, and at tier 6 the text is empty and the progress is switched on instead.
    std::string description =
        tier < requiredSawTier ? Loc::Format("ui/ufo/requirement_format", requiredSawTier, tier) : std::string();
    infoCard->ShowObjectInfo("ui/ufo/title", description, nullptr);
    infoCard->SetObjectInfoProgress(tier >= requiredSawTier, currentProgress);
}

void CrashedUfoInteractable::SetProgress(float progress01) {
    // Stored even while the card is closed, because RefreshCard reads it at the next opening.
    currentProgress = progress01;
    if (progressBar) progressBar->SetProgress(progress01);
    if (infoPanelVisible && infoCard && SawTier() >= requiredSawTier) infoCard->SetObjectInfoProgress(true, progress01);
}

void CrashedUfoInteractable::BeginHarvesting() {
    if (++harvestingRefCount == 1 && progressBar) progressBar->SetVisible(true);
}

void CrashedUfoInteractable::EndHarvesting() {
    // An unmatched end is ignored. A count of -1 would make the next begin reach 0 instead of 1
    // and leave the bar hidden.
    if (harvestingRefCount <= 0) return;
    if (--harvestingRefCount == 0 && progressBar) progressBar->SetVisible(false);
}

void CrashedUfoInteractable::OnDestroy() {
    Loc::OnLanguageChanged().UnsubscribeAll(this);
    if (loadout) loadout->Changed().UnsubscribeAll(this);
    loadout = nullptr;
    // The bar goes back under the same template id it was taken with.
    if (progressBar && viewsPool) viewsPool->Release(ProgressBarTemplate, &progressBar->Object());
    progressBar = nullptr;
    if (infoPanelVisible && infoCard) infoCard->HideObjectInfo();
    infoPanelVisible = false;
}

// --- Service ---

void CrashedUfoService::Init(const Setup& value) {
    setup = value;
    const ZoneDefinition* type = setup.zoneCatalog ? setup.zoneCatalog->Find(ZoneId) : nullptr;
    const PlacedZone* placed = setup.placedZones ? WorldZonePlacer::Find(setup.placedZones, ZoneId) : nullptr;
    if (!type || !type->spawnPrefab || type->spawnPrefab->empty() || !placed) return;
    // Set before the repaired check, so the zone's position is known even when no UFO is placed.
    zonePosition = placed->position;
    if (setup.alreadyRepaired) return;
    // The load may finish after the service is gone. The raw this cannot tell, so the checked
    // handle decides, and an instance that arrives too late is destroyed because nobody would own
    // it.
    Ref<Component> self = this;
    AssetStore::InstantiateAsync(*type->spawnPrefab, setup.contentParent, [this, self](SceneObject* instance) {
        if (!self) {
            if (instance) SceneObject::Destroy(instance);
            return;
        }
        OnInstance(instance);
    });
}

void CrashedUfoService::OnInstance(SceneObject* instance) {
    if (!instance) {
        DebugUtils::LogError("CrashedUfoService: failed to load CrashedUfo prefab.");
        return;
    }
    activeGo = instance;
    instance->SetName("Zone_Ufo");
    if (setup.origin) {
        auto& anchor = instance->GetOrAddComponent<WorldPositionAnchor>();
        anchor.Bind(*setup.origin);
        // The flat vector's y is the world's z, hence the order of the components below.
        Vec2 wrapped = setup.config ? WorldCoordUtils::Wrap(zonePosition, static_cast<float>(setup.config->WorldSize()))
                                    : zonePosition;
        anchor.SetLogicalPosition({wrapped.x, 0, wrapped.y});
    }
    auto& interactable = instance->GetOrAddComponent<CrashedUfoInteractable>();
    active = &interactable;
    interactable.Init(setup.dravikTransform, setup.loadout, setup.viewsPool, setup.hudContainer, setup.infoCard);
}

void CrashedUfoService::CompleteRepair() {
    if (!active) return;
    // Read before the object is destroyed, since the flight and the sound both start from here.
    Vec3 position = activeGo ? activeGo->Position() : active->Object().Position();
    // Cleared before anything else happens, so a repeated call, even from a listener of
    // onRepaired, stops at the check above.
    active = nullptr;
    if (activeGo) SceneObject::Destroy(activeGo.Get());
    activeGo = nullptr;
    if (SceneObject* ship = AlienShipDepartureFx::PlayAt(setup.assetProvider, position, setup.contentParent))
        if (auto* fx = ship->GetComponent<AlienShipDepartureFx>()) fx->FollowOrigin(setup.origin);
    WorldSounds::Play(LiftOffSoundId, position);
    // Raised last, when Active() is already null for the listeners.
    onRepaired.Raise();
}
