/*
 * Keeps a pooled bar over a unit: Set binds the target and fills the bar, SetHp moves the slider
 * and rewrites the text, and UpdatePosition places the bar and tells the HUD's area how far it may
 * slide down. Entry points look up the child widgets on first use, so they work in whatever order
 * they are called. The two bonus panels hold pooled icons, which go back when a panel is hidden or
 * ReleaseBonusIcon runs.
 */
#include "Game/UI/UnitHud.h"

#include <algorithm>
#include <cmath>

#include "Engine/Scene/SceneObject.h"
#include "Engine/Ui/Canvas.h"
#include "Game/Progression/KillBonusStatCatalog.h"
#include "Game/Resources/WorldAnchoredUi.h"
#include "Game/UI/HudPanels.h"
#include "Game/UI/WorldHudArea.h"
#include "GameCore/Loc.h"
#include "GameCore/NumberFormat.h"

REGISTER_COMPONENT(UnitHud);

void UnitHud::EnsureInitialized() {
    if (initialized) return;
    initialized = true;
    rectTransform = Object().GetComponent<RectTransform>();
    auto find = [this](const char* path) { return Object().Find(path); };
    if (SceneObject* bar = find("HpBar")) hpBar = bar->GetComponent<Slider>();
    if (SceneObject* text = find("HpBar/ValueText")) valueText = text->GetComponent<Label>();
    if (SceneObject* panel = find("BonusPanel")) bonusPanel = panel->GetComponent<BonusPanel>();
    if (SceneObject* panel = find("BonusPanel2")) moduleUpgradePanel = panel->GetComponent<BonusPanel>();
}

void UnitHud::Set(SceneObject* unit, Vec3 offset, float max) {
    EnsureInitialized();
    target = unit;
    targetOffset = offset;
    maxHp = max;
    // No real figure equals INT_MIN, so SetHp writes the text even when a reused bar starts at the
    // number it last showed.
    lastDisplayedHp = INT_MIN;
    SetHp(max);
    UpdatePosition();
}

void UnitHud::SetHp(float currentHp) {
    EnsureInitialized();
    float hp = std::max(currentHp, 0.0f);
    if (Slider* bar = hpBar.Get()) bar->SetValue(maxHp <= 0 ? 0 : std::clamp(hp / maxHp, 0.0f, 1.0f), false);
    // Rounding up keeps a unit with 0.2 hit points at 1, so 0 appears only when none are left. The
    // slider above has already moved, so a drop from 99.6 to 99.2 shows there while the text stays
    // at 100.
    int whole = static_cast<int>(std::ceil(hp));
    if (whole == lastDisplayedHp) return;
    lastDisplayedHp = whole;
    // Bound, so that the figure takes a new language's decimal mark ("12,5K").
    Loc::Apply(valueText.Get(), [whole] { return NumberFormat::Format(whole, NumberRounding::Down); });
}

void UnitHud::UpdatePosition() {
    EnsureInitialized();
    // Has to come first: it is the one call here that is handed mainCamera, which the reach below
    // depends on.
    WorldAnchoredUi::Place(rectTransform.Get(), target.Get(), targetOffset, mainCamera);
    // The HUD's area may move the bar down out from under a panel, as far as the enemy's foot on the screen.
    auto* slide = Object().GetComponent<WorldHudSlide>();
    if (!slide) return;
    // Cleared before the early exits, so that a lost target or camera leaves no old reach behind.
    slide->reach = 0;
    if (!target || !mainCamera) return;
    Vec2 screen = Ui::ScreenSize();
    Vec3 head = mainCamera->WorldToScreen(target->TransformPoint(targetOffset), screen);
    Vec3 foot = mainCamera->WorldToScreen(target->Position(), screen);
    // Screen pixels become canvas units: head at 600, foot at 480 and a scale of 2 give a reach of
    // 60.
    if (head.z > 0 && foot.z > 0) slide->reach = std::max(0.0f, (head.y - foot.y) / Canvas::ScaleFactor());
}

void UnitHud::SetBonus(IViewsPool* viewsPool, KillBonusStat stat, float amount) {
    EnsureInitialized();
    BonusPanel* panel = bonusPanel.Get();
    if (!panel) return;
    panel->Object().SetActive(amount > 0);
    if (amount > 0)
        panel->Setup(viewsPool, stat, amount);
    else
        panel->ReleaseIcon();
}

void UnitHud::SetModuleUpgradeBonus(IViewsPool* viewsPool, const std::optional<std::string>& lineId) {
    EnsureInitialized();
    BonusPanel* panel = moduleUpgradePanel.Get();
    if (!panel) return;
    // An empty id counts as no line, just like an absent one.
    bool shown = lineId && !lineId->empty();
    panel->Object().SetActive(shown);
    if (!shown) {
        panel->ReleaseIcon();
        return;
    }
    panel->Setup(viewsPool, KillBonusStatCatalog::IconTemplatePathForLine(lineId).value_or(""),
                 Loc::Get("ui/upgrade_fx/plus_tier"));
    // Bound, so that the label follows a change of language while the enemy is about.
    Loc::Apply(panel->valueText.Get(), [] { return Loc::Get("ui/upgrade_fx/plus_tier"); });
}

void UnitHud::ReleaseBonusIcon() {
    EnsureInitialized();
    if (BonusPanel* panel = bonusPanel.Get()) panel->ReleaseIcon();
    if (BonusPanel* panel = moduleUpgradePanel.Get()) panel->ReleaseIcon();
}
