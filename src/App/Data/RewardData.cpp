#include "App/Data/RewardData.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <string_view>

#include "App/Data/SaveJson.h"
#include "Engine/Core/Format.h"
#include "Engine/Core/Log.h"
#include "Vantle/Core/DebugUtils.h"
#include "Vantle/Json/JsonParser.h"

namespace {

std::string StatName(KillBonusStat stat) {
    auto name = EnumUtils::NameOf(stat);
    return name ? std::string(*name) : std::to_string(static_cast<int>(stat));
}

std::string WholePercent(float fraction) { return TextFormat::ApplyOr("{0:P0}", fraction); }

}  // namespace

std::string RewardData::ToString() const { return DebugUtils::ShortTypeName(typeid(*this)); }

std::string ResourceRewardData::ToString() const { return "[Resource " + itemId + " " + std::to_string(value) + "]"; }

void ResourceRewardData::WriteMembers(JsonNode& out) const {
    SaveJson::PutText(out, "id", itemId);
    SaveJson::PutInt(out, "value", value);
    SaveJson::PutBool(out, "suppressAdDouble", suppressAdDouble);
}

void PredefinedRewardData::WriteMembers(JsonNode& out) const { SaveJson::PutText(out, "id", rewardId); }

void RewardListData::WriteMembers(JsonNode& out) const {
    JsonNode list = JsonNode::array();
    for (const auto& item : items)
        if (item) list.push_back(RewardSaveJson::Write(*item));
    out["items"] = std::move(list);
}

std::vector<RewardPtr> RewardListData::CloneItems() const {
    std::vector<RewardPtr> copies;
    for (const auto& item : items) copies.push_back(item ? item->MakeClone() : nullptr);
    return copies;
}

RewardPtr CompositeRewardData::MakeClone() const {
    auto copy = std::make_shared<CompositeRewardData>();
    copy->items = CloneItems();
    return copy;
}

RewardPtr OpenedRewardData::MakeClone() const {
    auto copy = std::make_shared<OpenedRewardData>();
    copy->items = CloneItems();
    return copy;
}

RewardPtr RandomRewardData::MakeClone() const {
    auto copy = std::make_shared<RandomRewardData>();
    copy->items = CloneItems();
    copy->weights = weights;
    return copy;
}

void RandomRewardData::WriteMembers(JsonNode& out) const {
    RewardListData::WriteMembers(out);
    SaveJson::PutIntList(out, "weights", weights);
}

std::string DynamicGameResourceRewardData::ToString() const { return "[DynamicGameResource " + resourceId + "]"; }

void DynamicGameResourceRewardData::WriteMembers(JsonNode& out) const {
    SaveJson::PutText(out, "resourceType", resourceId);
    SaveJson::PutFloat(out, "amountMultiplier", amountMultiplier);
}

void ModuleUpgradeRewardData::WriteMembers(JsonNode& out) const { SaveJson::PutText(out, "lineId", lineId); }

std::string PremiumParametersBoostRewardData::ToString() const {
    return "[PremiumParametersBoost " + WholePercent(percent) + "]";
}

void PremiumParametersBoostRewardData::WriteMembers(JsonNode& out) const {
    SaveJson::PutFloat(out, "percent", percent);
}

std::string KillBonusRewardData::ToString() const {
    if (amount > 0) return "[KillBonus " + StatName(stat) + " +" + TextFormat::ApplyOr("{0}", amount) + "]";
    return "[KillBonus " + StatName(stat) + " " + WholePercent(percent) + "]";
}

void KillBonusRewardData::WriteMembers(JsonNode& out) const {
    SaveJson::PutInt(out, "stat", static_cast<int>(stat));
    SaveJson::PutFloat(out, "percent", percent);
    SaveJson::PutFloat(out, "amount", amount);
}

std::string BuildKitRewardData::ToString() const { return "[BuildKit " + lineId + " x" + std::to_string(amount) + "]"; }

void BuildKitRewardData::WriteMembers(JsonNode& out) const {
    SaveJson::PutText(out, "lineId", lineId);
    SaveJson::PutInt(out, "amount", amount);
}

namespace {

RewardPtr ReadSave(const SaveReader& in);

// A resource of the map read by `in`, its amount under the resource's name.
RewardPtr ResourceOf(const std::string& id, const SaveReader& in) {
    auto reward = std::make_shared<ResourceRewardData>();
    reward->itemId = id;
    reward->value = in.Int(id, 0);
    return reward;
}

// The kind's name from its name or its number; empty when the member is absent or is neither.
std::string TypeText(const JsonNode* type) {
    if (JsonUtils::IsString(type)) return type->get<std::string>();
    if (type && (type->is_number_integer() || type->is_number_unsigned())) {
        auto kind = static_cast<RewardTypeId>(static_cast<uint8_t>(type->get<int64_t>()));
        auto name = EnumUtils::NameOf(kind);
        return name ? std::string(*name) : std::to_string(static_cast<int>(kind));
    }
    return {};
}

// The member in which an item of the kind names what it gives, for the kinds that give nothing without it.
const char* NameMember(std::string_view type) {
    if (type == "Resource") return "id";
    if (type == "BuildKit" || type == "ModuleUpgrade") return "lineId";
    return nullptr;
}

// Whether the item is of a kind that names what it gives, and its name is not text or is empty.
bool Unnamed(const JsonNode& item) {
    const char* name = item.is_object() ? NameMember(TypeText(JsonUtils::GetNode(&item, "type"))) : nullptr;
    const JsonNode* named = name ? JsonUtils::GetNode(&item, name) : nullptr;
    return name && !(JsonUtils::IsString(named) && !named->get_ref<const std::string&>().empty());
}

// Whether an opened reward's item can be shown and granted as it is: a kind the reward's grant knows (a named
// reward or a list is opened before it is granted, never after), naming what it gives where its kind names it.
bool Grantable(const RewardData& item) {
    switch (item.Type()) {
        case RewardTypeId::Resource: return !static_cast<const ResourceRewardData&>(item).itemId.empty();
        case RewardTypeId::BuildKit: return !static_cast<const BuildKitRewardData&>(item).lineId.empty();
        case RewardTypeId::ModuleUpgrade: return !static_cast<const ModuleUpgradeRewardData&>(item).lineId.empty();
        case RewardTypeId::DynamicGameResource:
        case RewardTypeId::BattlePassPremiumUnlock:
        case RewardTypeId::ChassisUpgrade:
        case RewardTypeId::PremiumParametersBoost:
        case RewardTypeId::KillBonus: return true;
        default: return false;
    }
}

// The items of a list reward: an object reads as resource names and amounts, and an entry of a list that cannot
// be read is kept as it was. So is an opened reward's item that cannot be granted as it is; an unnamed one is kept
// without being read, so that its one warning is that of the item kept. So is one holding a member no field reads
// (renamed, or one a newer build added): what it gives may be in that member, so it is not granted in part.
template <class R>
void ReadSaveItems(const SaveReader& in, R& record, bool opened) {
    const JsonNode* items = in.Get("items");
    if (items && items->is_object()) {
        // An opened reward's items are written back as a list, so its map is noted as it is read, as text of a
        // number is.
        if (opened)
            in.Repaired("items", JsonUtils::Serialize(*items, false).substr(0, 40) + " is a map of amounts",
                        "read as its resources");
        SaveReader map = in.Child("items");
        for (const auto& [name, value] : items->items()) record.items.push_back(ResourceOf(name, map));
        return;
    }
    if (!in.List("items")) return;
    SaveReader list = in.Child("items");
    for (size_t i = 0; i < items->size(); ++i) {
        const JsonNode& entry = (*items)[i];
        RewardPtr reward = opened && Unnamed(entry) ? nullptr : ReadSave(list.At(i));
        std::vector<std::string> unread = reward && opened ? list.At(i).Unread() : std::vector<std::string>{};
        if (!unread.empty()) {
            std::string names = unread.front();
            for (size_t n = 1; n < unread.size(); ++n) names += ", " + unread[n];
            in.Keep("items", entry, nullptr, fmt::format("holds {}, which no field reads,", names));
        } else if (reward && (!opened || Grantable(*reward))) {
            record.items.push_back(reward);
        } else {
            in.Keep("items", entry);
        }
    }
}

// The members that records of a kind write beside their "type" and no resource is named: a record that holds one is
// no amount map.
bool RecordMember(std::string_view name) {
    for (std::string_view member : {"value", "amount", "percent", "stat", "amountMultiplier", "weights"})
        if (name == member) return true;
    return false;
}

// An object of resource names and amounts: one resource, or a composite of several; null when empty. A member that
// holds a list, a record, a text or a flag, or that is named as a record's own, is no amount: the object is a record
// whose "type" was lost (its items, its line, its bonus), which cannot be read. It is left to the caller to be kept
// whole as it was, with the caller's one warning, so its members count as asked for and none is noted as read by no
// field.
RewardPtr ReadResourceMap(const SaveReader& in) {
    auto members = JsonUtils::Members(in.Node());
    if (!members || members->empty()) return nullptr;
    if (std::any_of(members->begin(), members->end(), [](const auto& member) {
            const JsonNode& value = *member.second;
            return value.is_structured() || value.is_string() || value.is_boolean() || RecordMember(member.first);
        })) {
        for (const auto& [name, value] : *members) (void)in.Get(name);
        return nullptr;
    }
    if (members->size() == 1) return ResourceOf(members->front().first, in);
    auto composite = std::make_shared<CompositeRewardData>();
    for (const auto& [name, value] : *members) composite->items.push_back(ResourceOf(name, in));
    return composite;
}

// The kinds that saves and content spell alike; null for any other type.
RewardPtr ReadCommonKind(std::string_view type, const SaveReader& in) {
    if (type == "ModuleUpgrade") {
        auto reward = std::make_shared<ModuleUpgradeRewardData>();
        reward->lineId = in.Text("lineId");
        return reward;
    }
    if (type == "ChassisUpgrade") return std::make_shared<ChassisUpgradeRewardData>();
    if (type == "BattlePassPremiumUnlock") return std::make_shared<BattlePassPremiumUnlockRewardData>();
    if (type == "PremiumParametersBoost") {
        auto reward = std::make_shared<PremiumParametersBoostRewardData>();
        reward->percent = in.Float("percent", 0);
        return reward;
    }
    return nullptr;
}

// A kill bonus's stat by its number (or, in old saves, its name); one of neither takes the first stat.
KillBonusStat StatOf(const SaveReader& in) {
    const JsonNode* stat = in.Get("stat");
    if (stat && stat->is_string()) return JsonUtils::ParseEnum(stat, KillBonusStat::MaxHp);
    int32_t number = in.Int("stat", 0);
    if (EnumUtils::NameOf(static_cast<KillBonusStat>(number))) return static_cast<KillBonusStat>(number);
    in.Repaired("stat", fmt::format("{} is no stat", number));
    return KillBonusStat::MaxHp;
}

// An object with its kind in "type" (or an amount map without one); null for a kind no reader knows.
RewardPtr ReadSaveObject(const SaveReader& in) {
    const JsonNode* typeNode = in.Get("type");
    std::string type = TypeText(typeNode);
    if (typeNode && type.empty()) return nullptr;
    std::string id = in.Text("id");
    if (type.empty() && id.empty()) return ReadResourceMap(in);
    if (auto reward = ReadCommonKind(type, in)) return reward;
    if (type == "Resource") {
        auto reward = std::make_shared<ResourceRewardData>();
        reward->itemId = id;
        reward->value = in.Int("value", 0);
        reward->suppressAdDouble = in.Bool("suppressAdDouble", false);
        return reward;
    }
    if (type == "Predefined") {
        auto reward = std::make_shared<PredefinedRewardData>();
        reward->rewardId = id;
        return reward;
    }
    if (type == "BuildKit") {
        auto reward = std::make_shared<BuildKitRewardData>();
        reward->lineId = in.Text("lineId");
        reward->amount = in.Int("amount", 1);
        return reward;
    }
    if (type == "KillBonus") {
        auto reward = std::make_shared<KillBonusRewardData>();
        reward->stat = StatOf(in);
        reward->percent = in.Float("percent", 0);
        reward->amount = in.Float("amount", 0);
        return reward;
    }
    if (type == "DynamicGameResource") {
        auto reward = std::make_shared<DynamicGameResourceRewardData>();
        reward->resourceId = in.Text("resourceType");
        // The share is written beside the resource but not read: a saved one reads as a whole share. It is a member
        // the dialect knows, so an item holding it is no item with a member no field reads.
        (void)in.Get("amountMultiplier");
        return reward;
    }
    if (type == "Composite") {
        auto reward = std::make_shared<CompositeRewardData>();
        ReadSaveItems(in, *reward, false);
        return reward;
    }
    if (type == "Opened") {
        auto reward = std::make_shared<OpenedRewardData>();
        ReadSaveItems(in, *reward, true);
        return reward;
    }
    if (type == "Random") {
        auto reward = std::make_shared<RandomRewardData>();
        ReadSaveItems(in, *reward, false);
        if (in.Has("weights")) reward->weights = in.IntList("weights");
        return reward;
    }
    return nullptr;
}

RewardPtr ReadSave(const SaveReader& in) {
    const JsonNode* node = in.Node();
    if (!node) return nullptr;
    if (node->is_string()) {
        auto reward = std::make_shared<PredefinedRewardData>();
        reward->rewardId = node->get<std::string>();
        return reward;
    }
    if (node->is_array()) {
        // A null element stands for none; one that cannot be read leaves the whole list to the caller, which
        // keeps it as it was.
        auto composite = std::make_shared<CompositeRewardData>();
        for (size_t i = 0; i < node->size(); ++i) {
            if ((*node)[i].is_null()) continue;
            auto reward = ReadSave(in.At(i));
            if (!reward) return nullptr;
            composite->items.push_back(reward);
        }
        return composite;
    }
    if (node->is_object()) return ReadSaveObject(in);
    return nullptr;
}

}  // namespace

namespace RewardSaveJson {

JsonNode Write(const RewardData& reward) {
    JsonNode out = JsonNode::object();
    reward.WriteMembers(out);
    out["type"] = static_cast<int>(reward.Type());
    return out;
}

RewardPtr Read(const SaveReader& in) { return ReadSave(in); }

RewardPtr Read(const JsonNode* node) {
    RewardPtr reward = ReadSave(SaveReader(node, "reward"));
    if (!reward && node && !node->is_null())
        Log::Warning("[Rewards] A reward that cannot be read is left out: {}", JsonUtils::Serialize(*node, false));
    return reward;
}

}  // namespace RewardSaveJson

namespace RewardDataJsonUtil {

RewardPtr Parse(const JsonNode* node) {
    if (!node) return nullptr;
    std::string type = JsonUtils::GetString(node, "type");
    if (type == "Resource") {
        auto reward = std::make_shared<ResourceRewardData>();
        reward->itemId = JsonUtils::GetString(node, "itemId");
        reward->value = JsonUtils::GetInt(node, "value", 0);
        return reward;
    }
    if (type == "BuildKit") {
        auto reward = std::make_shared<BuildKitRewardData>();
        reward->lineId = JsonUtils::GetString(node, "lineId");
        reward->amount = JsonUtils::GetInt(node, "amount", 1);
        return reward;
    }
    if (auto reward = ReadCommonKind(type, SaveReader(node, type))) return reward;
    if (type == "DynamicGameResource") {
        auto reward = std::make_shared<DynamicGameResourceRewardData>();
        reward->resourceId = JsonUtils::GetString(node, "resourceId");
        reward->amountMultiplier = JsonUtils::GetFloat(node, "amountMultiplier", 1);
        return reward;
    }
    if (type == "Composite") {
        auto reward = std::make_shared<CompositeRewardData>();
        reward->items = ParseList(JsonUtils::GetNode(node, "items"));
        return reward;
    }
    Log::Warning("[RewardDataJsonUtil] Unknown or missing reward type '{}' - skipped.", type);
    return nullptr;
}

std::vector<RewardPtr> ParseList(const JsonNode* node) {
    std::vector<RewardPtr> list;
    if (!node || !(node->is_array() || node->is_object())) return list;
    for (const auto& child : *node)
        if (auto reward = Parse(&child)) list.push_back(reward);
    return list;
}

}  // namespace RewardDataJsonUtil
