// The VIP window: level and points with the progress to the next tier, a browser of the benefits of any tier, the
// daily dividend (claimable now, or what today's collection will pay and when) and the daily warm-up's state.
// Rule: the rows and dividend items come from the views pool and are rebuilt at every refresh.
#pragma once

#include <string>
#include <vector>

#include "App/Rewards/RewardView.h"
#include "App/Vip/VipFeature.h"
#include "Vantle/Engine/Ui/Windows/ModalWindow.h"

class PriceItemPanel;

namespace VipTemplates {
inline constexpr const char* BonusRow = "App/Vip/VipBonusRow";
inline constexpr const char* DividendItem = "Game/Prefabs/UI/PriceItemPanel.prefab";
}  // namespace VipTemplates

class VipBonusRowView : public VantleBehaviour {
public:
    void Describe(Fields& fields) override;
    Ref<Label> nameText;
    Ref<Label> valueText;
    Ref<Label> nextPreviewText;
    void Setup(const std::string& bonusName, const std::string& valueLabel);
    void ResetObject() {}
};

class VipPopup : public ModalWindow {
public:
    using ModalWindow::Initialize;
    void Describe(Fields& fields) override;

    Ref<Button> closeButton;
    Ref<Label> levelText;
    Ref<Label> pointsText;
    Ref<SceneObject> warmupBoostPanel;
    Ref<Label> warmUpText;
    Ref<Slider> progressSlider;
    Ref<RectTransform> bonusContent;
    Ref<SceneObject> dailyDividendsPanel;
    Ref<Button> claimDividendButton;
    Ref<RectTransform> dividendItemsContainer;
    Ref<SceneObject> dividendTimerPanel;
    Ref<Label> dividendTimerText;
    Ref<Button> prevTierButton;
    Ref<Button> nextTierButton;
    Ref<Label> tierText;

    void Init(IAppFeatureProvider& features, VipFeature& vip);
    bool Initialize() override;
    void Show();
    void Hide();
    void Refresh();
    void Dispose() override;
    const std::vector<Ref<VipBonusRowView>>& Rows() const { return rowItems; }
    void OnClaimDividendTap();
    void OnPrevTierButton();
    void OnNextTierButton();
    // The benefit rows of a tier as (name, value) texts, "-" for none.
    static std::vector<std::pair<std::string, std::string>> BonusRows(const VipTierTemplate* tier);

private:
    void RefreshTierPanel();
    void RefreshBonusRows(int level);
    void ClearRows();
    void RefreshDailyDividends();
    void RefreshWarmUpText();
    void ShowDividendItems(const IntMap* map, float percent);
    void ClearDividendItems();
    void OnVipStateChanged(const IEvent&);
    void OnLanguageChanged();

    IAppFeatureProvider* features = nullptr;
    VipFeature* vip = nullptr;
    int selectedLevel = 0;
    std::vector<Ref<VipBonusRowView>> rowItems;
    std::vector<Ref<PriceItemPanel>> dividendItems;
};
