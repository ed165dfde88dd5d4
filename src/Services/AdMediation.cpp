#include "Services/AdMediation.h"

namespace {

// An ad object of a service that never started: never loads, never ready, shows nothing.
class IdleFirstMediationAd : public IFirstMediationAd {
public:
    void SetListeners(FirstMediationAdListeners) override {}
    void ClearListeners() override {}
    void Load() override {}
    bool IsReady() const override { return false; }
    void Show(const std::string&) override {}
    void Destroy() override {}
};

// The desktop has no first mediation service: every start fails at once.
class DesktopFirstMediationSdk : public IFirstMediationSdk {
public:
    void SetStartListeners(FirstMediationStartListeners value) override { listeners = std::move(value); }
    // Empties both callbacks, so a later Start reports nothing.
    void ClearStartListeners() override { listeners = {}; }
    void Start(const std::string&) override {
        // The call runs on a copy because the callback may clear or replace the listeners, which
        // would destroy the function while it is still running.
        auto failed = listeners.failed;
        if (failed) failed("not available on this device");
    }
    std::unique_ptr<IFirstMediationAd> CreateRewardedAd(const std::string&) override {
        // Callers get a real object even after a failed start, so they can call it without a null
        // check.
        return std::make_unique<IdleFirstMediationAd>();
    }
    std::unique_ptr<IFirstMediationAd> CreateInterstitialAd(const std::string&) override {
        return std::make_unique<IdleFirstMediationAd>();
    }

private:
    FirstMediationStartListeners listeners;
};

// The desktop has no second mediation service: it never reports a start, and no unit is ever ready.
class DesktopSecondMediationSdk : public ISecondMediationSdk {
public:
    void SetStartedListener(std::function<void()>) override {}
    void ClearStartedListener() override {}
    void Start() override {}
    void SetRewardedListeners(SecondMediationRewardedListeners) override {}
    void ClearRewardedListeners() override {}
    void SetInterstitialListeners(SecondMediationInterstitialListeners) override {}
    void ClearInterstitialListeners() override {}
    void LoadRewarded(const std::string&) override {}
    bool IsRewardedReady(const std::string&) const override { return false; }
    void ShowRewarded(const std::string&, const std::string&) override {}
    void LoadInterstitial(const std::string&) override {}
    bool IsInterstitialReady(const std::string&) const override { return false; }
    void ShowInterstitial(const std::string&, const std::string&) override {}
    void ShowMediationDebugger() override {}
};

// The slot is a local static, created on first use, so it also works when called during the
// start-up of other static objects. It returns a reference so that the accessor and the setter
// work on the same pointer.
std::shared_ptr<IFirstMediationSdk>& FirstSlot() {
    static std::shared_ptr<IFirstMediationSdk> sdk;
    return sdk;
}

std::shared_ptr<ISecondMediationSdk>& SecondSlot() {
    static std::shared_ptr<ISecondMediationSdk> sdk;
    return sdk;
}

}  // namespace

namespace AdMediation {

// The reference stays valid only while the slot or another owner holds the service; SetFirst drops
// the slot's share of the old one.
IFirstMediationSdk& First() {
    if (!FirstSlot()) FirstSlot() = std::make_shared<DesktopFirstMediationSdk>();
    return *FirstSlot();
}

ISecondMediationSdk& Second() {
    if (!SecondSlot()) SecondSlot() = std::make_shared<DesktopSecondMediationSdk>();
    return *SecondSlot();
}

void SetFirst(std::shared_ptr<IFirstMediationSdk> sdk) { FirstSlot() = std::move(sdk); }
void SetSecond(std::shared_ptr<ISecondMediationSdk> sdk) { SecondSlot() = std::move(sdk); }

}  // namespace AdMediation
