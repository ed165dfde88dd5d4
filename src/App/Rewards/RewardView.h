// The reusable views of a reward or a price: RewardView fills one pooled RewardItemView per concrete item, with
// the item's icon and counter; SimpleRewardView is the concrete view whose layout hook does nothing.
// Rule: item views and icons always come from the views pool and go back to it, on every fill, clear and dispose.
#pragma once

#include <string>
#include <vector>

#include "App/Data/RewardData.h"
#include "Engine/Core/Ref.h"
#include "Engine/Ui/Control.h"
#include "Engine/Ui/Label.h"
#include "Vantle/Engine/Ui/UiElement.h"

class IAppFeatureProvider;
class IViewsPool;

namespace RewardTemplates {
inline constexpr const char* RewardItem = "App/Market/RewardItem";
inline constexpr const char* RewardItemBattlePassPremium = "App/Market/RewardItemBattlePassPremium";
inline constexpr const char* BitsIcon = "Game/ResourceIcons/Bits";
inline constexpr const char* NoAdsIcon = "App/Market/NoAds";
}  // namespace RewardTemplates

class RewardItemView : public UiElement {
public:
    using UiElement::Initialize;
    void Describe(Fields& fields) override;

    Ref<RectTransform> iconContainer;
    Ref<Label> counterText;
    Ref<Button> button;
    // What the item is, where the icon and the amount alone do not say it (a kill bonus's stat); optional.
    Ref<Label> captionText;

    void Initialize(IViewsPool* pool);
    bool Initialize() override;
    void Dispose() override;

    // Shows the icon template at the address (releasing the current one).
    void SetIcon(const std::string& iconTemplatePath);
    void ResetIcon();
    // The compact count, shown unless it is exactly 1 (or always).
    void SetCounterText(int count, bool alwaysShow);
    void SetCounterText(const std::string& text);
    // "owned/cost" for a price (the owned amount orange when short), else "total/count".
    void SetCounterText(int count, int total, bool isPrice);
    static std::string FormatPriceCounter(int cost, int owned);
    // Shows the caption, or hides it for an empty text; its rect grows down to the lines the text needs.
    void SetCaption(const std::string& text);
    // How much taller than designed the caption's rect has grown for its lines; 0 without a caption.
    float CaptionGrowth() const;
    // Before the view goes back to the pool.
    void ResetObject();

    std::string itemTemplatePath;
    std::string inventoryItemId;

private:
    IViewsPool* viewsPool = nullptr;
    Ref<SceneObject> iconObject;
    std::string iconTemplatePath;
    float captionHeight = -1;  // the caption rect's height in the template
};

class RewardView : public UiElement {
public:
    using UiElement::Initialize;
    void Describe(Fields& fields) override;

    bool isPrice = false;
    std::string customItemTemplatePath;

    void Initialize(IAppFeatureProvider& features);
    // Fills the view from any reward record (opened on the spot when it is not opened yet).
    void Setup(const RewardData* reward);
    void Clear();
    void Dispose() override;
    const std::vector<Ref<RewardItemView>>& itemsRO() const { return items; }

    // Fills one item view from one concrete item.
    static void ApplyReward(RewardItemView& view, const RewardData& reward, const IAppFeatureProvider& features);
    static std::string ResourceIconPath(const std::string& itemId);
    static std::string BuildKitIconPath(const std::string& buildingLineId);

protected:
    void OnEnable() override;
    virtual void UpdateContentPosition() = 0;

private:
    RewardItemView* CreateItemView(const RewardData& item);

    std::vector<Ref<RewardItemView>> items;
    IViewsPool* viewsPool = nullptr;
    IAppFeatureProvider* features = nullptr;
};

class SimpleRewardView : public RewardView {
protected:
    void UpdateContentPosition() override {}
};
