/*
 * Keeps a wallet of integer balances and a play-time counter, each loading from and writing to its
 * own section of the user's progress data. Wallet changes go into the balance map first and raise
 * onChanged afterwards, so listeners read the new amounts. The counter stands still until LoadData
 * turns tracking on; from then on Tick adds up unpaused frame time and asks the progress feature
 * to note a change at each completed minute.
 */
#include "App/Shell/MetaCurrencies.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "App/Data/FeatureSections.h"
#include "App/Features/AppFeatureProvider.h"
#include "App/User/UserProgressFeature.h"
#include "Engine/Scene/Time.h"
#include "GameCore/GameplayPause.h"

REGISTER_COMPONENT(ResourcesFeature);
// The comma expression runs the registration during static initialisation and yields true; the
// flag itself is not read.
[[maybe_unused]] static const bool ResourcesFeatureKnown =
    (AppFeatureProvider::RegisterKnownType<ResourcesFeature>(), true);
REGISTER_COMPONENT(UserStatsFeature);
[[maybe_unused]] static const bool UserStatsFeatureKnown =
    (AppFeatureProvider::RegisterKnownType<UserStatsFeature>(), true);

std::string ResourcesFeature::Type() const { return FeatureId::Resources; }

int32_t ResourcesFeature::GetAmount(const std::string& id) const {
    if (id.empty()) return 0;
    const int32_t* found = balances.Find(id);
    return found ? *found : 0;
}

void ResourcesFeature::Add(const std::string& id, int32_t amount) {
    if (amount <= 0 || id.empty()) return;
    // Summed in 64 bits because two int32_t values can overflow: 2147483600 + 100 is 2147483700,
    // which is stored as 2147483647.
    int64_t sum = int64_t(GetAmount(id)) + amount;
    balances.Set(id, int32_t(std::min<int64_t>(sum, std::numeric_limits<int32_t>::max())));
    onChanged.Raise();
}

void ResourcesFeature::Reset(const std::string& id) {
    if (id.empty()) return;
    balances.Set(id, 0);
    onChanged.Raise();
}

bool ResourcesFeature::CanAfford(const std::vector<ResourceAmount>& cost) const {
    return std::all_of(cost.begin(), cost.end(),
                       [this](const ResourceAmount& item) { return GetAmount(item.first) >= item.second; });
}

bool ResourcesFeature::TrySpend(const std::vector<ResourceAmount>& cost) {
    std::vector<ResourceAmount> items = cost;  // the caller's list may change under a listener
    if (!CanAfford(items)) return false;
    for (const auto& [id, amount] : items) balances.Set(id, GetAmount(id) - amount);
    onChanged.Raise();
    return true;
}

void ResourcesFeature::LoadData(const UserProgressData& data) {
    auto section = data.GetFeatureProgressData<ResourcesProgressData>(FeatureId::Resources);
    // A missing section or map empties the wallet, so nothing from an earlier load survives.
    balances = section && section->resources ? *section->resources : IntMap{};
    onChanged.Raise();
}

void ResourcesFeature::SaveData(UserProgressData& data) {
    auto section = std::make_shared<ResourcesProgressData>();
    section->type = FeatureId::Resources;
    section->resources = balances;
    data.SetFeatureProgressData(FeatureId::Resources, section);
}

void ResourcesFeature::Dispose() {
    if (IsDisposed()) return;
    balances.Clear();
    VantleBehaviour::Dispose();
}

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
    // Counts this run too: a saved 4 becomes 5, and a player without a section starts at 1.
    sessionCount = section ? section->sessionCount + 1 : 1;
    playTime = section ? double(section->playTime) : 0.0;
    sessionTime = 0;
    adPaused = false;
    osPaused = false;
    tracking = true;
    // Minutes completed in earlier runs count as reported: 150 saved seconds give 2, so the next
    // report is minute 3 at 180 seconds.
    lastPlayMinutes = int(std::floor(playTime / SecondsPerMinute));
    MarkChanged();
}

void UserStatsFeature::Tick() {
    if (!tracking || osPaused || adPaused || GameplayPause::IsPaused()) return;
    double delta = Time::UnscaledDelta();
    // Written as a negation so that a NaN delta is turned away along with zero and negative ones.
    if (!(delta > 0)) return;
    sessionTime += delta;
    playTime += delta;
    // A loop, since one long frame can cross several minutes: going from 59 to 185 seconds reports
    // 1, 2 and 3 in turn.
    while (lastPlayMinutes < int(std::floor(playTime / SecondsPerMinute))) {
        ++lastPlayMinutes;
        // Calls a copy, so the callback may replace or clear sendPlayTime, as Dispose does, while
        // it runs.
        if (auto send = sendPlayTime) send(lastPlayMinutes, sessionCount);
        MarkChanged();
    }
}

void UserStatsFeature::MarkChanged() {
    // With a registry the progress feature is looked up anew each time; the stored pointer serves
    // only when there is no registry.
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
