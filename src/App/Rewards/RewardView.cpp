/*
 * Turns a reward record into pooled item views and gives them back when the view is refilled or
 * disposed. Setup empties the view, opens a copy of the record, takes a view for an item that has
 * something to show and lets ApplyReward choose its icon and counter by type. The reward view
 * holds the item views and an item view holds its icon, so on the way back the icon is released
 * before the item under which it hangs. Initialize with the app features has to run before Setup,
 * because without the pool it brings no item view can be made.
 */
#include "App/Rewards/RewardView.h"

#include <algorithm>
#include <optional>

#include "App/Data/StaticAppData.h"
#include "App/Features/AppFeatureProvider.h"
#include "App/Features/IGameFeature.h"
#include "App/Rewards/EconomyContext.h"
#include "App/Rewards/OpenRewardHelper.h"
#include "App/Rewards/RewardsFeature.h"
#include "Engine/Core/Log.h"
#include "Game/Bases/BuildingRegistry.h"
#include "Game/Progression/KillBonusStatCatalog.h"
#include "GameCore/Loc.h"
#include "GameCore/NumberFormat.h"
#include "Vantle/Engine/ViewsPool.h"

REGISTER_COMPONENT(RewardItemView);
REGISTER_COMPONENT(SimpleRewardView);

namespace {

// The building registry, loaded once per run; a load that gave nothing is tried again at the next call.
const BuildingRegistry* CachedBuildingRegistry() {
    static std::optional<BuildingRegistry> registry;
    // Once filled, the optional is not assigned again, so pointers handed out earlier, and the
    // lines found through them, stay valid for the rest of the run.
    if (registry) return &*registry;
    BuildingRegistryJsonLoader loader;
    registry = loader.LoadOrDefault(EconomyContext::Resources(), EconomyContext::BalancePath("BuildingRegistry"),
                                    std::nullopt);
    return registry ? &*registry : nullptr;
}

// The transform is reset after the parent is set, because a pooled object may still carry the
// placement of its last use. Without a parent the object is just reset where it is.
void PlaceUnder(SceneObject& child, RectTransform* parent) {
    if (parent) child.SetParent(&parent->Object(), false);
    SceneObjectUtils::ResetTransform(child);
}

}  // namespace

// --- RewardItemView ---

void RewardItemView::Describe(Fields& fields) {
    fields("iconContainer", iconContainer)("counterText", counterText)("button", button)("captionText", captionText);
}

// The pool is stored first, since SetIcon shows nothing while it is null.
void RewardItemView::Initialize(IViewsPool* pool) {
    viewsPool = pool;
    Initialize();
}

bool RewardItemView::Initialize() {
    if (!UiElement::Initialize()) return false;
    // A template that assigns no button falls back to one on the item's own object; with none
    // there either, button stays null.
    if (!button) button = Ref<Button>(Object().GetComponent<Button>());
    return true;
}

// The reset has to come before the base disposal, as it still uses the labels and returns the icon
// to the pool.
void RewardItemView::Dispose() {
    if (IsDisposed()) return;
    ResetObject();
    UiElement::Dispose();
}

// The current icon is released before the new path is looked at, so an empty path or a template
// the pool cannot give leaves the item without an icon rather than with the old one.
void RewardItemView::SetIcon(const std::string& path) {
    ResetIcon();
    if (!viewsPool || path.empty()) return;
    SceneObject* icon = viewsPool->Take(path);
    if (!icon) return;
    PlaceUnder(*icon, iconContainer ? iconContainer.Get() : Rect());
    iconObject = Ref<SceneObject>(icon);
    // Stored only once the icon is in place, because ResetIcon must release the object under the
    // same path it was taken with.
    iconTemplatePath = path;
}

// Releasing needs the path, so it is cleared last. A second call finds no icon object and releases
// nothing, which lets SetIcon, ResetObject and Dispose all call it freely.
void RewardItemView::ResetIcon() {
    if (iconObject && viewsPool) viewsPool->Release(iconTemplatePath, iconObject.Get());
    iconObject = Ref<SceneObject>();
    iconTemplatePath.clear();
}

void RewardItemView::SetCounterText(int count, bool alwaysShow) {
    Initialize();
    if (!counterText) return;
    counterText->SetText(NumberFormat::Format(count, NumberRounding::Down));
    // A count of 1 is hidden since the icon already says it, while 0 and 5 are shown. The label is
    // switched on again here because ResetObject turns it off.
    counterText->Object().SetActive(count != 1 || alwaysShow);
}

void RewardItemView::SetCounterText(const std::string& text) {
    Initialize();
    if (!counterText) return;
    counterText->SetText(text);
    counterText->Object().SetActive(!text.empty());
}

// For a price, count is the cost and total is what the player owns: 10 and 3 give "3/10" with the
// 3 in orange, and without isPrice the same text uncoloured.
void RewardItemView::SetCounterText(int count, int total, bool isPrice) {
    Initialize();
    if (!counterText) return;
    counterText->SetText(isPrice ? FormatPriceCounter(count, total)
                                 : NumberFormat::Format(total, NumberRounding::Down) + "/" +
                                       NumberFormat::Format(count, NumberRounding::Down));
    counterText->Object().SetActive(true);
}

// The cost is rounded up and the owned amount down, so rounding does not make a short amount look
// sufficient. The colour follows the exact numbers, not the rounded texts: owning exactly the cost
// is not orange.
std::string RewardItemView::FormatPriceCounter(int cost, int owned) {
    std::string costText = NumberFormat::Format(cost, NumberRounding::Up);
    std::string ownedText = NumberFormat::Format(owned, NumberRounding::Down);
    if (owned < cost) return "<color=\"orange\">" + ownedText + "</color>/" + costText;
    return ownedText + "/" + costText;
}

void RewardItemView::SetCaption(const std::string& text) {
    if (!captionText) return;
    captionText->SetText(text);
    captionText->Object().SetActive(!text.empty());
    // A caption too long for one line wraps, and what hangs under the item takes the height of its lines, so
    // that its holder can make room for it.
    auto* rect = captionText->Object().GetComponent<RectTransform>();
    if (!rect) return;
    // The designed height is read once, before the first resize, since later the rect may already
    // have grown.
    if (captionHeight < 0) captionHeight = rect->SizeDelta().y;
    // Measured after SetText, so the height belongs to the new text. With a designed height of 20,
    // text that needs 48 makes the rect 48 high and CaptionGrowth 28; an empty text counts as 0,
    // so the rect returns to 20.
    float lines = text.empty() ? 0 : captionText->LayoutSize(1).preferred;
    rect->SetSizeDelta(Vec2(rect->SizeDelta().x, std::max(captionHeight, lines)));
}

// A negative captionHeight means no caption has been measured yet, and a hidden caption takes no
// extra room, so both give 0.
float RewardItemView::CaptionGrowth() const {
    if (!captionText || !captionText->Object().ActiveSelf() || captionHeight < 0) return 0;
    auto* rect = captionText->Object().GetComponent<RectTransform>();
    return rect ? rect->SizeDelta().y - captionHeight : 0;
}

// The empty caption also brings the caption's rect back to its designed height, so the next user
// of the pooled view does not inherit the growth. The item's template path is left alone;
// RewardView::Clear takes it off itself.
void RewardItemView::ResetObject() {
    inventoryItemId.clear();
    ResetIcon();
    if (counterText) counterText->Object().SetActive(false);
    SetCaption("");
}

// --- RewardView ---

void RewardView::Describe(Fields& fields) {
    fields("isPrice", isPrice)("customItemTemplatePath", customItemTemplatePath);
}

// Features and pool are set together here and dropped together in Dispose, and Setup relies on
// that pairing.
void RewardView::Initialize(IAppFeatureProvider& provider) {
    features = &provider;
    viewsPool = EconomyContext::ViewsPool(provider);
    Initialize();
}

void RewardView::OnEnable() {
    UiElement::OnEnable();
    UpdateContentPosition();
}

void RewardView::Dispose() {
    if (IsDisposed()) return;
    // Clear needs the pool to return the items, so it runs before the pointers are dropped.
    Clear();
    features = nullptr;
    viewsPool = nullptr;
    UiElement::Dispose();
}

void RewardView::Clear() {
    for (Ref<RewardItemView>& item : items) {
        if (!item) continue;
        // The path is copied before it is wiped, because Release needs it after the view has been
        // reset.
        std::string path = item->itemTemplatePath;
        item->itemTemplatePath.clear();
        item->ResetObject();
        if (viewsPool) viewsPool->Release(path, &item->Object());
    }
    items.clear();
}

// A null reward just leaves the view empty. An opened reward is cloned and any other is opened
// through RewardsFeature; without that feature there is nothing to list, but the layout hook still
// runs.
void RewardView::Setup(const RewardData* reward) {
    Clear();
    if (!reward) return;
    std::shared_ptr<OpenedRewardData> opened;
    if (reward->Type() == RewardTypeId::Opened) {
        opened = std::static_pointer_cast<OpenedRewardData>(reward->MakeClone());
    } else if (auto* rewards = features ? features->GetAppFeature<RewardsFeature>() : nullptr) {
        opened = rewards->OpenReward(reward, nullptr);
    }
    if (opened) {
        for (const RewardPtr& item : opened->items) {
            if (!item) {
                Log::Error("Unknown reward: ");
                continue;
            }
            // The boost is left out silently, as it has no item view. An unlisted type is logged
            // and skipped, so the rest of the reward still shows. A new reward type needs a case
            // here as well as in ApplyReward.
            switch (item->Type()) {
                case RewardTypeId::PremiumParametersBoost: continue;
                case RewardTypeId::Resource:
                case RewardTypeId::ModuleUpgrade:
                case RewardTypeId::ChassisUpgrade:
                case RewardTypeId::DynamicGameResource:
                case RewardTypeId::BattlePassPremiumUnlock:
                case RewardTypeId::KillBonus:
                case RewardTypeId::BuildKit: break;
                default: Log::Error("Unknown reward: {}", item->ToString()); continue;
            }
            if (RewardItemView* view = CreateItemView(*item)) {
                // Features cannot be null here: a view exists only if the pool was set, and the
                // pool is set along with the features.
                ApplyReward(*view, *item, *features);
                items.emplace_back(view);
            }
        }
    }
    UpdateContentPosition();
}

// A custom template wins over the choice by type, even for the premium unlock. The result is null
// without a pool or when the pool has no object for the path, and Setup then skips the item.
RewardItemView* RewardView::CreateItemView(const RewardData& item) {
    std::string path = !customItemTemplatePath.empty() ? customItemTemplatePath
                       : item.Type() == RewardTypeId::BattlePassPremiumUnlock
                           ? RewardTemplates::RewardItemBattlePassPremium
                           : RewardTemplates::RewardItem;
    SceneObject* object = viewsPool ? viewsPool->Take(path) : nullptr;
    if (!object) return nullptr;
    PlaceUnder(*object, Rect());
    auto& view = SceneObjectUtils::GetOrAddComponent<RewardItemView>(*object);
    // Clear reads this path to release the object under the key it was taken with.
    view.itemTemplatePath = path;
    view.Initialize(viewsPool);
    return &view;
}

// Writes only what the type provides, so the view should come in reset: a type without an icon, or
// an unknown one, leaves the icon as it was.
void RewardView::ApplyReward(RewardItemView& view, const RewardData& reward, const IAppFeatureProvider& features) {
    switch (reward.Type()) {
        case RewardTypeId::Resource: {
            const auto& resource = static_cast<const ResourceRewardData&>(reward);
            std::string icon = ResourceIconPath(resource.itemId);
            if (!icon.empty()) view.SetIcon(icon);
            view.SetCounterText(resource.value, false);
            return;
        }
        case RewardTypeId::DynamicGameResource: {
            const auto& dynamic = static_cast<const DynamicGameResourceRewardData&>(reward);
            std::string icon = ResourceIconPath(dynamic.resourceId);
            if (!icon.empty()) view.SetIcon(icon);
            // The amount is worked out when the view is filled; GrantItem calls the same helper
            // again when the reward is granted.
            view.SetCounterText(OpenRewardHelper::DynamicAmount(features, dynamic.amountMultiplier), false);
            return;
        }
        case RewardTypeId::ModuleUpgrade: {
            auto icon = KillBonusStatCatalog::IconTemplatePathForLine(
                static_cast<const ModuleUpgradeRewardData&>(reward).lineId);
            if (icon && !icon->empty()) view.SetIcon(*icon);
            view.SetCounterText("+1");
            return;
        }
        case RewardTypeId::ChassisUpgrade: {
            auto icon = KillBonusStatCatalog::IconTemplatePathForLine(std::nullopt);
            if (icon && !icon->empty()) view.SetIcon(*icon);
            view.SetCounterText("+1");
            return;
        }
        case RewardTypeId::BattlePassPremiumUnlock:
            // What is given, named as the pass names its track: the offer shows it before it is bought.
            view.SetCounterText(Loc::Get("ui/battle_pass/premium"));
            return;
        case RewardTypeId::KillBonus: {
            const auto& bonus = static_cast<const KillBonusRewardData&>(reward);
            auto icon = KillBonusStatCatalog::IconTemplatePath(bonus.stat);
            if (icon && !icon->empty()) view.SetIcon(*icon);
            float amount = bonus.amount;
            // A fixed amount wins over the percentage, as in GrantItem. A percentage is turned
            // into an amount by the game; without a game, or when it cannot compute one, the
            // amount is put back to 0 whatever the call left in it.
            if (amount <= 0 && bonus.percent > 0) {
                amount = 0;
                auto* game = features.GetAppFeature<IGameFeature>();
                if (!game || !game->TryComputeKillBonusAmount(bonus.stat, bonus.percent, amount)) amount = 0;
            }
            // The amount alone does not say what grows: the stat's name goes under it, and repair is per second.
            std::string unit = bonus.stat == KillBonusStat::HpRegen ? Loc::Get("ui/unit/per_second") : "";
            view.SetCounterText("+" + NumberFormat::Format(amount, NumberRounding::Down) + unit);
            view.SetCaption(
                KillBonusStatCatalog::DisplayName(bonus.stat, [](const std::string& term) { return Loc::Get(term); }));
            return;
        }
        case RewardTypeId::BuildKit: {
            const auto& kit = static_cast<const BuildKitRewardData&>(reward);
            std::string icon = BuildKitIconPath(kit.lineId);
            if (!icon.empty()) view.SetIcon(icon);
            // Written in full rather than in the compact format: 1500 kits read "+1500".
            view.SetCounterText("+" + std::to_string(kit.amount));
            return;
        }
        default: return;
    }
}

// Bits and no-ads have their own icons and are matched before the id is parsed as a resource type.
// An id that fits none gives an empty path, which callers take as no icon.
std::string RewardView::ResourceIconPath(const std::string& itemId) {
    if (itemId == ResourceId::Bits) return RewardTemplates::BitsIcon;
    if (itemId == ResourceId::NoAds) return RewardTemplates::NoAdsIcon;
    if (auto type = ParseResourceType(itemId)) return ResourceCatalog::IconTemplatePath(*type);
    return {};
}

// An unloaded registry, an unknown line and a line without an icon all give an empty path.
std::string RewardView::BuildKitIconPath(const std::string& buildingLineId) {
    const BuildingRegistry* registry = CachedBuildingRegistry();
    const BuildingLine* line = registry ? registry->Find(buildingLineId) : nullptr;
    return line && line->buildKitIconTemplatePath ? *line->buildKitIconTemplatePath : std::string();
}
