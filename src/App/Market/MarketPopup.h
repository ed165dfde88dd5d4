// The market window, its offer views and the purchase confirmation. The window lists the market's offers in the
// category sections of its template (children named "<category> Header" and "<category> Container"), shows the
// "Bits" balance and the time to the next deal refill; the confirmation shows one offer and buys it on OK.
// Rule: offer views come from the views pool under their template address and always go back to it.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "App/Market/MarketFeature.h"
#include "App/Rewards/RewardView.h"
#include "Engine/Animation/Tween.h"
#include "Engine/Ui/Graphic.h"
#include "Engine/Ui/ScrollRect.h"
#include "Game/UI/PriceItemPanel.h"
#include "GameCore/GameplayPause.h"
#include "Vantle/Engine/Ui/Windows/ModalWindow.h"

namespace MarketTemplates {
inline constexpr const char* MarketOfferItem = "App/Market/MarketOfferItem";
}  // namespace MarketTemplates

class OfferView : public UiElement {
public:
    using UiElement::Initialize;
    void Describe(Fields& fields) override;

    Ref<Button> button;
    Ref<SimpleRewardView> price;
    Ref<PriceItemPanel> bitsPrice;  // the compact price row: Bits or a game resource
    Ref<SimpleRewardView> reward;
    Ref<Label> titleText;
    Ref<SceneObject> textPricePanel;
    Ref<Label> textPrice;
    Ref<SceneObject> altTextPricePanel;
    Ref<Label> altTextPrice;
    Ref<SceneObject> bestPricePanel;
    Ref<SceneObject> discountPanel;
    Ref<Label> discountText;
    Ref<SceneObject> outOfStockPanel;
    Ref<SceneObject> alert;
    Ref<SceneObject> highlight;
    Ref<SceneObject> vipPointsPanel;
    Ref<Label> vipPointsText;
    Ref<SceneObject> vipSign;

    std::string templatePath;
    Event<OfferView*> onOfferTap;

    void Initialize(IAppFeatureProvider& features);
    bool Initialize() override;
    // Throws when the view is not initialised.
    void Setup(OfferPtr offer);
    void HidePrice();
    void DisableButton();
    void ResetObject();
    void Dispose() override;
    const OfferPtr& Offer() const { return offer; }
    void SetTextPrice(const std::string& text);
    // The single setters of Setup; each does nothing when its template object is missing.
    void SetOffer(OfferPtr shown);
    void SetOutOfStock(bool soldOut);
    void SetTitle(const std::string& term);
    // Whether a price shows on the card.
    bool SetPrice(const RewardPtr& priceRecord);
    void SetReward(const RewardPtr& shown);
    void SetLocalizedPrice(const std::string& term);
    void SetAlertOn(bool on);
    void SetHighlight(bool on);
    void SetVipPoints(int points);
    void SetVipSign(bool on);

private:
    void OnButton();
    void FitRewardRow();

    IAppFeatureProvider* features = nullptr;
    OfferPtr offer;
    float rewardRowWidth = -1;  // the reward rect's width in the template
    float rewardRowY = 0;       // and where it stands on the card
};

class MarketPopup : public GameplayPauseWindow {
public:
    using ModalWindow::Initialize;
    void Describe(Fields& fields) override;

    Ref<RectTransform> rootContainer;
    Ref<Button> closeButton;
    Ref<ScrollRect> itemsScrollRect;
    Ref<Label> bitsValueText;
    Ref<Label> dealsTimerText;

    void Initialize(IAppFeatureProvider& features);
    bool Initialize() override;
    void Show();
    void Hide();
    void ScrollToCategory(const std::string& category);
    void RefreshOffers();
    void RefreshBitsValue();
    void RefreshDealsTimer();
    void Dispose() override;
    void OnOfferTap(OfferView* view);

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    // The tests' view of the list: the cards of each category, in list order.
    friend struct MarketPopupProbe;

    void ClearOffers();
    void OnPurchaseComplete(const OfferPtr& offer, bool success);
    void OnPremiumUnlocked(const IEvent&);
    void OnLanguageChanged();

    IAppFeatureProvider* features = nullptr;
    std::map<std::string, Ref<SceneObject>> categoryHeaders;
    std::map<std::string, Ref<SceneObject>> categoryContainers;
    std::map<std::string, std::vector<Ref<OfferView>>> categoryItems;
    std::vector<std::string> categoryOrder;
};

class ConfirmPurchasePopup : public ModalWindow {
public:
    using ModalWindow::Initialize;
    static constexpr float showDelay = 0, showTime = 0.4f, hideTime = 0.3f;
    void Describe(Fields& fields) override;

    Ref<RectTransform> rootPanel;
    Ref<Graphic> backgroundImage;
    Ref<Label> titleText;
    Ref<RectTransform> offerContainer;
    Ref<SimpleRewardView> price;
    Ref<SceneObject> textPricePanel;
    Ref<Label> textPrice;
    Ref<Button> okButton;
    // The OK button's text: "buy" for an offer with a price, "claim" for a free pack; optional.
    Ref<Label> okLabel;
    Ref<Button> backgroundButton;

    void Initialize(IAppFeatureProvider& features);
    bool Initialize() override;
    // Throws "ConfirmPurchasePopup already shown" while open.
    void Show(OfferPtr offer, PurchaseCallback callback);
    void Hide();
    void Dispose() override;
    void OnOkButtonTap();
    void OnCloseButtonTap();
    bool IsAnimating() const { return animationTween && animationTween->IsActive(); }

private:
    void ResetState();
    void OnPurchaseComplete(OfferPtr offer, bool success);
    void FitOfferToCaptions(const OfferView& view);
    void MarkLackingPrice(const RewardPtr& priceRecord);

    IAppFeatureProvider* features = nullptr;
    Color backgroundColor{0, 0, 0, 0.6f};
    float offerHeight = -1;  // the offer container's height as the template sets it
    OfferPtr offer;
    PurchaseCallback onConfirmCallback;
    Ref<OfferView> offerView;
    Ref<Tween> animationTween;
};

// The text of a price row for an offer that names a product: products are bought in play, so the row shows the
// in-game price (or the number of purchases left), never an amount of money.
std::string ProductPriceText(const MarketFeature& market, const MarketOfferTemplate& offer);
