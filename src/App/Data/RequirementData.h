// Conditions that gate content (feature unlocks, market offers), as trees of requirement records. The requirement
// checker evaluates them; this file holds the records, their copies and both JSON readers.
// Rule: the save dialect and the content dialect read different kinds; neither reads a kind that only code builds.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Vantle/Json/JsonUtils.h"

enum class RequirementTypeId : uint8_t {
    None = 0,
    Composite = 1,
    FeatureUnlocked = 2,
    HasResource = 5,
    HasNoResource = 6,
    HasPurchase = 7,
    ModuleUpgradeAvailable = 9,
    BattlePassPremiumAvailable = 10,
    ChassisUpgradeAvailable = 11,
    DravikLevelReached = 12,
    ModuleTierReached = 13,
    BuildingUpgradeAvailable = 14,
    Impossible = 15,
};

struct RequirementData;
using RequirementPtr = std::shared_ptr<RequirementData>;

struct RequirementData {
    virtual ~RequirementData() = default;
    virtual RequirementTypeId Type() const = 0;
    // A new record of the same class with copies of every parameter (lists deeply).
    virtual RequirementPtr MakeClone() const = 0;
    // Copies this record's parameters into target, a record of the same class; the base has none to copy.
    virtual void CopyParametersTo(RequirementData& target) const { (void)target; }
};

// CRTP base: a new record of the class, then its parameters copied in. A target of another class is left alone.
template <class R, RequirementTypeId Kind>
struct RequirementOf : RequirementData {
    RequirementTypeId Type() const override { return Kind; }
    RequirementPtr MakeClone() const override {
        auto copy = std::make_shared<R>();
        CopyParametersTo(*copy);
        return copy;
    }
    void CopyParametersTo(RequirementData& target) const override {
        if (auto* same = dynamic_cast<R*>(&target)) *same = static_cast<const R&>(*this);
    }
};

// Holds when every item holds.
struct Composite_RequirementData : RequirementData {
    std::vector<RequirementPtr> items;

    RequirementTypeId Type() const override { return RequirementTypeId::Composite; }
    RequirementPtr MakeClone() const override;
    // A copy of every item, so the target shares nothing with this record.
    void CopyParametersTo(RequirementData& target) const override;
};

struct FeatureUnlocked_RequirementData
    : RequirementOf<FeatureUnlocked_RequirementData, RequirementTypeId::FeatureUnlocked> {
    std::string featureId;
};
struct HasResource_RequirementData : RequirementOf<HasResource_RequirementData, RequirementTypeId::HasResource> {
    std::string resourceId;
    int32_t resourceValue = 0;
};
struct HasNoResource_RequirementData : RequirementOf<HasNoResource_RequirementData, RequirementTypeId::HasNoResource> {
    std::string resourceId;
    int32_t resourceValue = 0;
};
struct HasPurchase_RequirementData : RequirementOf<HasPurchase_RequirementData, RequirementTypeId::HasPurchase> {
    std::string offerId;
};
struct ModuleUpgradeAvailable_RequirementData
    : RequirementOf<ModuleUpgradeAvailable_RequirementData, RequirementTypeId::ModuleUpgradeAvailable> {
    std::string lineId;
};
struct BattlePassPremiumAvailable_RequirementData
    : RequirementOf<BattlePassPremiumAvailable_RequirementData, RequirementTypeId::BattlePassPremiumAvailable> {};
struct ChassisUpgradeAvailable_RequirementData
    : RequirementOf<ChassisUpgradeAvailable_RequirementData, RequirementTypeId::ChassisUpgradeAvailable> {};
struct DravikLevelReached_RequirementData
    : RequirementOf<DravikLevelReached_RequirementData, RequirementTypeId::DravikLevelReached> {
    int32_t level = 0;
};
struct ModuleTierReached_RequirementData
    : RequirementOf<ModuleTierReached_RequirementData, RequirementTypeId::ModuleTierReached> {
    int32_t tier = 0;
};
struct BuildingUpgradeAvailable_RequirementData
    : RequirementOf<BuildingUpgradeAvailable_RequirementData, RequirementTypeId::BuildingUpgradeAvailable> {
    std::string lineId;
};
struct Impossible_RequirementData : RequirementOf<Impossible_RequirementData, RequirementTypeId::Impossible> {};

namespace RequirementSaveJson {

// The save-dialect reader: an array is a composite; "type" by name for the five kinds it knows.
RequirementPtr Read(const JsonNode* node);

}  // namespace RequirementSaveJson

namespace RequirementDataJsonUtil {

// The content-dialect reader; none (with a warning) for any other kind.
RequirementPtr Parse(const JsonNode* node);
std::vector<RequirementPtr> ParseList(const JsonNode* node);

}  // namespace RequirementDataJsonUtil
