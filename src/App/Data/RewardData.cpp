#include "App/Data/RewardData.h"

#include <nlohmann/json.hpp>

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

template <class R>
void ReadSaveItems(const JsonNode* node, R& record) {
    const JsonNode* items = JsonUtils::GetNode(node, "items");
    if (!items) return;
    if (items->is_object()) {  // the members of an object read as name/value properties
        for (const auto& [name, value] : items->items()) {
            auto reward = std::make_shared<ResourceRewardData>();
            reward->itemId = name;
            reward->value = JsonUtils::ToInt(&value, 0);
            record.items.push_back(reward);
        }
        return;
    }
    if (!items->is_array()) return;
    for (const auto& element : *items)
        if (auto reward = RewardSaveJson::Read(&element)) record.items.push_back(reward);
}

RewardPtr ResourceOf(const std::string& id, const JsonNode* value) {
    auto reward = std::make_shared<ResourceRewardData>();
    reward->itemId = id;
    reward->value = JsonUtils::ToInt(value, 0);
    return reward;
}

std::string TypeText(const JsonNode* node) {
    const JsonNode* type = JsonUtils::GetNode(node, "type");
    if (JsonUtils::IsString(type)) return type->get<std::string>();
    if (type && (type->is_number_integer() || type->is_number_unsigned())) {
        auto kind = static_cast<RewardTypeId>(static_cast<uint8_t>(type->get<int64_t>()));
        auto name = EnumUtils::NameOf(kind);
        return name ? std::string(*name) : std::to_string(static_cast<int>(kind));
    }
    return {};
}

// An object of resource names and amounts: one resource, or a composite of several; null when empty.
RewardPtr ReadResourceMap(const JsonNode* node) {
    auto members = JsonUtils::Members(node);
    if (!members || members->empty()) return nullptr;
    if (members->size() == 1) return ResourceOf(members->front().first, members->front().second);
    auto composite = std::make_shared<CompositeRewardData>();
    for (const auto& [name, value] : *members) composite->items.push_back(ResourceOf(name, value));
    return composite;
}

// The kinds that saves and content spell alike; null for any other type.
RewardPtr ReadCommonKind(std::string_view type, const JsonNode* node) {
    if (type == "ModuleUpgrade") {
        auto reward = std::make_shared<ModuleUpgradeRewardData>();
        reward->lineId = JsonUtils::GetString(node, "lineId");
        return reward;
    }
    if (type == "ChassisUpgrade") return std::make_shared<ChassisUpgradeRewardData>();
    if (type == "BattlePassPremiumUnlock") return std::make_shared<BattlePassPremiumUnlockRewardData>();
    if (type == "PremiumParametersBoost") {
        auto reward = std::make_shared<PremiumParametersBoostRewardData>();
        reward->percent = JsonUtils::GetFloat(node, "percent", 0);
        return reward;
    }
    return nullptr;
}

RewardPtr ReadSaveObject(const JsonNode* node) {
    std::string type = TypeText(node);
    std::string id = JsonUtils::GetString(node, "id");
    if (type.empty() && id.empty()) return ReadResourceMap(node);
    if (auto reward = ReadCommonKind(type, node)) return reward;
    if (type == "Resource") {
        auto reward = std::make_shared<ResourceRewardData>();
        reward->itemId = id;
        reward->value = JsonUtils::GetInt(node, "value", 0);
        reward->suppressAdDouble = JsonUtils::GetBool(node, "suppressAdDouble", false);
        return reward;
    }
    if (type == "Predefined") {
        auto reward = std::make_shared<PredefinedRewardData>();
        reward->rewardId = id;
        return reward;
    }
    if (type == "BuildKit") {
        auto reward = std::make_shared<BuildKitRewardData>();
        reward->lineId = JsonUtils::GetString(node, "lineId");
        reward->amount = JsonUtils::HasNode(node, "amount") ? JsonUtils::GetInt(node, "amount", 0) : 1;
        return reward;
    }
    if (type == "KillBonus") {
        auto reward = std::make_shared<KillBonusRewardData>();
        const JsonNode* stat = JsonUtils::GetNode(node, "stat");
        reward->stat = stat ? JsonUtils::ParseEnum(stat, KillBonusStat::MaxHp) : KillBonusStat::MaxHp;
        reward->percent = JsonUtils::GetFloat(node, "percent", 0);
        reward->amount = JsonUtils::GetFloat(node, "amount", 0);
        return reward;
    }
    if (type == "DynamicGameResource") {
        auto reward = std::make_shared<DynamicGameResourceRewardData>();
        reward->resourceId = JsonUtils::GetString(node, "resourceType");
        return reward;
    }
    if (type == "Composite") {
        auto reward = std::make_shared<CompositeRewardData>();
        ReadSaveItems(node, *reward);
        return reward;
    }
    if (type == "Opened") {
        auto reward = std::make_shared<OpenedRewardData>();
        ReadSaveItems(node, *reward);
        return reward;
    }
    if (type == "Random") {
        auto reward = std::make_shared<RandomRewardData>();
        ReadSaveItems(node, *reward);
        if (JsonUtils::HasNode(node, "weights")) reward->weights = SaveJson::GetIntList(node, "weights");
        return reward;
    }
    Log::Error("[Rewards] Unknown reward type '{}' in save data - {}", type, JsonUtils::Serialize(*node, false));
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

RewardPtr Read(const JsonNode* node) {
    if (!node || node->is_null()) return nullptr;
    if (node->is_string()) {
        auto reward = std::make_shared<PredefinedRewardData>();
        reward->rewardId = node->get<std::string>();
        return reward;
    }
    if (node->is_array()) {
        auto composite = std::make_shared<CompositeRewardData>();
        for (const auto& element : *node)
            if (auto reward = Read(&element)) composite->items.push_back(reward);
        return composite;
    }
    if (node->is_object()) return ReadSaveObject(node);
    Log::Warning("!!! {}", JsonUtils::Serialize(*node, false));
    return nullptr;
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
    if (auto reward = ReadCommonKind(type, node)) return reward;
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
