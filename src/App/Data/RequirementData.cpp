/*
 * Copies composite requirements and builds requirement objects from JSON in two separate dialects.
 * RequirementSaveJson reads saved records and RequirementDataJsonUtil reads the other form; each
 * picks a class by the "type" string and calls itself through its own list reader for nested
 * composites, so one tree stays in one dialect throughout. The sets of types they know overlap
 * only in part, so a new type has to be added to each reader that should accept it. An unknown
 * type is logged and gives null, which the list readers leave out.
 */
#include "App/Data/RequirementData.h"

#include <nlohmann/json.hpp>

#include "Engine/Core/Log.h"

RequirementPtr Composite_RequirementData::MakeClone() const {
    auto copy = std::make_shared<Composite_RequirementData>();
    CopyParametersTo(*copy);
    return copy;
}

// A deep copy: nested items are cloned, not shared, and null items keep their place, so both lists
// have the same length and order. The target's former items are dropped; a target of another type
// is left untouched.
void Composite_RequirementData::CopyParametersTo(RequirementData& target) const {
    auto* composite = dynamic_cast<Composite_RequirementData*>(&target);
    if (!composite) return;
    composite->items.clear();
    for (const auto& item : items) composite->items.push_back(item ? item->MakeClone() : nullptr);
}

namespace {

// Gives an empty list when the node is not a list. Elements that read as null are skipped, so the
// result can be shorter than the JSON and its indexes need not match.
std::vector<RequirementPtr> ReadSaveList(const JsonNode* node) {
    std::vector<RequirementPtr> list;
    if (!JsonUtils::IsList(node)) return list;
    for (const auto& element : *node)
        if (auto requirement = RequirementSaveJson::Read(&element)) list.push_back(requirement);
    return list;
}

// Works for any requirement class with resourceId and resourceValue fields; an absent amount
// becomes 0.
template <class R>
RequirementPtr WithResource(const JsonNode* node) {
    auto requirement = std::make_shared<R>();
    requirement->resourceId = JsonUtils::GetString(node, "resourceId");
    requirement->resourceValue = JsonUtils::GetInt(node, "resourceValue", 0);
    return requirement;
}

}  // namespace

namespace RequirementSaveJson {

RequirementPtr Read(const JsonNode* node) {
    if (!node || node->is_null()) return nullptr;
    // A bare array is shorthand for a composite, so [A, B] reads like {"type": "Composite",
    // "items": [A, B]}. This has to come before the "type" lookup, as an array has no named
    // members.
    if (node->is_array()) {
        auto composite = std::make_shared<Composite_RequirementData>();
        composite->items = ReadSaveList(node);
        return composite;
    }
    std::string type = JsonUtils::GetString(node, "type");
    if (type == "Composite") {
        auto composite = std::make_shared<Composite_RequirementData>();
        composite->items = ReadSaveList(JsonUtils::GetNode(node, "items"));
        return composite;
    }
    if (type == "FeatureUnlocked") {
        auto requirement = std::make_shared<FeatureUnlocked_RequirementData>();
        requirement->featureId = JsonUtils::GetString(node, "featureId");
        return requirement;
    }
    if (type == "HasResource") return WithResource<HasResource_RequirementData>(node);
    if (type == "HasNoResource") return WithResource<HasNoResource_RequirementData>(node);
    if (type == "Impossible") return std::make_shared<Impossible_RequirementData>();
    Log::Error("Unknown requirement type: {}", type);
    return nullptr;
}

}  // namespace RequirementSaveJson

namespace RequirementDataJsonUtil {

// Only a null pointer returns quietly here; a JSON null goes on to the type lookup, unlike in
// RequirementSaveJson::Read. There is no array shorthand either: a composite has to name its type
// and hold its children under "items".
RequirementPtr Parse(const JsonNode* node) {
    if (!node) return nullptr;
    std::string type = JsonUtils::GetString(node, "type");
    if (type == "ChassisUpgradeAvailable") return std::make_shared<ChassisUpgradeAvailable_RequirementData>();
    if (type == "BattlePassPremiumAvailable") return std::make_shared<BattlePassPremiumAvailable_RequirementData>();
    if (type == "ModuleUpgradeAvailable" || type == "BuildingUpgradeAvailable") {
        std::string lineId = JsonUtils::GetString(node, "lineId");
        if (type == "ModuleUpgradeAvailable") {
            auto requirement = std::make_shared<ModuleUpgradeAvailable_RequirementData>();
            requirement->lineId = lineId;
            return requirement;
        }
        auto requirement = std::make_shared<BuildingUpgradeAvailable_RequirementData>();
        requirement->lineId = lineId;
        return requirement;
    }
    if (type == "FeatureUnlocked") {
        auto requirement = std::make_shared<FeatureUnlocked_RequirementData>();
        requirement->featureId = JsonUtils::GetString(node, "featureId");
        return requirement;
    }
    if (type == "Composite") {
        auto composite = std::make_shared<Composite_RequirementData>();
        composite->items = ParseList(JsonUtils::GetNode(node, "items"));
        return composite;
    }
    Log::Warning("[RequirementDataJsonUtil] Unknown or missing requirement type '{}' - skipped.", type);
    return nullptr;
}

// Accepts an object as well as an array; iterating an object visits its values, so the keys play
// no part in the result. A missing node gives an empty list, which makes a composite without
// "items" an empty composite, not null.
std::vector<RequirementPtr> ParseList(const JsonNode* node) {
    std::vector<RequirementPtr> list;
    if (!node || !(node->is_array() || node->is_object())) return list;
    for (const auto& child : *node)
        if (auto requirement = Parse(&child)) list.push_back(requirement);
    return list;
}

}  // namespace RequirementDataJsonUtil
