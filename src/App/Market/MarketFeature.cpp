/*
 * Runs the market: it keeps the player's offer slots and purchase history, builds the list of
 * offers and carries a purchase from check to reward. MarketModel owns the saved record and
 * refills slots whose wait is over, while MarketFeature turns slots and static content into offers
 * priced for the current level. Slots store only names, seeds and times, so amounts and prices are
 * worked out anew on each listing. A purchase is checked, its reward opened and its price paid
 * before the model records it. Loading a save, the app's start event and opening the popup all
 * trigger the refill checks.
 */
#include "App/Market/MarketFeature.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "App/Analytics/AnalyticsFeature.h"
#include "App/Common/INotebookMarks.h"
#include "App/Common/StaticDataFeature.h"
#include "App/Common/UnlocksFeature.h"
#include "App/Features/AppFeatureProvider.h"
#include "App/Features/IGameFeature.h"
#include "App/Market/MarketPopup.h"
#include "App/MetaUi/MetaUiFeature.h"
#include "App/Rewards/EconomyContext.h"
#include "App/Rewards/RewardsFeature.h"
#include "App/User/UserProgressFeature.h"
#include "App/Vip/VipFeature.h"
#include "Engine/Animation/Tween.h"
#include "Engine/Core/Clock.h"
#include "Engine/Core/Log.h"
#include "Engine/Core/Random.h"
#include "GameCore/GameConfig.h"
#include "GameCore/Loc.h"
#include "Vantle/Core/Events/SimpleEvent.h"
#include "Vantle/Core/RandomUtils.h"
#include "Vantle/Engine/Ui/UiSplash.h"
#include "Vantle/Engine/Ui/VantleUi.h"

REGISTER_COMPONENT(MarketFeature);

namespace {

// The comma expression does the registration while statics are initialized, and the unused bool
// only gives it a place to run.
[[maybe_unused]] const bool known = (AppFeatureProvider::RegisterKnownType<MarketFeature>(), true);
[[maybe_unused]] const bool contentLoaders =
    (MockStaticAppData::SetLoader(MockStaticAppData::ContentPart::MarketOffers, DravikMarketContent::InitMarketOffers),
     MockStaticAppData::SetLoader(MockStaticAppData::ContentPart::Products, DravikProductsContent::InitProducts), true);

// The product is computed in double because a float has too few digits for tick counts; 0.25 hours
// becomes 900 seconds' worth of ticks.
int64_t HoursToTicks(float hours) {
    return static_cast<int64_t>(static_cast<double>(hours) * 3600.0 * static_cast<double>(Clock::TicksPerSecond));
}

// Existing slots keep their contents. Growth adds empty ones at the end, and shrinking drops the
// last ones with whatever they held.
template <class T>
void Resize(std::vector<T>& list, size_t n, T empty) {
    list.resize(n, empty);
}

// Dereferences the lookup unchecked, so the type must be one that has a name.
std::string TypeName(GameResourceType type) { return std::string(*ResourceTypeName(type)); }

std::string Translate(const std::string& key) { return Loc::Get(key); }

// Null without a UI, so callers test the result before blocking or unblocking.
UiBlocker* Blocker() {
    VantleUi* ui = VantleUi::Instance();
    return ui ? ui->Blocker() : nullptr;
}

}  // namespace

// --- MarketModel ---

MarketModel::MarketModel(IAppFeatureProvider& features) : features(&features), data(std::make_shared<MarketData>()) {}

// Looked up on each call and null once Dispose has cleared features.
MarketFeature* MarketModel::Market() const { return features ? features->GetAppFeature<MarketFeature>() : nullptr; }
RewardsFeature* MarketModel::Rewards() const { return features ? features->GetAppFeature<RewardsFeature>() : nullptr; }

// A null record becomes a fresh one, so data is never null and the other methods dereference it
// unchecked. The record is shared with the caller rather than copied, which is why LoadData passes
// in a clone.
void MarketModel::SetData(std::shared_ptr<MarketData> record) {
    data = record ? std::move(record) : std::make_shared<MarketData>();
}

// Hands out a clone, so SaveData can stamp its type on the result without touching the live
// record.
std::shared_ptr<MarketData> MarketModel::GetData(bool) const {
    return std::static_pointer_cast<MarketData>(data->MakeClone());
}

// Creates the history on first use to have something to refer to. Don't hold the reference across
// SetData or Dispose, which swap the record.
const std::vector<std::string>& MarketModel::GetPurchasesHistory() {
    if (!data->purchasesHistory) data->purchasesHistory.emplace();
    return *data->purchasesHistory;
}

bool MarketModel::HasPurchase(const std::string& offerId) const { return PurchaseCount(offerId) > 0; }

// Each purchase appends its id again, so a history of A, B, A counts 2 for A. IsOnSale compares
// this count with the offer's limit.
int MarketModel::PurchaseCount(const std::string& offerId) const {
    if (!data->purchasesHistory) return 0;
    return static_cast<int>(std::count(data->purchasesHistory->begin(), data->purchasesHistory->end(), offerId));
}

// Takes no payment and checks no limit; PurchaseOffer calls it only after OpenAndPay has
// succeeded. False means just that the offer was null.
bool MarketModel::ApplyPurchase(const MarketOfferTemplate* offer,
                                const std::shared_ptr<OpenedRewardData>& openedReward) {
    if (!offer) return false;
    if (!offer->id.empty()) {
        if (!data->purchasesHistory) data->purchasesHistory.emplace();
        data->purchasesHistory->push_back(offer->id);
    }
    if (RewardsFeature* rewards = Rewards(); rewards && openedReward && !openedReward->items.empty())
        rewards->AddPendingReward(openedReward, true);
    // Claiming a free pack empties its slot but leaves the slot's next time alone, so it stays
    // empty until the wait that began at its last refill ends.
    if (offer->isFreeOffer && offer->reward && offer->reward->Type() == RewardTypeId::DynamicGameResource) {
        const auto& resource = static_cast<const DynamicGameResourceRewardData&>(*offer->reward).resourceId;
        for (std::string& slot : data->freeOfferResourceTypes) {
            if (slot != resource) continue;
            slot.clear();
            // Two slots can hold the same resource when few are eligible, and one claim must use
            // up only one of them.
            break;
        }
    }
    // Marked after the history and slots are updated, and before listeners hear of the purchase,
    // so they find the model in its new state.
    if (features) EconomyContext::MarkChanged(*features, true);
    if (MarketFeature* market = Market())
        market->Events()->Raise(SimpleEvent<std::shared_ptr<OpenedRewardData>, std::string>(
            MarketEventType::MarketOfferPurchased, openedReward, offer->id));
    return true;
}

// A resource qualifies when static content has a paid pack for it, that pack's requirement is met
// and the resource is available. The pack's own purchase limit plays no part here.
std::vector<std::string> MarketModel::GetEligibleResourceTypes() const {
    std::vector<std::string> eligible;
    MarketFeature* market = Market();
    const StaticAppData* content = market ? market->staticAppData() : nullptr;
    // Content can only come from a market found through features, so past this line features is
    // set and can be dereferenced in the loop.
    if (!content) return eligible;
    for (int i = 0; i < GameResourceTypeCount; ++i) {
        std::string name = TypeName(static_cast<GameResourceType>(i));
        const MarketOfferTemplate* pack = content->marketOffers.Find("ResourcePack_" + name);
        if (!pack) continue;
        if (!EconomyContext::CheckRequirement(*features, pack->requirement.get())) continue;
        if (!market->IsResourceAvailable(name)) continue;
        eligible.push_back(name);
    }
    return eligible;
}

// Refills each free slot whose time has come, replacing a pack that was never claimed. However
// long the player was away, a slot gets one refill and not one for each missed wait.
void MarketModel::CheckFreeOfferSpawn() {
    MarketFeature* market = Market();
    auto* vip = features ? features->GetAppFeature<VipFeature>() : nullptr;
    // There is one slot for everybody plus the VIP bonus; a negative bonus counts as none.
    size_t n = 1 + static_cast<size_t>(std::max(0, vip ? vip->FreeMarketOfferBonusSlots() : 0));
    Resize(data->freeOfferResourceTypes, n, std::string());
    Resize(data->freeOfferNextUtcTicks, n, int64_t{0});
    int64_t now = Clock::UtcTicks();
    bool refilled = false;
    for (size_t i = 0; i < n; ++i) {
        if (data->freeOfferNextUtcTicks[i] > now) continue;
        std::vector<std::string> eligible = GetEligibleResourceTypes();
        // The slot's time is left as it was, so the slot remains due and is tried again at the
        // next check.
        if (eligible.empty()) continue;
        std::vector<std::string> candidates;
        for (const std::string& name : eligible) {
            bool held = false;
            // Skips what the other slots hold, but not the slot's own old resource, which may come
            // up again. If slot 0 holds Iron and slot 1 is due with Iron and Ruby eligible, only
            // Ruby is a candidate.
            for (size_t j = 0; j < n; ++j)
                if (j != i && data->freeOfferResourceTypes[j] == name) held = true;
            if (!held) candidates.push_back(name);
        }
        // With fewer eligible resources than slots, a duplicate is preferred to an empty slot.
        if (candidates.empty()) candidates = eligible;
        data->freeOfferResourceTypes[i] = RandomUtils::RandomListElement(candidates, nullptr);
        float hours = market ? market->GetFreeOfferCooldownHours() : 4.0f;
        // The wait runs from this refill and not from the claim, so a pack claimed three hours
        // into a four-hour wait is followed by another after one hour.
        data->freeOfferNextUtcTicks[i] = Clock::UtcTicks() + HoursToTicks(hours);
        refilled = true;
    }
    if (refilled && features) EconomyContext::MarkChanged(*features, true);
}

// Shortens waits that lie implausibly far ahead, as after a clock change, and returns one line for
// each slot it altered. With a four-hour wait, a time more than 28 hours from now is reset to four
// hours from now; one at exactly 28 hours stays.
std::vector<std::string> MarketModel::DueSlotsTooFarAhead(float freeOfferHours, float dailyDealHours) {
    constexpr int64_t DayAhead = 86'400 * Clock::TicksPerSecond;
    const int64_t now = Clock::UtcTicks();
    std::vector<std::string> lines;
    auto due = [&](std::vector<int64_t>& next, const char* name, float hours) {
        for (size_t i = 0; i < next.size(); ++i)
            if (next[i] > now + HoursToTicks(hours) + DayAhead) {
                // The message is built before the assignment below because it reports the old
                // time.
                lines.push_back(fmt::format(
                    "features.{}.{}[{}] is {}, more than a day past its wait; the slot waits its {} hours from now",
                    MarketFeature::SectionType, name, i, next[i], hours));
                next[i] = now + HoursToTicks(hours);
            }
    };
    due(data->freeOfferNextUtcTicks, "freeOfferNextUtcTicks", freeOfferHours);
    due(data->dailyDealNextUtcTicks, "dailyDealNextUtcTicks", dailyDealHours);
    return lines;
}

// Refills the daily deal slots whose wait is over. Five arrays describe the slots and share one
// index, so they must be resized and written together.
void MarketModel::CheckDailyDealSpawn() {
    MarketFeature* market = Market();
    const DailyDealsConfig* deals = market ? market->GetDailyDealsConfig() : nullptr;
    auto* unlocks = features ? features->GetAppFeature<UnlocksFeature>() : nullptr;
    // Stays 0 while deals have no config or are still locked, and the resizes below then discard
    // all stored deals.
    size_t n = 0;
    if (deals && unlocks && unlocks->IsFeatureUnlocked(FeatureUnlockId::DailyDeals))
        n = static_cast<size_t>(std::max(0, deals->slotCount));
    Resize(data->dailyDealCostResourceType, n, std::string());
    Resize(data->dailyDealRewardResourceType, n, std::string());
    Resize(data->dailyDealKillBonusStat, n, std::string());
    Resize(data->dailyDealSeed, n, 0);
    Resize(data->dailyDealNextUtcTicks, n, int64_t{0});
    if (n == 0) return;
    // A nonzero n implies that deals was found through features, so neither pointer needs another
    // test from here on.
    auto* game = features->GetAppFeature<IGameFeature>();
    int64_t now = Clock::UtcTicks();
    bool changed = false;
    Random& random = Random::Shared();
    // The same for every slot (no slot's deal changes what is eligible): looked up once, when a slot is first due.
    std::optional<std::vector<std::string>> eligibleOnce;
    for (size_t i = 0; i < n; ++i) {
        if (data->dailyDealNextUtcTicks[i] > now) continue;
        if (!eligibleOnce) eligibleOnce = GetEligibleResourceTypes();
        const std::vector<std::string>& eligible = *eligibleOnce;
        // As with free offers, the slot stays due and is tried again at the next check.
        if (eligible.empty()) continue;
        std::string cost = RandomUtils::RandomListElement(eligible, &random);
        std::string rewardResource, stat;
        bool store = true;
        // Decides the kind of reward: below the chance it is a kill bonus, otherwise a resource.
        // The built-in 0.5 splits them evenly.
        if (random.Value() < deals->killBonusSlotChance) {
            KillBonusStat picked = game ? game->PickEligibleKillBonusStat() : KillBonusStat::MaxHp;
            stat = std::string(EnumUtils::NameOf(picked).value_or("MaxHp"));
        } else {
            std::vector<std::string> others;
            for (const std::string& name : eligible)
                if (name != cost) others.push_back(name);
            // The reward must differ from the cost, so a lone eligible resource makes no exchange.
            // The slot then keeps its earlier contents, while its wait below still restarts.
            if (others.empty())
                store = false;
            else
                rewardResource = RandomUtils::RandomListElement(others, &random);
        }
        if (store) {
            // One of the reward name and the stat name is empty here. BuildDailyDealOfferTemplate
            // tells the two kinds apart by a non-empty stat.
            data->dailyDealCostResourceType[i] = cost;
            data->dailyDealRewardResourceType[i] = rewardResource;
            data->dailyDealKillBonusStat[i] = stat;
            // Saved with the slot so that the deal's generosity comes out the same each time the
            // offer is rebuilt, also after a reload.
            data->dailyDealSeed[i] =
                RandomUtils::Between(random, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max());
        }
        data->dailyDealNextUtcTicks[i] = Clock::UtcTicks() + HoursToTicks(deals->refreshCooldownHours);
        changed = true;
    }
    if (changed) EconomyContext::MarkChanged(*features, true);
}

bool MarketModel::HasActiveFreeOffer() const {
    for (const std::string& slot : data->freeOfferResourceTypes)
        if (!slot.empty()) return true;
    return false;
}

// Can name the same resource twice when two slots hold it.
std::vector<std::string> MarketModel::GetActiveFreeOfferResourceTypes() const {
    std::vector<std::string> active;
    for (const std::string& slot : data->freeOfferResourceTypes)
        if (!slot.empty()) active.push_back(slot);
    return active;
}

// Counts all slots, empty ones included; IsDailyDealSlotActive tells which of them hold a deal.
int MarketModel::GetActiveDailyDealSlotCount() const {
    return static_cast<int>(data->dailyDealCostResourceType.size());
}

bool MarketModel::IsDailyDealSlotActive(int index) const {
    if (index < 0 || index >= GetActiveDailyDealSlotCount()) return false;
    return !data->dailyDealCostResourceType[static_cast<size_t>(index)].empty();
}

namespace {
template <class T>
T At(const std::vector<T>& list, int index, T fallback) {
    // The sign is tested before the cast, which would turn -1 into a huge index. Since each array
    // is checked by its own length, a record with arrays of unequal length gives the fallback
    // rather than a read past the end.
    return index >= 0 && static_cast<size_t>(index) < list.size() ? list[static_cast<size_t>(index)] : fallback;
}
}  // namespace

std::string MarketModel::GetDailyDealCostResourceType(int index) const {
    return At(data->dailyDealCostResourceType, index, std::string());
}
std::string MarketModel::GetDailyDealRewardResourceType(int index) const {
    return At(data->dailyDealRewardResourceType, index, std::string());
}
std::string MarketModel::GetDailyDealKillBonusStat(int index) const {
    return At(data->dailyDealKillBonusStat, index, std::string());
}
int MarketModel::GetDailyDealSeed(int index) const { return At(data->dailyDealSeed, index, 0); }
int64_t MarketModel::GetDailyDealNextUtcTicks(int index) const {
    return At(data->dailyDealNextUtcTicks, index, int64_t{0});
}

// Gives the earliest time among slots that hold a deal, so times of 500 and 300 give 300. Zero
// means that there is none.
int64_t MarketModel::GetNextDailyDealRefreshUtcTicks() const {
    int64_t next = 0;
    for (int i = 0; i < GetActiveDailyDealSlotCount(); ++i) {
        if (!IsDailyDealSlotActive(i)) continue;
        int64_t ticks = GetDailyDealNextUtcTicks(i);
        if (next == 0 || ticks < next) next = ticks;
    }
    return next;
}

// Leaves an empty record rather than null, so getters still answer after disposal, and with
// features cleared the lookups of other features return null.
void MarketModel::Dispose() {
    if (isDisposed) return;
    isDisposed = true;
    data = std::make_shared<MarketData>();
    features = nullptr;
}

// --- MarketFeature ---

void MarketFeature::OnCreate() {
    VantleBehaviour::OnCreate();
    events = std::make_unique<EventMessenger>();
}

// Content and features are stored first and the model is created only if the base initializes. The
// other methods therefore test model for null.
void MarketFeature::Initialize(IAppFeatureProvider& registry) {
    features = &registry;
    if (auto* staticData = registry.GetAppFeature<StaticDataFeature>()) content = staticData->staticAppData();
    if (!VantleBehaviour::Initialize()) return;
    model = std::make_unique<MarketModel>(registry);
    std::string marketPath = EconomyContext::BalancePath("MarketConfig");
    std::string dealsPath = EconomyContext::BalancePath("DailyDealsConfig");
    // Without a document the config stays empty. Amounts and prices are then 0, and the free offer
    // getters use their own four hours and 0.25.
    marketConfig = MarketConfigJsonLoader().LoadOrDefault(EconomyContext::Resources(), marketPath, std::nullopt);
    dailyDealsConfig = DailyDealsConfigJsonLoader().LoadOrDefault(EconomyContext::Resources(), dealsPath, std::nullopt);
    if (!marketConfig)
        Log::Warning("[Market] {}.json not found in Resources - dynamic resource offers will use fallback defaults.",
                     marketPath);
    if (!dailyDealsConfig)
        Log::Warning("[Market] {}.json not found in Resources - Daily Deals will use fallback defaults.", dealsPath);
    // The popups are optional: without a template the reference stays null and the code that shows
    // or disposes them skips it.
    if (auto source = EconomyContext::UiTemplate(registry, UiKeys::MarketPopup)) {
        popup = Ref<MarketPopup>(ModalWindow::Create<MarketPopup>(source.get(), false, false));
        if (popup) popup->Initialize(registry);
    }
    if (auto source = EconomyContext::UiTemplate(registry, UiKeys::ConfirmPurchasePopup)) {
        confirmPopup = Ref<ConfirmPurchasePopup>(ModalWindow::Create<ConfirmPurchasePopup>(source.get(), false, false));
        if (confirmPopup) confirmPopup->Initialize(registry);
    }
    if (AppFeature* app = registry.app(); app && app->events())
        app->events()->AddListener(AppInitializedEvent, this, &MarketFeature::OnAppInitialized);
}

// Acts only once the game is ready, as eligibility depends on other features. Slots already filled
// by LoadData are not due and pass through unchanged.
void MarketFeature::OnAppInitialized(const IEvent&) {
    if (!features || !EconomyContext::IsGameReady(*features) || !model) return;
    model->CheckFreeOfferSpawn();
    model->CheckDailyDealSpawn();
    RefreshMetaUiAlert();
}

// Replaces the model's record with a copy of the saved section, or with a fresh one if the save
// has none. Overlong waits are cut, then due slots refilled, and the alert comes last because it
// reads the slots.
void MarketFeature::LoadData(const UserProgressData& data) {
    if (!model) return;
    auto section = data.GetFeatureProgressData<MarketData>(SectionType);
    model->SetData(section ? std::static_pointer_cast<MarketData>(section->MakeClone()) : nullptr);
    const DailyDealsConfig* deals = GetDailyDealsConfig();
    // The call itself makes the repairs, so they happen even when there is no progress feature to
    // note them.
    for (const std::string& line :
         model->DueSlotsTooFarAhead(GetFreeOfferCooldownHours(), deals ? deals->refreshCooldownHours : 12.0f))
        if (UserProgressFeature* user = features ? features->userProgress() : nullptr) user->NoteLoadRepair(line);
    model->CheckFreeOfferSpawn();
    model->CheckDailyDealSpawn();
    RefreshMetaUiAlert();
}

void MarketFeature::SaveData(UserProgressData& data) {
    if (!model) return;
    auto section = model->GetData();
    section->type = SectionType;
    data.SetFeatureProgressData(SectionType, section);
}

void MarketFeature::Dispose() {
    // Makes a second call do nothing.
    if (IsDisposed()) return;
    // The listener has to go while features is still set, since the app's messenger is reached
    // through it.
    if (features && features->app() && features->app()->events())
        features->app()->events()->RemoveListener(AppInitializedEvent, this, &MarketFeature::OnAppInitialized);
    if (model) model->Dispose();
    if (popup) popup->Dispose();
    if (confirmPopup) confirmPopup->Dispose();
    popup = Ref<MarketPopup>();
    confirmPopup = Ref<ConfirmPurchasePopup>();
    features = nullptr;
    content = nullptr;
    VantleBehaviour::Dispose();
    // Goes last, after the model, the popups and the base have been shut down.
    if (events) events->Dispose();
}

bool MarketFeature::IsResourceAvailable(const std::string& resourceId) const {
    return features && EconomyContext::IsResourceAvailable(*features, resourceId);
}

// Level 1 without features lies below the first built-in anchor, so lookups give the lowest tier.
int MarketFeature::DravikLevel() const { return features ? EconomyContext::DravikLevel(*features) : 1; }

// The resource is ignored because all resources come in the same amount at a given level; rarity
// shows only in the price.
int MarketFeature::GetDynamicResourceAmount(const std::string&) const {
    return marketConfig ? marketConfig->GetResourceAmount(DravikLevel()) : 0;
}

// Zero stands for both an unknown resource name and a missing config.
int MarketFeature::GetDynamicResourcePrice(const std::string& resourceId) const {
    auto type = ParseResourceType(resourceId);
    if (!marketConfig || !type) return 0;
    return marketConfig->GetResourcePrice(DravikLevel(), *type);
}

float MarketFeature::GetFreeOfferCooldownHours() const {
    return marketConfig ? marketConfig->freeOfferCooldownHours : 4.0f;
}

float MarketFeature::GetFreeOfferAmountMultiplier() const {
    return marketConfig ? marketConfig->freeOfferAmountMultiplier : 0.25f;
}

int64_t MarketFeature::GetNextDailyDealRefreshUtcTicks() const {
    return model ? model->GetNextDailyDealRefreshUtcTicks() : 0;
}

// One ad item among several is enough. The type is tested before the cast because only resource
// rewards have an itemId to compare.
bool MarketFeature::IsWatchAdPrice(const OpenedRewardData* price) {
    if (!price) return false;
    for (const RewardPtr& item : price->items)
        if (item && item->Type() == RewardTypeId::Resource &&
            static_cast<const ResourceRewardData&>(*item).itemId == ResourceId::WatchAd)
            return true;
    return false;
}

// An id that is no known resource type is returned unchanged as its own name.
std::string MarketFeature::MarketResourceName(const std::string& id) {
    if (auto type = ParseResourceType(id)) return ResourceCatalog::DisplayName(*type, Translate);
    return id;
}

// Reads the slots as they are, so it has to run after each refill or claim that may change them.
void MarketFeature::RefreshMetaUiAlert() {
    auto* metaUi = features ? features->GetAppFeature<MetaUiFeature>() : nullptr;
    if (!metaUi || !model) return;
    bool visible = model->HasActiveFreeOffer();
    metaUi->SetMarketAlert(visible, visible ? 1 : 0);
}

// An explicit price wins. Otherwise only a paid pack with a level-scaled resource gets one, in
// Bits for the current level. Null means there is nothing to pay, which OpenAndPay relies on for
// free packs.
RewardPtr MarketFeature::EffectivePrice(const MarketOfferTemplate& offer) const {
    if (offer.price) return offer.price;
    if (offer.isFreeOffer || !offer.reward || offer.reward->Type() != RewardTypeId::DynamicGameResource) return nullptr;
    auto bits = std::make_shared<ResourceRewardData>();
    bits->itemId = ResourceId::Bits;
    bits->value = GetDynamicResourcePrice(static_cast<const DynamicGameResourceRewardData&>(*offer.reward).resourceId);
    return bits;
}

// Joins three sources in order: static offers on sale, free packs and daily deals. The result is a
// snapshot for the current level and slots, so it must be fetched again after either changes.
std::vector<OfferPtr> MarketFeature::GetAvailableOffers() const {
    std::vector<OfferPtr> offers;
    if (!content || !model) return offers;
    for (const auto& [id, offer] : content->marketOffers) {
        if (!IsOnSale(offer)) continue;
        if (offer.reward && offer.reward->Type() == RewardTypeId::DynamicGameResource &&
            !IsResourceAvailable(static_cast<const DynamicGameResourceRewardData&>(*offer.reward).resourceId))
            continue;
        // A copy, so changes to a listed offer don't reach the static content.
        offers.push_back(std::make_shared<MarketOfferTemplate>(offer));
    }
    int filled = 0;
    for (const std::string& resource : model->Data().freeOfferResourceTypes) {
        if (resource.empty()) continue;
        // Counted before the availability test, so the first filled slot is the ordinary one even
        // if its pack is skipped. With slots empty, Iron and Ruby, Iron gets 0 and Ruby gets 1,
        // which marks Ruby as the VIP bonus.
        int k = filled++;
        if (!IsResourceAvailable(resource)) continue;
        auto pack = BuildFreeOfferTemplate(resource);
        pack->isVipBonusOffer = k != 0;
        std::string paidId = "ResourcePack_" + resource;
        // The free pack takes the paid pack's place in the list. If a second slot holds the same
        // resource, the paid id is already gone and that pack is appended.
        auto same = std::find_if(offers.begin(), offers.end(), [&](const OfferPtr& o) { return o->id == paidId; });
        if (same != offers.end())
            *same = pack;
        else
            offers.push_back(pack);
    }
    for (int i = 0; i < model->GetActiveDailyDealSlotCount(); ++i) {
        if (!model->IsDailyDealSlotActive(i)) continue;
        if (auto deal = BuildDailyDealOfferTemplate(i)) offers.push_back(deal);
    }
    return offers;
}

// A limit of 0 means unlimited. With a limit of 3, the offer is still on sale after two purchases
// and no longer after the third.
bool MarketFeature::IsOnSale(const MarketOfferTemplate& offer) const {
    if (!model || !features) return false;
    if (offer.limit != 0 && model->PurchaseCount(offer.id) >= offer.limit) return false;
    return EconomyContext::CheckRequirement(*features, offer.requirement.get());
}

// Has no price and is flagged free, so EffectivePrice returns null. ApplyPurchase finds the slot
// to empty through the reward's resourceId.
std::shared_ptr<MarketOfferTemplate> MarketFeature::BuildFreeOfferTemplate(const std::string& resourceName) const {
    auto offer = std::make_shared<MarketOfferTemplate>();
    offer->id = "FreeResourcePack_" + resourceName;
    offer->category = MarketCategoryId::Resources;
    offer->title = Loc::Format("ui/market/pack_format", MarketResourceName(resourceName));
    auto reward = std::make_shared<DynamicGameResourceRewardData>();
    reward->resourceId = resourceName;
    reward->amountMultiplier = GetFreeOfferAmountMultiplier();
    offer->reward = reward;
    offer->isFreeOffer = true;
    return offer;
}

// Builds a slot's deal by value: the cost amount is converted to Bits, raised by the generosity
// and converted into the reward. At level 5 with built-in numbers, 150 Iron is worth 12.5 Bits; a
// generosity of 1.25 makes that 15.625, which buys 94 Copper at 0.167 each. Null means the slot
// can't be offered at present.
std::shared_ptr<MarketOfferTemplate> MarketFeature::BuildDailyDealOfferTemplate(int slot) const {
    if (!model) return nullptr;
    std::string costName = model->GetDailyDealCostResourceType(slot);
    auto costType = ParseResourceType(costName);
    if (!costType || !IsResourceAvailable(costName)) return nullptr;
    int level = DravikLevel();
    const MarketConfig* market = GetMarketConfig();
    float u = DailyDealsConfig::GetPerUnitBits(market, level, *costType);
    // Zero is also the answer for a null market, so market can be dereferenced after this check.
    if (u <= 0) return nullptr;
    const DailyDealsConfig* deals = GetDailyDealsConfig();
    // Going through uint32_t keeps a negative seed within 32 bits: -1 becomes 4294967295 and is
    // not widened to a 64-bit value full of ones.
    Random seeded(static_cast<uint64_t>(static_cast<uint32_t>(model->GetDailyDealSeed(slot))));
    float g = deals ? deals->RollGenerosity(seeded) : 1.25f;
    float costShare = deals ? deals->costAmountMultiplier : 0.5f;
    // Rounds to whole units and asks for at least one, so a small share never makes the deal free.
    int q =
        std::max(1, static_cast<int>(std::nearbyint(costShare * static_cast<float>(market->GetResourceAmount(level)))));
    float value = g * (u * static_cast<float>(q));

    RewardPtr reward;
    KillBonusStat stat;
    std::string statName = model->GetDailyDealKillBonusStat(slot);
    // A stat name that doesn't parse goes to the resource branch, where the empty reward name ends
    // in null.
    if (!statName.empty() && EnumUtils::TryParseValue(statName, stat)) {
        float p = deals ? deals->ComputeKillBonusPercentForBitsValue(stat, value) : 0.05f;
        auto* game = features ? features->GetAppFeature<IGameFeature>() : nullptr;
        float amount = 0;
        // The game turns the percent into an actual bonus; without a game or a positive amount
        // there is no deal to show.
        if (!game || !game->TryComputeKillBonusAmount(stat, p, amount) || amount <= 0) return nullptr;
        auto bonus = std::make_shared<KillBonusRewardData>();
        bonus->stat = stat;
        bonus->percent = p;
        bonus->amount = amount;
        reward = bonus;
    } else {
        std::string rewardName = model->GetDailyDealRewardResourceType(slot);
        auto rewardType = ParseResourceType(rewardName);
        if (!rewardType || !IsResourceAvailable(rewardName)) return nullptr;
        float r = DailyDealsConfig::GetPerUnitBits(market, level, *rewardType);
        if (r <= 0) return nullptr;
        auto resource = std::make_shared<ResourceRewardData>();
        resource->itemId = TypeName(*rewardType);
        // A costly reward could round down to 0, so at least one unit is given.
        resource->value = std::max(1, static_cast<int>(std::nearbyint(value / r)));
        reward = resource;
    }
    auto offer = std::make_shared<MarketOfferTemplate>();
    // The slot's next refresh time is part of the id, so a refreshed slot gets a new id and
    // earlier purchases no longer count against it.
    offer->id = "DailyDeal_" + std::to_string(slot) + "_" + std::to_string(model->GetDailyDealNextUtcTicks(slot));
    offer->category = MarketCategoryId::DailyDeals;
    offer->title = Loc::Format("ui/market/deal_format", ResourceCatalog::DisplayName(*costType, Translate));
    auto price = std::make_shared<ResourceRewardData>();
    price->itemId = TypeName(*costType);
    price->value = q;
    offer->price = price;
    offer->reward = reward;
    // A bought deal remains in the list, marked as sold out, until its slot is refreshed.
    offer->isSoldOut = model->HasPurchase(offer->id);
    return offer;
}

void MarketFeature::ShowMarketPopup(const std::string& category) {
    if (model) {
        // Refilled before the popup shows, so slots that fell due during play are already in its
        // list.
        model->CheckFreeOfferSpawn();
        model->CheckDailyDealSpawn();
    }
    RefreshMetaUiAlert();
    if (!popup) return;
    popup->Show();
    if (!category.empty()) popup->ScrollToCategory(category);
}

void MarketFeature::ShowConfirmPurchasePopup(OfferPtr offer, PurchaseCallback callback) {
    if (confirmPopup) confirmPopup->Show(std::move(offer), std::move(callback));
}

// Pays for and applies the purchase at once, then reports it after a short delay. The UI is
// blocked from here until FinishPurchase, or until the catch if something throws. A null offer or
// a missing registry reports failure straight away, without blocking.
void MarketFeature::PurchaseOffer(OfferPtr offer, PurchaseCallback callback) {
    if (!offer || !features) {
        if (callback) callback(offer, false);
        return;
    }
    auto* analytics = features->GetAppFeature<AnalyticsFeature>();
    if (analytics) analytics->SendMarketOfferPurchaseStarted(offer->id, !offer->productId.empty());
    if (UiBlocker* blocker = Blocker()) blocker->Block(this);
    bool success = false;
    try {
        std::shared_ptr<OpenedRewardData> opened;
        std::optional<std::string> failure = OpenAndPay(*offer, opened);
        if (!failure) {
            // OpenAndPay succeeds only after IsOnSale has found a model, so model is set here.
            model->ApplyPurchase(offer.get(), opened);
            if (!offer->productId.empty())
                if (auto* vip = features->GetAppFeature<VipFeature>()) vip->GrantVipPoints(offer->productId);
            RefreshMetaUiAlert();
            if (analytics) analytics->SendInAppPurchaseComplete(offer->id, "");
            success = true;
        } else {
            Log::Warning("Purchasing {} failed", offer->id);
            if (analytics) analytics->SendMarketOfferPurchaseFailed(offer->id, *failure);
        }
    } catch (...) {
        // FinishPurchase won't run after an exception, so the block is lifted here, or the UI
        // would stay locked. The callback isn't called in this case.
        if (UiBlocker* blocker = Blocker()) blocker->UnblockAll(this);
        throw;
    }
    // Checked when the delay ends, since the feature may be gone by then. Unscaled time lets the
    // delay finish even while game time is slowed or stopped.
    Ref<MarketFeature> self(this);
    Tween::Delay(0.25f,
                 [self, offer = std::move(offer), success, callback = std::move(callback)] {
                     if (self) self->FinishPurchase(offer, success, callback);
                 })
        .SetUnscaled()
        .SetOwner(this);
}

// Returns the reason for failure, or nullopt once the price is paid. Payment is the last step, so
// no failure reported here has cost the player anything.
std::optional<std::string> MarketFeature::OpenAndPay(const MarketOfferTemplate& offer,
                                                     std::shared_ptr<OpenedRewardData>& opened) {
    if (!IsOnSale(offer)) return "not_on_sale";
    // Opened once, before anything is paid: a reward that opens to nothing could never be queued, and a random one
    // is rolled only for the purchase that keeps it.
    auto* rewards = features->GetAppFeature<RewardsFeature>();
    opened = rewards ? rewards->OpenReward(offer.reward.get(), nullptr) : nullptr;
    if (!opened || opened->items.empty()) return "empty_reward";
    // A non-empty opened reward proves that rewards is set, so it is used unchecked from here on.
    RewardPtr price = EffectivePrice(offer);
    std::shared_ptr<OpenedRewardData> openedPrice = price ? rewards->OpenReward(price.get(), nullptr) : nullptr;
    if (openedPrice && !rewards->PayPrice(openedPrice.get())) return "insufficient_funds";
    return std::nullopt;
}

void MarketFeature::FinishPurchase(const OfferPtr& offer, bool success, const PurchaseCallback& callback) {
    // Lifted before the callback, so whatever the callback opens can take input.
    if (UiBlocker* blocker = Blocker()) blocker->UnblockAll(this);
    if (auto* notebook = success && features ? features->GetAppFeature<INotebookMarks>() : nullptr)
        notebook->MarkMarketPurchase();
    if (callback) callback(offer, success);
}

// --- content ---

namespace DravikMarketContent {

// Adds each offer to the static data as it is read. A missing list adds nothing, while an empty or
// repeated id throws and leaves the offers before it in place.
void ParseOffers(const JsonNode& root, StaticAppData& staticAppData) {
    const JsonNode* offers = JsonUtils::GetNode(&root, "offers");
    if (!offers || !offers->is_array()) return;
    for (const JsonNode& node : *offers) {
        MarketOfferTemplate offer;
        offer.id = JsonUtils::GetString(&node, "id");
        offer.category = JsonUtils::GetString(&node, "category");
        offer.title = JsonUtils::GetString(&node, "title");
        offer.price = RewardDataJsonUtil::Parse(JsonUtils::GetNode(&node, "price"));
        offer.productId = JsonUtils::GetString(&node, "productId");
        offer.altProductId = JsonUtils::GetString(&node, "altProductId");
        offer.reward = RewardDataJsonUtil::Parse(JsonUtils::GetNode(&node, "reward"));
        offer.requirement = RequirementDataJsonUtil::Parse(JsonUtils::GetNode(&node, "requirement"));
        // An absent limit becomes 0, which IsOnSale treats as unlimited.
        offer.limit = JsonUtils::GetInt(&node, "limit", 0);
        offer.viewTemplate = JsonUtils::GetString(&node, "prefab");
        offer.isBestPrice = JsonUtils::GetBool(&node, "isBestPrice", false);
        offer.discountPercent = JsonUtils::GetInt(&node, "discountPercent", 0);
        // Ids must be present and unique, since purchase counts and the lookup of resource packs
        // go by id.
        if (offer.id.empty()) throw std::runtime_error("Market offer without id");
        if (staticAppData.marketOffers.Contains(offer.id))
            throw std::runtime_error("Market offer repeated: " + offer.id);
        std::string id = offer.id;
        staticAppData.marketOffers[id] = std::move(offer);
    }
}

void InitMarketOffers(StaticAppData& staticAppData) {
    IBalanceResources* resources = &EconomyContext::Resources();
    std::string path = EconomyContext::ContentPath("DravikMarketContent");
    // The callback reports success even for a document without an offers list; a bad id leaves it
    // as an exception instead.
    BalanceLoading::LoadAttempts(*resources, path, "MarketContentJsonLoader", false, [&](const JsonNode& root) {
        ParseOffers(root, staticAppData);
        return true;
    });
}

}  // namespace DravikMarketContent

namespace DravikProductsContent {

// Unlike offers, a repeated product id doesn't throw: the later entry replaces the earlier one. An
// absent price is read as 0.
void ParseProducts(const JsonNode& root, StaticAppData& staticAppData) {
    const JsonNode* products = JsonUtils::GetNode(&root, "products");
    if (!products || !products->is_array()) return;
    for (const JsonNode& node : *products) {
        ProductTemplate product;
        product.productId = JsonUtils::GetString(&node, "productId");
        product.referenceUsdPrice = JsonUtils::GetFloat(&node, "referenceUsdPrice", 0);
        std::string id = product.productId;
        staticAppData.products[id] = std::move(product);
    }
}

void InitProducts(StaticAppData& staticAppData) {
    IBalanceResources* resources = &EconomyContext::Resources();
    std::string path = EconomyContext::ContentPath("DravikProducts");
    // As with the offers, the callback returns true whether or not the document has a product
    // list.
    BalanceLoading::LoadAttempts(*resources, path, "ProductsJsonLoader", false, [&](const JsonNode& root) {
        ParseProducts(root, staticAppData);
        return true;
    });
}

}  // namespace DravikProductsContent
