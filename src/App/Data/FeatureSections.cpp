/*
 * Turns the saved sections of the meta features into objects and back into JSON. A section's
 * ParseFromJson starts from NewSection, reads member by member through a SaveReader that collects
 * notes and repairs, and WriteMembers puts the same names back. Pending rewards take a longer
 * path: one that could not be granted stays out of the live fields and is kept as raw JSON, so
 * that loading and saving does not lose it. KeptEntries reports such leftovers by their place in
 * the section.
 */
#include "App/Data/FeatureSections.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "Engine/Core/Clock.h"

namespace {

// A new section for an existing node; its type is set by the dispatcher that chose the reader.
template <class R>
std::shared_ptr<R> NewSection(const SaveReader& in) {
    if (!in.Node()) return nullptr;
    auto section = std::make_shared<R>();
    // A "type" that is missing or no string leaves the value the constructor gave, such as
    // "Market" for MarketData.
    if (const JsonNode* type = in.Get("type"); type && type->is_string()) section->type = type->get<std::string>();
    return section;
}

std::vector<std::string> TextList(const SaveReader& in, std::string_view name) {
    // Absent and empty lists become the same here, so this suits fields where the difference has
    // no meaning.
    return in.TextList(name, false).value_or(std::vector<std::string>{});
}

IntMap IntMapOrEmpty(const SaveReader& in, std::string_view name) { return in.IntMapOf(name).value_or(IntMap{}); }

PendingRewardPtr ClonePending(const PendingRewardPtr& pending) { return pending ? pending->MakeClone() : nullptr; }

// The pending reward saved at the element, when it could ever be granted: one with a reward that holds an item.
PendingRewardPtr GrantablePending(const SaveReader& element) {
    // Anything but an object is turned away before a parse. A record that is parsed and then
    // refused may already have left notes and repairs on the reader, which is why callers take
    // both counts before calling.
    if (!JsonUtils::IsObject(element.Node())) return nullptr;
    auto pending = PendingRewardData::ParseFromJson(element);
    return pending && pending->reward && !pending->reward->items.empty() ? pending : nullptr;
}

}  // namespace

PendingRewardPtr PendingRewardData::MakeClone() const {
    // The copy constructor copies the pointers, so at first both records share one reward and it
    // has to be cloned. kept may stay shared because it is const. The cast is unchecked and relies
    // on the clone of an OpenedRewardData being one too.
    auto copy = std::make_shared<PendingRewardData>(*this);
    if (reward) copy->reward = std::static_pointer_cast<OpenedRewardData>(reward->MakeClone());
    return copy;
}

JsonNode PendingRewardData::ToJson() const {
    JsonNode out = JsonNode::object();
    if (reward) out["reward"] = RewardSaveJson::Write(*reward);
    SaveJson::PutBool(out, "addToUser", addToUser);
    SaveJson::PutBool(out, "allowDoubleByAd", allowDoubleByAd);
    SaveJson::PutText(out, "adPlacement", adPlacement);
    // Kept entries go in last: their pointers name containers inside this record, which have been
    // written by then.
    if (kept) SaveJson::PutKept(out, *kept);
    return out;
}

void PendingRewardData::AddKeptEntries(JsonNode& entries, const std::string& pointer) const {
    // Keys in kept start at this record, so the record's own place is put in front: a list kept
    // under "/reward/items" of the record at "/pendingRewards/0" is entered as
    // "/pendingRewards/0/reward/items".
    if (kept)
        for (const auto& [where, list] : kept->items()) entries[pointer + where] = list;
}

PendingRewardPtr PendingRewardData::ParseFromJson(const JsonNode* node) { return ParseFromJson(SaveReader(node)); }

PendingRewardPtr PendingRewardData::ParseFromJson(const SaveReader& in) {
    if (!in.Node()) return nullptr;
    auto pending = std::make_shared<PendingRewardData>();
    // Collects what cannot be read inside this record, so that it travels with the record and not
    // with the section. The reader holds its address, so it must stay in place until the last read
    // is done.
    JsonNode kept = JsonNode::object();
    SaveReader entry = in.KeepingIn(&kept);
    // The cast gives null for a reward of another kind, so that case and a missing reward take the
    // same branch below.
    pending->reward = std::dynamic_pointer_cast<OpenedRewardData>(RewardSaveJson::Read(entry.Child("reward")));
    // Without a reward of the kind a pending reward holds, the whole record is left to the caller, kept as it was:
    // what its readers did not ask for is part of that record, not a member no field reads. A reward whose "type"
    // names no opened reward is why, and its one warning names that type.
    if (!pending->reward) {
        SaveReader reward = entry.Child("reward");
        for (const SaveReader& record : {entry, reward})
            if (JsonUtils::IsObject(record.Node()))
                for (const auto& [name, value] : record.Node()->items()) (void)record.Get(name);
        if (JsonUtils::IsObject(reward.Node()) && reward.Has("type")) reward.KeepWhole("type");
    }
    pending->addToUser = entry.Bool("addToUser", false);
    pending->allowDoubleByAd = entry.Bool("allowDoubleByAd", false);
    pending->adPlacement = entry.Text("adPlacement");
    // Must follow the reads above, or a member not yet asked for would be kept as unread although
    // a field holds it.
    entry.KeepUnread();
    // An empty collection leaves kept null, which ToJson and AddKeptEntries take as nothing to
    // add.
    if (!kept.empty()) pending->kept = std::make_shared<const JsonNode>(std::move(kept));
    return pending;
}

// Overrides the plain copy of SectionOf, which would leave both sections sharing one intent.
// unreadIntent stays shared, being const.
std::shared_ptr<FeatureProgressData> AdsProgressData::MakeClone() const {
    auto copy = std::make_shared<AdsProgressData>(*this);
    copy->pendingAdRewardIntent = ClonePending(pendingAdRewardIntent);
    return copy;
}

void AdsProgressData::WriteMembers(JsonNode& out) const {
    SaveJson::PutFloat(out, "lastInterstitialPlaytimeSeconds", lastInterstitialPlaytimeSeconds);
    // The live intent is tested first, so it wins when an unread one from an earlier load is still
    // held.
    if (pendingAdRewardIntent)
        out["pendingAdRewardIntent"] = pendingAdRewardIntent->ToJson();
    else if (unreadIntent)
        out["pendingAdRewardIntent"] = *unreadIntent;
}

std::shared_ptr<AdsProgressData> AdsProgressData::ParseFromJson(const SaveReader& in) {
    auto section = NewSection<AdsProgressData>(in);
    if (!section) return nullptr;
    section->lastInterstitialPlaytimeSeconds = in.Float("lastInterstitialPlaytimeSeconds", -1);
    // -1 is written for none; no other play time is below 0.
    if (section->lastInterstitialPlaytimeSeconds < 0 && section->lastInterstitialPlaytimeSeconds != -1) {
        // Noted before the assignment because the message quotes the old value: -3 is reported and
        // becomes -1, while a saved -1 passes without a note.
        in.Repaired("lastInterstitialPlaytimeSeconds",
                    fmt::format("{} is below 0", section->lastInterstitialPlaytimeSeconds));
        section->lastInterstitialPlaytimeSeconds = -1;
    }
    if (const JsonNode* intent = in.Get("pendingAdRewardIntent")) {
        // Both counts are taken before the attempt, so that what the failed read added can be told
        // apart from earlier entries. With 4 notes before and 5 after, KeepWhole gets false; with
        // 4 and 4 it gets true, as for an intent that is no object and is never parsed.
        size_t noted = in.Noted(), repairs = in.Repairs();
        section->pendingAdRewardIntent = GrantablePending(in.Child("pendingAdRewardIntent"));
        if (!section->pendingAdRewardIntent) {
            in.Carried(repairs);
            in.KeepWhole("pendingAdRewardIntent", in.Noted() == noted);
            // Copied, because intent points into the document being read and the section may
            // outlive it.
            section->unreadIntent = std::make_shared<const JsonNode>(*intent);
        }
    }
    return section;
}

JsonNode AdsProgressData::KeptEntries() const {
    // Starts from the base section's entries and adds to them, so an override that skipped this
    // call would lose those.
    JsonNode entries = FeatureProgressData::KeptEntries();
    if (pendingAdRewardIntent) pendingAdRewardIntent->AddKeptEntries(entries, "/pendingAdRewardIntent");
    if (unreadIntent) entries["/pendingAdRewardIntent"] = *unreadIntent;
    return entries;
}

void BattlePassProgressData::WriteMembers(JsonNode& out) const {
    SaveJson::PutInt(out, "seasonIndex", seasonIndex);
    SaveJson::PutInt(out, "points", points);
    SaveJson::PutBool(out, "premiumUnlocked", premiumUnlocked);
    SaveJson::PutInt(out, "seasonStartUtcTicks", seasonStartUtcTicks);
    SaveJson::PutIntList(out, "claimedFreeTiers", claimedFreeTiers);
    SaveJson::PutIntList(out, "claimedPremiumTiers", claimedPremiumTiers);
}

std::shared_ptr<BattlePassProgressData> BattlePassProgressData::ParseFromJson(const SaveReader& in) {
    auto section = NewSection<BattlePassProgressData>(in);
    if (!section) return nullptr;
    section->seasonIndex = in.Int("seasonIndex", 0);
    section->points = in.Int("points", 0);
    section->premiumUnlocked = in.Bool("premiumUnlocked", false);
    // Tick values are 64-bit fields and are read with Long, unlike the 32-bit counters around
    // them.
    section->seasonStartUtcTicks = in.Long("seasonStartUtcTicks", 0);
    section->claimedFreeTiers = in.IntList("claimedFreeTiers").value_or(std::vector<int32_t>{});
    section->claimedPremiumTiers = in.IntList("claimedPremiumTiers").value_or(std::vector<int32_t>{});
    return section;
}

void GameInventoryProgressData::WriteMembers(JsonNode& out) const { SaveJson::PutIntMap(out, "items", items); }

std::shared_ptr<GameInventoryProgressData> GameInventoryProgressData::ParseFromJson(const SaveReader& in) {
    auto section = NewSection<GameInventoryProgressData>(in);
    if (section) section->items = in.IntMapFrom("items", 0);
    return section;
}

void MarketData::WriteMembers(JsonNode& out) const {
    SaveJson::PutTextList(out, "purchasesHistory", purchasesHistory);
    SaveJson::PutTextList(out, "freeOfferResourceTypes", freeOfferResourceTypes);
    SaveJson::PutLongList(out, "freeOfferNextUtcTicks", freeOfferNextUtcTicks);
    SaveJson::PutTextList(out, "dailyDealCostResourceType", dailyDealCostResourceType);
    SaveJson::PutTextList(out, "dailyDealRewardResourceType", dailyDealRewardResourceType);
    SaveJson::PutTextList(out, "dailyDealKillBonusStat", dailyDealKillBonusStat);
    SaveJson::PutIntList(out, "dailyDealSeed", dailyDealSeed);
    SaveJson::PutLongList(out, "dailyDealNextUtcTicks", dailyDealNextUtcTicks);
}

std::shared_ptr<MarketData> MarketData::ParseFromJson(const SaveReader& in) {
    auto section = NewSection<MarketData>(in);
    if (!section) return nullptr;
    // A history has no slots to line up, so it is not read as a slot list; the optional field
    // keeps none apart from empty.
    section->purchasesHistory = in.TextList("purchasesHistory", true);
    // The other lists run parallel by offer or deal slot, so every entry keeps its place.
    section->freeOfferResourceTypes = in.TextSlots("freeOfferResourceTypes");
    // Entry 2 here belongs to entry 2 of freeOfferResourceTypes. Dropping an unreadable entry 0
    // from one of the lists would pair the later ones with the wrong offers.
    section->freeOfferNextUtcTicks = in.LongSlots("freeOfferNextUtcTicks");
    section->dailyDealCostResourceType = in.TextSlots("dailyDealCostResourceType");
    section->dailyDealRewardResourceType = in.TextSlots("dailyDealRewardResourceType");
    section->dailyDealKillBonusStat = in.TextSlots("dailyDealKillBonusStat");
    section->dailyDealSeed = in.IntSlots("dailyDealSeed");
    section->dailyDealNextUtcTicks = in.LongSlots("dailyDealNextUtcTicks");
    return section;
}

// Names here must match those in ParseFromJson: one changed on a single side would make that
// progress read as its default after the next save.
void NotebookProgressData::WriteMembers(JsonNode& out) const {
    SaveJson::PutTextList(out, "claimedQuestIds", claimedQuestIds);
    SaveJson::PutTextList(out, "completedQuestIds", completedQuestIds);
    SaveJson::PutTextList(out, "killedFamilies", killedFamilies);
    SaveJson::PutBool(out, "hasDiedAndRespawned", hasDiedAndRespawned);
    SaveJson::PutBool(out, "hasUpgradedAny", hasUpgradedAny);
    SaveJson::PutBool(out, "hasCompletedBattlePass", hasCompletedBattlePass);
    SaveJson::PutBool(out, "hasPurchasedFromMarket", hasPurchasedFromMarket);
}

std::shared_ptr<NotebookProgressData> NotebookProgressData::ParseFromJson(const SaveReader& in) {
    auto section = NewSection<NotebookProgressData>(in);
    if (!section) return nullptr;
    section->claimedQuestIds = TextList(in, "claimedQuestIds");
    section->completedQuestIds = TextList(in, "completedQuestIds");
    section->killedFamilies = TextList(in, "killedFamilies");
    section->hasDiedAndRespawned = in.Bool("hasDiedAndRespawned", false);
    section->hasUpgradedAny = in.Bool("hasUpgradedAny", false);
    section->hasCompletedBattlePass = in.Bool("hasCompletedBattlePass", false);
    section->hasPurchasedFromMarket = in.Bool("hasPurchasedFromMarket", false);
    return section;
}

void RateUsProgressData::WriteMembers(JsonNode& out) const {
    SaveJson::PutInt(out, "lastThresholdShown", lastThresholdShown);
    SaveJson::PutBool(out, "stopped", stopped);
}

std::shared_ptr<RateUsProgressData> RateUsProgressData::ParseFromJson(const SaveReader& in) {
    auto section = NewSection<RateUsProgressData>(in);
    if (!section) return nullptr;
    // Both defaults equal the field initialisers, so a section without these members reads like a
    // new one.
    section->lastThresholdShown = in.Int("lastThresholdShown", 0);
    section->stopped = in.Bool("stopped", false);
    return section;
}

void ResourcesProgressData::WriteMembers(JsonNode& out) const { SaveJson::PutIntMap(out, "resources", resources); }

std::shared_ptr<ResourcesProgressData> ResourcesProgressData::ParseFromJson(const SaveReader& in) {
    auto section = NewSection<ResourcesProgressData>(in);
    // Assigned without value_or, so a map that was not there stays none instead of turning into an
    // empty one.
    if (section) section->resources = in.IntMapOf("resources");
    return section;
}

std::shared_ptr<FeatureProgressData> RewardsProgressData::MakeClone() const {
    auto copy = std::make_shared<RewardsProgressData>(*this);
    // The copied vector holds the same pointers as the original. The loop variable is a reference
    // so that each clone replaces its pointer in the copy.
    for (auto& pending : copy->pendingRewards) pending = ClonePending(pending);
    return copy;
}

// Null entries are left out, so A, null, B is written as A, B. With nothing pending an empty array
// is still written.
void RewardsProgressData::WriteMembers(JsonNode& out) const {
    JsonNode list = JsonNode::array();
    for (const auto& pending : pendingRewards)
        if (pending) list.push_back(pending->ToJson());
    out["pendingRewards"] = std::move(list);
}

JsonNode RewardsProgressData::KeptEntries() const {
    JsonNode entries = FeatureProgressData::KeptEntries();
    // The index is the place in the list in memory, not in the file it was read from: when the
    // first of two saved rewards was refused, the second is at "/pendingRewards/0".
    for (size_t i = 0; i < pendingRewards.size(); ++i)
        if (pendingRewards[i]) pendingRewards[i]->AddKeptEntries(entries, "/pendingRewards/" + std::to_string(i));
    return entries;
}

std::shared_ptr<RewardsProgressData> RewardsProgressData::ParseFromJson(const SaveReader& in) {
    auto section = NewSection<RewardsProgressData>(in);
    if (!section) return nullptr;
    const JsonNode* list = in.List("pendingRewards");
    // Without a list the section is still valid and simply has nothing pending.
    if (!list) return section;
    for (size_t i = 0; i < list->size(); ++i) {
        // Taken anew for each entry, so that a note made for entry 0 does not make entry 1 look as
        // if it had been noted too.
        size_t noted = in.Noted(), repairs = in.Repairs();
        if (auto pending = GrantablePending(in.Child("pendingRewards").At(i))) {
            section->pendingRewards.push_back(pending);
        } else {
            in.Carried(repairs);
            // The raw entry is handed to the reader to keep, since the section has no field for
            // it. The null stands where an entry of a map would pass its key. One bad entry does
            // not stop the loop, and the readable ones keep their order.
            in.Keep("pendingRewards", (*list)[i], nullptr, "cannot be read", in.Noted() == noted);
        }
    }
    return section;
}

void UnlocksProgressData::WriteMembers(JsonNode& out) const { SaveJson::PutTextList(out, "features", features); }

std::shared_ptr<UnlocksProgressData> UnlocksProgressData::ParseFromJson(const SaveReader& in) {
    auto section = NewSection<UnlocksProgressData>(in);
    // As with resources, none stays distinct from an empty list.
    if (section) section->features = in.IdSet("features");
    return section;
}

void UserStatsProgressData::WriteMembers(JsonNode& out) const {
    SaveJson::PutFloat(out, "playTime", playTime);
    SaveJson::PutInt(out, "sessionCount", sessionCount);
}

std::shared_ptr<UserStatsProgressData> UserStatsProgressData::ParseFromJson(const SaveReader& in) {
    auto section = NewSection<UserStatsProgressData>(in);
    if (!section) return nullptr;
    // A float holds whole seconds exactly up to 16777216, about 194 days of play; beyond that,
    // small additions start to round.
    section->playTime = in.Float("playTime", 0);
    section->sessionCount = in.Int("sessionCount", 0);
    return section;
}

void VipProgressData::WriteMembers(JsonNode& out) const {
    SaveJson::PutInt(out, "totalPoints", totalPoints);
    SaveJson::PutIntMap(out, "dividendAccrual", dividendAccrual);
    SaveJson::PutIntMap(out, "dividendClaimable", dividendClaimable);
    // An unknown day goes out as -1 and comes back as -1 without a new note, since it passes all
    // three checks in ParseFromJson.
    SaveJson::PutInt(out, "dividendPendingDayUtcTicks", dividendPendingDayUtcTicks);
    SaveJson::PutInt(out, "lastWarmUpUtcTicks", lastWarmUpUtcTicks);
}

std::shared_ptr<VipProgressData> VipProgressData::ParseFromJson(const SaveReader& in) {
    auto section = NewSection<VipProgressData>(in);
    if (!section) return nullptr;
    section->totalPoints = in.Long("totalPoints", 0);
    // Read before the pending day, because the last check on that day asks whether the accrual is
    // empty. A missing map reads as empty and so counts as no accrual.
    section->dividendAccrual = IntMapOrEmpty(in, "dividendAccrual");
    section->dividendClaimable = IntMapOrEmpty(in, "dividendClaimable");
    // A pending day that is there but unreadable reads as negative, a day unknown, for the feature to mend. Every
    // accrual is written with its day, so an accrual without one has lost it.
    section->dividendPendingDayUtcTicks =
        in.Has("dividendPendingDayUtcTicks") ? in.Long("dividendPendingDayUtcTicks", -1) : 0;
    // -1 is that unknown day as a record read so writes it; no day is before it.
    if (section->dividendPendingDayUtcTicks < -1) {
        in.Repaired("dividendPendingDayUtcTicks", fmt::format("{} is below 0", section->dividendPendingDayUtcTicks));
        section->dividendPendingDayUtcTicks = -1;
    }
    // Every pending day is written as a midnight of this era, so any other value is damage; taken as a past day it
    // would pay the accrual out at once.
    constexpr int64_t TicksPerDay = 86400LL * Clock::TicksPerSecond;
    // The remainder test rests on ticks being counted from a midnight, so that days begin at exact
    // multiples of TicksPerDay. A value of 5 fails it; an exact multiple below UnixEpochTicks
    // passes it and fails the second test. 0 and -1 are not above 0 and skip both.
    if (int64_t day = section->dividendPendingDayUtcTicks;
        day > 0 && (day % TicksPerDay != 0 || day < Clock::UnixEpochTicks)) {
        in.Repaired("dividendPendingDayUtcTicks", fmt::format("{} is no midnight since 1970", day));
        section->dividendPendingDayUtcTicks = -1;
    }
    // Nor is 0 (none pending, a new profile's) ever written beside an accrual: taken as it stands, it would pay the
    // accrual out at once.
    if (section->dividendPendingDayUtcTicks == 0 && !section->dividendAccrual.Empty()) {
        // A written 0 and an absent member have both become 0 by now, so the reader is asked again
        // which it was, to word the note. 0 beside an empty accrual is the normal state and is
        // left as it is.
        in.Repaired("dividendPendingDayUtcTicks", in.Has("dividendPendingDayUtcTicks")
                                                      ? "0 beside a pending accrual"
                                                      : "missing beside a pending accrual");
        section->dividendPendingDayUtcTicks = -1;
    }
    section->lastWarmUpUtcTicks = in.Long("lastWarmUpUtcTicks", 0);
    return section;
}
