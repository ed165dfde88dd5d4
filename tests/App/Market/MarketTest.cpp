/*
 * Checks the in-game market from its price tables up to finished purchases. The plain tests call
 * the config classes directly. The fixture tests take an offer from the market's list or the
 * daily-deal builder, buy it, run some frames, and then read the wallet, the inventory, the reward
 * queue and the purchase record. Payment and delivery are separate steps: a purchase puts its
 * reward in a queue that waits for the session to be ready. Cooldowns are tested by moving the
 * shared clock and then saving and loading.
 */
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "../Rewards/EconomyFixture.h"
#include "Engine/Core/Random.h"
#include "LogGuard.h"
#include "Vantle/Core/Events/SimpleEvent.h"

namespace {

// Tests on this fixture start with the free slot taken by sapphire. One that needs a freshly
// filled slot has to load the progress again first.
class Market : public EconomyTest {
protected:
    void SetUp() override {
        EconomyTest::SetUp();
        // The free slot holds sapphire for a day, so the paid iron pack is listed.
        auto data = std::make_shared<MarketData>();
        // The two lists run in parallel: entry 0 of the ticks says when entry 0 of the types runs
        // out, so they must have equal length.
        data->freeOfferResourceTypes = {"Sapphire"};
        data->freeOfferNextUtcTicks = {Clock::UtcTicks() + 86400LL * Clock::TicksPerSecond};
        market->market()->SetData(data);
    }
    // Asks the market for its list again at each call, so null means not listed at this moment.
    // The tests use it both to fetch an offer and to check that one is gone.
    OfferPtr Find(const std::string& id) {
        for (const OfferPtr& offer : market->GetAvailableOffers())
            if (offer->id == id) return offer;
        return nullptr;
    }
    // Buys and lets the purchase's short pause run out.
    bool Buy(OfferPtr offer) {
        // Stays empty until the callback runs, which tells a purchase that never answered from one
        // that failed. The callback writes to this local, so the frames are run here, before the
        // method returns.
        std::optional<bool> result;
        market->PurchaseOffer(offer, [&](OfferPtr, bool success) { result = success; });
        Frames(20);
        EXPECT_TRUE(result.has_value());
        return result.value_or(false);
    }
};

}  // namespace

TEST(MarketBalance, AmountsAndPricesFollowTheLevelAnchors) {
    MarketConfig config;
    struct Case {
        int level, amount, commonPrice;
    };
    // Levels below 1 read as level 1: -5 gives the same 300 and 25. Level 13 lies midway between 6
    // and 20, and its amount lies midway too: (356 + 1144) / 2 = 750. The price there would be (26
    // + 39) / 2 = 32.5 and reads 32.
    for (Case c : {Case{-5, 300, 25},
                   {1, 300, 25},
                   {6, 356, 26},
                   {13, 750, 32},
                   {20, 1144, 39},
                   {30, 1670, 48},
                   {50, 2800, 63},
                   {79, 4733, 79},
                   {200, 4800, 80}}) {
        EXPECT_EQ(config.GetResourceAmount(c.level), c.amount) << c.level;
        EXPECT_EQ(config.GetResourcePrice(c.level, GameResourceType::Iron), c.commonPrice) << c.level;
    }
    // At level 13 the common price is 32. Gold costs four times that, 128, and water twice, 64.
    EXPECT_EQ(config.GetResourcePrice(13, GameResourceType::Gold), 128);
    EXPECT_EQ(config.GetResourcePrice(13, GameResourceType::Water), 64);
    // The value of one unit is the pack's price over its amount, 32 / 750 or about 0.043 Bits.
    // Without a config the answer is 0, not a crash.
    EXPECT_NEAR(DailyDealsConfig::GetPerUnitBits(&config, 13, GameResourceType::Iron), 32.0f / 750, 1e-6);
    EXPECT_EQ(DailyDealsConfig::GetPerUnitBits(nullptr, 13, GameResourceType::Iron), 0);

    // With this two-entry list the lookup throws instead of returning an amount. It comes last
    // because it changes the config that the checks above use.
    config.dravikLevelAnchors = std::vector<int>{10, 20};
    EXPECT_THROW(config.GetResourceAmount(13), std::logic_error);
}

TEST(MarketBalance, KillBonusPercentIsClampedToTheDealRange) {
    DailyDealsConfig deals;
    // MaxHp has weight 2 in the default catalogue: 40 / (2 * 100 * 4) = 0.05.
    EXPECT_FLOAT_EQ(deals.ComputeKillBonusPercentForBitsValue(KillBonusStat::MaxHp, 40), 0.05f);
    // 10 / 800 is 0.0125 and is raised to the lower bound 0.03. 100 / 800 is 0.125 and is cut to
    // the upper bound 0.08.
    EXPECT_FLOAT_EQ(deals.ComputeKillBonusPercentForBitsValue(KillBonusStat::MaxHp, 10), 0.03f);
    EXPECT_FLOAT_EQ(deals.ComputeKillBonusPercentForBitsValue(KillBonusStat::MaxHp, 100), 0.08f);
    // The loader applies no range of its own to the count: -3 comes through as written.
    auto parsed = DailyDealsConfigJsonLoader().Parse(nlohmann::ordered_json{{"slotCount", -3}});
    ASSERT_TRUE(parsed);
    EXPECT_EQ(parsed->slotCount, -3);
}

TEST_F(Market, ShippedContentFollowsTheEconomyRules) {
    const StaticAppData& content = *staticData->staticAppData();
    for (const char* name : {"Iron", "Copper", "Gold", "Sapphire", "Ruby", "Emerald", "Water", "Volcanite", "Food"})
        EXPECT_TRUE(content.marketOffers.Contains(std::string("ResourcePack_") + name)) << name;
    const MarketOfferTemplate* premium = content.marketOffers.Find("battlepass_premium_unlock");
    ASSERT_TRUE(premium);
    // A limit of 0 means no cap on the number of purchases, so the requirement decides when this
    // offer can be had.
    EXPECT_EQ(premium->limit, 0);
    EXPECT_TRUE(premium->price);
    ASSERT_TRUE(premium->requirement);
    EXPECT_EQ(premium->requirement->Type(), RequirementTypeId::BattlePassPremiumAvailable);
    std::set<std::string> categories;
    int64_t pointsPerRound = 0;
    for (const auto& [id, offer] : content.marketOffers) {
        categories.insert(offer.category);
        // The type is checked before the cast, since itemId belongs to resource rewards.
        if (offer.price && offer.price->Type() == RewardTypeId::Resource) {
            EXPECT_NE(static_cast<const ResourceRewardData&>(*offer.price).itemId, "WatchAd") << id;
        }
        if (!offer.productId.empty()) {
            // An offer that hands out a product needs a price or a purchase limit. With neither it
            // could be taken for nothing without end.
            EXPECT_TRUE(offer.price || offer.limit > 0) << id;
            ASSERT_TRUE(content.products.Contains(offer.productId)) << id;
            // Offers without a limit are the ones that can be bought round after round, so only
            // their points count.
            if (offer.limit == 0) pointsPerRound += VipFeature::ComputePointsForProduct(&content, offer.productId);
        }
        if (offer.category == "ModuleKits") {
            EXPECT_GT(offer.limit, 0) << id;
        }
        if (offer.category == "NoAds") {
            EXPECT_EQ(offer.limit, 1) << id;
        }
    }
    // Compares the whole set, so adding or dropping a category in the content means changing this
    // list too.
    EXPECT_EQ(categories, (std::set<std::string>{"Bits", "BuildKits", "ModuleKits", "NoAds", "Packs", "Resources"}));
    // Products can be bought again for in-game prices, so every tier is reached by play.
    EXPECT_GT(pointsPerRound, 0);
    ASSERT_EQ(content.vipConfig.tiers.size(), 10u);
    for (const VipTierTemplate& tier : content.vipConfig.tiers) EXPECT_LT(tier.warmUpMinutes, 60);
    // Without this check an empty pool would let the loop below pass without testing a tier.
    ASSERT_FALSE(content.battlePassConfig.rewardSetPool.empty());
    EXPECT_GT(content.battlePassConfig.epochUtc, 0);
    for (const auto& set : content.battlePassConfig.rewardSetPool)
        for (const auto& tier : set.tiers) EXPECT_TRUE(tier.freeReward && tier.premiumReward) << set.id;
}

TEST_F(Market, TheIronPackCostsTheLevelPriceAndArrivesThroughTheQueue) {
    // Holding the session back keeps the bought reward in the queue, so payment and delivery can
    // be checked one after the other.
    session->ready = false;
    // One Bit short of the price of 32. The refused purchase must leave the wallet, the queue and
    // the purchase record as they were.
    wallet->Add("Bits", 31);
    OfferPtr pack = Find("ResourcePack_Iron");
    ASSERT_TRUE(pack);
    EXPECT_FALSE(Buy(pack));
    EXPECT_EQ(wallet->GetAmount("Bits"), 31);
    EXPECT_FALSE(rewards->HasPendingRewards());
    EXPECT_FALSE(market->market()->HasPurchase(pack->id));

    wallet->Add("Bits", 1);
    EXPECT_TRUE(Buy(pack));
    EXPECT_EQ(wallet->GetAmount("Bits"), 0);
    // Paid for but not yet delivered: the iron waits in the queue until the session is ready.
    EXPECT_EQ(Owned("Iron"), 0);
    session->ready = true;
    Tick(2);
    EXPECT_EQ(Owned("Iron"), 600);
}

TEST_F(Market, LimitedOffersDisappearOnceBoughtAndUnavailableResourcesAreNotListed) {
    wallet->Add("Bits", 1000);
    ASSERT_TRUE(Find("no_ads"));
    // The shipped limit of this offer is 1, so a single purchase uses it up and takes it off the
    // list.
    EXPECT_TRUE(Buy(Find("no_ads")));
    EXPECT_FALSE(Find("no_ads"));
    EXPECT_EQ(market->market()->PurchaseCount("no_ads"), 1);
    EXPECT_FALSE(Find("ResourcePack_Gold"));
    // Listing depends on what the session reports as available at the time of the call, so the
    // pack appears without a reload.
    session->available.insert("Gold");
    EXPECT_TRUE(Find("ResourcePack_Gold"));
}

TEST_F(Market, AnOfferWhoseRewardOpensToNothingFailsBeforePayingAndUnblocks) {
    wallet->Add("Bits", 100);
    // Built by hand and passed straight to the purchase, as the shipped catalogue need not hold
    // such an offer.
    auto empty = std::make_shared<MarketOfferTemplate>();
    empty->id = "empty";
    auto price = std::make_shared<ResourceRewardData>();
    price->itemId = "Bits";
    price->value = 10;
    empty->price = price;
    // A composite without children opens to no rewards. The purchase has to find that out before
    // it takes the 10 Bits.
    empty->reward = std::make_shared<CompositeRewardData>();
    EXPECT_FALSE(Buy(empty));
    EXPECT_EQ(wallet->GetAmount("Bits"), 100);
    EXPECT_FALSE(market->market()->HasPurchase("empty"));
    // Passes where there is no interface or no blocker. Where a blocker exists it must be switched
    // off again, or it would go on covering the screen after the failed purchase.
    ASSERT_TRUE(VantleUi::Instance() == nullptr || VantleUi::Instance()->Blocker() == nullptr ||
                !VantleUi::Instance()->Blocker()->Object().ActiveSelf());
}

TEST_F(Market, TheFreePackTakesThePaidPacksPlaceEmptiesWhenTakenAndRefillsAfterItsCooldown) {
    market->LoadData(progress);  // a fresh section: the slot fills at once
    auto slots = market->market()->GetActiveFreeOfferResourceTypes();
    ASSERT_EQ(slots.size(), 1u);
    OfferPtr free = Find("FreeResourcePack_" + slots[0]);
    ASSERT_TRUE(free);
    EXPECT_FALSE(Find("ResourcePack_" + slots[0]));
    EXPECT_TRUE(free->isFreeOffer);
    EXPECT_FALSE(free->isVipBonusOffer);

    session->ready = false;
    // Nothing was put in the wallet, so this succeeds without a payment. The slot empties at the
    // purchase, before the reward is delivered.
    EXPECT_TRUE(Buy(free));
    EXPECT_FALSE(market->market()->HasActiveFreeOffer());
    EXPECT_TRUE(Find("ResourcePack_" + slots[0]));
    session->ready = true;
    Tick(2);
    EXPECT_EQ(Owned(slots[0]), 150);  // 600 x 0.25

    // The slot stays empty across a restart until four hours have passed.
    Load(Save());
    EXPECT_FALSE(market->market()->HasActiveFreeOffer());
    Clock::Advance(4 * 3600.0);
    Load(Save());
    EXPECT_TRUE(market->market()->HasActiveFreeOffer());
}

TEST_F(Market, DailyDealsAppearWhenUnlockedStaySoldOutAndAreReplacedAfterTwelveHours) {
    // A vehicle below level 10 finds the deals locked; reaching it unlocks them.
    session->level = 9;
    Load(progress);
    EXPECT_EQ(market->market()->GetActiveDailyDealSlotCount(), 0);
    session->level = 13;
    // Setting the level does not unlock anything by itself. The check has to run before the load
    // below, which fills the deal slots when the feature is open.
    unlocks->CheckFeatureRequirements();
    // Seeded before the load that rolls the deals, so the test gets the same deals at each run.
    Random::Shared().Seed(12345);
    market->LoadData(progress);
    ASSERT_EQ(market->market()->GetActiveDailyDealSlotCount(), 6);
    // Resource deals only: there is no session to price a kill bonus.
    int slot = -1;
    // Takes the first slot that yields a template; slots that yield null are passed over.
    for (int i = 0; i < 6 && slot < 0; ++i)
        if (market->BuildDailyDealOfferTemplate(i)) slot = i;
    ASSERT_GE(slot, 0);
    auto deal = market->BuildDailyDealOfferTemplate(slot);
    auto again = market->BuildDailyDealOfferTemplate(slot);
    // The id joins the slot and the tick at which the deal ends, so the next deal in the same slot
    // gets a different id.
    EXPECT_EQ(deal->id, "DailyDeal_" + std::to_string(slot) + "_" +
                            std::to_string(market->market()->GetDailyDealNextUtcTicks(slot)));
    EXPECT_EQ(deal->id, again->id);
    // Building the template again must not roll again, or the reward could change between showing
    // the deal and buying it.
    EXPECT_EQ(static_cast<const ResourceRewardData&>(*deal->reward).value,
              static_cast<const ResourceRewardData&>(*again->reward).value);
    // A deal gives more than it costs, counted in Bits at today's prices.
    const auto& price = static_cast<const ResourceRewardData&>(*deal->price);
    const auto& reward = static_cast<const ResourceRewardData&>(*deal->reward);
    const MarketConfig* config = market->GetMarketConfig();
    EXPECT_EQ(price.value, 300);
    // Both sides are turned into Bits so that different resources compare. If the price were 300
    // iron, it would weigh 300 x 32 / 750 = 12.8 Bits, and the reward would have to be worth more.
    EXPECT_GT(reward.value * DailyDealsConfig::GetPerUnitBits(config, 13, *ParseResourceType(reward.itemId)),
              price.value * DailyDealsConfig::GetPerUnitBits(config, 13, *ParseResourceType(price.itemId)));

    inventory->Inventory()->Add(price.itemId, price.value);
    EXPECT_TRUE(Buy(deal));
    Load(Save());
    // A bought deal is still built, but flagged as sold out, and the flag comes back after a save
    // and load.
    EXPECT_TRUE(market->BuildDailyDealOfferTemplate(slot)->isSoldOut);
    Clock::Advance(12 * 3600.0);
    Load(Save());
    auto next = market->BuildDailyDealOfferTemplate(slot);
    // The replacement may be a deal that cannot be built here, which gives null. The last check
    // then compares an empty id with the old one and still holds.
    if (next) {
        EXPECT_FALSE(next->isSoldOut);
    }
    EXPECT_NE(market->market()->GetDailyDealNextUtcTicks(slot), 0);
    EXPECT_NE(next ? next->id : "", deal->id);
}

TEST_F(Market, APurchaseRaisesItsEventWithTheOpenedRewardAndTheOfferId) {
    wallet->Add("Bits", 1000);
    std::string bought;
    market->Events()->AddListener(
        static_cast<int32_t>(MarketEventType::MarketOfferPurchased),
        EventDelegate(this, nullptr, [&](const IEvent& event) {
            // The event carries the opened reward first and the offer id second, so the id is
            // value2.
            bought = event.As<SimpleEvent<std::shared_ptr<OpenedRewardData>, std::string>>()->value2;
        }));
    EXPECT_TRUE(Buy(Find("no_ads")));
    EXPECT_EQ(bought, "no_ads");
}
