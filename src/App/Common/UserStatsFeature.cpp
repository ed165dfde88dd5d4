/*
 * Sums the real time of unpaused frames and turns it into whole-minute reports, each of which also
 * marks the progress changed. Counting begins with LoadData, not Initialize, so frames before a
 * load add nothing.
 */
#include "App/Common/UserStatsFeature.h"

#include <cmath>
#include <cstdint>
#include <limits>

#include "App/Data/FeatureSections.h"
#include "App/Features/AppFeatureProvider.h"
#include "App/User/UserProgressFeature.h"
#include "Engine/Scene/Time.h"
#include "GameCore/GameplayPause.h"

REGISTER_COMPONENT(UserStatsFeature);
[[maybe_unused]] static const bool UserStatsFeatureKnown =
    (AppFeatureProvider::RegisterKnownType<UserStatsFeature>(), true);

std::string UserStatsFeature::Type() const { return FeatureId::UserStats; }

void UserStatsFeature::Initialize(IAppFeatureProvider& provider) {
    features = &provider;
    userProgress = provider.userProgress();
    Initialize();
}

bool UserStatsFeature::Initialize() {
    if (!VantleBehaviour::Initialize()) return false;
    callTick = true;
    return true;
}

void UserStatsFeature::LoadData(const UserProgressData& data) {
    auto section = data.GetFeatureProgressData<UserStatsProgressData>(FeatureId::UserStats);
    // The count stops at the largest it holds, as a count saved there goes on being saved.
    int32_t saved = section ? section->sessionCount : 0;
    sessionCount = saved < std::numeric_limits<int32_t>::max() ? saved + 1 : saved;
    playTime = section ? double(section->playTime) : 0.0;
    sessionTime = 0;
    adPaused = false;
    osPaused = false;
    tracking = true;
    // Minutes of earlier runs are not reported again: 150 saved seconds give 2, so the next report
    // is minute 3, at 180 seconds.
    lastPlayMinutes = int(std::floor(playTime / SecondsPerMinute));
    // The load itself changed the session count, which has to be saved.
    MarkChanged();
}

void UserStatsFeature::Tick() {
    if (!tracking || osPaused || adPaused || GameplayPause::IsPaused()) return;
    double delta = Time::UnscaledDelta();
    // Written as a negation so that NaN is turned away too; it would otherwise stay in both sums.
    if (!(delta > 0)) return;
    sessionTime += delta;
    playTime += delta;
    // A long frame can cross several minutes: going from 59 to 185 seconds reports 1, 2 and 3.
    while (lastPlayMinutes < int(std::floor(playTime / SecondsPerMinute))) {
        ++lastPlayMinutes;
        // Called through a copy, so the handler may replace or clear sendPlayTime while it runs.
        if (auto send = sendPlayTime) send(lastPlayMinutes, sessionCount);
        MarkChanged();
    }
}

void UserStatsFeature::MarkChanged() {
    // The pointer kept by Initialize serves only when there is no registry; after disposal both
    // are null and nothing is marked.
    if (UserProgressFeature* progress = features ? features->userProgress() : userProgress)
        progress->SetChangedFlag(false);
}

void UserStatsFeature::SaveData(UserProgressData& data) {
    auto section = std::make_shared<UserStatsProgressData>();
    section->type = FeatureId::UserStats;
    section->playTime = float(playTime);
    section->sessionCount = sessionCount;
    data.SetFeatureProgressData(FeatureId::UserStats, section);
}

void UserStatsFeature::Dispose() {
    if (IsDisposed()) return;
    tracking = false;
    features = nullptr;
    userProgress = nullptr;
    sendPlayTime = nullptr;
    VantleBehaviour::Dispose();
}
