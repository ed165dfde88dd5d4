// The two ad-mediation services a phone build can carry, as the ad providers see them: start-up, one rewarded and
// one interstitial format per ad unit, readiness, showing at a placement, and the callbacks of loading, showing,
// rewarding and closing, with the impression's revenue. The desktop has neither service; the stand-ins never start
// (the first reports a failed start, the second stays silent), so no ad is ever ready and nothing leaves the machine.
// Rule: every listener is called on the main thread; a listener may be called before the call that caused it
// returns.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

// What a service tells about a shown or paid ad.
struct AdImpressionInfo {
    std::string adFormat;
    std::optional<double> revenueUsd;  // none when the network did not report it
    std::string adNetwork;
    std::string adUnitName;
    std::string adUnitId;
};

// The reward a rewarded ad reports; the providers only note that it came.
struct AdRewardInfo {
    std::string name;
    int amount = 0;
};

// --- The first mediation service: an ad object per ad unit ---

struct FirstMediationStartListeners {
    std::function<void()> succeeded;
    std::function<void(const std::string& error)> failed;
};

struct FirstMediationAdListeners {
    std::function<void()> loaded;
    std::function<void(const std::string& error)> loadFailed;
    std::function<void(const AdImpressionInfo&, const std::string& error)> displayFailed;
    std::function<void(const AdImpressionInfo&)> closed;
    std::function<void(const AdImpressionInfo&)> displayed;
    std::function<void(const AdImpressionInfo&, const AdRewardInfo&)> rewarded;  // rewarded ads only
};

class IFirstMediationAd {
public:
    virtual ~IFirstMediationAd() = default;
    virtual void SetListeners(FirstMediationAdListeners listeners) = 0;
    virtual void ClearListeners() = 0;
    virtual void Load() = 0;
    virtual bool IsReady() const = 0;
    virtual void Show(const std::string& placement) = 0;
    virtual void Destroy() = 0;
};

class IFirstMediationSdk {
public:
    virtual ~IFirstMediationSdk() = default;
    virtual void SetStartListeners(FirstMediationStartListeners listeners) = 0;
    virtual void ClearStartListeners() = 0;
    // Starts with the app key and no user id.
    virtual void Start(const std::string& appKey) = 0;
    virtual std::unique_ptr<IFirstMediationAd> CreateRewardedAd(const std::string& adUnitId) = 0;
    virtual std::unique_ptr<IFirstMediationAd> CreateInterstitialAd(const std::string& adUnitId) = 0;
};

// --- The second mediation service: service-wide listeners keyed by the ad unit id ---

struct SecondMediationRewardedListeners {
    std::function<void(const std::string& unitId, const AdImpressionInfo&)> loaded;
    std::function<void(const std::string& unitId, const std::string& error)> loadFailed;
    std::function<void(const std::string& unitId, const std::string& error, const AdImpressionInfo&)> displayFailed;
    std::function<void(const std::string& unitId, const AdRewardInfo&, const AdImpressionInfo&)> receivedReward;
    std::function<void(const std::string& unitId, const AdImpressionInfo&)> hidden;
    std::function<void(const std::string& unitId, const AdImpressionInfo&)> revenuePaid;
};

struct SecondMediationInterstitialListeners {
    std::function<void(const std::string& unitId, const AdImpressionInfo&)> loaded;
    std::function<void(const std::string& unitId, const std::string& error)> loadFailed;
    std::function<void(const std::string& unitId, const std::string& error, const AdImpressionInfo&)> displayFailed;
    std::function<void(const std::string& unitId, const AdImpressionInfo&)> hidden;
    std::function<void(const std::string& unitId, const AdImpressionInfo&)> revenuePaid;
};

class ISecondMediationSdk {
public:
    virtual ~ISecondMediationSdk() = default;
    virtual void SetStartedListener(std::function<void()> started) = 0;
    virtual void ClearStartedListener() = 0;
    virtual void Start() = 0;
    virtual void SetRewardedListeners(SecondMediationRewardedListeners listeners) = 0;
    virtual void ClearRewardedListeners() = 0;
    virtual void SetInterstitialListeners(SecondMediationInterstitialListeners listeners) = 0;
    virtual void ClearInterstitialListeners() = 0;
    virtual void LoadRewarded(const std::string& unitId) = 0;
    virtual bool IsRewardedReady(const std::string& unitId) const = 0;
    virtual void ShowRewarded(const std::string& unitId, const std::string& placement) = 0;
    virtual void LoadInterstitial(const std::string& unitId) = 0;
    virtual bool IsInterstitialReady(const std::string& unitId) const = 0;
    virtual void ShowInterstitial(const std::string& unitId, const std::string& placement) = 0;
    virtual void ShowMediationDebugger() = 0;
};

namespace AdMediation {

// The process-wide services: the desktop stand-ins unless one was set (a test sets its fakes).
IFirstMediationSdk& First();
ISecondMediationSdk& Second();
void SetFirst(std::shared_ptr<IFirstMediationSdk> sdk);
void SetSecond(std::shared_ptr<ISecondMediationSdk> sdk);

}  // namespace AdMediation
