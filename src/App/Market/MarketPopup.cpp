/*
 * Draws the market window's list of offer cards and the window that asks before a purchase. Cards
 * are borrowed from a views pool, filled by OfferView::Setup and handed back reset, so both
 * windows share the same cards. A tap travels from the card's button through onOfferTap to
 * MarketPopup::OnOfferTap, which buys at once or asks first; the result returns through a callback
 * and a success rebuilds the list. Handing a card back needs the features pointer, so both windows
 * release their cards before Dispose clears it.
 */
#include "App/Market/MarketPopup.h"

#include <algorithm>
#include <optional>
#include <stdexcept>

#include "App/Analytics/AnalyticsFeature.h"
#include "App/Common/IBattlePass.h"
#include "App/Common/ResourcesFeature.h"
#include "App/Features/AppFeatureProvider.h"
#include "App/Rewards/EconomyContext.h"
#include "App/Rewards/RewardsFeature.h"
#include "App/Vip/VipFeature.h"
#include "Engine/Core/Clock.h"
#include "Engine/Core/Log.h"
#include "Engine/Ui/Layout.h"
#include "Game/UI/PriceItemPanel.h"
#include "GameCore/Loc.h"
#include "GameCore/NumberFormat.h"
#include "Vantle/Engine/Ui/ScreenComponents.h"
#include "Vantle/Engine/ViewsPool.h"

REGISTER_COMPONENT(OfferView);
REGISTER_COMPONENT(MarketPopup);
REGISTER_COMPONENT(ConfirmPurchasePopup);

namespace {

// A null reference is skipped, so a card template may leave out panels that the code sets.
void SetVisible(const Ref<SceneObject>& object, bool visible) {
    if (object) object->SetActive(visible);
}

template <class T>
void ShowOf(const Ref<T>& component, bool visible) {
    if (component) component->Object().SetActive(visible);
}

// Gives a card ready for Setup, or null when there is no pool or the pool has no object for the
// path; callers skip the offer then. The path is kept in the view because ReleaseOfferView must
// return the object under the same one.
OfferView* TakeOfferView(IAppFeatureProvider& features, const MarketOfferTemplate& offer, RectTransform* parent) {
    IViewsPool* pool = EconomyContext::ViewsPool(features);
    std::string path = offer.viewTemplate.empty() ? MarketTemplates::MarketOfferItem : offer.viewTemplate;
    SceneObject* object = pool ? pool->Take(path) : nullptr;
    if (!object) return nullptr;
    object->SetName(offer.id);  // So that a script or a test can tap one offer by its id.
    if (parent) object->SetParent(&parent->Object(), false);
    SceneObjectUtils::ResetTransform(*object);
    auto& view = SceneObjectUtils::GetOrAddComponent<OfferView>(*object);
    view.templatePath = path;
    view.Initialize(features);
    return &view;
}

// A view without a template path did not come from TakeOfferView, so it is disposed instead of
// pooled. A pooled one is reset before its release, so that the next taker finds no old offer or
// tap listener on it.
void ReleaseOfferView(IAppFeatureProvider* features, OfferView* view) {
    if (!view) return;
    if (view->templatePath.empty()) {
        view->Dispose();
        return;
    }
    view->ResetObject();
    if (IViewsPool* pool = features ? EconomyContext::ViewsPool(*features) : nullptr)
        pool->Release(view->templatePath, &view->Object());
}

}  // namespace

// A resource price is written as amount and name, rounded up. Without one, a limited offer shows
// what is left: limit 3 with 1 purchase gives 2, and a count past the limit gives 0, not a
// negative number. An offer with neither reads as free.
std::string ProductPriceText(const MarketFeature& market, const MarketOfferTemplate& offer) {
    if (RewardPtr price = market.EffectivePrice(offer)) {
        if (price->Type() == RewardTypeId::Resource) {
            const auto& resource = static_cast<const ResourceRewardData&>(*price);
            return NumberFormat::Format(resource.value, NumberRounding::Up) + " " +
                   MarketFeature::MarketResourceName(resource.itemId);
        }
    }
    if (offer.limit > 0 && market.market())
        return Loc::Format("ui/market/left_format",
                           std::max(0, offer.limit - market.market()->PurchaseCount(offer.id)));
    return Loc::Get("ui/market/free");
}

// --- OfferView ---

void OfferView::Describe(Fields& fields) {
    fields("button", button)("price", price)("bitsPrice", bitsPrice)("reward", reward)("titleText", titleText)(
        "textPricePanel", textPricePanel)("textPrice", textPrice)("altTextPricePanel", altTextPricePanel)(
        "altTextPrice", altTextPrice)("bestPricePanel", bestPricePanel)("discountPanel", discountPanel)(
        "discountText", discountText)("outOfStockPanel", outOfStockPanel)("alert", alert)("highlight", highlight)(
        "vipPointsPanel", vipPointsPanel)("vipPointsText", vipPointsText)("vipSign", vipSign);
}

// The provider is stored first, because the other Initialize passes it on to the price and reward
// views.
void OfferView::Initialize(IAppFeatureProvider& provider) {
    features = &provider;
    Initialize();
}

bool OfferView::Initialize() {
    // When the base returns false nothing below runs, so a view taken from the pool again does not
    // subscribe its button twice.
    if (!UiElement::Initialize()) return false;
    // A template that names no button field can still carry the button on the card's own object.
    if (!button) button = Ref<Button>(Object().GetComponent<Button>());
    if (button) button->onClick.Subscribe(this, &OfferView::OnButton);
    if (features) {
        if (price) price->Initialize(*features);
        if (reward) reward->Initialize(*features);
    }
    return true;
}

void OfferView::OnButton() { onOfferTap.Raise(this); }

// Empty text hides both the panel and the label, so passing "" is the way to show no text price.
void OfferView::SetTextPrice(const std::string& text) {
    SetVisible(textPricePanel, !text.empty());
    if (textPrice) {
        textPrice->SetText(text);
        textPrice->Object().SetActive(!text.empty());
    }
}

// Fills the card from one offer and sets the panels both on and off, since the card may have shown
// another offer before. It throws before Initialize; a null offer is stored and the rest left as
// it was.
void OfferView::Setup(OfferPtr shown) {
    if (!IsInitialized() || !features) throw std::logic_error("OfferView is not initialised");
    SetOffer(std::move(shown));
    if (!offer) return;
    auto* market = features->GetAppFeature<MarketFeature>();
    SetOutOfStock(offer->isSoldOut);
    SetTitle(offer->title);
    // The effective price is used, so a level-scaled resource offer without its own price shows
    // what the purchase will take. The result tells the product branch below whether a price is
    // already visible.
    bool priced = SetPrice(market ? market->EffectivePrice(*offer) : offer->price);
    SetReward(offer->reward);
    if (offer->isFreeOffer)
        SetLocalizedPrice("ui/market/free");
    else if (offer->productId.empty())
        SetTextPrice("");
    // A product is bought at the first tap, with no question. Its price, when it has one, is on its button: the
    // row says how it is bought, not the price a second time.
    else if (priced)
        SetLocalizedPrice("ui/market/bought_on_tap");
    else
        SetTextPrice(market ? ProductPriceText(*market, *offer) : "");
    SetAlertOn(offer->isFreeOffer);
    SetHighlight(offer->isFreeOffer);
    SetVipPoints(market ? VipFeature::ComputePointsForProduct(market->staticAppData(), offer->productId) : 0);
    SetVipSign(offer->isVipBonusOffer);
    if (altTextPricePanel) {
        SetVisible(altTextPricePanel, !offer->altProductId.empty());
        if (altTextPrice && !offer->altProductId.empty() && market)
            altTextPrice->SetText(ProductPriceText(*market, *offer));
    }
    SetVisible(bestPricePanel, offer->isBestPrice);
    SetVisible(discountPanel, offer->discountPercent > 0);
    if (discountText && offer->discountPercent > 0) {
        int percent = offer->discountPercent;
        // The percent is copied into the lambda, so the text does not depend on the offer, which
        // the view drops when it is reset.
        Loc::Apply(discountText.Get(), [percent] { return Loc::Format("ui/market/discount_format", percent); });
    }
    // Only switches the button off; ResetObject switches it on again before the card is reused.
    if (offer->isSoldOut) DisableButton();
}

void OfferView::SetOffer(OfferPtr shown) { offer = std::move(shown); }

void OfferView::SetOutOfStock(bool soldOut) { SetVisible(outOfStockPanel, soldOut); }

void OfferView::SetTitle(const std::string& term) {
    if (!titleText) return;
    titleText->Object().SetActive(!term.empty());
    if (!term.empty()) Loc::Apply(titleText.Get(), [term] { return Loc::Get(term); });
}

// Bits and game resources go to the compact row when the template has one (its icon and amount, never marked as
// lacking); any other price to the price view.
bool OfferView::SetPrice(const RewardPtr& priceRecord) {
    bool compact = false;
    if (priceRecord && priceRecord->Type() == RewardTypeId::Resource && bitsPrice) {
        const auto& resource = static_cast<const ResourceRewardData&>(*priceRecord);
        IViewsPool* pool = features ? EconomyContext::ViewsPool(*features) : nullptr;
        if (resource.itemId == ResourceId::Bits) {
            bitsPrice->SetupBits(pool, resource.value, false);
            compact = true;
        } else if (std::optional<GameResourceType> type = ParseResourceType(resource.itemId)) {
            // A resource id that does not parse leaves compact false, so the price falls through
            // to the price view.
            bitsPrice->SetupResource(pool, *type, resource.value, false);
            compact = true;
        }
    }
    ShowOf(bitsPrice, compact);
    bool priceView = priceRecord && !compact;
    ShowOf(price, priceView);
    if (price && priceView) price->Setup(priceRecord.get());
    return compact || (priceView && price);
}

void OfferView::SetReward(const RewardPtr& shown) {
    ShowOf(reward, shown != nullptr);
    if (!reward || !shown) return;
    reward->Setup(shown.get());
    FitRewardRow();
}

// Call it only with a reward set and already filled, as SetReward does: the widths and captions
// measured here are those of its current items. Three items of 100 with spacing 10 need 320; in a
// room of 240 the row is made 320 wide and scaled by 0.75, which is 240 on screen.
void OfferView::FitRewardRow() {
    // A row of items wider than the reward's rect is scaled down as a whole, so a crate with several items stays
    // inside its card.
    SceneObject& row = reward->Object();
    auto* rect = row.GetComponent<RectTransform>();
    if (!rect) return;
    float spacing = 0;
    if (auto* group = row.GetComponent<HorizontalLayoutGroup>()) spacing = group->spacing;
    float needed = 0;
    int count = 0;
    for (const Ref<RewardItemView>& item : reward->itemsRO()) {
        auto* itemRect = item ? item->Object().GetComponent<RectTransform>() : nullptr;
        // An item without a rect adds neither width nor a gap.
        if (!itemRect) continue;
        needed += UiLayout::SizesOf(*itemRect, 0).preferred;
        ++count;
    }
    if (count > 1) needed += spacing * static_cast<float>(count - 1);
    // The row's original width and height position are read once, while the stored width is still
    // negative, because the lines below overwrite both. Reading them again on a reused card would
    // take the last offer's fitted size for the room.
    if (rewardRowWidth < 0) {
        rewardRowWidth = rect->SizeDelta().x;
        rewardRowY = rect->AnchoredPosition().y;
    }
    float room = rewardRowWidth;
    // A room of zero or less never counts as too narrow, so the scale stays 1 and the row is not
    // shrunk to nothing.
    bool tooWide = needed > room && room > 0;
    // The rect takes the row's whole width, so that the row is centred, and the scale brings it back to the room.
    rect->SetSizeDelta(Vec2(tooWide ? needed : room, rect->SizeDelta().y));
    float scale = tooWide ? room / needed : 1.0f;
    row.SetLocalScale(Vec3(scale, scale, 1));
    // A caption that wraps to more lines than its rect was made for would run into the price under it: the row
    // rises by what it grew, into the room between the title and the reward.
    float growth = 0;
    // The tallest growth counts, not the sum, since the items stand side by side. It is multiplied
    // by the row's scale: a growth of 20 at scale 0.75 lifts the row by 15.
    for (const Ref<RewardItemView>& item : reward->itemsRO())
        if (item) growth = std::max(growth, item->CaptionGrowth());
    rect->SetAnchoredPosition(Vec2(rect->AnchoredPosition().x, rewardRowY + growth * scale));
}

void OfferView::SetLocalizedPrice(const std::string& term) { SetTextPrice(Loc::Get(term)); }

void OfferView::SetAlertOn(bool on) { SetVisible(alert, on); }

void OfferView::SetHighlight(bool on) { SetVisible(highlight, on); }

void OfferView::SetVipPoints(int points) {
    SetVisible(vipPointsPanel, points > 0);
    if (vipPointsText && points > 0) vipPointsText->SetText(Loc::Format("ui/market/vip_points_format", points));
}

void OfferView::SetVipSign(bool on) { SetVisible(vipSign, on); }

// Must follow Setup, which would show the prices again. The confirm window uses it because it
// draws the price itself, outside the card.
void OfferView::HidePrice() {
    ShowOf(price, false);
    ShowOf(bitsPrice, false);
    SetVisible(textPricePanel, false);
    SetVisible(altTextPricePanel, false);
}

void OfferView::DisableButton() {
    if (button) button->SetInteractable(false);
}

// Undoes what one offer left on the card, so that it can go back to the pool. Anything Setup shows
// only under a condition must be hidden here or set both ways there.
void OfferView::ResetObject() {
    if (reward) {
        reward->Clear();
        reward->Object().SetActive(false);
    }
    if (price) {
        price->Clear();
        price->Object().SetActive(false);
    }
    if (bitsPrice) {
        bitsPrice->ReleaseIcon();  // the row goes back to the pool with its view; its icon to the icons' own
        bitsPrice->Object().SetActive(false);
    }
    SetVisible(textPricePanel, false);
    SetVisible(altTextPricePanel, false);
    ShowOf(titleText, false);
    // A sold-out offer or the confirm window may have disabled the button, and the next offer
    // needs it working.
    if (button) button->SetInteractable(true);
    SetVisible(outOfStockPanel, false);
    SetVisible(alert, false);
    SetVisible(highlight, false);
    SetVisible(vipPointsPanel, false);
    SetVisible(vipSign, false);
    offer = nullptr;
    // Without this, a reused card would still report its taps to the window that held it before.
    onOfferTap.Clear();
}

void OfferView::Dispose() {
    if (IsDisposed()) return;
    ResetObject();
    // ResetObject clears only the card's own onOfferTap; the link from the button to the card
    // lasts through pooling and ends here.
    if (IsInitialized() && button) button->onClick.Unsubscribe(this, &OfferView::OnButton);
    features = nullptr;
    UiElement::Dispose();
}

// --- MarketPopup ---

void MarketPopup::Describe(Fields& fields) {
    fields("rootContainer", rootContainer)("closeButton", closeButton)("itemsScrollRect", itemsScrollRect)(
        "bitsValueText", bitsValueText)("dealsTimerText", dealsTimerText);
}

// The provider must be stored before the other Initialize runs, which looks up the wallet through
// it. Unlocking the battle pass premium rebuilds the list while the window is open.
void MarketPopup::Initialize(IAppFeatureProvider& provider) {
    features = &provider;
    if (auto* battlePass = provider.GetAppFeature<IBattlePass>(); battlePass && battlePass->Events())
        battlePass->Events()->AddListener(static_cast<int32_t>(BattlePassEventType::PremiumUnlocked), this,
                                          &MarketPopup::OnPremiumUnlocked);
    Initialize();
}

bool MarketPopup::Initialize() {
    if (!ModalWindow::Initialize()) return false;
    if (closeButton)
        closeButton->onClick.Subscribe(this, [this] {
            if (features) EconomyContext::PlaySound(*features, "ButtonTap");
            Hide();
        });
    if (auto* wallet = features ? features->GetAppFeature<ResourcesFeature>() : nullptr)
        wallet->onChanged.Subscribe(this, &MarketPopup::RefreshBitsValue);
    Loc::OnLanguageChanged().Subscribe(this, &MarketPopup::OnLanguageChanged);
    RefreshBitsValue();
    if (rootContainer) {
        // Categories are found by the names of the root's children: "Bits Header" less its last 7
        // characters and "Bits Container" less its last 10 both give the id "Bits". Other children
        // are ignored.
        for (SceneObject* child : rootContainer->Object().Children()) {
            const std::string& name = child->Name();
            auto endsWith = [&name](std::string_view suffix) {
                return name.size() >= suffix.size() &&
                       name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0;
            };
            if (endsWith(" Header")) {
                std::string id = name.substr(0, name.size() - 7);
                if (categoryHeaders.count(id)) throw std::logic_error("Category registered twice: " + id);
                categoryHeaders[id] = Ref<SceneObject>(child);
            } else if (endsWith(" Container")) {
                std::string id = name.substr(0, name.size() - 10);
                if (categoryContainers.count(id)) throw std::logic_error("Category registered twice: " + id);
                categoryContainers[id] = Ref<SceneObject>(child);
                // Only containers enter the order, so a header without a container is never hidden
                // or shown by RefreshOffers.
                categoryOrder.push_back(id);
            }
        }
    }
    // Gives each category an empty list from the start.
    for (const std::string& id : categoryOrder) categoryItems[id];
    return true;
}

// The list is built here on each opening, so the window may stay stale while hidden. The check
// covers an object enabled before it was initialised.
void MarketPopup::OnEnable() {
    GameplayPauseWindow::OnEnable();
    if (IsInitialized()) RefreshOffers();
}

void MarketPopup::OnDisable() { GameplayPauseWindow::OnDisable(); }

void MarketPopup::Show() {
    if (itemsScrollRect) itemsScrollRect->SetNormalizedPosition({0, 1});
    // Read before the object is switched on, so that showing an open window scrolls it back to the
    // top but does not repeat the sound.
    bool wasActive = Object().ActiveSelf();
    Object().SetActive(true);
    if (!wasActive && features) EconomyContext::PlaySound(*features, "PopupShow");
}

void MarketPopup::Hide() {
    if (!Object().ActiveSelf()) return;
    if (features) EconomyContext::PlaySound(*features, "PopupHide");
    Object().SetActive(false);
}

// An unknown category throws, while a header without a rect or a window without a scroll view just
// leaves the position alone.
void MarketPopup::ScrollToCategory(const std::string& category) {
    auto header = categoryHeaders.find(category);
    if (header == categoryHeaders.end()) throw std::out_of_range("No market category " + category);
    auto* rect = header->second ? header->second->GetComponent<RectTransform>() : nullptr;
    if (itemsScrollRect && rect) ScrollRectUtils::SnapTo(*itemsScrollRect, *rect, {0, -200});
}

// The balance is rounded down where prices are rounded up, so a shortened figure does not show
// more than the player holds.
void MarketPopup::RefreshBitsValue() {
    auto* wallet = features ? features->GetAppFeature<ResourcesFeature>() : nullptr;
    if (bitsValueText)
        bitsValueText->SetText(
            NumberFormat::Format(wallet ? wallet->GetAmount(ResourceId::Bits) : 0, NumberRounding::Down));
}

// The lists are emptied but their categories stay. Pointers to the released cards must not be used
// after this.
void MarketPopup::ClearOffers() {
    for (auto& [id, views] : categoryItems) {
        for (Ref<OfferView>& view : views) ReleaseOfferView(features, view.Get());
        views.clear();
    }
}

// Old cards go back to the pool first, so the new list can reuse them, and a missing market leaves
// an empty window. Each card keeps its own shared hold on its offer, because the list from
// GetAvailableOffers ends with the loop.
void MarketPopup::RefreshOffers() {
    ClearOffers();
    auto* market = features ? features->GetAppFeature<MarketFeature>() : nullptr;
    if (market) {
        for (const OfferPtr& offer : market->GetAvailableOffers()) {
            auto container = categoryContainers.find(offer->category);
            // An offer needs both the header and the container of its category; otherwise it is
            // logged and left out, and the others are still shown.
            if (container == categoryContainers.end() || !categoryHeaders.count(offer->category) ||
                !container->second) {
                Log::Warning("Category \"{}\" not found for \"{}\"", offer->category, offer->id);
                continue;
            }
            OfferView* view = TakeOfferView(*features, *offer, container->second->GetComponent<RectTransform>());
            if (!view) continue;
            view->onOfferTap.Subscribe(this, &MarketPopup::OnOfferTap);
            view->Setup(offer);
            categoryItems[offer->category].emplace_back(view);
        }
    }
    // A category without cards loses its header as well as its container, so no title stands over
    // an empty space.
    for (const std::string& id : categoryOrder) {
        bool any = !categoryItems[id].empty();
        SetVisible(categoryContainers[id], any);
        if (auto header = categoryHeaders.find(id); header != categoryHeaders.end()) SetVisible(header->second, any);
    }
    RefreshDealsTimer();
}

void MarketPopup::RefreshDealsTimer() {
    auto* market = features ? features->GetAppFeature<MarketFeature>() : nullptr;
    if (!dealsTimerText || !market) return;
    int64_t next = market->GetNextDailyDealRefreshUtcTicks();
    // Zero or less leaves the label's text as it was.
    if (next <= 0) return;
    // A refresh time already past counts as zero. With 7500 seconds left the format gets 2 hours
    // and 5 minutes: 7500 / 3600 is 2, and 125 whole minutes modulo 60 is 5.
    int64_t remaining = std::max<int64_t>(0, next - Clock::UtcTicks()) / Clock::TicksPerSecond;
    dealsTimerText->SetText(Loc::Format("ui/market/timer_format", static_cast<int>(remaining / 3600),
                                        static_cast<int>((remaining / 60) % 60)));
}

// An offer without a product id goes through the confirm window; one with a product id is bought
// directly.
void MarketPopup::OnOfferTap(OfferView* view) {
    if (features) EconomyContext::PlaySound(*features, "ButtonTap");
    if (!view || !view->Offer()) return;
    // A copy of the pointer, because a refresh resets the card and clears the offer it holds.
    OfferPtr offer = view->Offer();
    if (offer->isSoldOut) return;
    auto* market = features->GetAppFeature<MarketFeature>();
    if (!market) return;
    // The result may arrive after this window is gone, so the callback holds a Ref and tests it
    // rather than keeping a bare pointer.
    Ref<MarketPopup> self(this);
    PurchaseCallback done = [self](OfferPtr bought, bool success) {
        if (self) self->OnPurchaseComplete(std::move(bought), success);
    };
    if (offer->productId.empty())
        market->ShowConfirmPurchasePopup(offer, done);
    else
        market->PurchaseOffer(offer, done);
}

void MarketPopup::OnPurchaseComplete(const OfferPtr&, bool success) {
    // A refused or cancelled purchase changes nothing in the list. A hidden window is skipped, as
    // OnEnable rebuilds it on the next opening.
    if (success && Object().ActiveSelf()) RefreshOffers();
}

void MarketPopup::OnPremiumUnlocked(const IEvent&) {
    if (Object().ActiveSelf()) RefreshOffers();
}

void MarketPopup::OnLanguageChanged() {
    // Price texts are put on the cards as finished strings, so a new language needs the cards
    // filled again.
    if (IsInitialized() && Object().ActiveInHierarchy()) RefreshOffers();
}

void MarketPopup::Dispose() {
    if (IsDisposed()) return;
    // Runs while features is still set: without it the cards would be reset but could not reach
    // the pool.
    ClearOffers();
    if (features) {
        if (auto* wallet = features->GetAppFeature<ResourcesFeature>()) wallet->onChanged.UnsubscribeAll(this);
        if (auto* battlePass = features->GetAppFeature<IBattlePass>(); battlePass && battlePass->Events())
            battlePass->Events()->RemoveListener(static_cast<int32_t>(BattlePassEventType::PremiumUnlocked), this,
                                                 &MarketPopup::OnPremiumUnlocked);
    }
    if (closeButton) closeButton->onClick.UnsubscribeAll(this);
    if (IsInitialized()) Loc::OnLanguageChanged().UnsubscribeAll(this);
    features = nullptr;
    GameplayPauseWindow::Dispose();
}

// --- ConfirmPurchasePopup ---

void ConfirmPurchasePopup::Describe(Fields& fields) {
    fields("rootPanel", rootPanel)("backgroundImage", backgroundImage)("titleText", titleText)(
        "offerContainer", offerContainer)("price", price)("textPricePanel", textPricePanel)("textPrice", textPrice)(
        "okButton", okButton)("okLabel", okLabel)("backgroundButton", backgroundButton);
}

void ConfirmPurchasePopup::Initialize(IAppFeatureProvider& provider) {
    features = &provider;
    Initialize();
}

bool ConfirmPurchasePopup::Initialize() {
    if (!ModalWindow::Initialize()) return false;
    if (price && features) price->Initialize(*features);
    // Keeps the designed colour, since the fades write to the image on each step; they multiply
    // this copy's alpha, and ResetState puts it back.
    if (backgroundImage) backgroundColor = backgroundImage->color;
    if (okButton) okButton->onClick.Subscribe(this, &ConfirmPurchasePopup::OnOkButtonTap);
    if (backgroundButton) backgroundButton->onClick.Subscribe(this, &ConfirmPurchasePopup::OnCloseButtonTap);
    return true;
}

// Fills the window for one offer and starts its opening animation. The window stays active until
// its closing animation has ended, so calling this during the closing throws as well.
void ConfirmPurchasePopup::Show(OfferPtr shown, PurchaseCallback callback) {
    if (Object().ActiveSelf()) throw std::logic_error("ConfirmPurchasePopup already shown");
    if (features) EconomyContext::PlaySound(*features, "PopupShow");
    offer = std::move(shown);
    onConfirmCallback = std::move(callback);
    if (!offer) throw std::invalid_argument("Unknown offer type none");
    auto* market = features ? features->GetAppFeature<MarketFeature>() : nullptr;
    if (titleText) {
        std::string term = offer->title;
        Loc::Apply(titleText.Get(), [term] { return Loc::Get(term); });
    }
    if (features)
        if (OfferView* view = TakeOfferView(*features, *offer, offerContainer.Get())) {
            view->Setup(offer);
            // The card comes from the same pool as the list's cards; its price and its button are
            // turned off because this window has its own.
            view->HidePrice();
            view->DisableButton();
            FitOfferToCaptions(*view);
            offerView = Ref<OfferView>(view);
        }
    RewardPtr priceRecord = market ? market->EffectivePrice(*offer) : offer->price;
    if (price) {
        price->Setup(priceRecord.get());
        // Must follow the price view's Setup, as it rewrites the amounts that the view has just
        // written.
        MarkLackingPrice(priceRecord);
    }
    auto showText = [this](const std::string& text) {
        if (textPricePanel) textPricePanel->SetActive(true);
        if (textPrice) textPrice->SetText(text);
    };
    if (okLabel) {
        // Nothing is bought when nothing is paid: a free pack is claimed, as rewards are elsewhere.
        std::string term = offer->isFreeOffer ? "ui/market/claim" : "ui/market/buy";
        Loc::Apply(okLabel.Get(), [term] { return Loc::Get(term); });
    }
    // Free offers and products show a text in place of the price view. ResetState turns the view
    // on again and hides the text panel for the next offer.
    if (offer->isFreeOffer) {
        if (price) price->Object().SetActive(false);
        showText(Loc::Get("ui/market/free"));
    } else if (!offer->productId.empty()) {
        if (price) price->Object().SetActive(false);
        showText(market ? ProductPriceText(*market, *offer) : "");
    }
    Object().SetAsLastSibling();
    Object().SetActive(true);
    if (animationTween) animationTween->Kill();
    Tween& sequence = Tween::Sequence();
    // Unscaled time lets the animation run even when game time is slowed or stopped.
    sequence.SetOwner(this).SetUnscaled();
    if (rootPanel) {
        // Starts from zero size, so the panel is not seen at full size before the tween's first
        // step.
        rootPanel->Object().SetLocalScale(Vec3(0));
        sequence.Insert(0, Tween::Scale(&rootPanel->Object(), 1.0f, showTime).SetEase(Ease::OutBack));
    }
    sequence.Insert(0, Tween::Float(0, 1, showTime, [this](float t) {
                           if (!backgroundImage) return;
                           Color c = backgroundColor;
                           // The stored alpha is scaled, not replaced: an alpha of 0.6 is 0.3 when
                           // t is 0.5 and ends at 0.6 again.
                           c.a *= t;
                           backgroundImage->color = c;
                       }).SetEase(Ease::OutCubic));
    animationTween = Ref<Tween>(&sequence);
}

// What the player cannot pay is written in the lacking colour, as the windows of modules and buildings write it:
// each amount of the price that the wallet does not hold.
void ConfirmPurchasePopup::MarkLackingPrice(const RewardPtr& priceRecord) {
    auto* rewards = features ? features->GetAppFeature<RewardsFeature>() : nullptr;
    if (!rewards || !priceRecord) return;
    std::vector<RewardPtr> amounts;
    if (priceRecord->Type() == RewardTypeId::Resource)
        amounts.push_back(priceRecord);
    else if (auto opened = rewards->OpenReward(priceRecord.get(), nullptr))
        amounts = opened->items;
    const std::vector<Ref<RewardItemView>>& items = price->itemsRO();
    // Amounts and shown items are paired by index, so with different counts the wrong item could
    // be coloured; nothing is marked then.
    if (amounts.size() != items.size()) return;
    for (size_t i = 0; i < items.size(); ++i) {
        Label* counter = items[i] ? items[i]->counterText.Get() : nullptr;
        if (!counter || !amounts[i] || amounts[i]->Type() != RewardTypeId::Resource) continue;
        if (!rewards->CheckPrice(amounts[i].get()))
            counter->SetText(std::string("<color=") + PriceItemPanel::InsufficientColor + ">" + counter->Text() +
                             "</color>");
    }
}

// A reward item's caption (a kill bonus's stat) hangs under the item, where the card would end: the card grows by
// it, so that the caption stays inside and the price still follows just under the card.
void ConfirmPurchasePopup::FitOfferToCaptions(const OfferView& view) {
    auto* layout = offerContainer ? offerContainer->Object().GetComponent<LayoutElement>() : nullptr;
    if (!layout) return;
    // The designed height is read once, because it is overwritten below. With 300 stored, a
    // caption 40 high makes the card 340, and the next offer without captions gets 300 again
    // instead of growing further.
    if (offerHeight < 0) offerHeight = layout->preferredHeight;
    float extra = 0;
    if (view.reward)
        for (const Ref<RewardItemView>& item : view.reward->itemsRO()) {
            Label* caption = item ? item->captionText.Get() : nullptr;
            auto* rect =
                caption && caption->Object().ActiveSelf() ? caption->Object().GetComponent<RectTransform>() : nullptr;
            if (rect) extra = std::max(extra, rect->SizeDelta().y);
        }
    // Minimum and preferred height are set together, so that the layout does not take the
    // caption's extra space away when room is short.
    layout->preferredHeight = offerHeight + extra;
    layout->minHeight = offerHeight + extra;
    layout->SetDirty();
}

void ConfirmPurchasePopup::OnOkButtonTap() {
    // Taps are ignored during the animations. This matters while closing, when the offer is still
    // held after a successful purchase and a tap would buy it again.
    if (IsAnimating() || !offer || !features) return;
    EconomyContext::PlaySound(*features, "ButtonTap");
    auto* market = features->GetAppFeature<MarketFeature>();
    auto* rewards = features->GetAppFeature<RewardsFeature>();
    if (!market || !rewards) return;
    // The offer's own price is checked, none being payable; it may be composite or random, so it is opened first.
    // A price that follows from the reward is left to the purchase, which reports it as a failure.
    auto opened = offer->price ? rewards->OpenReward(offer->price.get(), nullptr) : nullptr;
    // A price that cannot be paid ends the tap with the window still open and the callback kept.
    if (opened && !rewards->CheckPrice(opened.get())) return;
    Ref<ConfirmPurchasePopup> self(this);
    market->PurchaseOffer(offer, [self](OfferPtr bought, bool success) {
        if (self) self->OnPurchaseComplete(std::move(bought), success);
    });
}

void ConfirmPurchasePopup::OnPurchaseComplete(OfferPtr bought, bool success) {
    // After a failure the window stays open with its offer and callback, so the player can try
    // again or cancel.
    if (!success) return;
    // The callback is moved out before it is called, so one showing of the window reports its
    // result at most once.
    auto callback = std::move(onConfirmCallback);
    onConfirmCallback = nullptr;
    if (callback) callback(std::move(bought), true);
    Hide();
}

// Cancelling tells analytics and calls back with false. Both happen before Hide, while the offer
// is still held.
void ConfirmPurchasePopup::OnCloseButtonTap() {
    if (IsAnimating()) return;
    if (features) EconomyContext::PlaySound(*features, "ButtonTap");
    if (auto* analytics = features && offer ? features->GetAppFeature<AnalyticsFeature>() : nullptr)
        analytics->SendMarketOfferPurchaseCancelled(offer->id);
    auto callback = std::move(onConfirmCallback);
    onConfirmCallback = nullptr;
    if (callback) callback(offer, false);
    Hide();
}

// Plays the opening in reverse, starting from the designed colour and ending at zero alpha.
void ConfirmPurchasePopup::Hide() {
    if (animationTween) animationTween->Kill();
    Tween& sequence = Tween::Sequence();
    sequence.SetOwner(this).SetUnscaled();
    if (rootPanel) sequence.Insert(0, Tween::Scale(&rootPanel->Object(), 0.0f, hideTime).SetEase(Ease::InBack));
    sequence.Insert(0, Tween::Float(1, 0, hideTime, [this](float t) {
                           if (!backgroundImage) return;
                           Color c = backgroundColor;
                           c.a *= t;
                           backgroundImage->color = c;
                       }).SetEase(Ease::OutCubic));
    // The card and the offer are let go only when the animation ends, so the window does not empty
    // while it is still shrinking. Until then the object stays active.
    sequence.OnComplete([this] {
        ResetState();
        Object().SetActive(false);
    });
    animationTween = Ref<Tween>(&sequence);
    if (features) EconomyContext::PlaySound(*features, "PopupHide");
}

// Returns the window to its state before Show; it runs after each closing and from Dispose, and
// copes with nothing having been shown.
void ConfirmPurchasePopup::ResetState() {
    if (offerView) ReleaseOfferView(features, offerView.Get());
    offerView = Ref<OfferView>();
    if (price) {
        price->Clear();
        price->Object().SetActive(true);
    }
    if (textPricePanel) textPricePanel->SetActive(false);
    if (backgroundImage) backgroundImage->color = backgroundColor;
    offer = nullptr;
    onConfirmCallback = nullptr;
}

void ConfirmPurchasePopup::Dispose() {
    if (IsDisposed()) return;
    // The animation is stopped first, since its steps and its completion call back into this
    // window.
    if (animationTween) animationTween->Kill();
    // Comes before features is cleared, because the card's return to the pool goes through it.
    ResetState();
    if (IsInitialized()) {
        if (okButton) okButton->onClick.Unsubscribe(this, &ConfirmPurchasePopup::OnOkButtonTap);
        if (backgroundButton) backgroundButton->onClick.Unsubscribe(this, &ConfirmPurchasePopup::OnCloseButtonTap);
    }
    features = nullptr;
    ModalWindow::Dispose();
}
