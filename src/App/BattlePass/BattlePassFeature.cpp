/*
 * Runs the season pass: the clock gives a season number, the number picks a reward set from a
 * repeating pool, and the player's points and claims are measured against its tiers. Initialize
 * resolves the season, then LoadData brings the saved record into line with it and pays out a
 * finished season. Whether a tier can be claimed is worked out on demand from points, claims and
 * the premium flag, not stored. AddPoints, ClaimTier and UnlockPremiumForActiveSeason follow one
 * pattern: change the record, mark it changed, raise the event, refresh the alert. The content
 * loader that fills the configuration stands at the end.
 */
#include "App/BattlePass/BattlePassFeature.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <utility>

#include "App/Ads/AdsFeature.h"
#include "App/Analytics/AnalyticsFeature.h"
#include "App/BattlePass/BattlePassPopup.h"
#include "App/Common/INotebookMarks.h"
#include "App/Common/StaticDataFeature.h"
#include "App/Features/AppFeatureProvider.h"
#include "App/MetaUi/MetaUiFeature.h"
#include "App/Rewards/EconomyContext.h"
#include "App/Rewards/RewardsFeature.h"
#include "App/User/UserProgressFeature.h"
#include "App/Vip/VipFeature.h"
#include "Engine/Core/Clock.h"
#include "Engine/Core/Log.h"
#include "GameCore/JsonConfigLoader.h"
#include "Vantle/Core/Events/SimpleEvent.h"

REGISTER_COMPONENT(BattlePassFeature);

namespace {

// The comma expression runs the registration while static objects are initialised and leaves true
// as the value to store; the constant itself is not read. The content loader below is registered
// the same way.
[[maybe_unused]] const bool known = (AppFeatureProvider::RegisterKnownType<BattlePassFeature>(), true);
[[maybe_unused]] const bool contentLoader =
    (MockStaticAppData::SetLoader(MockStaticAppData::ContentPart::BattlePass,
                                  DravikBattlePassContent::InitBattlePassConfig),
     true);

constexpr int64_t TicksPerDay = 86400LL * Clock::TicksPerSecond;

const char* TrackName(BattlePassTrack track) { return track == BattlePassTrack::Free ? "Free" : "Premium"; }
const char* StateName(BattlePassTierState state) {
    switch (state) {
        case BattlePassTierState::Claimable: return "Claimable";
        case BattlePassTierState::Claimed: return "Claimed";
        default: return "Locked";
    }
}
const char* ReasonName(SeasonPointReason reason) {
    switch (reason) {
        case SeasonPointReason::KillBigEnemy: return "KillBigEnemy";
        case SeasonPointReason::KillBoss: return "KillBoss";
        default: return "KillEnemy";
    }
}

bool Contains(const std::vector<int32_t>& list, int value) {
    return std::find(list.begin(), list.end(), value) != list.end();
}

}  // namespace

void BattlePassPointsSink::AddPoints(int amount, SeasonPointReason reason) { feature.AddPoints(amount, reason); }

void BattlePassFeature::OnCreate() {
    // The messenger is made at creation, since AddPoints, ClaimTier and
    // UnlockPremiumForActiveSeason raise events on it without testing for null.
    VantleBehaviour::OnCreate();
    events = std::make_unique<EventMessenger>();
}

void BattlePassFeature::Initialize(IAppFeatureProvider& registry) {
    // Set before the first-call test, so a repeated call still takes the new registry but builds
    // neither the sink nor the popup again.
    features = &registry;
    if (!VantleBehaviour::Initialize()) return;
    sink = std::make_unique<BattlePassPointsSink>(*this);
    // Resolved before the popup is given this feature, so that the tiers are already there for it
    // to read.
    ResolveActiveSeason();
    auto source = EconomyContext::UiTemplate(registry, UiKeys::BattlePassPopup);
    if (source) popup = Ref<BattlePassPopup>(ModalWindow::Create<BattlePassPopup>(source.get(), false, false));
    if (popup)
        popup->Init(registry, *this);
    else
        Log::Warning("[BattlePass] Popup prefab not found at {}", EconomyContext::UiAddress(UiKeys::BattlePassPopup));
}

// The popup goes first, while the progress, the registry and the messenger it may use still exist.
// Afterwards the missing progress makes the queries answer Locked, 0 or false.
void BattlePassFeature::Dispose() {
    if (IsDisposed()) return;
    if (popup) popup->Dispose();
    popup = Ref<BattlePassPopup>();
    progress.reset();
    VantleBehaviour::Dispose();
    features = nullptr;
    if (events) events->Dispose();
}

// Looked up at each call instead of being kept, so it follows the registry and gives null before
// the static data is there or after Dispose. Callers have to test it.
const BattlePassConfig* BattlePassFeature::Config() const {
    auto* staticData = features ? features->GetAppFeature<StaticDataFeature>() : nullptr;
    const StaticAppData* content = staticData ? staticData->staticAppData() : nullptr;
    return content ? &content->battlePassConfig : nullptr;
}

// The active season is cleared first, so a failed resolve leaves activeRewardSet null. That null,
// and not index 0, is how the other methods recognise an unknown season, because 0 is also a real
// season number.
void BattlePassFeature::ResolveActiveSeason() {
    activeSeasonIndex = 0;
    activeRewardSet = nullptr;
    activeCosmetic = nullptr;
    const BattlePassConfig* config = Config();
    if (!config || config->rewardSetPool.empty()) {
        Log::Warning("[BattlePass] No BattlePassConfig/rewardSetPool found - season not resolved.");
        return;
    }
    int index = 0;
    // With 30-day seasons, 75 days after the epoch gives 75 / 30 = 2.5, so season 2. A clock
    // before the epoch gives a negative number and is held at season 0. A length of 0 or less
    // skips the division and also leaves season 0.
    if (config->seasonLengthDays > 0) {
        double days = static_cast<double>(Clock::UtcTicks() - config->epochUtc) / static_cast<double>(TicksPerDay);
        double season = std::floor(days / config->seasonLengthDays);
        index = season < 0 ? 0 : static_cast<int>(season);
    }
    SetActiveSeason(index);
}

// Also used with a saved season, not just the clock's. The reward set and the cosmetic point into
// the static content, so they are valid only until that configuration is replaced. The two pools
// repeat independently: with 3 sets and 2 skins, season 7 takes set 1 and skin 1.
void BattlePassFeature::SetActiveSeason(int index) {
    const BattlePassConfig* config = Config();
    if (!config) return;
    activeSeasonIndex = index;
    activeRewardSet = ResolveRewardSet(index);
    activeCosmetic = config->cosmeticSkinPool.empty() ? nullptr
                                                      : &config->cosmeticSkinPool[static_cast<size_t>(Mod(
                                                            index, static_cast<int>(config->cosmeticSkinPool.size())))];
    Log::Info("[BattlePass] Resolved seasonIndex={}, rewardSet={}, cosmetic={}, tiers={}", index,
              activeRewardSet ? activeRewardSet->id : "", activeCosmetic ? activeCosmetic->id : "", ActiveTierCount());
}

// Gives an index from 0 to modulus - 1 for negative values too, where % alone would not: -1 with
// modulus 3 gives -1, then 2, then 2. An empty pool gives 0, so callers must still check for
// emptiness before indexing.
int BattlePassFeature::Mod(int value, int modulus) {
    return modulus == 0 ? 0 : ((value % modulus) + modulus) % modulus;
}

// Works for any season number, which is how a rollover finds the tiers of a past season. That
// holds only while the pool keeps its size and order: with another size the same season maps to
// another set.
const BattlePassRewardSetTemplate* BattlePassFeature::ResolveRewardSet(int seasonIndex) const {
    const BattlePassConfig* config = Config();
    if (!config || config->rewardSetPool.empty()) return nullptr;
    return &config
                ->rewardSetPool[static_cast<size_t>(Mod(seasonIndex, static_cast<int>(config->rewardSetPool.size())))];
}

int64_t BattlePassFeature::ComputeSeasonStartUtc(int seasonIndex) const {
    const BattlePassConfig* config = Config();
    if (!config) return Clock::UtcTicks();
    // The index is widened first so that the product with the season length is computed in 64
    // bits. With 30-day seasons, season 2 starts 60 days after the epoch.
    return config->epochUtc + static_cast<int64_t>(seasonIndex) * config->seasonLengthDays * TicksPerDay;
}

void BattlePassFeature::LoadData(const UserProgressData& data) {
    // The clock's season again: a record loaded before may have played on a later one.
    if (activeRewardSet) ResolveActiveSeason();
    auto section = data.GetFeatureProgressData<BattlePassProgressData>(SectionType);
    if (section) {
        // A copy, so that play does not alter the loaded record. Three cases follow: a start of 0
        // was never stored and is filled in from the index; a start that agrees with the index
        // makes the record trustworthy enough to run ahead of the clock; any other start goes to
        // the repair.
        progress = std::static_pointer_cast<BattlePassProgressData>(section->MakeClone());
        if (progress->seasonStartUtcTicks == 0)
            progress->seasonStartUtcTicks = ComputeSeasonStartUtc(progress->seasonIndex);
        else if (progress->seasonStartUtcTicks == ComputeSeasonStartUtc(progress->seasonIndex))
            PlaySavedSeasonAheadOfTheClock();
        else
            MatchSeasonToItsStart();
    } else {
        progress = std::make_shared<BattlePassProgressData>();
        progress->type = SectionType;
        progress->seasonIndex = activeSeasonIndex;
        progress->seasonStartUtcTicks = ComputeSeasonStartUtc(activeSeasonIndex);
    }
    // Comes last, because the steps above may have changed either the saved or the active season,
    // and the rollover compares the two.
    CheckSeasonRollover();
    RefreshMetaUiAlert();
}

void BattlePassFeature::MatchSeasonToItsStart() {
    const BattlePassConfig* config = Config();
    int64_t length = config ? config->seasonLengthDays * TicksPerDay : 0;
    if (length <= 0 || progress->seasonStartUtcTicks == ComputeSeasonStartUtc(progress->seasonIndex)) return;
    // With 30-day seasons, a start 60 days after the epoch tells season 2. If season 4 is running
    // and the saved index says 5, the index becomes 2 and the record then rolls over. If season 1
    // is running and the index says 1, season 2 would be later, so the index stays and the start
    // is set back to 30 days. A start in the middle of a season changes nothing.
    int64_t offset = progress->seasonStartUtcTicks - config->epochUtc;
    // An index that disagrees with a start on a season's first day was damaged: the start tells the season, so
    // that its points and claimed tiers are not taken for a past season's.
    if (offset < 0 || offset % length != 0 || !std::in_range<int>(offset / length)) return;
    // No saved progress is of a season later than the one running: there the start was damaged, and the index with
    // its points and claimed tiers stays.
    bool later = activeRewardSet && offset / length > activeSeasonIndex;
    // Noted as mended, naming the section (the warning of a mistyped index already names the field), so the file
    // is kept aside.
    std::string repair =
        later ? fmt::format(
                    "features.{}: the saved season start tells season {}, later than the season running ({}); "
                    "it is set to season {}'s start",
                    SectionType, offset / length, activeSeasonIndex, progress->seasonIndex)
              : fmt::format("features.{}: the saved season {} does not match its start; it is season {}", SectionType,
                            progress->seasonIndex, offset / length);
    if (UserProgressFeature* user = features ? features->userProgress() : nullptr)
        user->NoteLoadRepair(repair);
    else
        Log::Warning("[BattlePass] {}", repair);
    // The fields change only now, after the text above has been built from the saved values.
    if (later)
        progress->seasonStartUtcTicks = ComputeSeasonStartUtc(progress->seasonIndex);
    else
        progress->seasonIndex = static_cast<int>(offset / length);
}

void BattlePassFeature::PlaySavedSeasonAheadOfTheClock() {
    // A saved season at or before the active one is left to the rollover check.
    if (!activeRewardSet || progress->seasonIndex <= activeSeasonIndex) return;
    // Saved in a season that by its own start is later than the clock's: the clock was set back. Rolled over, the
    // pass would take the season's points, claimed tiers and premium away, and the clock set right again would roll
    // it once more into a fresh copy of it.
    Log::Warning(
        "[BattlePass] The saved season {} is later than the season running ({}): the clock is behind, and "
        "season {} plays on",
        progress->seasonIndex, activeSeasonIndex, progress->seasonIndex);
    // Making the saved season the active one is what prevents the rollover: if the clock says 3
    // and the record says 4, both are 4 when CheckSeasonRollover compares them.
    SetActiveSeason(progress->seasonIndex);
}

// Hands over a copy, so points earned later do not reach data that has already been given out.
// Before any load there is no progress, and the section is left as it is.
void BattlePassFeature::SaveData(UserProgressData& data) {
    if (progress) data.SetFeatureProgressData(SectionType, progress->MakeClone());
}

// Pays out what the finished season still owes, then starts the record afresh. A new record
// already carries the active season, so it passes through without a payout or a season-start
// report.
void BattlePassFeature::CheckSeasonRollover() {
    // Without resolved content the active season is unknown, not season 0: saved points and premium stay.
    if (!progress || !activeRewardSet || progress->seasonIndex == activeSeasonIndex) return;
    int saved = progress->seasonIndex;
    const BattlePassRewardSetTemplate* oldSet = ResolveRewardSet(saved);
    // The payout must come before the resets below, since it reads the old points, claimed tiers
    // and premium flag; after them there would be nothing left to pay.
    GrantUnclaimedTiers(oldSet, BattlePassTrack::Free);
    if (progress->premiumUnlocked) GrantUnclaimedTiers(oldSet, BattlePassTrack::Premium);
    progress->points = 0;
    progress->claimedFreeTiers.clear();
    progress->claimedPremiumTiers.clear();
    progress->premiumUnlocked = false;
    progress->seasonIndex = activeSeasonIndex;
    progress->seasonStartUtcTicks = ComputeSeasonStartUtc(activeSeasonIndex);
    // A save is attempted at once, so that the emptied record is stored soon after the payout was
    // queued and does not wait for the next ordinary save.
    if (UserProgressFeature* user = features ? features->userProgress() : nullptr) {
        user->SetChangedFlag(true);
        if (user->saver()) user->saver()->TrySave();
    }
    if (auto* analytics = features ? features->GetAppFeature<AnalyticsFeature>() : nullptr)
        analytics->SendBattlePassSeasonStarted(activeSeasonIndex);
    Log::Info("[BattlePass] Season rollover {} -> {}", saved, activeSeasonIndex);
}

// Null means that the tier has nothing on this track. The free track returns the template's own
// reward, while the premium track wraps its one or two parts in a new composite on each call, the
// main reward first, so they are opened as one.
RewardPtr BattlePassFeature::ResolveTrackReward(const BattlePassTierTemplate& tier, BattlePassTrack track) {
    if (track == BattlePassTrack::Free) return tier.freeReward;
    if (!tier.premiumReward && !tier.premiumBitsReward) return nullptr;
    auto composite = std::make_shared<CompositeRewardData>();
    if (tier.premiumReward) composite->items.push_back(tier.premiumReward);
    if (tier.premiumBitsReward) composite->items.push_back(tier.premiumBitsReward);
    return composite;
}

// Opens the template reward and queues the result for the player; it does not mark the tier as
// claimed, which is left to the caller. A missing reward or rewards feature makes it return
// quietly.
void BattlePassFeature::QueueTrackReward(const BattlePassTierTemplate& tier, BattlePassTrack track) {
    RewardPtr reward = ResolveTrackReward(tier, track);
    auto* rewards = features ? features->GetAppFeature<RewardsFeature>() : nullptr;
    if (!reward || !rewards) return;
    auto opened = rewards->OpenReward(reward.get(), nullptr);
    // An empty tier reward has nothing to show or grant; queueing it would throw.
    if (!opened || opened->items.empty()) return;
    // Doubling by an advert is offered only when the ads configuration allows it; without the
    // feature or its configuration the reward is queued without the offer.
    auto* ads = features->GetAppFeature<AdsFeature>();
    const AdsConfig* config = ads ? ads->Config() : nullptr;
    rewards->AddPendingReward(opened, true, nullptr, config && config->battlePassAllowDoubleByAd,
                              AdPlacementId::RewardPopupDouble);
}

// With 250 points, thresholds 100, 200 and 300, and tier 0 already claimed, only tier 1 is queued:
// tier 0 is in the list and 300 is not reached. The claimed list is not extended here, so the
// caller has to clear it afterwards, or a second call would queue the same rewards again.
void BattlePassFeature::GrantUnclaimedTiers(const BattlePassRewardSetTemplate* rewardSet, BattlePassTrack track) {
    if (!rewardSet || !progress) return;
    const auto& claimed = track == BattlePassTrack::Free ? progress->claimedFreeTiers : progress->claimedPremiumTiers;
    for (size_t i = 0; i < rewardSet->tiers.size(); ++i) {
        const BattlePassTierTemplate& tier = rewardSet->tiers[i];
        if (tier.pointsThreshold > progress->points || Contains(claimed, static_cast<int>(i))) continue;
        QueueTrackReward(tier, track);
    }
}

int BattlePassFeature::ActiveTierCount() const {
    return activeRewardSet ? static_cast<int>(activeRewardSet->tiers.size()) : 0;
}

// The one bounds check for tiers: an index outside the active set, or no active set, gives null,
// which the getters below turn into 0 or a null reward.
const BattlePassTierTemplate* BattlePassFeature::GetTier(int tierIndex) const {
    if (!activeRewardSet || tierIndex < 0 || tierIndex >= ActiveTierCount()) return nullptr;
    return &activeRewardSet->tiers[static_cast<size_t>(tierIndex)];
}

int BattlePassFeature::GetTierThreshold(int i) const { return GetTier(i) ? GetTier(i)->pointsThreshold : 0; }
RewardPtr BattlePassFeature::GetTierFreeReward(int i) const { return GetTier(i) ? GetTier(i)->freeReward : nullptr; }
RewardPtr BattlePassFeature::GetTierPremiumReward(int i) const {
    return GetTier(i) ? GetTier(i)->premiumReward : nullptr;
}
RewardPtr BattlePassFeature::GetTierPremiumBitsReward(int i) const {
    return GetTier(i) ? GetTier(i)->premiumBitsReward : nullptr;
}

BattlePassTierState BattlePassFeature::GetTierState(int tierIndex, BattlePassTrack track) const {
    const BattlePassTierTemplate* tier = GetTier(tierIndex);
    if (!progress || !tier) return BattlePassTierState::Locked;
    const auto& claimed = track == BattlePassTrack::Free ? progress->claimedFreeTiers : progress->claimedPremiumTiers;
    // Claimed is tested before the premium lock, so a claimed tier is shown as such whatever the
    // flag says. After that, reaching the threshold exactly is enough: 200 points open a tier at
    // 200.
    if (Contains(claimed, tierIndex)) return BattlePassTierState::Claimed;
    if (track == BattlePassTrack::Premium && !progress->premiumUnlocked) return BattlePassTierState::Locked;
    return progress->points >= tier->pointsThreshold ? BattlePassTierState::Claimable : BattlePassTierState::Locked;
}

bool BattlePassFeature::ClaimTier(int tierIndex, BattlePassTrack track) {
    // This test also proves that the progress and the tier exist, which the lines below rely on
    // when they dereference them.
    if (GetTierState(tierIndex, track) != BattlePassTierState::Claimable) return false;
    const BattlePassTierTemplate& tier = *GetTier(tierIndex);
    // Checked before the tier is marked, so a track without a reward is refused with the record
    // unchanged.
    if (!ResolveTrackReward(tier, track)) return false;
    (track == BattlePassTrack::Free ? progress->claimedFreeTiers : progress->claimedPremiumTiers).push_back(tierIndex);
    // The tier is already in the claimed list here, so a listener that claims it again during the
    // event below finds it Claimed and gets false instead of a second reward.
    QueueTrackReward(tier, track);
    EconomyContext::MarkChanged(*features, false);
    events->Raise(SimpleEvent<int, int>(BattlePassEventType::TierClaimed, tierIndex, static_cast<int>(track)));
    RefreshMetaUiAlert();
    // Only a free claim can complete the free track, so the full check is skipped for premium
    // ones. It runs after the tier was added, so the last claim counts itself.
    if (auto* notebook = track == BattlePassTrack::Free && IsFreeTrackFullyClaimed()
                             ? features->GetAppFeature<INotebookMarks>()
                             : nullptr)
        notebook->MarkBattlePassCompleted();
    if (auto* analytics = features->GetAppFeature<AnalyticsFeature>())
        analytics->SendBattlePassTierClaimed(tierIndex, TrackName(track));
    Log::Info("[BattlePass] Claimed tier {} ({})", tierIndex, TrackName(track));
    return true;
}

void BattlePassFeature::AddPoints(int amount, SeasonPointReason reason) {
    // Amounts of 0 or less are dropped, so this path never lowers the total, and points that
    // arrive before the progress is loaded are lost.
    if (amount <= 0 || !progress) return;
    auto* vip = features ? features->GetAppFeature<VipFeature>() : nullptr;
    // The bonus is rounded to whole points, with halves going to the even number in the default
    // rounding mode: 15% of 10 is 1.5 and adds 2, 25% of 10 is 2.5 and also adds 2, and 5% of 10
    // is 0.5 and adds nothing.
    if (float bonus = vip ? vip->CurrentBattlePassBonusPercent() : 0; bonus > 0)
        amount += static_cast<int>(std::nearbyint(bonus * static_cast<float>(amount) / 100.0f));
    progress->points += amount;
    EconomyContext::MarkChanged(*features, false);
    // The event carries the amount with the bonus included, then the new total.
    events->Raise(SimpleEvent<int, int>(BattlePassEventType::PointsChanged, amount, progress->points));
    RefreshMetaUiAlert();
    Log::Info("[BattlePass] +{} points ({}), total={}", amount, ReasonName(reason), progress->points);
}

// Nothing is granted here. Premium tiers whose thresholds are already reached become claimable at
// once, because GetTierState reads the flag each time. A second call changes nothing and raises no
// event.
void BattlePassFeature::UnlockPremiumForActiveSeason() {
    if (!progress || progress->premiumUnlocked) return;
    progress->premiumUnlocked = true;
    EconomyContext::MarkChanged(*features, false);
    events->Raise(SimpleEvent<int>(BattlePassEventType::PremiumUnlocked, activeSeasonIndex));
    RefreshMetaUiAlert();
    if (auto* analytics = features ? features->GetAppFeature<AnalyticsFeature>() : nullptr)
        analytics->SendBattlePassPremiumUnlocked(activeSeasonIndex);
    Log::Info("[BattlePass] Premium unlocked for season {}", activeSeasonIndex);
}

// Counts the unbroken run of reached tiers from the first one and stops at the first gap, so it
// relies on the content listing thresholds in rising order.
int BattlePassFeature::GetCompletedStepCount() const {
    int points = Points();
    int count = 0;
    for (int i = 0; i < ActiveTierCount(); ++i) {
        if (points < GetTier(i)->pointsThreshold) break;
        ++count;
    }
    return count;
}

// The stage being worked on, counted from 1: with 2 of 10 steps done it is 3, and with all 10 done
// it stays at 10. 0 means that there is no pass to show.
int BattlePassFeature::GetCurrentStageNumber() const {
    if (!progress || ActiveTierCount() == 0) return 0;
    return std::min(GetCompletedStepCount() + 1, ActiveTierCount());
}

float BattlePassFeature::GetProgressFraction() const {
    int count = ActiveTierCount();
    if (!progress || count == 0) return 0;
    int i = GetCompletedStepCount();
    if (i >= count) return 1;
    float lower = i == 0 ? 0.0f : static_cast<float>(GetTier(i - 1)->pointsThreshold);
    float upper = static_cast<float>(GetTier(i)->pointsThreshold);
    // Two neighbouring tiers with the same threshold would divide by zero; such a step counts as
    // 0.
    float within = upper - lower > 0
                       ? std::clamp((static_cast<float>(progress->points) - lower) / (upper - lower), 0.0f, 1.0f)
                       : 0.0f;
    return (static_cast<float>(i) + within) / static_cast<float>(count);
}

// Seconds left, measured from the start in the player's record and not from the clock's season, so
// it also fits a saved season that plays on ahead of the clock. A season already over gives 0, not
// a negative time.
double BattlePassFeature::GetTimeUntilSeasonEnd() const {
    const BattlePassConfig* config = Config();
    if (!config || !progress) return 0;
    int64_t end = progress->seasonStartUtcTicks + static_cast<int64_t>(config->seasonLengthDays) * TicksPerDay;
    int64_t left = end - Clock::UtcTicks();
    return left > 0 ? static_cast<double>(left) / Clock::TicksPerSecond : 0;
}

// A tier counts once even when both its tracks can be claimed, so this is a number of tiers and
// not of rewards.
int BattlePassFeature::GetUnclaimedTierCount() const {
    int count = 0;
    for (int i = 0; i < ActiveTierCount(); ++i)
        if (GetTierState(i, BattlePassTrack::Free) == BattlePassTierState::Claimable ||
            GetTierState(i, BattlePassTrack::Premium) == BattlePassTierState::Claimable)
            ++count;
    return count;
}

// Has to be called after each change to points, claims or the premium flag, since the alert keeps
// the last count it was given. A count of 0 switches it off.
void BattlePassFeature::RefreshMetaUiAlert() {
    auto* metaUi = features ? features->GetAppFeature<MetaUiFeature>() : nullptr;
    if (!metaUi) return;
    int count = GetUnclaimedTierCount();
    metaUi->SetBattlePassAlert(count > 0, count);
}

// A pass without tiers answers false; otherwise the empty loop would report a completed track.
bool BattlePassFeature::IsFreeTrackFullyClaimed() const {
    if (!progress || ActiveTierCount() == 0) return false;
    for (int i = 0; i < ActiveTierCount(); ++i)
        if (!Contains(progress->claimedFreeTiers, i)) return false;
    return true;
}

void BattlePassFeature::Show() {
    if (popup) popup->Show();
}

// Claims at most one tier, the lowest claimable one, through ClaimTier, so it has the same effects
// as a claim by the player.
void BattlePassFeature::DebugClaimNextTier(BattlePassTrack track) {
    if (!activeRewardSet) return;
    for (int i = 0; i < ActiveTierCount(); ++i) {
        if (GetTierState(i, track) != BattlePassTierState::Claimable) continue;
        if (ClaimTier(i, track))
            Log::Info("[BattlePass] Debug-claimed tier {} ({})", i, TrackName(track));
        else
            Log::Info("[BattlePass] Failed to claim tier {} ({})", i, TrackName(track));
        return;
    }
    Log::Info("[BattlePass] No claimable tier found on {} track.", TrackName(track));
}

void BattlePassFeature::DebugLogTierStates() const {
    if (!activeRewardSet) {
        Log::Info("[BattlePass] No active reward set resolved yet.");
        return;
    }
    for (int i = 0; i < ActiveTierCount(); ++i)
        Log::Info("[BattlePass] Tier {}: threshold={}, free={}, premium={}", i, GetTierThreshold(i),
                  StateName(GetTierState(i, BattlePassTrack::Free)),
                  StateName(GetTierState(i, BattlePassTrack::Premium)));
}

namespace DravikBattlePassContent {

// The configuration is built aside and moved in at the end. A missing or mistyped pool stays
// empty, and ResolveActiveSeason then leaves the season unresolved instead of failing.
void ParseBattlePassConfig(const JsonNode& root, StaticAppData& staticAppData) {
    BattlePassConfig config;
    config.seasonLengthDays = JsonUtils::GetInt(&root, "seasonLengthDays", 30);
    config.epochUtc = JsonUtils::GetDateTime(&root, "epochUtc", 0);
    if (const JsonNode* pool = JsonUtils::GetNode(&root, "rewardSetPool"); pool && pool->is_array()) {
        for (const JsonNode& setNode : *pool) {
            BattlePassRewardSetTemplate set;
            set.id = JsonUtils::GetString(&setNode, "id");
            if (const JsonNode* tiers = JsonUtils::GetNode(&setNode, "tiers"); tiers && tiers->is_array()) {
                for (const JsonNode& tierNode : *tiers) {
                    BattlePassTierTemplate tier;
                    tier.pointsThreshold = JsonUtils::GetInt(&tierNode, "pointsThreshold", 0);
                    tier.freeReward = RewardDataJsonUtil::Parse(JsonUtils::GetNode(&tierNode, "freeReward"));
                    tier.premiumReward = RewardDataJsonUtil::Parse(JsonUtils::GetNode(&tierNode, "premiumReward"));
                    tier.premiumBitsReward =
                        RewardDataJsonUtil::Parse(JsonUtils::GetNode(&tierNode, "premiumBitsReward"));
                    // The position in the file becomes the tier index that saves keep in their
                    // claimed lists, so reordering tiers or inserting one changes which tiers
                    // count as claimed.
                    set.tiers.push_back(std::move(tier));
                }
            }
            // Order matters here too: a set's place in the pool decides which seasons use it.
            config.rewardSetPool.push_back(std::move(set));
        }
    }
    if (const JsonNode* skins = JsonUtils::GetNode(&root, "cosmeticSkinPool"); skins && skins->is_array()) {
        for (const JsonNode& node : *skins)
            config.cosmeticSkinPool.push_back(
                {JsonUtils::GetString(&node, "id"), JsonUtils::GetString(&node, "displayName"),
                 JsonUtils::GetString(&node, "bannerRef"), JsonUtils::GetString(&node, "accentColorHex")});
    }
    staticAppData.battlePassConfig = std::move(config);
}

void InitBattlePassConfig(StaticAppData& staticAppData) {
    // Reset first, so that a load which finds nothing leaves an empty configuration and not the
    // previous content.
    staticAppData.battlePassConfig = BattlePassConfig();
    IBalanceResources* resources = &EconomyContext::Resources();
    BalanceLoading::LoadAttempts(*resources, EconomyContext::ContentPath("DravikBattlePassContent"),
                                 "BattlePassConfigJsonLoader", false, [&](const JsonNode& root) {
                                     // Parsing has no failing result: absent fields take their
                                     // defaults, so the node is always accepted.
                                     ParseBattlePassConfig(root, staticAppData);
                                     return true;
                                 });
}

}  // namespace DravikBattlePassContent
