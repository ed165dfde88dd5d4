/*
 * Queues rewards, shows them one at a time and grants each when its popup closes, and also checks
 * and pays prices. An added reward waits in the queue until Tick moves it to current and opens the
 * popup; the close callback then grants it and tells whoever queued it. Until that moment the
 * entry is still owed, so saving writes current as well as the queue. Amounts are read, granted
 * and spent in the resource resolver when it knows the item, otherwise in the wallet, and these
 * paths must keep choosing alike.
 */
#include "App/Rewards/RewardsFeature.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <stdexcept>

#include "App/Common/GameInventoryFeature.h"
#include "App/Common/IBattlePass.h"
#include "App/Common/ResourcesFeature.h"
#include "App/Data/StaticAppData.h"
#include "App/Features/AppFeatureProvider.h"
#include "App/Features/IGameFeature.h"
#include "App/Rewards/EconomyContext.h"
#include "App/Rewards/RewardPopup.h"
#include "Engine/Core/Log.h"

REGISTER_COMPONENT(RewardsFeature);

namespace {

// Registers the type while static objects are initialised, before any instance exists. The comma
// expression just gives the constant a value, which nothing reads.
[[maybe_unused]] const bool known = (AppFeatureProvider::RegisterKnownType<RewardsFeature>(), true);

std::string KindName(const RewardData& reward) {
    return std::string(EnumUtils::NameOf(reward.Type()).value_or("Unknown"));
}

}  // namespace

// The features are stored first because the helper and the popup are built from them. A missing
// popup template is allowed: popup stays null and Tick grants entries without showing them.
void RewardsFeature::Initialize(IAppFeatureProvider& registry) {
    features = &registry;
    if (!VantleBehaviour::Initialize()) return;
    callTick = true;
    openHelper = std::make_unique<OpenRewardHelper>(registry);
    if (auto source = EconomyContext::UiTemplate(registry, UiKeys::RewardPopup)) {
        popup = ModalWindow::Create<RewardPopup>(source.get(), false, false);
        if (popup) popup->Init(registry);
    }
}

void RewardsFeature::Dispose() {
    if (IsDisposed()) return;
    // The popup goes first, since its close callback points back to this object and to the state
    // released below. Entries still queued are dropped here without being granted and without
    // their callbacks.
    if (popup) popup->Dispose();
    popup = Ref<RewardPopup>();
    queue.clear();
    current.reset();
    openHelper.reset();
    resourceResolver.reset();
    VantleBehaviour::Dispose();
    features = nullptr;
}

// Replaces the whole state, including the entry on screen, even when the data has no rewards
// section. Records are cloned so that the queue does not share them with the progress data, and
// they come back without callbacks, which cannot be saved.
void RewardsFeature::LoadData(const UserProgressData& data) {
    queue.clear();
    current.reset();
    unpaid.clear();
    auto section = data.GetFeatureProgressData<RewardsProgressData>(SectionType);
    if (!section) return;
    for (const PendingRewardPtr& saved : section->pendingRewards)
        if (saved) queue.push_back(PendingReward{saved->MakeClone(), nullptr});
}

void RewardsFeature::SaveData(UserProgressData& data) {
    auto section = std::make_shared<RewardsProgressData>();
    section->type = SectionType;
    // The reward on screen is not granted yet, so it is saved too, and first, which keeps the
    // order after a load. It is then shown again.
    if (current && current->IsValid()) section->pendingRewards.push_back(current->rewardData->MakeClone());
    for (const PendingReward& entry : queue)
        if (entry.IsValid()) section->pendingRewards.push_back(entry.rewardData->MakeClone());
    if (!unpaid.empty()) {
        // Beside the entries the load kept unread, which the section written before carries.
        auto written = data.GetFeatureProgressData<RewardsProgressData>(SectionType);
        JsonNode kept = written && written->kept ? *written->kept : JsonNode::object();
        JsonNode& list = kept["/pendingRewards"];
        // Indexing a missing key creates a null node, which has to become an array before records
        // can be added.
        if (!list.is_array()) list = JsonNode::array();
        // The unpaid list is not emptied by saving, so a later save meets records that an earlier
        // one already wrote; comparing them keeps each from being added again.
        for (const auto& record : unpaid)
            if (std::find(list.begin(), list.end(), *record) == list.end()) list.push_back(*record);
        section->kept = std::make_shared<const JsonNode>(std::move(kept));
    }
    data.SetFeatureProgressData(SectionType, section);
}

void RewardsFeature::SetResourceResolver(std::shared_ptr<IGameResourceResolver> resolver) {
    resourceResolver = std::move(resolver);
}

// Gives null before Initialize and after Dispose, when there is no helper.
std::shared_ptr<OpenedRewardData> RewardsFeature::OpenReward(const RewardData* reward, Random* random) const {
    return openHelper ? openHelper->OpenReward(reward, random) : nullptr;
}

// Packs the arguments into a record and hands over to the other overload, which holds the checks.
void RewardsFeature::AddPendingReward(std::shared_ptr<OpenedRewardData> reward, bool addToUser,
                                      std::function<void()> callback, bool allowDoubleByAd,
                                      const std::string& adPlacement) {
    auto record = std::make_shared<PendingRewardData>();
    record->reward = std::move(reward);
    record->addToUser = addToUser;
    record->allowDoubleByAd = allowDoubleByAd;
    record->adPlacement = adPlacement;
    AddPendingReward(std::move(record), std::move(callback));
}

// A null record, a null reward or one without items is refused here, at the caller, instead of
// opening an empty popup later. The callback runs after the reward has been closed and granted.
void RewardsFeature::AddPendingReward(PendingRewardPtr record, std::function<void()> callback) {
    if (!record || !record->reward || record->reward->items.empty()) throw std::invalid_argument("");
    queue.push_back(PendingReward{std::move(record), std::move(callback)});
}

// The entry on screen counts as pending until it closes, although it has already left the queue.
bool RewardsFeature::HasPendingRewards() const { return current.has_value() || !queue.empty(); }

void RewardsFeature::Tick() {
    if (current || queue.empty() || !features) return;
    // Entries wait in the queue until the game is ready, since many kinds of item are granted
    // straight into it.
    if (!EconomyContext::IsGameReady(*features)) return;
    // A load that dropped the entry on screen leaves its popup closing; the next waits until it has closed.
    if (popup && popup->Object().ActiveSelf()) return;
    // The entry is moved out before its slot is erased, and current is set before Show, because
    // OnRewardShowed works on current and ignores a close without one.
    current = std::move(queue.front());
    queue.erase(queue.begin());
    if (!popup) {
        // Without a popup template nothing can be shown: the entry closes at once, so it is still granted once.
        OnRewardShowed();
        return;
    }
    // This copy keeps the record alive for the whole Show call, even if current is reset
    // meanwhile.
    PendingRewardPtr record = current->rewardData;
    popup->Show(
        record->reward, [this] { OnRewardShowed(); }, record->allowDoubleByAd, record->adPlacement);
}

void RewardsFeature::OnRewardShowed() {
    // A load may have dropped the entry while its popup was open; the late close then grants
    // nothing.
    if (!current) return;
    PendingReward shown = std::move(*current);
    // Moving the value out leaves the optional filled, so it has to be reset. Doing so before the
    // grant means that a save or a HasPendingRewards call made from here on no longer counts the
    // entry, and that a repeated close does not grant it twice.
    current.reset();
    if (shown.rewardData && shown.rewardData->kept && !shown.rewardData->kept->empty()) {
        PendingRewardData left = *shown.rewardData;
        // The copy gets an empty reward, so the record left in the save holds just the unread
        // part; what could be read is granted below and must not be owed again.
        left.reward = std::make_shared<OpenedRewardData>();
        unpaid.push_back(std::make_shared<const JsonNode>(left.ToJson()));
        Log::Warning("[Rewards] A reward is granted without what could not be read, which stays in the save: {}",
                     JsonUtils::Serialize(*unpaid.back(), false));
    }
    // Entries with addToUser off are only shown. The grant comes before the callback, so the
    // callback already sees the new amounts.
    if (shown.IsValid() && shown.addToUser()) AddReward(shown.reward().get());
    if (shown.callback) shown.callback();
}

void RewardsFeature::AddReward(const OpenedRewardData* reward) {
    if (!reward || reward->items.empty()) return;
    for (const RewardPtr& item : reward->items) {
        if (!item) throw std::runtime_error("[Rewards] Unknown type Unknown");
        GrantItem(*item);
    }
    // Reported once after the last item rather than per item; an empty reward changes nothing and
    // reports nothing.
    if (features) EconomyContext::MarkChanged(*features, false);
}

// An item whose game, wallet, battle pass or inventory is absent is passed over quietly, while an
// unlisted type throws.
void RewardsFeature::GrantItem(const RewardData& item) {
    auto* game = features ? features->GetAppFeature<IGameFeature>() : nullptr;
    switch (item.Type()) {
        case RewardTypeId::Resource: {
            const auto& resource = static_cast<const ResourceRewardData&>(item);
            int owned = 0;
            // The amount read is not used: the call just asks whether the resolver knows the item,
            // and if not the wallet takes it.
            if (resourceResolver && resourceResolver->TryGetAmount(resource.itemId, owned))
                resourceResolver->Grant(resource.itemId, resource.value);
            else if (auto* wallet = features ? features->GetAppFeature<ResourcesFeature>() : nullptr)
                wallet->Add(resource.itemId, resource.value);
            return;
        }
        case RewardTypeId::ModuleUpgrade:
            if (game) game->TryApplyModuleUpgradeKit(static_cast<const ModuleUpgradeRewardData&>(item).lineId);
            return;
        case RewardTypeId::DynamicGameResource: {
            const auto& dynamic = static_cast<const DynamicGameResourceRewardData&>(item);
            // Goes to the resolver alone, with no fallback to the wallet.
            if (resourceResolver)
                resourceResolver->Grant(dynamic.resourceId,
                                        OpenRewardHelper::DynamicAmount(*features, dynamic.amountMultiplier));
            return;
        }
        case RewardTypeId::BattlePassPremiumUnlock:
            if (auto* battlePass = features ? features->GetAppFeature<IBattlePass>() : nullptr)
                battlePass->UnlockPremiumForActiveSeason();
            return;
        case RewardTypeId::ChassisUpgrade:
            if (game) game->TryApplyChassisUpgradeKit();
            return;
        case RewardTypeId::PremiumParametersBoost:
            if (game)
                game->ApplyPremiumParametersBoost(static_cast<const PremiumParametersBoostRewardData&>(item).percent);
            return;
        case RewardTypeId::KillBonus: {
            const auto& bonus = static_cast<const KillBonusRewardData&>(item);
            if (!game) return;
            // The same precedence as in RewardView::ApplyReward, so what is granted is of the kind
            // that was shown: with amount 5 and percent 10, the 5 is applied.
            if (bonus.amount > 0)
                game->ApplyKillBonusAmount(bonus.stat, bonus.amount);
            else
                game->ApplyKillBonusPercent(bonus.stat, bonus.percent);
            return;
        }
        case RewardTypeId::BuildKit: {
            const auto& kit = static_cast<const BuildKitRewardData&>(item);
            auto* inventoryFeature = features ? features->GetAppFeature<IGameInventoryFeature>() : nullptr;
            if (IGameInventory* inventory = inventoryFeature ? inventoryFeature->Inventory() : nullptr)
                inventory->Add(kit.lineId, kit.amount);
            return;
        }
        default: throw std::runtime_error("[Rewards] Unknown type " + KindName(item));
    }
}

// An item that neither the resolver nor a wallet can answer for counts as 0 owned.
int RewardsFeature::OwnedAmount(const std::string& itemId) const {
    int owned = 0;
    if (resourceResolver && resourceResolver->TryGetAmount(itemId, owned)) return owned;
    auto* wallet = features ? features->GetAppFeature<ResourcesFeature>() : nullptr;
    return wallet ? wallet->GetAmount(itemId) : 0;
}

// A null price is free, and owning exactly the price is enough: 50 pays for 50, 49 does not. Only
// resources and opened lists of them can be checked, so other rewards have to be opened first.
bool RewardsFeature::CheckPrice(const RewardData* price) const {
    if (!price) return true;
    switch (price->Type()) {
        case RewardTypeId::Opened:
            for (const RewardPtr& item : static_cast<const OpenedRewardData*>(price)->items)
                if (!CheckPrice(item.get())) return false;
            return true;
        case RewardTypeId::Resource: {
            const auto& resource = static_cast<const ResourceRewardData&>(*price);
            // An ad is not a stored amount, so it does not make a price unaffordable; PayPrice
            // skips it in the same way.
            if (resource.itemId == ResourceId::WatchAd) return true;
            return OwnedAmount(resource.itemId) >= resource.value;
        }
        default: throw std::runtime_error("Unknown reward type " + KindName(*price));
    }
}

bool RewardsFeature::PayPrice(const RewardData* price) {
    if (!price) return true;
    auto opened = OpenReward(price, nullptr);
    // The pointer's type selects the overload for opened prices; passed as plain RewardData it
    // would come back into this method.
    return PayPrice(opened.get());
}

bool RewardsFeature::PayPrice(const OpenedRewardData* openedPrice) {
    if (!openedPrice) return true;
    // The whole list is checked before the first item is spent, so a price found too high takes
    // nothing.
    if (!CheckPrice(openedPrice)) {
        Log::Warning("Can't pay price {}", openedPrice->ToString());
        return false;
    }
    for (const RewardPtr& item : openedPrice->items) {
        if (item->Type() != RewardTypeId::Resource) throw std::runtime_error("Unknown reward type " + KindName(*item));
        const auto& resource = static_cast<const ResourceRewardData&>(*item);
        if (resource.itemId == ResourceId::WatchAd) continue;
        int owned = 0;
        // Spends from the same store whose amount OwnedAmount compared with the price.
        if (resourceResolver && resourceResolver->TryGetAmount(resource.itemId, owned))
            resourceResolver->SpendUpTo(resource.itemId, resource.value);
        else if (auto* wallet = features ? features->GetAppFeature<ResourcesFeature>() : nullptr)
            wallet->TrySpend({{resource.itemId, resource.value}});
    }
    return true;
}
