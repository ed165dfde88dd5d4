// The economy in the real application, bought and claimed through the real windows: the market's packs at a
// level-scaled price, the free pack's refill, the daily deals, the reward queue across a restart, the premium track
// that leaves the market once bought, and the reason a refused purchase reports.
#include <gtest/gtest.h>

#include "../App/Analytics/FakeAnalyticsSdks.h"
#include "App/BattlePass/BattlePassFeature.h"
#include "App/BattlePass/BattlePassPopup.h"
#include "App/Common/GameInventoryFeature.h"
#include "App/Common/ResourcesFeature.h"
#include "App/Data/RewardData.h"
#include "App/Market/MarketFeature.h"
#include "App/Market/MarketPopup.h"
#include "App/MetaUi/MetaUiFeature.h"
#include "App/Rewards/OpenRewardHelper.h"
#include "App/Rewards/RewardPopup.h"
#include "App/Rewards/RewardsFeature.h"
#include "App/Vip/VipFeature.h"
#include "App/Vip/VipPopup.h"
#include "Engine/Core/Log.h"
#include "Engine/Localization/Localization.h"
#include "Engine/Scene/Scene.h"
#include "Engine/Ui/Canvas.h"
#include "Engine/Ui/Graphic.h"
#include "Engine/Ui/RectTransform.h"
#include "Game/Progression/KillBonusStatCatalog.h"
#include "Game/Progression/VipBonusService.h"
#include "GameCore/GameplayPause.h"
#include "GameCore/Loc.h"
#include "GameCore/NumberFormat.h"
#include "GameCore/ResourceCatalog.h"
#include "RealApplication.h"
#include "Vantle/Engine/Ui/UiSplash.h"
#include "Vantle/Engine/Ui/VantleUi.h"
#include "Vantle/Engine/Ui/Windows/ModalWindow.h"
#include "Vantle/Engine/Ui/Windows/ModalWindowsManager.h"

// The tests' view of the market: the cards of a category, in list order.
struct MarketPopupProbe {
    // A category the market does not have yields a shared empty list, so callers can loop over the
    // result without a check. The static gives the returned reference something to point at.
    // Otherwise it refers into the popup's own map, so look it up again after steps that may
    // rebuild or close the market.
    static const std::vector<Ref<OfferView>>& CategoryItems(const MarketPopup& market, const std::string& category) {
        static const std::vector<Ref<OfferView>> none;
        auto found = market.categoryItems.find(category);
        return found == market.categoryItems.end() ? none : found->second;
    }
};

// The tests' view of the battle pass window: the row of each tier.
struct BattlePassPopupProbe {
    // Row i stands for tier i: the tests index this list with the same tier numbers they hand to
    // the battle pass feature.
    static const std::vector<Ref<BattlePassTierItemView>>& TierItems(const BattlePassPopup& popup) {
        return popup.tierItems;
    }
};

namespace {

class Economy : public RealApplicationTest {
protected:
    // Purchases, queues and timers are read from the features, not from pictures: one frame in thirty is drawn.
    Economy() { drawEvery = 30; }
    // This comes before the test's own Start, so the application already starts with the cheats
    // on. Steps that tap CheatsTab depend on it.
    void SetUp() override { TheApp::SetDebugFeatures(true); }  // the cheats reach any level
    // The lookup is made anew at each call and the result is not checked for null, so the
    // application must be running. Don't keep the reference across Stop and Start: it belongs to
    // the run it was taken from, and tests that restart ask again.
    static MarketFeature& Market() { return *Features().GetAppFeature<MarketFeature>(); }
    static RewardsFeature& Rewards() { return *Features().GetAppFeature<RewardsFeature>(); }
    static ResourcesFeature& Wallet() { return *Features().GetAppFeature<ResourcesFeature>(); }
    // Counts what the inventory holds now. A reward still waiting in its popup is not in this
    // number, which is how the tests tell paid from granted.
    static int Owned(const std::string& id) {
        return Features().GetAppFeature<IGameInventoryFeature>()->Inventory()->GetAmount(id);
    }
    // Resetting first makes the balance exactly the given amount, whatever cheats or rewards left
    // there. Tests at the edge of a price, such as 31 against 32, depend on that.
    static void SetBits(int amount) {
        Wallet().Reset("Bits");
        Wallet().Add("Bits", amount);
    }
    // Searches the offers listed at this moment, so nullptr means "not on sale now", and tests use
    // that to prove an offer has gone. The returned pointer shares ownership and stays usable
    // after the offer leaves the list.
    static OfferPtr Offer(const std::string& id) {
        for (const OfferPtr& offer : Market().GetAvailableOffers())
            if (offer->id == id) return offer;
        return nullptr;
    }
    // For offers whose id ends in something the test can't know beforehand, such as the resource
    // of the free pack or the pick of a daily deal. With several matches, the first in list order
    // is taken.
    static OfferPtr FirstOffer(const std::string& prefix) {
        for (const OfferPtr& offer : Market().GetAvailableOffers())
            if (offer->id.starts_with(prefix)) return offer;
        return nullptr;
    }
    // Scrolls the open market to its resource packs, below the daily deals, as a player's drag would.
    void ShowResources() {
        // A failed ASSERT in a helper leaves just the helper: the test is marked failed but goes
        // on with its next step.
        ASSERT_TRUE(TopWindow<MarketPopup>()) << "the market is on top";
        TopWindow<MarketPopup>()->ScrollToCategory("Resources");
        Run("wait 0.5\n");
    }
    // Dismisses every reward popup and message left on screen.
    void CloseWindows() {
        // One thing is dismissed per pass, rewards before other windows, because a pending reward
        // needs its Ok button while a message goes with the back action. The limit of 40 ends the
        // loop if something won't close; in that case the helper returns without reporting it.
        for (int i = 0; i < 40; ++i) {
            if (Rewards().HasPendingRewards())
                Run("wait 1\ntap RewardPopup/Panel/Content/Ok\nwait 1\n");
            else if (ModalWindowsManager* windows = VantleUi::Instance() ? VantleUi::Instance()->Windows() : nullptr;
                     windows && windows->CurrentWindow())
                windows->CurrentWindow()->OnNativeBackButton(), Run("wait 1\n");
            else
                return;
        }
    }
    // The cheats' level 10 gives every module line its first tier, vehicle level 12; an engine kit makes it 13.
    void ReachLevelThirteen() {
        // LevelUp is tapped without touching the level dropdown, so the cheat uses its default
        // choice. The sheet has to be closed again, or it would cover the buttons the tests tap
        // next.
        Run("ready\ntap Open\ntap CheatsTab\nwait 0.5\ntap LevelUp\ntap Sheet/Close\nwait 1\n");
        SetBits(120);
        OfferPtr kit = Offer("module_kit_engine");
        ASSERT_TRUE(kit);
        // The kit is bought straight through the feature with no callback, skipping the
        // confirmation window. Its reward still arrives in a popup, so Ok has to be tapped before
        // the module counts and the level can read 13.
        Market().PurchaseOffer(kit, nullptr);
        Run("wait 1\ntap RewardPopup/Panel/Content/Ok\nwait 1\n");
        ASSERT_EQ(Run("state\n").at(0)["level"], 13);
    }
};

}  // namespace

TEST_F(Economy, AtLevelThirteenTheIronPackGivesSixHundredForThirtyTwoBitsOnceItsPopupCloses) {
    // Created before Start so that the journal is in place when the application comes up, and it
    // outlives every step that writes to it.
    FakeAnalyticsSdks sdks;
    Start();
    ReachLevelThirteen();
    int iron = Owned("Iron");
    // One bit short of the price of 32, so the first attempt tests the exact edge: 31 must fail
    // and leave the balance alone, and 32 must succeed and leave 0.
    SetBits(31);
    Run("tap Market\nwait 1\n");
    EXPECT_TRUE(GameplayPause::IsPaused()) << "the market holds play while it is open";
    ShowResources();
    Run("tap ResourcePack_Iron\nwait 1\ntap ConfirmPurchasePopup/Panel/Content/Ok\nwait 1\n");
    EXPECT_EQ(Wallet().GetAmount("Bits"), 31);
    // The pack has no price of its own: the purchase is tried and reported as failed, and the window stays open.
    EXPECT_EQ(sdks.journal.Of("social MarketOfferPurchaseFailed offerId='ResourcePack_Iron'").size(), 1u);
    EXPECT_TRUE(TopWindow<ConfirmPurchasePopup>());
    EXPECT_EQ(Owned("Iron"), iron);
    EXPECT_FALSE(Rewards().HasPendingRewards());

    SetBits(32);
    // The confirmation window is still open from the refused attempt, so the same Ok button is
    // tapped again without choosing the pack anew.
    Run("tap ConfirmPurchasePopup/Panel/Content/Ok\nwait 1\n");
    EXPECT_EQ(Wallet().GetAmount("Bits"), 0);
    // Payment and grant are two separate moments: the bits are already gone here, but the iron
    // count moves by 600 after the reward popup's Ok.
    EXPECT_EQ(Owned("Iron"), iron) << "the iron waits for its popup";
    Run("tap RewardPopup/Panel/Content/Ok\nwait 1\n");
    EXPECT_EQ(Owned("Iron"), iron + 600);
}

// A "Best" card gives at least as much for its price as every other card of its category paid in the same
// currency, and a card showing "-p%" gives at least p % more for its price than the one that gives least. What a card
// gives is read as the game grants it (level-scaled amounts at the vehicle's level), each resource at its market
// worth in bits; cards that give no resource are not weighed. Read at four levels the cheats reach.
TEST_F(Economy, EveryBestAndDiscountBadgeOfTheMarketIsTrueAtEveryLevel) {
    Start();
    Run("ready\n");
    // Option 0 reads the market at the level the game starts with. The other three pick that entry
    // in the level dropdown before LevelUp, and all run in one session, one after another.
    for (int option : {0, 1, 2, 3}) {
        if (option > 0)
            Run(
                fmt::format("tap Open\ntap CheatsTab\nwait 0.5\ntap LevelDropdown\ntap Item {}\ntap LevelUp\n"
                            "tap Sheet/Close\nwait 1\n",
                            option));
        const int level = Market().DravikLevel();
        struct Card {
            OfferPtr offer;
            std::string currency;
            double perPrice;  // bits' worth given for one unit of the price
        };
        std::vector<Card> cards;
        for (const OfferPtr& offer : Market().GetAvailableOffers()) {
            // The effective price is used, not the offer's own price field, because a level-scaled
            // pack has no price of its own. A price that isn't a resource casts to null and the
            // card is skipped below.
            auto price = std::dynamic_pointer_cast<ResourceRewardData>(Market().EffectivePrice(*offer));
            // Opening the reward turns it into the concrete items and amounts for the current
            // level without granting them, so the inventory is the same for each card weighed.
            auto given = OpenRewardHelper(Features()).OpenReward(offer->reward.get(), nullptr);
            // Free offers and prices of zero or less must go before the division by the price
            // further down.
            if (offer->isFreeOffer || !price || price->value <= 0 || !given) continue;
            double worth = 0;
            for (const RewardPtr& item : given->items)
                if (auto resource = std::dynamic_pointer_cast<ResourceRewardData>(item)) {
                    // Bits count at face value. Any other resource is valued by the market's own
                    // rate: with a dynamic price of 32 for an amount of 600, 150 of it are worth
                    // 150 * 32 / 600 = 8 bits. The cast to double keeps the fraction, which
                    // integer division would drop. Items of other kinds add nothing.
                    if (resource->itemId == "Bits")
                        worth += resource->value;
                    else if (ParseResourceType(resource->itemId))
                        worth += resource->value * double(Market().GetDynamicResourcePrice(resource->itemId)) /
                                 Market().GetDynamicResourceAmount(resource->itemId);
                }
            // Dividing by the price makes cards of different sizes comparable: 8 bits' worth for a
            // price of 4 gives 2 per unit. The currency is kept because a unit of one resource
            // can't be compared with a unit of another.
            if (worth > 0) cards.push_back({offer, price->itemId, worth / price->value});
        }
        for (const Card& card : cards) {
            if (!card.offer->isBestPrice && card.offer->discountPercent <= 0) continue;
            // The search for the poorest card starts from the card itself. A discounted card with
            // no rival in its category and currency is therefore compared with itself and fails,
            // since no positive value reaches its own value plus p %. A lone "Best" card passes.
            const Card* least = &card;
            for (const Card& other : cards) {
                if (other.offer->category != card.offer->category || other.currency != card.currency) continue;
                if (other.perPrice < least->perPrice) least = &other;
                // Equal value is enough for "Best", so two cards that tie may both carry the
                // badge.
                if (card.offer->isBestPrice) {
                    EXPECT_GE(card.perPrice, other.perPrice)
                        << fmt::format("level {}: {} is marked best, {} gives more a {}: {:.5f} against {:.5f}", level,
                                       card.offer->id, other.offer->id, card.currency, card.perPrice, other.perPrice);
                }
            }
            if (card.offer->discountPercent > 0) {
                // For example, if the poorest card gives 0.8 per unit, a card showing -25% has to
                // give at least 0.8 * 1.25 = 1.0.
                EXPECT_GE(card.perPrice, least->perPrice * (1 + card.offer->discountPercent / 100.0)) << fmt::format(
                    "level {}: {} shows -{}%, {} gives least a {}: {:.5f} against {:.5f}", level, card.offer->id,
                    card.offer->discountPercent, least->offer->id, card.currency, card.perPrice, least->perPrice);
            }
        }
    }
}

TEST_F(Economy, EveryOfferKeepsItsRewardItemsInsideItsCardAndAKillBonusSaysWhatItRaises) {
    Start();
    // The level cheat comes before the market is opened, because the daily deals, and with them
    // the kill bonus looked for below, are on sale at level 10.
    Run("ready\ntap Open\ntap CheatsTab\nwait 0.5\ntap LevelUp\ntap Sheet/Close\nwait 1\ntap Market\nwait 1\n");
    int rows = 0, scaled = 0, killBonuses = 0;
    for (const char* category : {"Deals", "Resources", "Packs", "ModuleKits", "BuildKits", "Bits", "NoAds"})
        for (const Ref<OfferView>& view : MarketPopupProbe::CategoryItems(*TopWindow<MarketPopup>(), category)) {
            // Views without a reward row have nothing to measure. They are left out of the row
            // count too, so the totals at the end count cards that were really checked.
            if (!view || !view->reward) continue;
            UiRect card = view->Object().GetComponent<RectTransform>()->WorldBounds();
            // This looks at the offer's reward itself: a kill bonus packed inside a composite
            // reward would not be found here, and its caption would then fail the comparison
            // below.
            const auto* bonus = dynamic_cast<const KillBonusRewardData*>(view->Offer()->reward.get());
            for (const Ref<RewardItemView>& item : view->reward->itemsRO()) {
                UiRect bounds = item->Object().GetComponent<RectTransform>()->WorldBounds();
                // Half a unit of slack on each side absorbs rounding in the layout without letting
                // a visible overhang pass.
                EXPECT_GE(bounds.x, card.x - 0.5f) << view->Offer()->id;
                EXPECT_LE(bounds.x + bounds.width, card.x + card.width + 0.5f) << view->Offer()->id;
                // Only a kill bonus names what it gives under its amount, inside the card and above the price.
                bool captioned = item->captionText && item->captionText->Object().ActiveSelf();
                // Checked both ways: a kill bonus without a caption fails, and so does a caption
                // on any other reward.
                EXPECT_EQ(captioned, bonus != nullptr) << view->Offer()->id;
                if (!captioned || !bonus) continue;
                ++killBonuses;
                // The expected name is built with the same catalog and localization the game uses,
                // so the test follows changes of wording. The check for '/' then catches a term
                // that came back untranslated, which would otherwise match on both sides.
                std::string name = KillBonusStatCatalog::DisplayName(
                    bonus->stat, [](const std::string& term) { return Loc::Get(term); });
                EXPECT_EQ(item->captionText->Text(), name);
                EXPECT_EQ(name.find('/'), std::string::npos) << "a translated name, not a term: " << name;
                UiRect caption = item->captionText->Object().GetComponent<RectTransform>()->WorldBounds();
                UiRect price = view->Object().Find("BitsPrice")->GetComponent<RectTransform>()->WorldBounds();
                EXPECT_GE(caption.x, card.x - 0.5f) << view->Offer()->id;
                EXPECT_LE(caption.x + caption.width, card.x + card.width + 0.5f) << view->Offer()->id;
                // World y grows upwards, so the caption's lower edge has to lie at or above the
                // price's upper edge, which is its y plus its height.
                EXPECT_GE(caption.y, price.y + price.height - 0.5f) << view->Offer()->id << ": clear of the price";
            }
            ++rows;
            // A single item fits at full size, but a row of several has to be scaled down to stay
            // within the card, so its local scale must be below 1.
            if (view->reward->itemsRO().size() > 1) {
                ++scaled;
                EXPECT_LT(view->reward->Object().LocalScale().x, 1) << view->Offer()->id;
            }
        }
    // Without these totals the test would pass on an empty market, since the loops would then
    // check nothing.
    EXPECT_GT(rows, 10);
    EXPECT_GE(scaled, 2) << "the two larger crates hold two items each";
    EXPECT_GT(killBonuses, 0) << "this seed's deals include a kill bonus";
}

// A price in Bits or in a game resource shows in the card's compact row: the amount, rounded up, beside the one icon
// of what is paid; a market opened again takes its cards back from the pool, and each row still holds one icon.
TEST_F(Economy, EachCompactPriceRowShowsItsAmountBesideTheOneIconOfWhatIsPaidAlsoWhenTheMarketOpensAgain) {
    Start();
    Run("ready\ntap Open\ntap CheatsTab\nwait 0.5\ntap LevelUp\ntap Sheet/Close\nwait 1\n");
    Run("tap Market\nwait 1\n");
    // The first pass sees freshly built cards and the second sees cards taken back from the pool.
    // An icon left over from the earlier use would show up as a second image in the second pass.
    for (int opening = 0; opening < 2; ++opening) {
        int bits = 0, resources = 0;
        for (const char* category : {"Deals", "Resources", "Packs", "ModuleKits", "BuildKits", "Bits", "NoAds"})
            for (const Ref<OfferView>& view : MarketPopupProbe::CategoryItems(*TopWindow<MarketPopup>(), category)) {
                if (!view || !view->Offer() || !view->bitsPrice) continue;
                RewardPtr price = Market().EffectivePrice(*view->Offer());
                const auto* resource = dynamic_cast<const ResourceRewardData*>(price.get());
                bool bitsPrice = resource && resource->itemId == "Bits";
                bool resourcePrice = resource && ParseResourceType(resource->itemId);
                SceneObject& row = view->bitsPrice->Object();
                // The row must be hidden for prices of any other kind, so a pooled card that last
                // showed Bits can't keep its old amount. ASSERT is used because the steps below
                // read the row's contents.
                ASSERT_EQ(row.ActiveSelf(), bitsPrice || resourcePrice) << view->Offer()->id;
                if (!row.ActiveSelf()) continue;
                // Counts the images in the whole subtree under Icon, so an extra child is noticed
                // wherever it hangs.
                std::vector<UiImage*> icons = row.Find("Icon")->GetComponentsInChildren<UiImage>();
                ASSERT_EQ(icons.size(), 1u) << view->Offer()->id << " at opening " << opening;
                EXPECT_EQ(icons[0]->Sprite(),
                          bitsPrice ? "Icons/Meta/Bits.png" : "Icons/Resources/" + resource->itemId + ".png");
                // Rounding up means the shortened figure is not below what is really charged.
                EXPECT_EQ(view->bitsPrice->valueText->Text(),
                          NumberFormat::Format(resource->value, NumberRounding::Up));
                bits += bitsPrice;
                resources += resourcePrice;
            }
        // Both kinds must occur in each opening; otherwise one branch of the checks above would
        // have gone untested without anyone noticing.
        EXPECT_GT(bits, 0) << "the kits are paid in Bits";
        EXPECT_GT(resources, 0) << "the daily deals and the Bits offers are paid in resources";
        // This also runs after the last pass, which leaves the market open at the end of the test.
        Run("tap MarketPopup/Panel/Close\nwait 1\nskip 0.2\ntap Market\nwait 1\n");
    }
}

TEST_F(Economy, TheFreePackGivesAQuarterAndRefillsFourHoursLaterAcrossARestart) {
    Start();
    ReachLevelThirteen();
    OfferPtr free = FirstOffer("FreeResourcePack_");
    ASSERT_TRUE(free);
    // The id carries the resource after the prefix, so cutting the prefix off gives the inventory
    // id whose amount is to be watched.
    std::string resource = free->id.substr(std::string("FreeResourcePack_").size());
    int before = Owned(resource);
    Run("tap Market\nwait 1\n");
    ShowResources();
    Run("tap " + free->id + "\nwait 1\n");
    EXPECT_EQ(TopWindow<ConfirmPurchasePopup>()->okLabel->Text(), Loc::Get("ui/market/claim")) << "nothing is bought";
    Run("tap ConfirmPurchasePopup/Panel/Content/Ok\nwait 1\ntap RewardPopup/Panel/Content/Ok\nwait 1\n");
    // At level 13 the full iron pack gives 600, and a quarter of that is 150.
    EXPECT_EQ(Owned(resource), before + 150);
    EXPECT_FALSE(FirstOffer("FreeResourcePack_"));

    Stop();
    // This is 3.9 hours after the first start. The multiplication comes before the division on
    // purpose: 39 / 10 alone would be 3 in integer arithmetic.
    Start(StartUtcTicks + 39 * TicksPerHour / 10);
    Run("ready\nwait 1\ntap Market\nwait 1\n");
    EXPECT_FALSE(FirstOffer("FreeResourcePack_")) << "not before four hours";
    // Skipping 0.2 hours moves the clock from 3.9 to 4.1 hours, just past the refill. The market
    // is closed during the skip and opened again, so what is checked is the list after a fresh
    // opening.
    Run("tap MarketPopup/Panel/Close\nwait 1\nskip 0.2\ntap Market\nwait 1\n");
    EXPECT_TRUE(FirstOffer("FreeResourcePack_"));
}

TEST_F(Economy, ABoughtDailyDealStaysSoldOutAcrossARestartAndIsReplacedTwelveHoursLater) {
    Start();
    Run("ready\ntap Open\ntap CheatsTab\nwait 0.5\ntap LevelUp\ntap Sheet/Close\nwait 1\ntap Market\nwait 1\n");
    OfferPtr deal = FirstOffer("DailyDeal_");
    ASSERT_TRUE(deal) << "deals are open at level 10";
    // The pointer refers to the price held by the deal, so the deal has to stay alive as long as
    // it is used. The test's own OfferPtr sees to that.
    auto* price = dynamic_cast<const ResourceRewardData*>(deal->price.get());
    ASSERT_TRUE(price);
    // Exactly the price is added to the stock on hand, so the purchase can be paid whichever
    // resource this deal asks for.
    Features().GetAppFeature<IGameInventoryFeature>()->Inventory()->Add(price->itemId, price->value);
    Run("tap " + deal->id + "\nwait 1\ntap ConfirmPurchasePopup/Panel/Content/Ok\nwait 1\n" +
        "tap RewardPopup/Panel/Content/Ok\nwait 1\n");
    // A bought deal stays in the list and is marked as sold out, unlike the free pack, which
    // disappears once claimed.
    ASSERT_TRUE(Offer(deal->id));
    EXPECT_TRUE(Offer(deal->id)->isSoldOut);

    Stop();
    // 11.9 hours after the first start the old set still stands. The skip of 0.2 further down
    // brings it to 12.1 hours, past the change of deals.
    Start(StartUtcTicks + 119 * TicksPerHour / 10);
    Run("ready\nwait 1\ntap Market\nwait 1\n");
    ASSERT_TRUE(Offer(deal->id)) << "the same deal, still sold out";
    EXPECT_TRUE(Offer(deal->id)->isSoldOut);
    Run("tap MarketPopup/Panel/Close\nwait 1\nskip 0.2\ntap Market\nwait 1\n");
    // The old id must be gone, so a replacement can't be the same offer with its sold-out mark
    // cleared.
    EXPECT_FALSE(Offer(deal->id));
    OfferPtr next = FirstOffer("DailyDeal_");
    ASSERT_TRUE(next);
    EXPECT_FALSE(next->isSoldOut);
}

TEST_F(Economy, ARewardOnScreenAndOneQueuedAtQuitAreBothShownAtTheNextStartAndGrantedOnce) {
    Start();
    Run("ready\nwait 1\n");
    auto reward = [](int amount) {
        ResourceRewardData item;
        item.itemId = "Iron";
        item.value = amount;
        return Rewards().OpenReward(&item);
    };
    int iron = Owned("Iron");
    // The first reward goes on screen and the second waits behind it. The different amounts, 11
    // and 22, make a lost or doubled one visible in the sum.
    Rewards().AddPendingReward(reward(11), true);
    Rewards().AddPendingReward(reward(22), true);
    Run("wait 1\n");
    ASSERT_TRUE(TopWindow<RewardPopup>());
    // Quitting with the popup still open is the point of the test: neither reward has been
    // confirmed, so neither may have been granted or forgotten.
    Stop();

    Start();
    Run("ready\nwait 1\ntap RewardPopup/Panel/Content/Ok\nwait 1\ntap RewardPopup/Panel/Content/Ok\nwait 1\n");
    // 11 + 22 = 33. Had either been granted before the quit as well, the sum would be higher.
    EXPECT_EQ(Owned("Iron"), iron + 33);
    EXPECT_FALSE(Rewards().HasPendingRewards());
    Stop();
    // A third start proves that confirmed rewards also left the saved queue. If they had stayed
    // there, they would be pending again or be paid twice.
    Start();
    Run("ready\nwait 2\n");
    EXPECT_EQ(Owned("Iron"), iron + 33);
    EXPECT_FALSE(Rewards().HasPendingRewards());
}

TEST_F(Economy, ProductsBoughtForBitsRaiseVipWhosePerksReachPlayAndTheWarmUpAndDividendComeOncePerUtcDay) {
    Start();
    Run("ready\ntap Open\ntap CheatsTab\nwait 0.5\ntap LevelUp\ntap Sheet/Close\nwait 1\n");
    auto& vip = *Features().GetAppFeature<VipFeature>();
    ASSERT_EQ(vip.Level(), 0);
    // Exactly enough for eight crates at 40 bits, 320 in all, so the balance of 0 afterwards shows
    // that each of the eight was paid for.
    SetBits(8 * 40);
    for (int i = 0; i < 8; ++i) Market().PurchaseOffer(Offer("vip_crate_small"), nullptr);
    EXPECT_EQ(Wallet().GetAmount("Bits"), 0);
    EXPECT_EQ(vip.Level(), 3) << vip.TotalPoints() << " points";
    CloseWindows();
    auto* perks = Scene::FindObjectOfType<VipBonusService>();
    ASSERT_TRUE(perks);
    // The VIP feature belongs to the menus and the bonus service to the play scene. Comparing the
    // two shows that the tier's value was handed over, and the check for more than 0 rules out a
    // match of two empty values.
    EXPECT_EQ(perks->Current().doubleLootChancePercent, vip.CurrentTier()->doubleLootChancePercent);
    EXPECT_GT(perks->Current().doubleLootChancePercent, 0);
    // Accrued and checked on the same UTC day, so it must not be claimable yet. The claim follows
    // after the restart 25 hours later.
    vip.AccrueDividend("Iron", 1000);
    EXPECT_FALSE(vip.HasClaimableDividend()) << "a dividend waits for the next UTC day";

    // The warm-up starts with the next session, once in its UTC day.
    Stop();
    Start();
    Run("ready\nwait 1\n");
    EXPECT_TRUE(Scene::FindObjectOfType<VipBonusService>()->IsWarmUpActive());
    Stop();
    // One hour later is still the same UTC day, while 25 hours later is a new one: more than a
    // full day always crosses midnight.
    Start(StartUtcTicks + TicksPerHour);
    Run("ready\nwait 1\n");
    EXPECT_FALSE(Scene::FindObjectOfType<VipBonusService>()->IsWarmUpActive()) << "one warm-up a day";
    Stop();
    Start(StartUtcTicks + 25 * TicksPerHour);
    Run("ready\nwait 1\n");
    EXPECT_TRUE(Scene::FindObjectOfType<VipBonusService>()->IsWarmUpActive()) << "a new UTC day, a new warm-up";
    // Popups left over are cleared before the iron is counted, so the difference measured below
    // comes from the dividend alone.
    CloseWindows();
    // Fetched again because the reference taken at the top belongs to a run that has since been
    // stopped.
    auto& later = *Features().GetAppFeature<VipFeature>();
    ASSERT_TRUE(later.HasClaimableDividend());
    int iron = Owned("Iron");
    EXPECT_TRUE(later.ClaimDividend());
    // The second claim must be refused at once, even while the popup of the first is still open.
    EXPECT_FALSE(later.ClaimDividend());
    CloseWindows();
    // 30 is 3 % of the 1000 iron accrued before the restarts.
    EXPECT_EQ(Owned("Iron"), iron + 30);
}

// On a tall screen, on a narrow one, where the bar takes two rows on a canvas 800 units wide (400 x 900), and on one
// as short as the smallest canvas (1280 x 720, 1440 units).
class EconomyAtEverySize : public Economy, public testing::WithParamInterface<Vec2i> {};

TEST_P(EconomyAtEverySize, TheEconomyWindowsStayClearOfTheBottomBarAndCloseUpOverWhatTheyNoLongerShow) {
    // The size has to be set before Start, since the application comes up with the window it finds
    // here.
    windowSize = GetParam();
    Start();
    Run("ready\ntap Open\ntap CheatsTab\nwait 0.5\ntap LevelUp\ntap Sheet/Close\nwait 1\n");
    auto& vip = *Features().GetAppFeature<VipFeature>();
    auto bounds = [](SceneObject& window, const char* path) {
        SceneObject* object = window.Find(path);
        // A missing object gives an empty rectangle instead of a crash. For a window's Panel that
        // still fails the check against the bar, because a y of 0 is not above it.
        return object ? object->GetComponent<RectTransform>()->WorldBounds() : UiRect{};
    };
    // The VIP button's rectangle stands for the bar. It is measured once, so the windows are all
    // held against the same edge.
    UiRect bar = Features()
                     .GetAppFeature<MetaUiFeature>()
                     ->Panel()
                     ->vipButton->Object()
                     .GetComponent<RectTransform>()
                     ->WorldBounds();
    // Screen y grows upwards: a panel clear of the bar ends above the bar's top.
    auto expectClear = [&](SceneObject& window) {
        EXPECT_GT(bounds(window, "Panel").y, bar.y + bar.height) << window.Name();
    };
    // The vehicle window with a module's info open and the journal stay clear of it too.
    Run("tap Buttons/Modules\nwait 1\ntap Modules/drill\nwait 0.5\n");
    ASSERT_TRUE(VantleUi::Instance()->Windows()->CurrentWindow());
    expectClear(VantleUi::Instance()->Windows()->CurrentWindow()->Object());
    Run("tap DravikSetupWindow/Panel/Close\nwait 1\ntap Buttons/Notebook\nwait 1\n");
    // The journal is looked up by name in the windows layer instead of being asked for as the
    // current window. A closed one may still be found there, hence the check that it is active.
    SceneObject* journal = VantleUi::Instance()->GetLayer(UiLayerId::Windows)->Object().Find("NotebookPopup");
    ASSERT_TRUE(journal && journal->ActiveInHierarchy());
    expectClear(*journal);
    Run("tap NotebookPopup/Panel/Close\nwait 1\ntap Buttons/Bases\nwait 1\n");
    ASSERT_TRUE(VantleUi::Instance()->Windows()->CurrentWindow());
    expectClear(VantleUi::Instance()->Windows()->CurrentWindow()->Object());
    Run("tap BaseSetupWindow/Panel/Close\nwait 1\n");
    Run("tap Buttons/Market\nwait 1\n");
    ASSERT_TRUE(TopWindow<MarketPopup>());
    expectClear(TopWindow<MarketPopup>()->Object());
    Run("tap MarketPopup/Panel/Close\nwait 1\ntap Buttons/BattlePass\nwait 1\n");
    ASSERT_TRUE(TopWindow<BattlePassPopup>());
    SceneObject& pass = TopWindow<BattlePassPopup>()->Object();
    expectClear(pass);
    // The ladder starts under the unlock button, and where the button was once premium is bought.
    float button = bounds(pass, "Panel/Content/Unlock").height;
    // The free height between the lower edge of the progress bar and the upper edge of the ladder.
    // With the bar at y 500 and a ladder at y 100 that is 340 high, it is 500 - 440 = 60. A
    // negative result means that they overlap.
    auto band = [&] {
        UiRect bar = bounds(pass, "Panel/Content/Progress"), ladder = bounds(pass, "Panel/Content/Scroll");
        return bar.y - (ladder.y + ladder.height);
    };
    // The button sits in this space, so before the purchase the space must be larger than the
    // button itself. Afterwards it must shrink to less than half of it.
    EXPECT_GT(band(), button);
    SetBits(300);
    Run("tap Unlock\nwait 1\ntap ConfirmPurchasePopup/Panel/Content/Ok\nwait 1.5\ntap "
        "RewardPopup/Panel/Content/Ok\nwait 1\n");
    ASSERT_TRUE(Features().GetAppFeature<BattlePassFeature>()->PremiumUnlocked());
    expectClear(pass);
    EXPECT_GE(band(), 0.0f) << "the ladder stays under the progress bar";
    EXPECT_LT(band(), button * 0.5f) << "no empty band where the unlock button was";
    // Both claim buttons of the first tier show; their labels fit in every language, and in English they are larger
    // than the row's threshold figure.
    for (const std::string language : {"de", "es", "fr", "it", "pt-BR", "ru", "en"}) {
        ASSERT_TRUE(Loc::Service()->SetLanguage(language));
        Run("wait 0.1\n");
        // The row is fetched again after each change of language, in case the window rebuilt its
        // rows.
        BattlePassTierItemView& row = *BattlePassPopupProbe::TierItems(*TopWindow<BattlePassPopup>()).at(0);
        float figure = row.pointsText->Layout().fontSize;
        for (Button* claim : {row.claimButton.Get(), row.premiumClaimButton.Get()}) {
            ASSERT_TRUE(claim && claim->Object().ActiveInHierarchy());
            Label& label = *claim->Object().Find("Label")->GetComponent<Label>();
            // The label reports whether its text fits the space it was given, so a long
            // translation is caught without comparing pictures.
            EXPECT_TRUE(label.Layout().fits) << language << ": " << label.Text();
            // With room between its text and the button's edges.
            UiRect edge = claim->Object().GetComponent<RectTransform>()->WorldBounds();
            UiRect text = label.Object().GetComponent<RectTransform>()->WorldBounds();
            // At least 16 units must stay free on each side, measured from the label's rectangle
            // to the button's.
            EXPECT_GE(text.x - edge.x, 16.0f) << claim->Object().Name();
            EXPECT_GE(edge.x + edge.width - (text.x + text.width), 16.0f) << claim->Object().Name();
            if (language == "en") {
                EXPECT_GT(label.Layout().fontSize, figure) << label.Text();
            }
        }
    }
    Run("tap BattlePassPopup/Panel/Close\nwait 1\n");

    auto expectFitted = [&](const char* last) {
        VipPopup* popup = TopWindow<VipPopup>();
        // EXPECT with an early return is needed here because the lambda returns a value, and
        // ASSERT works just in functions that return void.
        EXPECT_TRUE(popup) << "the VIP window is on top";
        if (!popup) return 0.0f;
        SceneObject& window = popup->Object();
        expectClear(window);
        UiRect panel = bounds(window, "Panel"), section = bounds(window, last);
        // The last section has to end inside the panel and less than 60 units above its lower
        // edge. The panel's height is returned so that two states of the window can be compared.
        EXPECT_GE(section.y, panel.y) << last;
        EXPECT_LT(section.y - panel.y, 60.0f) << last << ": no empty space under the last section";
        return panel.height;
    };
    Run("tap Buttons/Vip\nwait 1\n");
    float locked = expectFitted("Panel/Content/Tiers");  // no warm-up and no dividends at VIP 0
    Run("tap VipPopup/Panel/Close\nwait 1\n");
    // At the highest level the sections missing at VIP 0 appear, so the window must be taller than
    // before and end with the dividends.
    vip.DebugSetLevel(vip.MaxLevel());
    Run("tap Buttons/Vip\nwait 1\n");
    EXPECT_GT(expectFitted("Panel/Content/Dividends"), locked);
}

// The generator names each case by its size, such as 540x960. Test names may contain just letters,
// digits and underscores, so a new size has to keep to that.
INSTANTIATE_TEST_SUITE_P(Sizes, EconomyAtEverySize, testing::Values(Vec2i{540, 960}, Vec2i{1280, 720}, Vec2i{400, 900}),
                         [](const testing::TestParamInfo<Vec2i>& size) {
                             return fmt::format("{}x{}", size.param.x, size.param.y);
                         });

TEST_F(Economy, TheOpenMarketRewritesItsPriceRowsWhenTheLanguageChanges) {
    Start();
    ReachLevelThirteen();
    Run("tap Market\nwait 1\n");
    // Finds the card anew at each call, so the check after the language change reads the card that
    // is on screen then and not one kept from before.
    auto freeView = [] {
        for (const OfferPtr& offer : Market().GetAvailableOffers())
            if (offer->isFreeOffer)
                for (const Ref<OfferView>& view :
                     MarketPopupProbe::CategoryItems(*TopWindow<MarketPopup>(), offer->category))
                    if (view && view->Offer() && view->Offer()->id == offer->id) return view.Get();
        // The cast gives both returns the same type; a bare nullptr would stop the lambda's return
        // type from being deduced.
        return static_cast<OfferView*>(nullptr);
    };
    ASSERT_TRUE(freeView() && freeView()->textPrice);
    EXPECT_EQ(freeView()->textPrice->Text(), "Free");
    ASSERT_TRUE(Loc::Service()->SetLanguage("de"));
    // The market stays open throughout: the short wait is all it gets to rewrite the text, with no
    // closing and opening again.
    Run("wait 0.1\n");
    EXPECT_EQ(freeView()->textPrice->Text(), "Gratis");
    Loc::Service()->SetLanguage("en");
}

TEST_F(Economy, ADoubledBattlePassTierGivesExactlyTwiceHoweverFastTheTapsAndTheAdLeavesNoBlocker) {
    Start();
    Run("ready\ntap Open\ntap CheatsTab\nwait 0.5\ntap LevelUp\ntap Sheet/Close\nwait 1\n");
    Run("tap Buttons/BattlePass\nwait 1\ntap ClaimFree\nwait 1.5\n");
    // Read after the tier is claimed but before its popup is confirmed, so the claimed reward is
    // not yet in this number.
    int iron = Owned("Iron");
    // The ad holds the interface for its one frame; the popup then hides with its buttons still on screen.
    Run("tap AdDouble\nwait 0.04\ntap AdDouble\ntap AdDouble\nwait 1\n");
    EXPECT_FALSE(VantleUi::Instance()->Blocker()->Object().ActiveSelf());
    // One share has arrived through the ad and the other still waits for Ok. With a share of 10
    // this reads 10 and the final count is 20. If a further tap had added another 10, it would
    // read 20 and end at 30, which is not twice as much.
    int once = Owned("Iron") - iron;
    ASSERT_GT(once, 0);
    Run("tap RewardPopup/Panel/Content/Ok\nwait 1\n");
    EXPECT_EQ(Owned("Iron"), iron + 2 * once);
    EXPECT_FALSE(Rewards().HasPendingRewards());
}

TEST_F(Economy, TheBattlePassWindowOpensWithTheFirstTierNotYetReachedOnTheBottomOfItsView) {
    Start();
    Run("ready\ntap Open\ntap CheatsTab\nwait 0.5\ntap LevelUp\ntap Sheet/Close\nwait 1\n");
    auto& pass = *Features().GetAppFeature<BattlePassFeature>();
    // The ladder has to be longer than the view, or there would be nothing to scroll and the
    // positions checked below would say little.
    ASSERT_GT(pass.ActiveTierCount(), 8);
    // The bottom edge of a row against the viewport's, in interface world units.
    auto gap = [](int tier) {
        BattlePassPopup* popup = TopWindow<BattlePassPopup>();
        ScrollRect& scroll = *popup->tiersScrollRect;
        RectTransform* viewport =
            scroll.viewport ? scroll.viewport.Get() : scroll.Object().GetComponent<RectTransform>();
        RectTransform* row = BattlePassPopupProbe::TierItems(*popup).at(tier)->Object().GetComponent<RectTransform>();
        return row->WorldCorners()[0].y - viewport->WorldCorners()[0].y;
    };
    // The threshold of tier 5 is added to the points already there, so tiers 0 to 5 are reached
    // and the target found below is tier 6 or later.
    pass.PointsSink()->AddPoints(pass.GetTierThreshold(5), SeasonPointReason::KillBigEnemy);
    // Counts up to the first tier whose threshold lies above the points. The loop has no upper
    // bound, so it needs at least one tier that has not been reached.
    int target = 0;
    while (pass.GetTierThreshold(target) <= pass.Points()) ++target;
    ASSERT_GT(target, 3);
    Run("tap Buttons/BattlePass\nwait 1\n");
    EXPECT_NEAR(gap(target), 0, 1);
    ASSERT_TRUE(TopWindow<BattlePassPopup>());
    // A position near 0 would mean that the list is scrolled right to its end, where the last row
    // would line up by itself.
    EXPECT_GT(TopWindow<BattlePassPopup>()->tiersScrollRect->NormalizedPosition().y, 0.05f)
        << "a row in the middle of the ladder";

    Run("tap BattlePassPopup/Panel/Close\nwait 1\n");
    // The last threshold comes on top of the points already earned, so every tier is reached and
    // there is no next one to show.
    pass.PointsSink()->AddPoints(pass.GetTierThreshold(pass.ActiveTierCount() - 1), SeasonPointReason::KillBigEnemy);
    Run("tap Buttons/BattlePass\nwait 1\n");
    EXPECT_NEAR(gap(pass.ActiveTierCount() - 1), 0, 1) << "with every tier reached, the last row";
}

TEST_F(Economy, BothTracksAreClaimedAndTheNextSeasonPaysWhatWasLeftUnclaimedInItsPopups) {
    Start();
    Run("ready\ntap Open\ntap CheatsTab\nwait 0.5\ntap LevelUp\ntap Sheet/Close\nwait 1\n");
    auto& pass = *Features().GetAppFeature<BattlePassFeature>();
    SetBits(300);
    Run("tap Buttons/BattlePass\nwait 1\ntap Unlock\nwait 1\ntap ConfirmPurchasePopup/Panel/Content/Ok\nwait 1.5\n");
    Run("tap RewardPopup/Panel/Content/Ok\nwait 1\n");
    ASSERT_TRUE(pass.PremiumUnlocked());
    Run("tap ClaimFree\nwait 1.5\ntap RewardPopup/Panel/Content/Ok\nwait 1\n");
    Run("tap ClaimPremium\nwait 1.5\ntap RewardPopup/Panel/Content/Ok\nwait 1\n");
    Run("tap BattlePassPopup/Panel/Close\nwait 1\n");
    EXPECT_EQ(pass.GetTierState(0, BattlePassTrack::Free), BattlePassTierState::Claimed);
    EXPECT_EQ(pass.GetTierState(0, BattlePassTrack::Premium), BattlePassTierState::Claimed);
    // Kills report their points through the sink that the play session holds.
    pass.PointsSink()->AddPoints(pass.GetTierThreshold(1), SeasonPointReason::KillBigEnemy);
    // The count is of tiers, not of rewards: tier 1 has a free and a premium reward open but
    // counts once, and later it brings two popups.
    ASSERT_EQ(pass.GetUnclaimedTierCount(), 1);
    Stop();

    // 28 days after the first start, which falls in the next season.
    Start(StartUtcTicks + 28 * 24 * TicksPerHour);
    Run("ready\nwait 1\n");
    auto& next = *Features().GetAppFeature<BattlePassFeature>();
    // The new season starts without points and without premium, yet the premium reward of the old
    // one is still paid, because it was earned while premium was unlocked.
    EXPECT_EQ(next.Points(), 0);
    EXPECT_FALSE(next.PremiumUnlocked());
    ASSERT_TRUE(TopWindow<RewardPopup>()) << "the unclaimed tier shows at once";
    int shown = 0;
    // The limit of 5 keeps a queue that does not empty from hanging the test; the count of 2 below
    // would then fail.
    while (Rewards().HasPendingRewards() && shown < 5) {
        Run("tap RewardPopup/Panel/Content/Ok\nwait 1\n");
        ++shown;
    }
    EXPECT_EQ(shown, 2) << "the free and the premium reward of tier 1";
}

TEST_F(Economy, ThePurchaseConfirmationIsAsTallAsItsCardAndTheCardAsItsRewardAndTheBackdropCancels) {
    auto bounds = [](SceneObject& root, const std::string& path) {
        SceneObject* object = root.Find(path);
        return object ? object->GetComponent<RectTransform>()->WorldBounds() : UiRect{};
    };
    // Screen y grows upwards: each part ends just above the next one, and the panel just under its button.
    auto expectFitted = [&](const std::string& name) {
        Run("wait 1\n");  // the opening animation
        ASSERT_TRUE(TopWindow<ConfirmPurchasePopup>()) << name;
        SceneObject& popup = TopWindow<ConfirmPurchasePopup>()->Object();
        SceneObject* offer = popup.Find("Panel/Content/Offer");
        // A second card here would be one left over from an earlier confirmation.
        ASSERT_EQ(offer->ChildCount(), 1) << name;
        SceneObject& card = *offer->Children().front();
        UiRect panel = bounds(popup, "Panel"), reward = bounds(card, "Reward"), ok = bounds(popup, "Panel/Content/Ok");
        UiRect whole = card.GetComponent<RectTransform>()->WorldBounds();
        // Resource prices and text prices use two different objects, so the measurement takes the
        // one that is shown.
        UiRect price = bounds(
            popup, popup.Find("Panel/Content/Price")->ActiveSelf() ? "Panel/Content/Price" : "Panel/Content/TextPrice");
        // A kill bonus's caption hangs under its item: the card ends under the caption then.
        if (SceneObject* caption = card.Find("Reward/RewardItem/Caption"); caption && caption->ActiveInHierarchy())
            reward = caption->GetComponent<RectTransform>()->WorldBounds();
        EXPECT_GT(reward.y, whole.y) << name;
        EXPECT_LT(reward.y - whole.y, 60.0f) << name << ": no empty card under the reward";
        EXPECT_EQ(TopWindow<ConfirmPurchasePopup>()->okLabel->Text(), Loc::Get("ui/market/buy")) << name;
        // From here the gaps are checked downwards in a chain: card to price, price to button,
        // button to the panel's edge. Each must stay below 60 units, so spare height can't hide
        // between any two parts.
        EXPECT_LT(whole.y - (price.y + price.height), 60.0f) << name << ": no empty panel under the card";
        EXPECT_LT(price.y - (ok.y + ok.height), 60.0f) << name;
        EXPECT_LT(ok.y - panel.y, 60.0f) << name << ": no empty panel under the button";
        EXPECT_GE(panel.y, 0.0f) << name;
        EXPECT_LE(panel.y + panel.height, Canvas::CanvasSize().y) << name;
        // The backdrop is the way out.
        Run("tap 10 10\nwait 1\n");
        EXPECT_FALSE(popup.ActiveSelf()) << name;
    };
    for (Vec2i size : {Vec2i{540, 960}, Vec2i{1280, 720}}) {
        std::string at = fmt::format(" at {}x{}", size.x, size.y);
        windowSize = size;
        Start();
        // The level is raised in the first pass alone: it is saved, so the second start finds the
        // deals already open.
        if (size.x == 540)
            Run("ready\ntap Open\ntap CheatsTab\nwait 0.5\ntap LevelUp\ntap Sheet/Close\nwait 1\n");
        else
            Run("ready\nwait 1\n");
        Run("tap Buttons/Market\nwait 1\n");
        OfferPtr deal = FirstOffer("DailyDeal_");
        ASSERT_TRUE(deal) << "deals are open at level 10";
        // No wait is needed here, since the check begins by waiting for the opening animation.
        Run("tap " + deal->id + "\n");
        expectFitted("a deal" + at);
        ShowResources();
        Run("tap ResourcePack_Iron\n");
        expectFitted("a resource pack" + at);
        Run("tap MarketPopup/Panel/Close\nwait 1\ntap Buttons/BattlePass\nwait 1\ntap Unlock\n");
        expectFitted("the premium unlock" + at);
        Stop();
    }
}

TEST_F(Economy, BoughtPremiumLeavesTheMarketAndTheBattlePassAndCannotBePaidForAgain) {
    FakeAnalyticsSdks sdks;
    Start();
    Run("ready\ntap Open\ntap CheatsTab\nwait 0.5\ntap LevelUp\ntap Sheet/Close\nwait 1\n");
    auto& pass = *Features().GetAppFeature<BattlePassFeature>();
    // The pointer is kept on purpose, to try the purchase again after the offer has left the list.
    OfferPtr premium = Offer("battlepass_premium_unlock");
    ASSERT_TRUE(premium) << "on sale before it is bought";
    // Premium costs 300, so 700 leaves 400, enough to pay a second time. The refusal below
    // therefore can't be put down to a lack of bits.
    SetBits(700);
    Run("tap Buttons/BattlePass\nwait 1\ntap Unlock\nwait 1\ntap ConfirmPurchasePopup/Panel/Content/Ok\nwait 1.5\n");
    Run("tap RewardPopup/Panel/Content/Ok\nwait 1\n");
    ASSERT_TRUE(pass.PremiumUnlocked());
    EXPECT_EQ(Wallet().GetAmount("Bits"), 400);
    ASSERT_TRUE(TopWindow<BattlePassPopup>());
    EXPECT_FALSE(TopWindow<BattlePassPopup>()->unlockPremiumButton->Object().ActiveInHierarchy());
    EXPECT_FALSE(Offer("battlepass_premium_unlock")) << "no longer listed";
    Run("tap BattlePassPopup/Panel/Close\nwait 1\n");

    // The offer as it was shown before cannot take the money a second time.
    std::optional<bool> succeeded;
    Market().PurchaseOffer(premium, [&](const OfferPtr&, bool success) { succeeded = success; });
    Run("wait 1\n");
    // The result starts out empty, and an empty optional is not equal to false. This therefore
    // also proves that the callback was called.
    EXPECT_EQ(succeeded, false);
    EXPECT_EQ(Wallet().GetAmount("Bits"), 400);
    EXPECT_FALSE(Rewards().HasPendingRewards());
    auto failed = sdks.journal.Of("cloud MarketOfferPurchaseFailed offerId='battlepass_premium_unlock'");
    ASSERT_EQ(failed.size(), 1u);
    EXPECT_NE(failed[0].find("reason='not_on_sale'"), std::string::npos) << failed[0];
}

TEST_F(Economy, AnOfferWhoseRewardOpensToNothingIsRefusedForThatAndABoughtRewardIsOpenedOnce) {
    FakeAnalyticsSdks sdks;
    Start();
    Run("ready\n");
    SetBits(100);
    // Builds an offer that is not in the market's list, at a price of 10 bits, with the given
    // items as its reward. The purchase can be tried with it directly, without a card on screen.
    auto offer = [](std::string id, std::vector<RewardPtr> items) {
        auto made = std::make_shared<MarketOfferTemplate>();
        made->id = std::move(id);
        auto price = std::make_shared<ResourceRewardData>();
        price->itemId = "Bits", price->value = 10;
        made->price = price;
        auto reward = std::make_shared<CompositeRewardData>();
        reward->items = std::move(items);
        made->reward = reward;
        return made;
    };
    auto buy = [&](const OfferPtr& bought) {
        std::optional<bool> succeeded;
        Market().PurchaseOffer(bought, [&](const OfferPtr&, bool success) { succeeded = success; });
        Run("wait 1\n");
        // Empty if the callback did not come during the wait, which fails a comparison with true
        // as well as one with false.
        return succeeded;
    };
    // The empty reward is noticed before anything is charged, so the balance stays at 100 and the
    // reason names the reward, not the price.
    EXPECT_EQ(buy(offer("empty_box", {})), false);
    EXPECT_EQ(Wallet().GetAmount("Bits"), 100) << "nothing paid";
    auto failed = sdks.journal.Of("cloud MarketOfferPurchaseFailed offerId='empty_box'");
    ASSERT_EQ(failed.size(), 1u);
    EXPECT_NE(failed[0].find("reason='empty_reward'"), std::string::npos) << failed[0];

    // A named reward that the content lacks warns each time it is opened.
    auto missing = std::make_shared<PredefinedRewardData>();
    missing->rewardId = "no_such_reward";
    auto iron = std::make_shared<ResourceRewardData>();
    iron->itemId = "Iron", iron->value = 5;
    const int ironBefore = Owned("Iron");
    int opened = 0;
    // Counts the warnings that name the missing reward, and so counts how often the reward was
    // opened. The message text has to match the one in the log.
    int sink = Log::AddSink([&](LogLevel level, std::string_view message) {
        if (level == LogLevel::Warning && message.find("no_such_reward not found") != std::string_view::npos) ++opened;
    });
    // One missing item does not refuse the purchase, because the iron beside it still gives
    // something.
    EXPECT_EQ(buy(offer("iron_box", {missing, iron})), true);
    // The sink refers to local variables of this test, so it has to be removed before they go out
    // of scope.
    Log::RemoveSink(sink);
    // One warning means one opening: a second one, to grant the reward after it was checked, would
    // have warned again.
    EXPECT_EQ(opened, 1);
    // 100 - 10 = 90, since the refused box before it cost nothing.
    EXPECT_EQ(Wallet().GetAmount("Bits"), 90);
    CloseWindows();
    EXPECT_EQ(Owned("Iron"), ironBefore + 5) << "the reward opened for the purchase is the one granted";
}
