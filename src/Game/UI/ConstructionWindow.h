// The window of one construction site: its name, which paid stage is being built, one panel per paid stage
// (completed, current, later) with cost rows, and a Deposit button that pays into the current stage. It closes
// itself when the site completes, and at once when nothing is left to build. Play goes on behind it.
// Rules: the window redraws only when the site reports progress; the deposit click itself redraws nothing. The
// cost row is shared with other views, which call Setup by type, then SetAmounts, and ReleaseIcon before dropping it.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "Engine/Ui/Control.h"
#include "Engine/Ui/Label.h"
#include "Game/UI/PooledIcon.h"
#include "GameCore/ResourceCatalog.h"
#include "Vantle/Engine/Ui/Windows/ModalWindow.h"

class ConstructionSite;
class IGameInventory;
class IViewsPool;

// One cost row: a resource icon and "deposited/needed", green once complete.
class ConstructionCostItemPanel : public UiElement {
public:
    static constexpr const char* TemplateAddress = "Game/Prefabs/UI/ConstructionCostItemPanel.prefab";
    static constexpr const char* CompleteColor = "#4CAF50";

    void Describe(Fields& fields) override { fields("iconContainer", iconContainer)("valueText", valueText); }

    void Setup(IViewsPool* viewsPool, GameResourceType type, int deposited, int needed);
    // Gives back the held icon, shows one of the address, then the amounts.
    void Setup(IViewsPool* viewsPool, const std::string& iconAddress, int deposited, int needed);
    // "min(deposited, needed)/needed", in the complete colour once deposited reaches the need.
    void SetAmounts(int deposited, int needed);
    void ReleaseIcon() { icon.Release(); }

    const PooledIcon& Icon() const { return icon; }

    Ref<SceneObject> iconContainer;
    Ref<Label> valueText;

private:
    PooledIcon icon;
};

// One stage panel with its title and, for a stage not yet completed, its cost rows.
class ConstructionStagePanel : public UiElement {
public:
    void Describe(Fields& fields) override { fields("title", title)("costContainer", costContainer); }

    void Setup(IViewsPool* viewsPool, int stageDisplayIndex, const std::string& stageName,
               const ResourceCosts& deposited, const ResourceCosts& cost, bool showCosts);
    ConstructionCostItemPanel* TakeCostItem();
    void ReleaseCostItems();

    Ref<Label> title;
    Ref<SceneObject> costContainer;

private:
    // The tests' view of a stage panel: its cost rows.
    friend struct ConstructionStagePanelProbe;

    IViewsPool* viewsPool = nullptr;
    std::vector<Ref<ConstructionCostItemPanel>> costItems;
};

class ConstructionWindow : public ModalWindow {
public:
    static constexpr const char* CompletedStageAddress = "Game/Prefabs/UI/ConstructionStageCompleted.prefab";
    static constexpr const char* CurrentStageAddress = "Game/Prefabs/UI/ConstructionStageCurrent.prefab";
    static constexpr const char* LaterStageAddress = "Game/Prefabs/UI/ConstructionStageNext.prefab";

    // Creates the window of the template and draws the site; plays no sound.
    static ConstructionWindow* Create(const Template* source, ConstructionSite* site, IGameInventory* inventory,
                                      IViewsPool* viewsPool);

    void Describe(Fields& fields) override;
    bool Initialize() override;
    // Stores the site, inventory and pool, follows the site's events and draws.
    void Init(ConstructionSite* site, IGameInventory* inventory, IViewsPool* viewsPool);
    // Closes the window when nothing is left to build; otherwise redraws the stage text and panels.
    void Refresh();
    void OnDepositClicked();
    void OnSiteProgressChanged(ConstructionSite*) { Refresh(); }
    void OnSiteCompleted(ConstructionSite*) { Dispose(); }
    void Dispose() override;

    // The stage panels in stage order, with the address each was taken under.

    Ref<Button> closeButton;
    Ref<Label> titleText;
    Ref<Label> stageText;
    Ref<SceneObject> stagesContainer;
    Ref<Button> depositButton;

private:
    // The tests' view of the construction window: its stage panels and the template of each.
    friend struct ConstructionWindowProbe;

    void RefreshStagePanels();
    void ReleaseStagePanels();
    void CloseClicked();

    Ref<ConstructionSite> site;
    IGameInventory* inventory = nullptr;
    IViewsPool* viewsPool = nullptr;
    std::vector<std::pair<Ref<ConstructionStagePanel>, std::string>> stagePanels;
};
