// Everything the player can be given, as a tree of reward records, in two JSON dialects: the save dialect (kind as
// a number, resource id under "id", short forms accepted) and the content dialect of hand-written documents (kind
// by name, resource id under "itemId").
// Rule: records are shared pointers; MakeClone copies the whole tree, so a clone can be changed freely.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Game/Progression/KillBonusStat.h"
#include "Vantle/Core/EnumUtils.h"
#include "Vantle/Json/JsonUtils.h"

class SaveReader;

enum class RewardTypeId : uint8_t {
    Unknown = 0,
    Opened = 1,
    Composite = 2,
    Predefined = 5,
    Random = 6,
    Resource = 8,
    ModuleUpgrade = 10,
    DynamicGameResource = 11,
    BattlePassPremiumUnlock = 12,
    ChassisUpgrade = 13,
    PremiumParametersBoost = 14,
    KillBonus = 15,
    BuildKit = 16,
};

constexpr auto DescribeEnum(RewardTypeId) {
    using enum RewardTypeId;
    return std::array{EnumEntry{Unknown, "Unknown"},
                      EnumEntry{Opened, "Opened"},
                      EnumEntry{Composite, "Composite"},
                      EnumEntry{Predefined, "Predefined"},
                      EnumEntry{Random, "Random"},
                      EnumEntry{Resource, "Resource"},
                      EnumEntry{ModuleUpgrade, "ModuleUpgrade"},
                      EnumEntry{DynamicGameResource, "DynamicGameResource"},
                      EnumEntry{BattlePassPremiumUnlock, "BattlePassPremiumUnlock"},
                      EnumEntry{ChassisUpgrade, "ChassisUpgrade"},
                      EnumEntry{PremiumParametersBoost, "PremiumParametersBoost"},
                      EnumEntry{KillBonus, "KillBonus"},
                      EnumEntry{BuildKit, "BuildKit"}};
}

struct RewardData;
using RewardPtr = std::shared_ptr<RewardData>;

struct RewardData {
    virtual ~RewardData() = default;
    virtual RewardTypeId Type() const = 0;
    // A deep copy.
    virtual RewardPtr MakeClone() const = 0;
    // The text form for logs.
    virtual std::string ToString() const;
    // The record's own members in the save dialect (the kind is added by WriteSave).
    virtual void WriteMembers(JsonNode& out) const = 0;
};

struct ResourceRewardData : RewardData {
    std::string itemId;
    int32_t value = 0;
    // Opening adds the amount as an item of its own instead of merging it with the same resource.
    bool suppressAdDouble = false;

    RewardTypeId Type() const override { return RewardTypeId::Resource; }
    RewardPtr MakeClone() const override { return std::make_shared<ResourceRewardData>(*this); }
    std::string ToString() const override;
    void WriteMembers(JsonNode& out) const override;
};

// A named reward of the built-in content.
struct PredefinedRewardData : RewardData {
    std::string rewardId;

    RewardTypeId Type() const override { return RewardTypeId::Predefined; }
    RewardPtr MakeClone() const override { return std::make_shared<PredefinedRewardData>(*this); }
    void WriteMembers(JsonNode& out) const override;
};

// The common form of the three kinds that hold a list of rewards.
struct RewardListData : RewardData {
    std::vector<RewardPtr> items;

    void WriteMembers(JsonNode& out) const override;

protected:
    std::vector<RewardPtr> CloneItems() const;
};

struct CompositeRewardData : RewardListData {
    RewardTypeId Type() const override { return RewardTypeId::Composite; }
    RewardPtr MakeClone() const override;
};

// A flat list of concrete rewards that were already rolled.
struct OpenedRewardData : RewardListData {
    RewardTypeId Type() const override { return RewardTypeId::Opened; }
    RewardPtr MakeClone() const override;
};

struct RandomRewardData : RewardListData {
    std::optional<std::vector<int32_t>> weights;

    RewardTypeId Type() const override { return RewardTypeId::Random; }
    RewardPtr MakeClone() const override;
    void WriteMembers(JsonNode& out) const override;
};

// An amount of a game resource that follows the market's amount for the vehicle's level.
struct DynamicGameResourceRewardData : RewardData {
    std::string resourceId;
    float amountMultiplier = 1;

    RewardTypeId Type() const override { return RewardTypeId::DynamicGameResource; }
    RewardPtr MakeClone() const override { return std::make_shared<DynamicGameResourceRewardData>(*this); }
    std::string ToString() const override;
    void WriteMembers(JsonNode& out) const override;
};

struct ModuleUpgradeRewardData : RewardData {
    std::string lineId;

    RewardTypeId Type() const override { return RewardTypeId::ModuleUpgrade; }
    RewardPtr MakeClone() const override { return std::make_shared<ModuleUpgradeRewardData>(*this); }
    std::string ToString() const override { return "[ModuleUpgrade " + lineId + "]"; }
    void WriteMembers(JsonNode& out) const override;
};

struct ChassisUpgradeRewardData : RewardData {
    RewardTypeId Type() const override { return RewardTypeId::ChassisUpgrade; }
    RewardPtr MakeClone() const override { return std::make_shared<ChassisUpgradeRewardData>(); }
    std::string ToString() const override { return "[ChassisUpgrade]"; }
    void WriteMembers(JsonNode&) const override {}
};

struct BattlePassPremiumUnlockRewardData : RewardData {
    RewardTypeId Type() const override { return RewardTypeId::BattlePassPremiumUnlock; }
    RewardPtr MakeClone() const override { return std::make_shared<BattlePassPremiumUnlockRewardData>(); }
    std::string ToString() const override { return "[BattlePassPremiumUnlock]"; }
    void WriteMembers(JsonNode&) const override {}
};

struct PremiumParametersBoostRewardData : RewardData {
    float percent = 0;  // a fraction: 0.05 is five per cent

    RewardTypeId Type() const override { return RewardTypeId::PremiumParametersBoost; }
    RewardPtr MakeClone() const override { return std::make_shared<PremiumParametersBoostRewardData>(*this); }
    std::string ToString() const override;
    void WriteMembers(JsonNode& out) const override;
};

struct KillBonusRewardData : RewardData {
    KillBonusStat stat = KillBonusStat::MaxHp;
    float percent = 0;
    float amount = 0;

    RewardTypeId Type() const override { return RewardTypeId::KillBonus; }
    RewardPtr MakeClone() const override { return std::make_shared<KillBonusRewardData>(*this); }
    std::string ToString() const override;
    void WriteMembers(JsonNode& out) const override;
};

// Building upgrade kits of a building line.
struct BuildKitRewardData : RewardData {
    std::string lineId;
    int32_t amount = 1;

    RewardTypeId Type() const override { return RewardTypeId::BuildKit; }
    RewardPtr MakeClone() const override { return std::make_shared<BuildKitRewardData>(*this); }
    std::string ToString() const override;
    void WriteMembers(JsonNode& out) const override;
};

namespace RewardSaveJson {

// The record in the save dialect: its members and "type" as the kind number.
JsonNode Write(const RewardData& reward);
// The save-dialect reader: objects, texts (a named reward), arrays (a composite) and amount maps. Tolerant per
// field as the profile's sections are: a member that cannot be read takes its default with a warning naming it, an
// item that cannot be read (in an opened reward, also one its grant cannot give as it is) is kept as it was. None,
// noting nothing, for a value of another kind or a kind no reader knows: the caller keeps or repairs the member or
// entry it was.
RewardPtr Read(const SaveReader& in);
// The same for a value outside a profile; none, with a warning, for what it cannot read.
RewardPtr Read(const JsonNode* node);

}  // namespace RewardSaveJson

namespace RewardDataJsonUtil {

// The content-dialect reader: "type" by name only; none (with a warning) for any other kind.
RewardPtr Parse(const JsonNode* node);
// Every child read with Parse, those that give none left out; no node gives an empty list.
std::vector<RewardPtr> ParseList(const JsonNode* node);

}  // namespace RewardDataJsonUtil
