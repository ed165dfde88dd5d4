/*
 * Draws the progress of a construction site and pays into it on request. Init follows the site's
 * events and draws once; after that, each progress event leads through Refresh to a full rebuild
 * of the stage panels, and completion disposes the window. Panels and their cost rows are nested
 * pooled views, so rows are returned before the panel that holds them. The site is reached through
 * a Ref that is tested before each use.
 */
#include "Game/UI/ConstructionWindow.h"

#include <utility>

#include "Game/Bases/ConstructionSite.h"
#include "Game/UI/ViewUtils.h"
#include "GameCore/Loc.h"
#include "GameCore/UiSounds.h"
#include "Vantle/Engine/ViewsPool.h"

REGISTER_COMPONENT(ConstructionCostItemPanel);
REGISTER_COMPONENT(ConstructionStagePanel);
REGISTER_COMPONENT(ConstructionWindow);

// --- ConstructionCostItemPanel ---

void ConstructionCostItemPanel::Setup(IViewsPool* viewsPool, GameResourceType type, int deposited, int needed) {
    Setup(viewsPool, ResourceCatalog::IconTemplatePath(type), deposited, needed);
}

void ConstructionCostItemPanel::Setup(IViewsPool* viewsPool, const std::string& iconAddress, int deposited,
                                      int needed) {
    icon.Set(viewsPool, iconAddress, iconContainer.Get());
    SetAmounts(deposited, needed);
}

void ConstructionCostItemPanel::SetAmounts(int deposited, int needed) {
    if (!valueText) return;
    // The shown amount is capped at the need: 7 of 5 reads "5/5" in the complete colour, 3 of 5
    // reads "3/5" in the label's own. The colour is written as a rich text tag, so the label has
    // to interpret such tags.
    std::string text = std::to_string(std::min(deposited, needed)) + "/" + std::to_string(needed);
    if (deposited >= needed) text = std::string("<color=") + CompleteColor + ">" + text + "</color>";
    valueText->SetText(text);
}

// --- ConstructionStagePanel ---

void ConstructionStagePanel::Setup(IViewsPool* pool, int stageDisplayIndex, const std::string& stageName,
                                   const ResourceCosts& deposited, const ResourceCosts& cost, bool showCosts) {
    viewsPool = pool;
    if (title) {
        // Number and name are copied because the text is built again on a language change. A stage
        // without a name falls back to the format that holds only its number.
        Loc::Apply(title.Get(), [stageDisplayIndex, stageName] {
            if (stageName.empty()) return Loc::Format("ui/construction/stage_short_format", stageDisplayIndex);
            return Loc::Format("ui/construction/stage_name_format", stageDisplayIndex, Loc::Get(stageName));
        });
    }
    // Runs before the early return, so a panel that shows no costs also loses the rows of an
    // earlier setup.
    ReleaseCostItems();
    // A template can switch the rows off by leaving its cost container inactive.
    if (!showCosts || !costContainer || !costContainer->ActiveSelf()) return;
    for (const auto& [type, amount] : cost.NonZeroAmounts())
        if (ConstructionCostItemPanel* row = TakeCostItem()) row->Setup(pool, type, deposited.Amount(type), amount);
    for (const auto& row : costItems) ViewUtils::RebuildLayout(&row->Object());
    ViewUtils::RebuildLayout(costContainer.Get());
}

// Returns null without a pool or container; Setup then skips that row.
ConstructionCostItemPanel* ConstructionStagePanel::TakeCostItem() {
    if (!viewsPool || !costContainer) return nullptr;
    SceneObject* view = viewsPool->Take(ConstructionCostItemPanel::TemplateAddress);
    ViewUtils::PlaceLast(view, costContainer.Get());
    auto* row = &SceneObjectUtils::GetOrAddComponent<ConstructionCostItemPanel>(*view);
    costItems.emplace_back(row);
    return row;
}

void ConstructionStagePanel::ReleaseCostItems() {
    if (viewsPool)
        for (const auto& row : costItems) {
            if (!row) continue;
            row->ReleaseIcon();
            ViewUtils::ReleaseToPool(viewsPool, ConstructionCostItemPanel::TemplateAddress, &row->Object());
        }
    costItems.clear();
}

// --- ConstructionWindow ---

ConstructionWindow* ConstructionWindow::Create(const Template* source, ConstructionSite* site,
                                               IGameInventory* inventory, IViewsPool* viewsPool) {
    auto* window = ModalWindow::Create<ConstructionWindow>(source, true, true);
    // Init can dispose the window at once when nothing is left to build, so the caller may receive
    // a window that is already closed.
    if (window) window->Init(site, inventory, viewsPool);
    return window;
}

void ConstructionWindow::Describe(Fields& fields) {
    fields("closeButton", closeButton)("titleText", titleText)("stageText", stageText)(
        "stagesContainer", stagesContainer)("depositButton", depositButton);
}

bool ConstructionWindow::Initialize() {
    // The buttons are subscribed only after the base has succeeded.
    if (!ModalWindow::Initialize()) return false;
    if (closeButton) closeButton->onClick.Subscribe(this, &ConstructionWindow::CloseClicked);
    if (depositButton) depositButton->onClick.Subscribe(this, &ConstructionWindow::OnDepositClicked);
    return true;
}

void ConstructionWindow::CloseClicked() {
    // The sounds belong to the click and not to Dispose, so closing on completion does not play
    // them from here.
    UiSounds::Play(UiSounds::ButtonTap);
    UiSounds::Play(UiSounds::PopupHide);
    Dispose();
}

void ConstructionWindow::Init(ConstructionSite* givenSite, IGameInventory* givenInventory, IViewsPool* pool) {
    site = givenSite;
    inventory = givenInventory;
    viewsPool = pool;
    // Subscribing must precede the Refresh at the end. That call may dispose the window, and
    // Dispose removes the listeners; subscribed afterwards, they would stay on the site.
    if (givenSite) {
        givenSite->onProgressChanged.Subscribe(this, &ConstructionWindow::OnSiteProgressChanged);
        givenSite->onCompleted.Subscribe(this, &ConstructionWindow::OnSiteCompleted);
    }
    if (titleText) {
        std::string name = givenSite && givenSite->Config() ? givenSite->Config()->displayName : std::string();
        Loc::Apply(titleText.Get(), [name] { return name.empty() ? std::string() : Loc::Get(name); });
    }
    Refresh();
}

void ConstructionWindow::Refresh() {
    if (IsDisposed()) return;
    ConstructionSite* s = site.Get();
    // The last stage of the site is not paid for, so the paid count is one less than the total. A
    // site with 4 stages has 3 to pay, and one with a single stage closes the window.
    if (!s || s->IsCompleted() || !s->CurrentStageData() || s->TotalStages() - 1 <= 0) {
        Dispose();
        return;
    }
    int paidTotal = s->TotalStages() - 1;
    if (stageText) {
        // StageIndex equals the number of completed paid stages, so the one being built is the
        // next: index 1 of 4 stages gives the numbers 2 and 3.
        int building = s->StageIndex() + 1;
        Loc::Apply(stageText.Get(),
                   [building, paidTotal] { return Loc::Format("ui/construction/stage_format", building, paidTotal); });
    }
    RefreshStagePanels();
}

void ConstructionWindow::RefreshStagePanels() {
    ReleaseStagePanels();
    ConstructionSite* s = site.Get();
    if (!s || !s->Config() || !viewsPool || !stagesContainer) return;
    // With StageIndex 1 and 4 stages, panel 1 is completed, 2 is current and 3 is later. A stage
    // the config does not hold is skipped, and the others keep their numbers.
    for (int i = 1; i <= s->TotalStages() - 1; ++i) {
        const ConstructionStageData* found = s->Config()->Stage(i);
        if (!found) continue;
        const ConstructionStageData& stage = *found;
        const char* address = i <= s->StageIndex()       ? CompletedStageAddress
                              : i == s->StageIndex() + 1 ? CurrentStageAddress
                                                         : LaterStageAddress;
        // Only the current stage has deposits; later ones get an empty set, so their rows start at
        // 0.
        ResourceCosts deposited = i == s->StageIndex() + 1 ? s->DepositedThisStage() : ResourceCosts{};
        SceneObject* view = viewsPool->Take(address);
        ViewUtils::PlaceLast(view, stagesContainer.Get());
        auto* panel = &SceneObjectUtils::GetOrAddComponent<ConstructionStagePanel>(*view);
        panel->Setup(viewsPool, i, stage.stageName.value_or(""), deposited, stage.cost, i > s->StageIndex());
        // The address is stored with the panel because the site's stage may have advanced by the
        // time of release. Working it out again would return the view under the wrong template.
        stagePanels.emplace_back(panel, address);
    }
    for (const auto& [panel, address] : stagePanels) ViewUtils::RebuildLayout(&panel->Object());
    ViewUtils::RebuildLayout(stagesContainer.Get());
}

void ConstructionWindow::ReleaseStagePanels() {
    for (const auto& [panel, address] : stagePanels) {
        if (!panel) continue;
        // Rows go first, or they would travel into the pool inside the panel.
        panel->ReleaseCostItems();
        ViewUtils::ReleaseToPool(viewsPool, address, &panel->Object());
    }
    stagePanels.clear();
}

void ConstructionWindow::OnDepositClicked() {
    ConstructionSite* s = site.Get();
    if (!s) return;
    // Whatever was paid shows as a change of stage or of this stage's deposits.
    auto state = [s] { return std::pair(s->StageIndex(), s->DepositedThisStage().NonZeroAmounts()); };
    // The pair holds the stage index as well, because a payment that completes a stage may leave
    // the deposits empty both before and after. The index still differs then, and the build sound
    // plays.
    auto before = state();
    s->DepositAvailable(inventory);
    UiSounds::Play(state() != before ? UiSounds::Build : UiSounds::Locked);
}

void ConstructionWindow::Dispose() {
    if (IsDisposed()) return;
    if (closeButton) closeButton->onClick.Unsubscribe(this, &ConstructionWindow::CloseClicked);
    if (depositButton) depositButton->onClick.Unsubscribe(this, &ConstructionWindow::OnDepositClicked);
    // The site may be gone before the window; then there is nothing to unsubscribe from.
    if (ConstructionSite* s = site.Get()) {
        s->onProgressChanged.Unsubscribe(this, &ConstructionWindow::OnSiteProgressChanged);
        s->onCompleted.Unsubscribe(this, &ConstructionWindow::OnSiteCompleted);
    }
    // Gives the borrowed panels back before the base disposal closes the window around them.
    ReleaseStagePanels();
    ModalWindow::Dispose();
}
