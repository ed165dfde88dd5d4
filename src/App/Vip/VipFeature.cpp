/*
 * Turns VIP points into a level, and the level's tier into perks, a daily warm-up and a daily
 * dividend on collected resources. The tiers are read from JSON into the static data, while
 * points, dividend counts and the last warm-up time live in one progress section that is cloned in
 * from the save record and cloned back out. The level is never stored: it is worked out from the
 * point total at each query, so code that changes points reads the level before and after and
 * passes both on. Collected amounts arrive through the sink, gather under the current UTC day and
 * become claimable once a later call sees that the day has changed. Most methods do nothing or
 * return zero until progress is loaded.
 */
#include "App/Vip/VipFeature.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>

#include "App/Analytics/AnalyticsFeature.h"
#include "App/Common/StaticDataFeature.h"
#include "App/Features/AppFeatureProvider.h"
#include "App/Rewards/EconomyContext.h"
#include "App/Rewards/RewardsFeature.h"
#include "App/User/UserProgressFeature.h"
#include "App/Vip/VipPopup.h"
#include "Engine/Core/Clock.h"
#include "Engine/Core/Format.h"
#include "Engine/Core/Log.h"
#include "GameCore/JsonConfigLoader.h"
#include "GameCore/Loc.h"
#include "GameCore/ResourceCatalog.h"
#include "Vantle/Core/Events/SimpleEvent.h"
#include "Vantle/Engine/Ui/Windows/StandardWindows.h"

REGISTER_COMPONENT(VipFeature);

namespace {

// The comma expression makes the registration run during static initialisation; the bool exists
// just to give that call a place at namespace scope.
[[maybe_unused]] const bool known = (AppFeatureProvider::RegisterKnownType<VipFeature>(), true);
[[maybe_unused]] const bool contentLoader =
    (MockStaticAppData::SetLoader(MockStaticAppData::ContentPart::Vip, DravikVipContent::InitVipConfig), true);

// Days here are UTC days counted in clock ticks, so every daily limit in this code turns over at
// UTC midnight, whatever the player's local time.
constexpr int64_t TicksPerDay = 86400LL * Clock::TicksPerSecond;

// Integer division drops the time of day: a tick count worth 36 hours gives day 1, and so does one
// worth 47 hours.
int64_t DayOf(int64_t ticks) { return ticks / TicksPerDay; }
int64_t TodayMidnight() { return DayOf(Clock::UtcTicks()) * TicksPerDay; }

}  // namespace

// The sink keeps a reference to the feature, so it must not outlive it; Dispose drops it together
// with the progress.
void VipProgressSink::OnResourceCollected(GameResourceType type, int amount) { feature.AccrueDividend(type, amount); }

// The messenger is made here and not in Initialize, because level changes and claims raise events
// on it without a null check.
void VipFeature::OnCreate() {
    VantleBehaviour::OnCreate();
    events = std::make_unique<EventMessenger>();
}

// The registry and the sink are set before the base Initialize is asked, so they are in place even
// when it returns false and the popup step is skipped. A missing popup prefab costs a warning and
// nothing else: points, perks and dividends go on working, and Show does nothing.
void VipFeature::Initialize(IAppFeatureProvider& registry) {
    features = &registry;
    if (!sink) sink = std::make_unique<VipProgressSink>(*this);
    if (!VantleBehaviour::Initialize()) return;
    auto source = EconomyContext::UiTemplate(registry, UiKeys::VipPopup);
    if (source) popup = Ref<VipPopup>(ModalWindow::Create<VipPopup>(source.get(), false, false));
    if (popup)
        popup->Init(registry, *this);
    else
        Log::Warning("[Vip] Popup prefab not found at {}", EconomyContext::UiAddress(UiKeys::VipPopup));
}

// A second call returns at once. Progress and the registry are cleared before the base is
// disposed, so a late call into the feature meets its null checks; the messenger goes last.
void VipFeature::Dispose() {
    if (IsDisposed()) return;
    if (popup) popup->Dispose();
    popup = Ref<VipPopup>();
    progress.reset();
    sink.reset();
    features = nullptr;
    VantleBehaviour::Dispose();
    if (events) events->Dispose();
}

// Needs the registry from Initialize to report carried entries; without it the data still loads,
// but nothing is noted. A record with no VIP section starts an empty one with its type set.
void VipFeature::LoadData(const UserProgressData& data) {
    auto section = data.GetFeatureProgressData<VipProgressData>(SectionType);
    if (section) {
        // The dividends are of the session's resources; an entry under any other name (a renamed key) is written
        // back as it was, and noted so that the file is kept aside.
        auto resource = [](const std::string& name) { return ParseResourceType(name).has_value(); };
        std::vector<std::string> lines = section->CarryUnknownKeys("dividendAccrual", resource, "resource");
        for (std::string& line : section->CarryUnknownKeys("dividendClaimable", resource, "resource"))
            lines.push_back(std::move(line));
        if (UserProgressFeature* user = features ? features->userProgress() : nullptr) user->NoteLoadCarried(lines);
        // The clone is taken after the unknown keys were marked as carried, since the clone's own
        // list of carried keys is what the loops below use to take them out of the live maps.
        progress = std::static_pointer_cast<VipProgressData>(section->MakeClone());
        // Such an entry takes no part in the day's rollover or in a claim: it stays in its map on disk, as it was.
        for (const std::string& key : progress->CarriedKeys("dividendAccrual")) progress->dividendAccrual.Erase(key);
        for (const std::string& key : progress->CarriedKeys("dividendClaimable"))
            progress->dividendClaimable.Erase(key);
        // A damaged pending day costs only the day: it is taken as today, so the accrual is not paid out early.
        if (progress->dividendPendingDayUtcTicks < 0) progress->dividendPendingDayUtcTicks = TodayMidnight();
    } else {
        progress = std::make_shared<VipProgressData>();
        progress->type = SectionType;
    }
}

// Without progress the record is left untouched, so whatever section it already holds stays.
// Otherwise a clone goes in, not the live object, which play goes on changing.
void VipFeature::SaveData(UserProgressData& data) {
    if (!progress) return;
    data.SetFeatureProgressData(SectionType, progress->MakeClone());
}

// Looked up anew at each call, and null while the registry, the static data feature or its content
// is absent. Callers take null as having no tiers.
const VipConfig* VipFeature::Config() const {
    auto* staticData = features ? features->GetAppFeature<StaticDataFeature>() : nullptr;
    const StaticAppData* content = staticData ? staticData->staticAppData() : nullptr;
    return content ? &content->vipConfig : nullptr;
}

// Sorts pointers to the tiers by level, so the order in the JSON does not matter, and keeps the
// last one whose threshold is reached. With thresholds 100, 500 and 2000 for levels 1 to 3, a
// total of 700 passes the first two and gives 2; a total of 50 passes none and gives 0.
int VipFeature::Level() const {
    const VipConfig* config = Config();
    if (!config || config->tiers.empty() || !progress) return 0;
    std::vector<const VipTierTemplate*> tiers;
    for (const VipTierTemplate& tier : config->tiers) tiers.push_back(&tier);
    std::stable_sort(tiers.begin(), tiers.end(), [](auto* a, auto* b) { return a->level < b->level; });
    int level = 0;
    for (const VipTierTemplate* tier : tiers)
        if (tier->pointsThreshold <= progress->totalPoints) level = tier->level;
    return level;
}

// This is the number of tiers, which matches the highest level as long as the content numbers its
// tiers from 1 without gaps. DebugSetLevel relies on that when it clamps.
int VipFeature::MaxLevel() const {
    const VipConfig* config = Config();
    return config ? static_cast<int>(config->tiers.size()) : 0;
}

// Matches on the level field, not on the position in the list. Null for a level no tier carries,
// which is the usual case for level 0.
const VipTierTemplate* VipFeature::GetTier(int level) const {
    const VipConfig* config = Config();
    if (!config) return nullptr;
    for (const VipTierTemplate& tier : config->tiers)
        if (tier.level == level) return &tier;
    return nullptr;
}

float VipFeature::CurrentBattlePassBonusPercent() const {
    const VipTierTemplate* tier = CurrentTier();
    return tier ? tier->battlePassPointsBonusPercent : 0;
}

int VipFeature::FreeMarketOfferBonusSlots() const {
    const VipTierTemplate* tier = CurrentTier();
    return tier ? tier->freeMarketOfferSlots : 0;
}

// The price times the points per dollar, rounded to the nearest whole number: 4.99 at 100 points
// per dollar gives 499. An empty or unknown product id gives 0, which GrantVipPoints takes as
// nothing to add.
int VipFeature::ComputePointsForProduct(const StaticAppData* staticAppData, const std::string& productId) {
    if (!staticAppData || productId.empty()) return 0;
    const ProductTemplate* product = staticAppData->products.Find(productId);
    if (!product) return 0;
    float points = product->referenceUsdPrice * staticAppData->vipConfig.pointsPerUsd;
    return static_cast<int>(std::nearbyint(points));
}

void VipFeature::GrantVipPoints(const std::string& productId) {
    auto* staticData = features ? features->GetAppFeature<StaticDataFeature>() : nullptr;
    int amount = ComputePointsForProduct(staticData ? staticData->staticAppData() : nullptr, productId);
    if (amount > 0) AddPoints(amount, VipPointReason::Purchase);
}

// Zero and negative amounts are refused, so points can't be taken away here. The old level has to
// be read before the total grows, as it can't be recovered afterwards.
void VipFeature::AddPoints(int64_t amount, VipPointReason reason) {
    if (amount <= 0 || !progress) return;
    int oldLevel = Level();
    progress->totalPoints += amount;
    if (features) EconomyContext::MarkChanged(*features, false);
    Log::Info("[Vip] +{} points ({}), total={}, level={}", amount,
              reason == VipPointReason::Purchase ? "Purchase" : "Debug", progress->totalPoints, Level());
    ApplyLevelChange(oldLevel, Level(), true);
}

// Runs for a change in either direction, since the debug methods can lower the level, so a
// listener should compare the two values it is given. The debug callers pass false for the
// message.
void VipFeature::ApplyLevelChange(int oldLevel, int newLevel, bool withMessage) {
    if (oldLevel == newLevel) return;
    events->Raise(SimpleEvent<int, int>(VipEventType::LevelUp, oldLevel, newLevel));
    if (auto* analytics = features ? features->GetAppFeature<AnalyticsFeature>() : nullptr) {
        analytics->SetUserProperty(AnalyticsFeature::analyticsVipLevelParam, std::to_string(newLevel));
        analytics->SendVipLevelUp(newLevel, progress ? progress->totalPoints : 0,
                                  AnalyticsFeature::GetPlayTimeMinutes(features));
    }
    if (withMessage) ShowLevelUpMessage(oldLevel, newLevel);
}

// Compares the old tier straight with the new one, so a jump over several levels gives one
// message. No window is shown when the new level has no tier.
void VipFeature::ShowLevelUpMessage(int oldLevel, int newLevel) {
    const VipTierTemplate* newTier = GetTier(newLevel);
    StandardWindows* windows = StandardWindows::Instance();
    if (!newTier || !windows) return;
    // Stands in for the old tier when the player had none, so the comparisons below need no
    // special case for a first level.
    VipTierTemplate none;
    const VipTierTemplate* oldTier = GetTier(oldLevel);
    if (!oldTier) oldTier = &none;
    std::vector<std::string> lines;
    // Adds a perk when its value rose, and shows the new value, not the gain: a dividend going
    // from 5 to 10 percent reads "+10%". Unchanged perks are left out, and if none rose the text
    // falls back to a thank-you.
    auto line = [&lines](const char* term, float oldValue, float newValue, const std::string& text) {
        if (oldValue < newValue) lines.push_back(Loc::Get(term) + ": " + text);
    };
    auto plusPercent = [](float v) { return Loc::Figures("+{0:0.#}%", v); };
    line("ui/vip/daily_dividends", oldTier->dividendPercent, newTier->dividendPercent,
         plusPercent(newTier->dividendPercent));
    line("ui/vip/battle_pass_points", oldTier->battlePassPointsBonusPercent, newTier->battlePassPointsBonusPercent,
         plusPercent(newTier->battlePassPointsBonusPercent));
    line("ui/vip/double_loot", oldTier->doubleLootChancePercent, newTier->doubleLootChancePercent,
         Loc::Figures("{0:0.#}%", newTier->doubleLootChancePercent));
    line("ui/vip/double_kill_bonus", oldTier->doubleKillBonusChancePercent, newTier->doubleKillBonusChancePercent,
         Loc::Figures("{0:0.#}%", newTier->doubleKillBonusChancePercent));
    line("ui/vip/warm_up_boost", oldTier->warmUpMinutes, newTier->warmUpMinutes,
         Loc::Format("ui/vip/minutes_per_day_format", newTier->warmUpMinutes));
    line("ui/vip/free_market_offers", static_cast<float>(oldTier->freeMarketOfferSlots),
         static_cast<float>(newTier->freeMarketOfferSlots), "+" + std::to_string(newTier->freeMarketOfferSlots));
    line("ui/vip/population_growth", oldTier->populationGrowthBonusPercent, newTier->populationGrowthBonusPercent,
         plusPercent(newTier->populationGrowthBonusPercent));
    line("ui/vip/food_production", oldTier->foodProductionBonusPercent, newTier->foodProductionBonusPercent,
         plusPercent(newTier->foodProductionBonusPercent));
    line("ui/vip/storage_capacity", oldTier->storageCapacityBonusPercent, newTier->storageCapacityBonusPercent,
         plusPercent(newTier->storageCapacityBonusPercent));
    std::string description;
    for (size_t i = 0; i < lines.size(); ++i) description += (i ? "\n" : "") + lines[i];
    if (lines.empty()) description = Loc::Get("ui/vip/thanks");
    windows->ShowMessageWindow(Loc::Format("ui/vip/level_up_title_format", newLevel), description, nullptr,
                               Loc::Get("common/ok"));
}

// Copies the current tier's values, so perks built earlier do not follow a later level change and
// must be built again. Without a tier the default perks are returned.
VipGamePerks VipFeature::BuildGamePerks() const {
    VipGamePerks perks;
    if (const VipTierTemplate* tier = CurrentTier()) {
        perks.doubleLootChancePercent = tier->doubleLootChancePercent;
        perks.doubleKillBonusChancePercent = tier->doubleKillBonusChancePercent;
        perks.warmUpMinutes = tier->warmUpMinutes;
        perks.populationGrowthBonusPercent = tier->populationGrowthBonusPercent;
        perks.foodProductionBonusPercent = tier->foodProductionBonusPercent;
        perks.storageCapacityBonusPercent = tier->storageCapacityBonusPercent;
        perks.harvestSpeedPercent = tier->harvestSpeedPercent;
        perks.movementSpeedPercent = tier->movementSpeedPercent;
        perks.pickupRadiusAdd = tier->pickupRadiusAdd;
        perks.discountPercent = tier->discountPercent;
    }
    return perks;
}

bool VipFeature::IsWarmUpAvailableToday() const {
    const VipTierTemplate* tier = CurrentTier();
    if (!tier || tier->warmUpMinutes <= 0 || !progress) return false;
    // Zero ticks mean the warm-up was never used.
    if (progress->lastWarmUpUtcTicks == 0) return true;
    return DayOf(progress->lastWarmUpUtcTicks) != DayOf(Clock::UtcTicks());
}

// Seconds until the UTC midnight after the last use: used at 22:00 and asked at 23:00, it gives
// 3600. The tier is not looked at, so 0 does not by itself mean that the player has the perk;
// IsWarmUpAvailableToday answers that.
double VipFeature::TimeUntilWarmUpAvailable() const {
    if (!progress || progress->lastWarmUpUtcTicks == 0) return 0;
    int64_t next = (DayOf(progress->lastWarmUpUtcTicks) + 1) * TicksPerDay;
    int64_t left = next - Clock::UtcTicks();
    return left > 0 ? static_cast<double>(left) / Clock::TicksPerSecond : 0;
}

// Returns the minutes granted, or 0 when refused. The day is marked as used before returning, so
// the caller has to apply the minutes it receives; a second call on the same UTC day gets 0.
float VipFeature::TryConsumeDailyWarmUp() {
    const VipTierTemplate* tier = CurrentTier();
    if (!tier || tier->warmUpMinutes <= 0 || !progress) return 0;
    // Read once, so that the day checked and the time stored can't fall on different sides of
    // midnight.
    int64_t now = Clock::UtcTicks();
    if (progress->lastWarmUpUtcTicks != 0 && DayOf(progress->lastWarmUpUtcTicks) == DayOf(now)) return 0;
    progress->lastWarmUpUtcTicks = now;
    if (features) EconomyContext::MarkChanged(*features, true);
    return tier->warmUpMinutes;
}

// No timer drives the rollover; each method that reads or adds dividends calls this first. With 40
// wood accrued yesterday and 10 still claimable, today's first call leaves 50 claimable, an empty
// accrual and today's midnight as the pending day. Further calls that day return early. Unclaimed
// amounts are kept and added to, and a pending day of 0 means that no day has been started yet.
void VipFeature::EnsureDividendRollover() {
    if (!progress) return;
    if (progress->dividendPendingDayUtcTicks != 0 &&
        DayOf(progress->dividendPendingDayUtcTicks) == DayOf(Clock::UtcTicks()))
        return;
    for (const auto& [name, amount] : progress->dividendAccrual) progress->dividendClaimable[name] += amount;
    progress->dividendAccrual = IntMap();
    progress->dividendPendingDayUtcTicks = TodayMidnight();
    if (features) EconomyContext::MarkChanged(*features, false);
}

// The maps are keyed by resource name, the same form the save section uses, so the enum is turned
// into its name first.
void VipFeature::AccrueDividend(GameResourceType type, int amount) {
    AccrueDividend(std::string(*ResourceTypeName(type)), amount);
}

void VipFeature::AccrueDividend(const std::string& resourceName, int amount) {
    if (amount <= 0 || !progress) return;
    // Must come before the addition: otherwise today's amount would be moved to claimable together
    // with the earlier day's. The level is not checked, so what is collected at level 0 counts
    // once a paying tier is reached.
    EnsureDividendRollover();
    progress->dividendAccrual[resourceName] += amount;
    if (features) EconomyContext::MarkChanged(*features, false);
}

// Not const, because asking may roll the day over and mark the progress changed. The pointer is to
// the live map and is good until the progress is replaced by LoadData or dropped by Dispose.
const IntMap* VipFeature::PendingDividendAccrual() {
    EnsureDividendRollover();
    return progress ? &progress->dividendAccrual : nullptr;
}

const IntMap* VipFeature::ClaimableDividendAccrual() {
    EnsureDividendRollover();
    return progress ? &progress->dividendClaimable : nullptr;
}

bool VipFeature::HasClaimableDividend() {
    // Rolls over first, so an amount gathered yesterday counts even if nothing has been collected
    // today.
    EnsureDividendRollover();
    const VipTierTemplate* tier = CurrentTier();
    if (!progress || Level() <= 0 || !tier || tier->dividendPercent <= 0) return false;
    // A claim must pay something: a count too small for the percent stays and adds up with later days.
    for (const auto& [name, amount] : progress->dividendClaimable)
        if (DividendAmount(amount, tier->dividendPercent) > 0) return true;
    return false;
}

// Seconds to the next UTC midnight, when today's accrual can become claimable: 21600 at 18:00. It
// says nothing about amounts that are claimable already.
double VipFeature::TimeUntilDividendAvailable() const {
    return static_cast<double>(TodayMidnight() + TicksPerDay - Clock::UtcTicks()) / Clock::TicksPerSecond;
}

// Rounds to the nearest whole number, with exact halves going to the even one in the default
// rounding mode. At 5 percent, 11 gives 0.55 and so 1, 30 gives 1.5 and so 2, and 10 gives 0.5 and
// so 0.
int VipFeature::DividendAmount(int accrual, float percent) {
    return static_cast<int>(std::nearbyint(static_cast<float>(accrual) * percent / 100.0f));
}

// The check does the rollover and, when true, guarantees progress and a tier, which is why both
// are used below without a test. The percent is that of the tier at the time of the claim, not of
// the day of collecting: 250 wood at 10 percent pays 25.
bool VipFeature::ClaimDividend() {
    if (!HasClaimableDividend()) return false;
    float percent = CurrentTier()->dividendPercent;
    auto opened = std::make_shared<OpenedRewardData>();
    for (const auto& [name, amount] : progress->dividendClaimable) {
        int value = DividendAmount(amount, percent);
        if (value <= 0) continue;
        auto item = std::make_shared<ResourceRewardData>();
        item->itemId = name;
        item->value = value;
        opened->items.push_back(item);
    }
    // Emptied before the event is raised and the reward handed over, so a listener that asks again
    // finds nothing left to claim.
    progress->dividendClaimable = IntMap();
    EconomyContext::MarkChanged(*features, true);
    events->Raise(SimpleEvent<>(VipEventType::DividendChanged));
    if (!opened->items.empty())
        if (auto* rewards = features->GetAppFeature<RewardsFeature>()) rewards->AddPendingReward(opened, true);
    return true;
}

void VipFeature::Show() {
    if (popup) popup->Show();
}

// Sets the total to exactly the tier's threshold, replacing earned points, so it can lower the
// level as well. The level reported afterwards is worked out again from that total, not taken from
// the argument.
void VipFeature::DebugSetLevel(int level) {
    if (!progress) return;
    int oldLevel = Level();
    level = std::clamp(level, 0, MaxLevel());
    const VipTierTemplate* tier = GetTier(level);
    progress->totalPoints = level == 0 || !tier ? 0 : tier->pointsThreshold;
    if (features) EconomyContext::MarkChanged(*features, true);
    Log::Info("[Vip] Debug set level {}, total={}", level, progress->totalPoints);
    ApplyLevelChange(oldLevel, Level(), false);
}

// Both maps are emptied along with the pending day, so the next rollover has nothing to move and
// simply starts today. The zeroed warm-up time makes the warm-up available again if the tier
// grants one.
void VipFeature::DebugResetProgress() {
    if (!progress) return;
    int oldLevel = Level();
    progress->totalPoints = 0;
    progress->dividendAccrual = IntMap();
    progress->dividendClaimable = IntMap();
    progress->dividendPendingDayUtcTicks = 0;
    progress->lastWarmUpUtcTicks = 0;
    if (features) EconomyContext::MarkChanged(*features, true);
    Log::Info("[Vip] Debug reset progress");
    ApplyLevelChange(oldLevel, Level(), false);
}

void VipFeature::DebugAdd500Points() { AddPoints(500, VipPointReason::Debug); }
void VipFeature::DebugJumpToMaxLevel() { DebugSetLevel(MaxLevel()); }

namespace DravikVipContent {

// Missing numbers fall back to 0, which turns that perk off, and a missing rate to 100 points per
// dollar. The config is filled locally and moved in whole, so tiers from an earlier parse never
// mix with the new ones.
void ParseVipConfig(const JsonNode& root, StaticAppData& staticAppData) {
    VipConfig config;
    config.pointsPerUsd = JsonUtils::GetFloat(&root, "pointsPerUsd", 100);
    if (const JsonNode* tiers = JsonUtils::GetNode(&root, "tiers"); tiers && tiers->is_array()) {
        for (const JsonNode& node : *tiers) {
            VipTierTemplate tier;
            auto f = [&node](const char* key) { return JsonUtils::GetFloat(&node, key, 0); };
            tier.level = JsonUtils::GetInt(&node, "level", 0);
            tier.pointsThreshold = JsonUtils::GetLong(&node, "pointsThreshold", 0);
            tier.dividendPercent = f("dividendPercent");
            tier.battlePassPointsBonusPercent = f("battlePassPointsBonusPercent");
            tier.freeMarketOfferSlots = JsonUtils::GetInt(&node, "freeMarketOfferSlots", 0);
            tier.doubleLootChancePercent = f("doubleLootChancePercent");
            tier.doubleKillBonusChancePercent = f("doubleKillBonusChancePercent");
            tier.warmUpMinutes = f("warmUpMinutes");
            tier.populationGrowthBonusPercent = f("populationGrowthBonusPercent");
            tier.foodProductionBonusPercent = f("foodProductionBonusPercent");
            tier.storageCapacityBonusPercent = f("storageCapacityBonusPercent");
            tier.harvestSpeedPercent = f("harvestSpeedPercent");
            tier.movementSpeedPercent = f("movementSpeedPercent");
            tier.pickupRadiusAdd = f("pickupRadiusAdd");
            tier.discountPercent = f("discountPercent");
            config.tiers.push_back(tier);
        }
    }
    staticAppData.vipConfig = std::move(config);
}

// The config is reset first, so if no content can be read, a default one is left in place of an
// older one. The callback accepts whatever root it is given, even one without tiers.
void InitVipConfig(StaticAppData& staticAppData) {
    staticAppData.vipConfig = VipConfig();
    IBalanceResources* resources = &EconomyContext::Resources();
    BalanceLoading::LoadAttempts(*resources, EconomyContext::ContentPath("DravikVipContent"), "VipConfigJsonLoader",
                                 false, [&](const JsonNode& root) {
                                     ParseVipConfig(root, staticAppData);
                                     return true;
                                 });
}

}  // namespace DravikVipContent
