// The ads settings: which provider serves the ads, its app key and ad units, the no-ads switches, the pacing of
// interstitials and the timing and list of the ad deals. Loaded from the settings asset "AdsConfig"; the defaults
// below stand when the asset is missing (then with the dummy provider, which shows nothing and costs nothing).
// Rule: the app key and ad unit ids are settings only, never written into code; empty ones keep a mediation
// provider from ever starting (app key) or making that format ready (unit id).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Engine/Scene/Fields.h"
#include "Game/Progression/KillBonusStat.h"

// Which provider serves the ads; any other value acts as Dummy.
enum class AdsProvider : int32_t { Dummy = 0, FirstMediation = 1, SecondMediation = 2 };

// The value class of a deal, for whoever edits the list; the code does not read it.
enum class AdOfferValueTier : int32_t { Low = 0, Mid = 1, High = 2 };

enum class AdOfferRewardKind : int32_t {
    DynamicResource = 0,  // a share of the market's level-scaled amount of a resource
    KillBonus = 1,        // a kill bonus of a stat
};

// One entry of the ad-deal list.
struct AdOfferDefinition {
    std::string id;      // a name for the editor; not read
    int32_t weight = 1;  // chance weight; 0 or less is never chosen
    AdOfferValueTier valueTier = AdOfferValueTier::Low;
    AdOfferRewardKind rewardKind = AdOfferRewardKind::DynamicResource;
    std::string resourceId = "Iron";
    float amountMultiplier = 0.25f;  // of the market amount; below 0.01 counts as 0.01
    KillBonusStat killBonusStat = KillBonusStat::MaxHp;
    float killBonusPercent = 0.07f;  // below 0.01 counts as 0.01

    void Describe(Fields& fields) {
        fields("id", id)("weight", weight)("valueTier", valueTier)("rewardKind", rewardKind)("resourceId", resourceId)(
            "amountMultiplier", amountMultiplier)("killBonusStat", killBonusStat)("killBonusPercent", killBonusPercent);
    }
};

struct AdsConfig {
    AdsProvider provider = AdsProvider::Dummy;
    std::string firstMediationAppKey;
    std::string rewardedAdUnitId;
    std::string interstitialAdUnitId;

    bool noAdsBlocksInterstitial = true;
    bool noAdsMakesOffersFree = true;
    bool noAdsBlocksDoubleReward = true;
    bool battlePassAllowDoubleByAd = true;
    bool questsAllowDoubleByAd = true;
    bool offersAllowDoubleByAd = false;

    float offerSessionStartDelaySeconds = 60;
    float offerIntervalMinSeconds = 90;  // carried for the editor; the deals wait by the cooldowns below
    float offerIntervalMaxSeconds = 150;
    float offerLifetimeSeconds = 25;
    float offerSkippedCooldownSeconds = 30;
    float offerWatchedCooldownSeconds = 60;
    std::vector<AdOfferDefinition> offers;

    float interstitialSessionGraceSeconds = 300;
    float firstInterstitialPlaytimeSeconds = 120;
    float interstitialIntervalSeconds = 180;  // never below 30
    float interstitialCooldownAfterRewardedSeconds = 300;

    bool dummyAdsAlwaysReady = true;
    bool dummyAdsSimulateSuccess = true;

    // The settings asset's name in the built-in resources.
    static constexpr const char* ResourcePath = "AdsConfig";
    static constexpr float MinInterstitialIntervalSeconds = 30;

    void Describe(Fields& fields) {
        fields("provider", provider)("firstMediationAppKey", firstMediationAppKey)(
            "rewardedAdUnitId", rewardedAdUnitId)("interstitialAdUnitId", interstitialAdUnitId)(
            "noAdsBlocksInterstitial", noAdsBlocksInterstitial)("noAdsMakesOffersFree", noAdsMakesOffersFree)(
            "noAdsBlocksDoubleReward", noAdsBlocksDoubleReward)("battlePassAllowDoubleByAd", battlePassAllowDoubleByAd)(
            "questsAllowDoubleByAd", questsAllowDoubleByAd)("offersAllowDoubleByAd", offersAllowDoubleByAd)(
            "offerSessionStartDelaySeconds", offerSessionStartDelaySeconds)(
            "offerIntervalMinSeconds", offerIntervalMinSeconds)("offerIntervalMaxSeconds", offerIntervalMaxSeconds)(
            "offerLifetimeSeconds", offerLifetimeSeconds)("offerSkippedCooldownSeconds", offerSkippedCooldownSeconds)(
            "offerWatchedCooldownSeconds", offerWatchedCooldownSeconds)("offers", offers)(
            "interstitialSessionGraceSeconds", interstitialSessionGraceSeconds)("firstInterstitialPlaytimeSeconds",
                                                                                firstInterstitialPlaytimeSeconds)(
            "interstitialIntervalSeconds", interstitialIntervalSeconds)("interstitialCooldownAfterRewardedSeconds",
                                                                        interstitialCooldownAfterRewardedSeconds)(
            "dummyAdsAlwaysReady", dummyAdsAlwaysReady)("dummyAdsSimulateSuccess", dummyAdsSimulateSuccess);
    }
};
