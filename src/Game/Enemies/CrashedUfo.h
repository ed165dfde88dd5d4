// The crashed alien UFO in the zone "Ufo": the service places it (unless it was repaired in this save) and completes
// its repair; the interactable on the placed object is what the saw works on once the saw has the tier it needs,
// and shows the info card while the vehicle is near. A completed repair removes the UFO, flies a ship model away
// from its place and raises onRepaired, after which the session makes the aliens peaceful.
// Rule: the repair progress lives in the saw and is not saved; only the repaired state is, by the session.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Engine/Core/Event.h"
#include "Engine/Core/Math.h"
#include "Engine/Core/Ref.h"
#include "Engine/Scene/Component.h"

class IAssetProvider;
class IViewsPool;
class WorldOriginService;
struct WorldConfig;
class IVehicleTiers;
class HarvestProgressBarView;
class IObjectInfoCard;
struct ZoneCatalog;
struct PlacedZone;

class CrashedUfoInteractable : public Component {
public:
    static constexpr float InteractClearance = 10;
    static constexpr float ProgressBarHeight = 3;
    static constexpr const char* ProgressBarTemplate = "Game/Prefabs/HarvestProgressBar.prefab";

    void Describe(Fields& fields) override { fields("requiredSawTier", requiredSawTier)("maxHealth", maxHealth); }

    void Init(SceneObject* dravikTransform, IVehicleTiers* loadout, IViewsPool* viewsPool, SceneObject* hudContainer,
              IObjectInfoCard* infoCard);
    // The saw starts or stops working the UFO; counted, so that workers may overlap.
    void BeginHarvesting();
    void EndHarvesting();
    // The repair progress in [0, 1] that the saw keeps.
    void SetProgress(float progress01);

    float Radius = 4;
    int requiredSawTier = 6;
    float maxHealth = 100;

protected:
    void OnFrame() override;
    void OnDestroy() override;

private:
    // The tests' view of a wreck: how far its repair is.
    friend struct CrashedUfoInteractableProbe;

    void SetInfoPanelVisible(bool visible);
    void RefreshCard();
    int SawTier() const;

    Ref<SceneObject> dravikTransform;
    IVehicleTiers* loadout = nullptr;
    IViewsPool* viewsPool = nullptr;
    IObjectInfoCard* infoCard = nullptr;
    Ref<HarvestProgressBarView> progressBar;
    bool infoPanelVisible = false;
    float currentProgress = 0;
    int harvestingRefCount = 0;
};

class CrashedUfoService : public Component {
public:
    static constexpr const char* ZoneId = "Ufo";
    // Played where the repaired ship lifts off.
    static constexpr const char* LiftOffSoundId = "ShipLiftOff";

    struct Setup {
        const std::vector<PlacedZone>* placedZones = nullptr;
        const ZoneCatalog* zoneCatalog = nullptr;
        const WorldConfig* config = nullptr;
        WorldOriginService* origin = nullptr;
        IAssetProvider* assetProvider = nullptr;
        IViewsPool* viewsPool = nullptr;
        SceneObject* contentParent = nullptr;
        SceneObject* dravikTransform = nullptr;
        IVehicleTiers* loadout = nullptr;
        SceneObject* hudContainer = nullptr;
        IObjectInfoCard* infoCard = nullptr;
        bool alreadyRepaired = false;
    };

    // Places the UFO unless there is no zone "Ufo", no template, or it was repaired already.
    void Init(const Setup& setup);
    // Removes the UFO, plays the departure and raises onRepaired; nothing without a placed UFO.
    void CompleteRepair();

    CrashedUfoInteractable* Active() const { return active.Get(); }

    Event<> onRepaired;

private:
    // The tests' view of the wreck service: where the wreck's zone lies.
    friend struct CrashedUfoServiceProbe;

    void OnInstance(SceneObject* instance);

    Setup setup;
    Vec2 zonePosition{0, 0};
    Ref<SceneObject> activeGo;
    Ref<CrashedUfoInteractable> active;
};
