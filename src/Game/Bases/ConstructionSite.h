// A placed zone that the player builds up stage by stage: each stage has a resource cost paid from the inventory
// in as many deposits as needed, and each completed stage swaps the site's visual for the next stage's template.
// A completed site whose settings say so, and which no living guard boss locks, is an active base.
// Rule: a locked site refuses deposits; one deposit advances at most one stage.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "Engine/Core/Event.h"
#include "Engine/Scene/Component.h"
#include "Game/Common/PlayContracts.h"
#include "Game/Common/PlayerProgressSaveData.h"
#include "Game/WorldGen/ZoneCatalog.h"
#include "Vantle/Core/Collections/OrderedMap.h"

class IWorldOrigin;
class SceneObject;
class ConstructionSite;

// The HUD's object info card, which shows a nearby site with an optional enter action.
class IObjectInfoCard {
public:
    virtual ~IObjectInfoCard() = default;
    // An empty enter action shows no enter button.
    virtual void ShowObjectInfo(const std::string& title, const std::string& description,
                                std::function<void()> enter) = 0;
    virtual void HideObjectInfo() = 0;
    // Shows the card's progress bar (hiding its description) or hides it; cards without one ignore it.
    virtual void SetObjectInfoProgress(bool visible, float progress01) {
        (void)visible;
        (void)progress01;
    }
};

// What a site asks of the play session root: opening its construction window and saving after a deposit.
struct ConstructionSiteHooks {
    std::function<void(ConstructionSite&)> openConstructionWindow;
    std::function<void()> requestProgressSave;
};

// A site's saved state is the progress record's ConstructionSiteSaveData: the highest completed stage and what was
// paid into the next one (resource type name -> amount above 0).

class ConstructionSite : public Component {
public:
    static constexpr float HealPercentPerSecond = 12;

    struct InitArgs {
        const PlacedZone* zone = nullptr;
        const ConstructionSiteConfig* config = nullptr;
        SceneObject* startVisual = nullptr;
        int savedStageIndex = 0;
        ResourceCosts savedDeposited;
        IWorldOrigin* origin = nullptr;
        SceneObject* contentParent = nullptr;
        SceneObject* dravikTransform = nullptr;
        IVehicleHealth* dravikHealth = nullptr;
        IObjectInfoCard* gameUI = nullptr;
        std::optional<std::string> requiredBossId;
        BossProgressionService* bossProgression = nullptr;
        ConstructionSiteHooks hooks;
    };

    // Called once by the service right after the component is added.
    void Init(InitArgs args);

    const PlacedZone* Zone() const { return zone; }
    std::optional<std::string> SiteId() const { return zone ? std::optional(zone->id) : std::nullopt; }
    Vec2 Position() const { return zone ? zone->position : Vec2{0, 0}; }
    const ConstructionSiteConfig* Config() const { return config; }
    int StageIndex() const { return stageIndex; }
    const ResourceCosts& DepositedThisStage() const { return deposited; }
    int TotalStages() const { return config ? config->StageCount() : 0; }
    bool IsCompleted() const { return !config || stageIndex >= TotalStages() - 1; }
    // The stage being built; none once completed.
    const ConstructionStageData* CurrentStageData() const;
    bool IsLocked() const;
    bool IsActiveBase() const { return config && IsCompleted() && !IsLocked() && config->becomesActiveBase; }
    // The current visual, none while a stage visual loads or the stage has none.
    SceneObject* VisualRoot() const { return visual.Get(); }

    // Pays what the inventory allows of the stage being built, type by type.
    void DepositAvailable(IGameInventory* inventory);
    // What the stage being built still needs of a type.
    int RemainingForCurrentStage(GameResourceType type) const;

    Event<ConstructionSite*> onCompleted;
    Event<ConstructionSite*> onProgressChanged;
    Event<ConstructionSite*, int, int> onStageCompleted;

protected:
    void OnFrame() override;
    void OnDestroy() override;

private:
    void AdvanceStage();
    void SwapVisual();
    void PlaceVisual(SceneObject* instance, int stage);
    void WireHealZones(SceneObject* root);
    void FillInfoCard();
    void HideInfoCard();
    void OnBossDefeated(const std::string& bossId);

    const PlacedZone* zone = nullptr;
    const ConstructionSiteConfig* config = nullptr;
    int stageIndex = 0;
    ResourceCosts deposited;
    Ref<SceneObject> visual;
    int requestedStage = -1;
    IWorldOrigin* origin = nullptr;
    Ref<SceneObject> contentParent;
    Ref<SceneObject> dravikTransform;
    IVehicleHealth* dravikHealth = nullptr;
    IObjectInfoCard* gameUI = nullptr;
    bool infoCardVisible = false;
    std::optional<std::string> requiredBossId;
    Ref<BossProgressionService> bossProgression;
    ConstructionSiteHooks hooks;
};
