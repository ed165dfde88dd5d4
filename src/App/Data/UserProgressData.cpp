#include "App/Data/UserProgressData.h"

#include <nlohmann/json.hpp>

#include "App/Data/FeatureSections.h"
#include "App/Data/GameProgressData.h"
#include "App/Data/SaveJson.h"
#include "Engine/Core/Log.h"
#include "Vantle/Core/DebugUtils.h"

namespace {

// The run-time type of a section, taken from a plain reference so that typeid reads no call's result.
std::string TypeNameOf(const FeatureProgressData& section) { return DebugUtils::ShortTypeName(typeid(section)); }

}  // namespace

void UserProgressData::SetFeatureProgressData(const std::string& key, FeatureSection section) {
    if (key.empty()) {
        DebugUtils::LogError("Invalid type " + (section ? TypeNameOf(*section) : "null"));
        return;
    }
    if (features) features->Erase(key);
    if (!section) return;
    if (section->type != key) {
        section->type = key;
        DebugUtils::LogWarning("Type fixed " + key + " " + TypeNameOf(*section));
    }
    if (!features) features.emplace();
    features->Set(key, std::move(section));
}

JsonNode UserProgressData::ToJson() const {
    JsonNode root = JsonNode::object();
    SaveJson::PutText(root, "version", version);
    SaveJson::PutInt(root, "revision", revision);
    SaveJson::PutInt(root, "pendingMigrationCompensationHours", pendingMigrationCompensationHours);
    if (features) {
        JsonNode sections = JsonNode::object();
        for (const auto& [key, section] : *features)
            if (section) sections[key] = FeatureSectionJson::Write(*section);
        root["features"] = std::move(sections);
    }
    return root;
}

std::string UserProgressData::Serialize() const { return JsonUtils::Serialize(ToJson(), true); }

std::shared_ptr<UserProgressData> UserProgressData::ParseFromJson(const JsonNode* node) {
    if (!JsonUtils::IsObject(node)) return nullptr;
    auto record = std::make_shared<UserProgressData>();
    const JsonNode* version = JsonUtils::GetNode(node, "version");
    record->version = JsonUtils::IsString(version) ? version->get<std::string>() : std::string();
    record->revision = JsonUtils::GetInt(node, "revision", 0);
    record->pendingMigrationCompensationHours = JsonUtils::GetInt(node, "pendingMigrationCompensationHours", 0);
    record->features = JsonUtils::ParseObjectDict(
        JsonUtils::GetNode(node, "features"),
        [](const std::string&, const JsonNode* section) { return FeatureSectionJson::Read(section); });
    return record;
}

namespace FeatureSectionJson {

JsonNode Write(const FeatureProgressData& section) {
    JsonNode out = JsonNode::object();
    section.WriteMembers(out);
    SaveJson::PutText(out, "type", section.type);
    return out;
}

FeatureSection Read(const JsonNode* node) {
    std::string type = JsonUtils::GetString(node, "type");
    FeatureSection section;
    if (type == FeatureId::Game)
        section = GameProgressData::ParseFromJson(node);
    else if (type == FeatureId::BattlePass)
        section = BattlePassProgressData::ParseFromJson(node);
    else if (type == FeatureId::Notebook)
        section = NotebookProgressData::ParseFromJson(node);
    else if (type == FeatureId::StoryQuests)
        section = StoryQuestProgressData::Parse(node);
    else if (type == FeatureId::Market)
        section = MarketData::ParseFromJson(node);
    else if (type == FeatureId::GameInventory)
        section = GameInventoryProgressData::ParseFromJson(node);
    else if (type == FeatureId::Resources)
        section = ResourcesProgressData::ParseFromJson(node);
    else if (type == FeatureId::Rewards)
        section = RewardsProgressData::ParseFromJson(node);
    else if (type == FeatureId::Unlocks)
        section = UnlocksProgressData::ParseFromJson(node);
    else if (type == FeatureId::UserStats)
        section = UserStatsProgressData::ParseFromJson(node);
    else if (type == FeatureId::Ads)
        section = AdsProgressData::ParseFromJson(node);
    else if (type == FeatureId::RateUs)
        section = RateUsProgressData::ParseFromJson(node);
    else if (type == FeatureId::Vip)
        section = VipProgressData::ParseFromJson(node);
    else {
        Log::Error("Unknown feature {}", type);
        return nullptr;
    }
    return section;
}

}  // namespace FeatureSectionJson
