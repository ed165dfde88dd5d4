// The market: content offers that pass their filters, one free resource pack per filled free-pack slot and one
// daily deal per filled deal slot, built anew whenever the list is asked for; purchases pay the in-game price
// through the rewards feature, record the purchase and queue the reward. Saved as the section "Market".
// Rule: built offers (free packs, deals) are new records each time; callers keep their own copy, never a pointer
// into a list that is rebuilt under them. Slots refill only on load, at start-up and when the window opens.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "App/Common/IMarketPrices.h"
#include "App/Data/FeatureSections.h"
#include "App/Data/StaticAppData.h"
#include "App/Features/AppFeature.h"
#include "App/Market/MarketConfig.h"
#include "Engine/Core/Ref.h"
#include "Vantle/Core/Events/EventMessenger.h"

class MarketFeature;
class MarketPopup;
class ConfirmPurchasePopup;
class RewardsFeature;

namespace MarketCategoryId {
inline constexpr const char* Bits = "Bits";
inline constexpr const char* ModuleKits = "ModuleKits";
inline constexpr const char* BuildKits = "BuildKits";
inline constexpr const char* Resources = "Resources";
inline constexpr const char* Packs = "Packs";
inline constexpr const char* NoAds = "NoAds";
inline constexpr const char* DailyDeals = "Deals";
}  // namespace MarketCategoryId

enum class MarketEventType {
    _First = 3100,
    MarketOfferPurchased = 3101,
    DailyDealChanged = 3102,
    DailyDealCompleted = 3103
};

using OfferPtr = std::shared_ptr<const MarketOfferTemplate>;
using PurchaseCallback = std::function<void(OfferPtr offer, bool success)>;

// The saved state of the market and its slots.
class MarketModel : public IDisposable {
public:
    explicit MarketModel(IAppFeatureProvider& features);

    void SetData(std::shared_ptr<MarketData> record);
    std::shared_ptr<MarketData> GetData(bool = false) const;
    const MarketData& Data() const { return *data; }
    const std::vector<std::string>& GetPurchasesHistory();
    bool HasPurchase(const std::string& offerId) const;
    int PurchaseCount(const std::string& offerId) const;
    // Records the purchase and queues its reward, opened once by the purchase; false only for no offer.
    bool ApplyPurchase(const MarketOfferTemplate* offer, const std::shared_ptr<OpenedRewardData>& openedReward);

    void CheckFreeOfferSpawn();
    void CheckDailyDealSpawn();
    // Sets to the clock's now plus its wait each slot whose next time stands more than a day past that: the game
    // writes now plus the wait, a player's clock set back puts it up to a day ahead, and one further ahead is damage
    // that would hold the slot back for good. The slot keeps the deal it holds until then, as the game's own write
    // would have. One line for each slot set.
    std::vector<std::string> DueSlotsTooFarAhead(float freeOfferHours, float dailyDealHours);
    std::vector<std::string> GetEligibleResourceTypes() const;
    bool HasActiveFreeOffer() const;
    std::vector<std::string> GetActiveFreeOfferResourceTypes() const;
    int GetActiveDailyDealSlotCount() const;
    bool IsDailyDealSlotActive(int index) const;
    std::string GetDailyDealCostResourceType(int index) const;
    std::string GetDailyDealRewardResourceType(int index) const;
    std::string GetDailyDealKillBonusStat(int index) const;
    int GetDailyDealSeed(int index) const;
    int64_t GetDailyDealNextUtcTicks(int index) const;
    int64_t GetNextDailyDealRefreshUtcTicks() const;

    void Dispose() override;

private:
    MarketFeature* Market() const;
    RewardsFeature* Rewards() const;

    IAppFeatureProvider* features;
    std::shared_ptr<MarketData> data;
    bool isDisposed = false;
};

class MarketFeature : public VantleBehaviour,
                      public IAppFeature,
                      public IStorableAppFeature,
                      public IHaveEventsAppFeature,
                      public IMarketPrices {
public:
    using VantleBehaviour::Initialize;
    static constexpr const char* SectionType = "Market";

    std::string Type() const override { return SectionType; }
    void Initialize(IAppFeatureProvider& features) override;
    void Dispose() override;
    void LoadData(const UserProgressData& data) override;
    void SaveData(UserProgressData& data) override;
    EventMessenger* Events() const override { return events.get(); }

    MarketModel* market() const { return model.get(); }
    const StaticAppData* staticAppData() const { return content; }

    // The offers to show, built now.
    std::vector<OfferPtr> GetAvailableOffers() const;
    // Whether an offer may still be bought: below its purchase limit and with its requirement holding.
    bool IsOnSale(const MarketOfferTemplate& offer) const;
    // Re-checks the slots, refreshes the HUD alert, shows the window and scrolls to a non-empty category.
    void ShowMarketPopup(const std::string& category = "");
    void ShowConfirmPurchasePopup(OfferPtr offer, PurchaseCallback callback);
    // Pays, records and queues; the callback (may be none) is told the result after a short pause. An offer no
    // longer on sale, or whose reward opens to nothing, is refused before anything is paid.
    void PurchaseOffer(OfferPtr offer, PurchaseCallback callback);
    // The price that a purchase pays: the offer's own, or "Bits" at the level-scaled price for a paid
    // level-scaled resource offer without one.
    RewardPtr EffectivePrice(const MarketOfferTemplate& offer) const;
    // The offer as the shop shows it at the vehicle's level. Offers keep their own amounts and prices for now, so
    // this is the offer itself; level-scaled resource amounts go through GetDynamicResourceAmount.
    OfferPtr ScaleShopOffer(OfferPtr offer) const { return offer; }

    int GetDynamicResourceAmount(const std::string& resourceId) const override;
    int GetDynamicResourcePrice(const std::string& resourceId) const;
    float GetFreeOfferCooldownHours() const;
    float GetFreeOfferAmountMultiplier() const;
    const DailyDealsConfig* GetDailyDealsConfig() const { return dailyDealsConfig ? &*dailyDealsConfig : nullptr; }
    const MarketConfig* GetMarketConfig() const { return marketConfig ? &*marketConfig : nullptr; }
    int64_t GetNextDailyDealRefreshUtcTicks() const;
    static bool IsWatchAdPrice(const OpenedRewardData* price);
    static std::string MarketResourceName(const std::string& id);
    void RefreshMetaUiAlert();

    std::shared_ptr<MarketOfferTemplate> BuildFreeOfferTemplate(const std::string& resourceName) const;
    std::shared_ptr<MarketOfferTemplate> BuildDailyDealOfferTemplate(int slotIndex) const;

    // Whether the game offers the resource now; false without a session.
    bool IsResourceAvailable(const std::string& resourceId) const;
    int DravikLevel() const;

protected:
    void OnCreate() override;

private:
    // The tests' hand on the balance records the feature loaded.
    friend struct MarketFeatureProbe;

    void OnAppInitialized(const IEvent&);
    // Opens the reward and pays the price; the reason when the purchase is refused, none when it is paid.
    std::optional<std::string> OpenAndPay(const MarketOfferTemplate& offer, std::shared_ptr<OpenedRewardData>& opened);
    void FinishPurchase(const OfferPtr& offer, bool success, const PurchaseCallback& callback);

    std::unique_ptr<EventMessenger> events;
    std::unique_ptr<MarketModel> model;
    IAppFeatureProvider* features = nullptr;
    const StaticAppData* content = nullptr;
    std::optional<MarketConfig> marketConfig;
    std::optional<DailyDealsConfig> dailyDealsConfig;
    Ref<MarketPopup> popup;
    Ref<ConfirmPurchasePopup> confirmPopup;
};

// The market's content documents, read when the static content is built.
namespace DravikMarketContent {
// "DravikMarketContent": every offer under its id; a repeated or missing id throws.
void InitMarketOffers(StaticAppData& staticAppData);
void ParseOffers(const JsonNode& root, StaticAppData& staticAppData);
}  // namespace DravikMarketContent

namespace DravikProductsContent {
// "DravikProducts": every product under its id; a repeated id replaces the earlier one.
void InitProducts(StaticAppData& staticAppData);
void ParseProducts(const JsonNode& root, StaticAppData& staticAppData);
}  // namespace DravikProductsContent
