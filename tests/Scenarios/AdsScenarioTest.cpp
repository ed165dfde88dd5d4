#include <gtest/gtest.h>

#include "App/Ads/AdOfferView.h"
#include "App/Ads/AdOffersFeature.h"
#include "App/Ads/AdsFeature.h"
#include "App/RateUs/RateUsFeature.h"
#include "App/RateUs/RateUsPopup.h"
#include "App/Rewards/RewardsFeature.h"
#include "App/Shell/GameInventoryFeature.h"
#include "Engine/Ui/Control.h"
#include "RealApplication.h"

namespace {

class AdsScenario : public RealApplicationTest {
protected:
    static AdOffersFeature& Offers() { return *Features().GetAppFeature<AdOffersFeature>(); }
    static int Owned(const std::string& id) {
        return Features().GetAppFeature<IGameInventoryFeature>()->Inventory()->GetAmount(id);
    }
    // The deal's single item.
    static std::pair<std::string, int> DealItem() {
        auto* item = dynamic_cast<const ResourceRewardData*>(Offers().ActiveReward()->items.at(0).get());
        return item ? std::pair{item->itemId, item->value} : std::pair{std::string(), 0};
    }
};

}  // namespace

TEST_F(AdsScenario, ADealAppearsAfterAMinuteOfPlayForTwentyFiveSecondsAndAClaimPaysOnce) {
    Start();
    Run("ready\nwait 55\n");
    EXPECT_FALSE(Offers().OfferActive());
    Run("wait 6\n");
    ASSERT_TRUE(Offers().OfferActive());
    EXPECT_EQ(Offers().OfferView()->Lifetime(), 25);
    EXPECT_GT(Offers().OfferView()->Remaining(), 20);
    auto [id, amount] = DealItem();
    ASSERT_GT(amount, 0);
    int before = Owned(id);
    Run("tap AdOfferButton/AdDeal\nwait 2\ntap RewardPopup/Panel/Content/Ok\nwait 2\n");
    EXPECT_EQ(Owned(id), before + amount);
    EXPECT_FALSE(Features().GetAppFeature<RewardsFeature>()->HasPendingRewards());
    EXPECT_FALSE(Offers().OfferActive());
}

TEST_F(AdsScenario, ADealWhoseAdIsCutShortByTheEndOfTheProcessPaysExactlyOnceAtTheNextStart) {
    Start();
    Run("ready\n");
    Offers().ForceShowOffer();
    auto [id, amount] = DealItem();
    Run("wait 0.5\n");
    int before = Owned(id);
    // The claim starts the ad; the process ends in the same frame, before the ad reports.
    Run("tap AdOfferButton/AdDeal\n");
    Stop();
    Start();
    Run("ready\nwait 2\ntap RewardPopup/Panel/Content/Ok\nwait 2\n");
    EXPECT_EQ(Owned(id), before + amount);
    Stop();
    Start();
    Run("ready\nwait 3\n");
    EXPECT_EQ(Owned(id), before + amount);
    EXPECT_FALSE(Features().GetAppFeature<RewardsFeature>()->HasPendingRewards());
}

TEST_F(AdsScenario, FiveStarsAskTheStoreAndTwoStarsTakeFeedbackAndEitherEndsThePrompting) {
    Start();
    Run("ready\n");
    auto& rateUs = *Features().GetAppFeature<RateUsFeature>();
    rateUs.ShowWindow(15, true);
    Run("wait 1\ntap Stars/Star5\ntap Rating/Submit\nwait 1\n");
    EXPECT_FALSE(rateUs.IsShowing());
    EXPECT_TRUE(rateUs.Stopped());
    EXPECT_EQ(rateUs.LastThresholdShown(), 15);

    std::string sent;
    int sentRating = 0;
    rateUs.reports.feedback = [&](int rating, const std::string& text) { sentRating = rating, sent = text; };
    rateUs.ShowWindow(25, false);
    Run("wait 1\ntap Stars/Star2\ntap Rating/Submit\nwait 0.5\ntap Feedback/Input\ntype   short  \n");
    EXPECT_FALSE(rateUs.Popup()->submitFeedbackButton->Object().ActiveInHierarchy());
    Run("type  but the lava levels are too dark\nwait 0.5\ntap Feedback/Submit\nwait 1\n");
    EXPECT_EQ(sentRating, 2);
    EXPECT_EQ(sent, "short   but the lava levels are too dark");
    EXPECT_FALSE(rateUs.IsShowing());
}
