/*
 * Decides when the rating prompt opens and remembers how it was answered. CheckLevelThresholds
 * either records the next threshold as declined or parks it in pendingThreshold; Tick opens the
 * popup for it once no modal window is open. The popup reports back, which updates
 * lastThresholdShown, stopped and isShowing. Only the first two are saved, so a threshold still
 * pending at exit is found again by a later check.
 */
#include "App/RateUs/RateUsFeature.h"

#include <algorithm>
#include <cmath>

#include "App/Ads/AdsFeature.h"
#include "App/Common/UserStatsFeature.h"
#include "App/Data/FeatureSections.h"
#include "App/Features/AppFeatureProvider.h"
#include "App/RateUs/RateUsPopup.h"
#include "App/Rewards/EconomyContext.h"
#include "Engine/Core/Log.h"
#include "GameCore/UiTemplateConfig.h"

REGISTER_COMPONENT(RateUsFeature);

namespace {

// Exists for the side effect of its initialiser, which registers the type during static
// initialisation.
[[maybe_unused]] const bool known = (AppFeatureProvider::RegisterKnownType<RateUsFeature>(), true);

}  // namespace

const std::vector<int>& RateUsFeature::LevelThresholds() {
    static const std::vector<int> thresholds{15, 25, 35};
    return thresholds;
}

void RateUsFeature::Initialize(IAppFeatureProvider& registry) {
    features = &registry;
    if (!VantleBehaviour::Initialize()) return;
    callTick = true;
}

void RateUsFeature::Dispose() {
    if (IsDisposed()) return;
    // The popup goes first, while this feature is still alive, because its Dispose calls
    // OnPopupDisposed here.
    if (rateUsPopup) rateUsPopup->Dispose();
    rateUsPopup = Ref<RateUsPopup>();
    features = nullptr;
    VantleBehaviour::Dispose();
}

int RateUsFeature::DravikLevel() const { return features ? EconomyContext::DravikLevel(*features) : 1; }

int RateUsFeature::PlayTimeMinutes() const {
    auto* stats = features ? features->GetAppFeature<UserStatsFeature>() : nullptr;
    return stats ? static_cast<int>(std::floor(stats->playTime / UserStatsFeature::SecondsPerMinute)) : 0;
}

void RateUsFeature::CheckLevelThresholds() {
    if (stopped || pendingThreshold || isShowing) return;
    const std::vector<int>& thresholds = LevelThresholds();
    // A value not in the list, such as the initial 0, starts at 15; after 15 comes 25, and after
    // 35 nothing is left.
    auto at = std::find(thresholds.begin(), thresholds.end(), lastThresholdShown);
    if (at != thresholds.end() && std::next(at) == thresholds.end()) return;
    int next = at == thresholds.end() ? thresholds.front() : *std::next(at);
    if (DravikLevel() < next) return;
    // At level 27 with nothing shown yet, 4 minutes of play record 15 as declined and leave 25 to
    // the next check; 12 minutes make 15 pending.
    if (PlayTimeMinutes() < MinPlaytimeMinutes)
        OnNotNowClicked(next);
    else
        pendingThreshold = next;
}

void RateUsFeature::Tick() {
    if (!pendingThreshold || AdsGameplayGate::IsModalWindowOpen()) return;
    int threshold = *pendingThreshold;
    // Cleared before the window is opened, so a failed creation is not retried every frame.
    // lastThresholdShown is unchanged then, and the next check can make the threshold pending
    // again.
    pendingThreshold.reset();
    ShowWindow(threshold, true);
}

void RateUsFeature::ShowWindow(int threshold, bool persistResult) {
    if (isShowing || !features) return;
    auto source = EconomyContext::UiTemplate(*features, UiKeys::RateUsWindow);
    if (!source) {
        Log::Error("[RateUs] RateUsPopup prefab not found");
        return;
    }
    RateUsPopup* popup = ModalWindow::Create<RateUsPopup>(source.get(), false, false);
    if (!popup) {
        Log::Error("[RateUs] Failed to create RateUsPopup");
        return;
    }
    rateUsPopup = Ref<RateUsPopup>(popup);
    isShowing = true;
    popup->Initialize(*features, *this, threshold, persistResult);
    popup->ShowPopup();
}

void RateUsFeature::OnNotNowClicked(int threshold) {
    lastThresholdShown = threshold;
    if (threshold == LevelThresholds().back()) stopped = true;
    MarkChanged();
}

void RateUsFeature::MarkCompleted(int threshold, bool persistResult) {
    isShowing = false;
    // Without persistResult the answer only ends the showing state; the saved progress stays as it
    // was.
    if (!persistResult) return;
    lastThresholdShown = threshold;
    stopped = true;
    MarkChanged();
}

void RateUsFeature::MarkNotNow(int threshold, bool persistResult) {
    isShowing = false;
    if (persistResult) OnNotNowClicked(threshold);
}

// Also covers a popup closed without an answer, which would otherwise leave isShowing set and
// block further prompts.
void RateUsFeature::OnPopupDisposed() {
    rateUsPopup = Ref<RateUsPopup>();
    isShowing = false;
}

void RateUsFeature::MarkChanged() const {
    if (features) EconomyContext::MarkChanged(*features, false);
}

void RateUsFeature::LoadData(const UserProgressData& data) {
    auto section = data.GetFeatureProgressData<RateUsProgressData>(SectionType);
    // A missing section resets both values, so nothing carries over from data loaded earlier.
    lastThresholdShown = section ? section->lastThresholdShown : 0;
    stopped = section && section->stopped;
}

void RateUsFeature::SaveData(UserProgressData& data) {
    auto section = std::make_shared<RateUsProgressData>();
    section->type = SectionType;
    section->lastThresholdShown = lastThresholdShown;
    section->stopped = stopped;
    data.SetFeatureProgressData(SectionType, section);
}
