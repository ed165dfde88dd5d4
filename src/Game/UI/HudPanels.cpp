/*
 * Fills the HUD's panels from the inventory, the loadout, the kill bonuses and localised text. The
 * resource panel takes its rows anew from the views pool at each refresh, while the stat panel
 * shows, hides and rewrites rows that already sit under its container. Both compare new values
 * with remembered ones and start the coroutine of GainFlashRow on a row that grew. Pooled icons
 * come in through TakePooledUnder and go back through ReleaseHeld, so a panel keeps the pool and
 * the address for as long as it holds an icon.
 */
#include "Game/UI/HudPanels.h"

#include <algorithm>
#include <cmath>

#include "Engine/Core/Format.h"
#include "Engine/Scene/SceneObject.h"
#include "Engine/Ui/Layout.h"
#include "Game/Bases/StorageCapacityService.h"
#include "Game/Dravik/DravikLoadout.h"
#include "Game/Dravik/ModuleRegistry.h"
#include "Game/Progression/KillBonusStatCatalog.h"
#include "Game/Progression/ProgressionServices.h"
#include "GameCore/GameInventory.h"
#include "GameCore/Loc.h"
#include "GameCore/NumberFormat.h"
#include "GameCore/UiSounds.h"
#include "Vantle/Engine/VantleApplication.h"
#include "Vantle/Engine/ViewsPool.h"

REGISTER_COMPONENT(ResourceItemPanel);
REGISTER_COMPONENT(ResourcesPanel);
REGISTER_COMPONENT(ParamItemPanel);
REGISTER_COMPONENT(StatsPanel);
REGISTER_COMPONENT(PopulationPanel);
REGISTER_COMPONENT(ObjectInfoPanel);
REGISTER_COMPONENT(BonusPanel);

// Without a parent the view is still taken and returned, so the caller has to release it either
// way.
SceneObject* TakePooledUnder(IViewsPool* viewsPool, const std::string& address, RectTransform* parent) {
    if (!viewsPool) return nullptr;
    SceneObject* view = viewsPool->Take(address);
    if (view && parent) view->SetParent(&parent->Object(), false);
    return view;
}

namespace {

// Gives a held icon back; while the application quits the pool may be gone already, and the icon goes with its
// panel instead.
void ReleaseHeld(IViewsPool* viewsPool, std::string& templateId, Ref<SceneObject>& icon) {
    if (SceneObject* held = icon.Get(); held && viewsPool && !VantleApplication::IsApplicationQuit())
        viewsPool->Release(templateId, held);
    // Cleared even when nothing was released, so a second call finds no icon and does not release
    // it twice.
    icon = nullptr;
    templateId.clear();
}

}  // namespace

// --- GainFlashRow ---

void GainFlashRow::PlayGainFlash() {
    // An earlier flash is stopped first; left running, it would reset the scale in the middle of
    // the new one.
    StopGainFlash();
    gainFlash = Start(GainFlash());
}

void GainFlashRow::StopGainFlash() {
    if (!gainFlash.Running()) return;
    // Stopping the routine during its wait skips its last lines, so the handle and the normal
    // scale are restored here.
    gainFlash.Stop();
    gainFlash = {};
    Object().SetLocalScale(Vec3(1));
}

Routine GainFlashRow::GainFlash() {
    Object().SetLocalScale(Vec3(GainFlashScale));
    co_await WaitRealSeconds{GainFlashDuration};
    Object().SetLocalScale(Vec3(1));
    gainFlash = {};
}

// --- ResourceItemPanel ---

void ResourceItemPanel::Setup(IViewsPool* pool, GameResourceType resource, int amount, std::optional<float> capacity) {
    // The old icon goes back while viewsPool and iconTemplateId still say where it came from; both
    // are overwritten below.
    ReleaseIcon();
    StopGainFlash();
    Label* text = valueText.Get();
    if (text && !hasDefaultColor) {
        defaultColor = text->color;
        hasDefaultColor = true;
    }
    viewsPool = pool;
    type = resource;
    iconTemplateId = ResourceCatalog::IconTemplatePath(resource);
    icon = TakePooledUnder(pool, iconTemplateId, iconContainer.Get());
    if (!text) return;
    text->color = defaultColor;
    std::string shown = NumberFormat::Format(amount, NumberRounding::Down);
    // With a capacity of 200 the limit is 200 * 0.95 = 190, so 190 is shown in orange and 189 is
    // not. The colour is a tag in the text; the label's own colour stays the default.
    if (capacity && *capacity > 0 && *capacity * NearLimitFraction <= static_cast<float>(amount))
        shown = std::string("<color=") + WarningColorHex + ">" + shown + "</color>";
    text->SetText(shown);
    Object().SetLocalScale(Vec3(1));
}

// The flash ends here too, so that a row does not return to the pool enlarged.
void ResourceItemPanel::ReleaseIcon() {
    StopGainFlash();
    ReleaseHeld(viewsPool, iconTemplateId, icon);
}

// --- ResourcesPanel ---

void ResourcesPanel::ReleaseRows(IViewsPool* viewsPool) {
    for (ResourceItemPanel* row : items) {
        // The icon leaves before its row, because it hangs inside the row but belongs to another
        // address in the pool.
        row->ReleaseIcon();
        if (viewsPool) viewsPool->Release(RowTemplate, &row->Object());
    }
    items.clear();
}

void ResourcesPanel::Refresh(IViewsPool* viewsPool, const IGameInventory& inventory,
                             const StorageCapacityService* storage) {
    // Growth is worked out before the row loop overwrites lastAmounts. With 10 remembered, 12
    // flashes and 8 does not; a type not remembered counts as 0.
    bool gained[GameResourceTypeCount] = {};
    auto amountOf = [&](int index) {
        // A type without a name counts as 0 and so gets no row.
        auto name = ResourceTypeName(static_cast<GameResourceType>(index));
        return name ? inventory.GetAmount(std::string(*name)) : 0;
    };
    if (hasSnapshot)
        for (int i = 0; i < GameResourceTypeCount; ++i) {
            auto last = lastAmounts.find(static_cast<GameResourceType>(i));
            if ((last == lastAmounts.end() ? 0 : last->second) < amountOf(i)) gained[i] = true;
        }
    ReleaseRows(viewsPool);
    for (int i = 0; i < GameResourceTypeCount; ++i) {
        auto type = static_cast<GameResourceType>(i);
        int amount = amountOf(i);
        // Stored before a zero amount is skipped: after 5, then 0, then 3, the row flashes at 3,
        // because it is compared with 0 and not with 5.
        lastAmounts[type] = amount;
        if (amount <= 0) continue;
        SceneObject* view = TakePooledUnder(viewsPool, RowTemplate, itemContainer.Get());
        if (!view) continue;
        auto* row = &SceneObjectUtils::GetOrAddComponent<ResourceItemPanel>(*view);
        row->Setup(viewsPool, type, amount, storage ? storage->GetCapacity(type) : std::nullopt);
        items.push_back(row);
        if (gained[i]) row->PlayGainFlash();
    }
    hasSnapshot = true;
    std::vector<RectTransform*> rects;
    for (ResourceItemPanel* row : items) rects.push_back(row->Object().GetComponent<RectTransform>());
    rects.push_back(itemContainer.Get());
    UiLayout::ForceRebuild(rects);
}

// --- ParamItemPanel ---

void ParamItemPanel::SetValue(const std::string& text) {
    if (Label* label = valueText.Get()) label->SetText(text);
}

// --- StatsPanel ---

ParamItemPanel* StatsPanel::FindItem(KillBonusStat stat) {
    for (auto& item : items)
        if (ParamItemPanel* row = item.Get(); row && row->stat == stat) return row;
    return nullptr;
}

// Without a container or a loadout nothing changes, and the call does not count as the first
// refresh, since hasSnapshot is set at the end.
void StatsPanel::Refresh(const DravikLoadout* loadout, const ChassisConfig* chassisConfig,
                         const PersistentProgressionService* killProgression) {
    RectTransform* container = itemContainer.Get();
    if (!container || !loadout) return;
    if (!itemsFound) {
        // The rows are collected once, inactive ones included, so a row added under the container
        // later is not picked up.
        for (ParamItemPanel* row : container->Object().GetComponentsInChildren<ParamItemPanel>(true))
            items.push_back(Ref<ParamItemPanel>(row));
        itemsFound = true;
    }
    auto bonus = [&](KillBonusStat stat) { return killProgression ? killProgression->GetBonus(stat) : 0.0f; };
    const ChassisTierData* chassis = chassisConfig ? chassisConfig->TierData(loadout->ChassisTier()) : nullptr;
    if (chassis)
        ShowStat(KillBonusStat::MaxHp, chassis->maxHp, bonus(KillBonusStat::MaxHp), chassis->statMultiplier);
    else
        HideStat(KillBonusStat::MaxHp);

    // A line that is not found gives null, which dynamic_cast passes through, so a missing module
    // and one of another type both end in HideStat.
    auto line = [&](const char* id) -> const ModuleDefinition* {
        auto* found = loadout->Lines().Find(id);
        return found ? found->get() : nullptr;
    };
    if (auto* repair = dynamic_cast<const RepairModuleDefinition*>(line("repair")))
        ShowStat(KillBonusStat::HpRegen, repair->healPerSecond, bonus(KillBonusStat::HpRegen), repair->statMultiplier);
    else
        HideStat(KillBonusStat::HpRegen);
    // The definition only tells whether the module is there; damage and multiplier come separately
    // because they are read from the concrete module class. The 0 and 1 passed for an absent
    // module are not shown.
    auto attack = [&](KillBonusStat stat, const ModuleDefinition* definition, float damage, float multiplier) {
        if (definition)
            ShowStat(stat, damage, bonus(stat), multiplier);
        else
            HideStat(stat);
    };
    auto* laser = dynamic_cast<const LaserTurretModuleDefinition*>(line("laser_turret"));
    attack(KillBonusStat::LaserTurret, laser, laser ? laser->damage : 0, laser ? laser->statMultiplier : 1);
    auto* missile = dynamic_cast<const MissileTurretModuleDefinition*>(line("missile_turret"));
    attack(KillBonusStat::MissileTurret, missile, missile ? missile->damage : 0, missile ? missile->statMultiplier : 1);
    auto* drones = dynamic_cast<const DronePadModuleDefinition*>(line("drone_pad"));
    attack(KillBonusStat::DroneDamage, drones, drones ? drones->damage : 0, drones ? drones->statMultiplier : 1);
    // The harvest tools share one definition class, so only the line id tells them apart.
    auto harvest = [&](KillBonusStat stat, const char* id) {
        auto* tool = dynamic_cast<const HarvestModuleDefinition*>(line(id));
        attack(stat, tool, tool ? tool->power : 0, tool ? tool->statMultiplier : 1);
    };
    harvest(KillBonusStat::ThresherPower, "thresher");
    harvest(KillBonusStat::DrillPower, "drill");
    harvest(KillBonusStat::SawPower, "saw");
    hasSnapshot = true;
}

void StatsPanel::ShowStat(KillBonusStat stat, float baseValue, float killBonus, float statMultiplier) {
    ParamItemPanel* row = FindItem(stat);
    if (!row) return;
    float value = StatProgressionFormula::Effective(baseValue, killBonus, statMultiplier, 1);
    // A stat that first appears after the first refresh counts from 0, so the row of a newly
    // installed module flashes when its value is above 0.
    auto last = lastValues.find(stat);
    float previous = last == lastValues.end() ? 0 : last->second;
    bool had = hasSnapshot;
    row->Object().SetActive(true);
    row->SetValue(NumberFormat::Format(value, NumberRounding::Down));
    lastValues[stat] = value;
    // The exact values are compared, so a rise too small to change the rounded text still flashes.
    if (value > previous && had) row->PlayGainFlash();
}

// The hidden stat's entry in lastValues stays, so on its return the row flashes only if the value
// has grown beyond what was last shown.
void StatsPanel::HideStat(KillBonusStat stat) {
    if (ParamItemPanel* row = FindItem(stat)) row->Object().SetActive(false);
}

// --- PopulationPanel ---

void PopulationPanel::Bind(IViewsPool* pool) {
    viewsPool = pool;
    icon = TakePooledUnder(pool, IconTemplate, iconContainer.Get());
    // The normal colour has to be read before Refresh can tint the label, so Bind comes first.
    if (Label* text = valueText.Get()) defaultColor = text->color;
}

void PopulationPanel::Refresh(float current, float capacity) {
    Label* text = valueText.Get();
    if (!text) return;
    // Rounded down, so 9.7 of 10 shows 9 in the normal colour. The colour test below uses the
    // unrounded value.
    text->SetText(NumberFormat::Format(static_cast<int>(std::floor(current)), NumberRounding::Down));
    text->color = capacity > 0 && current >= capacity ? WarningColor : defaultColor;
}

void PopulationPanel::Dispose() {
    if (IsDisposed()) return;
    // ReleaseHeld clears the address it is given, so it gets a copy of the constant.
    std::string address = IconTemplate;
    ReleaseHeld(viewsPool, address, icon);
    UiElement::Dispose();
}

// --- ObjectInfoPanel ---

void ObjectInfoPanel::Bind() {
    // The flag keeps a second Bind from subscribing again, which would raise the action twice for
    // one tap.
    if (Button* button = enterButton.Get(); button && !bound) {
        button->onClick.Subscribe(this, &ObjectInfoPanel::RaiseEnterClicked);
        Loc::Apply(button->Object().GetComponentInChildren<Label>(true), [] { return Loc::Get(EnterTerm); });
        bound = true;
    }
    Hide();
}

// Resets what the last object left on the card. The progress bar is switched off here, so
// SetProgressVisible has to come after Show.
void ObjectInfoPanel::Show(const std::string& title, const std::string& description, std::function<void()> enter) {
    onEnter = std::move(enter);
    Object().SetActive(true);
    Loc::Apply(titleText.Get(), [title] { return Loc::Get(title); });
    if (Slider* bar = progressBar.Get()) bar->Object().SetActive(false);
    if (Label* text = descriptionText.Get()) {
        text->Object().SetActive(!description.empty());
        if (!description.empty()) Loc::Apply(text, [description] { return Loc::Get(description); });
    }
    // Tests the member, because the parameter was moved from above.
    if (Button* button = enterButton.Get()) button->Object().SetActive(static_cast<bool>(onEnter));
}

// Hiding the bar does not bring the description back; the next Show does. Progress is clamped, so
// 1.2 fills the bar.
void ObjectInfoPanel::SetProgressVisible(bool visible, float progress01) {
    Slider* bar = progressBar.Get();
    if (!bar) return;
    bar->Object().SetActive(visible);
    if (!visible) return;
    if (Label* text = descriptionText.Get()) text->Object().SetActive(false);
    bar->SetValue(std::clamp(progress01, 0.0f, 1.0f), false);
}

void ObjectInfoPanel::Hide() {
    // Dropping the action releases what it captured and leaves a late tap without effect.
    onEnter = nullptr;
    if (Slider* bar = progressBar.Get()) bar->Object().SetActive(false);
    Object().SetActive(false);
}

void ObjectInfoPanel::RaiseEnterClicked() {
    if (onEnter) {
        UiSounds::Play(UiSounds::ButtonTap);
        auto call = onEnter;  // the call may hide the card, which forgets onEnter
        call();
    }
}

void ObjectInfoPanel::Dispose() {
    if (IsDisposed()) return;
    if (Button* button = enterButton.Get()) button->onClick.Unsubscribe(this, &ObjectInfoPanel::RaiseEnterClicked);
    onEnter = nullptr;
    UiElement::Dispose();
}

// --- BonusPanel ---

void BonusPanel::Setup(IViewsPool* pool, KillBonusStat stat, float amount) {
    // A stat without an icon gives an empty path, which takes nothing from the pool. The shared
    // setup binds a fixed text, so the amount's own binding has to follow it.
    Setup(pool, KillBonusStatCatalog::IconTemplatePath(stat).value_or(""), Loc::Figures("+{0:0.#}", amount));
    // Bound, so that the figure takes a new language's decimal mark.
    Loc::Apply(valueText.Get(), [amount] { return Loc::Figures("+{0:0.#}", amount); });
}

void BonusPanel::Setup(IViewsPool* pool, const std::string& iconTemplatePath, const std::string& text) {
    // Released first, because the old icon must return to the pool and address it came from.
    ReleaseIcon();
    viewsPool = pool;
    iconTemplateId = iconTemplatePath;
    if (pool && !iconTemplatePath.empty()) icon = TakePooledUnder(pool, iconTemplatePath, iconContainer.Get());
    // Bound to the text, which replaces what an earlier setup bound.
    Loc::Apply(valueText.Get(), [text] { return text; });
}

void BonusPanel::ReleaseIcon() { ReleaseHeld(viewsPool, iconTemplateId, icon); }
