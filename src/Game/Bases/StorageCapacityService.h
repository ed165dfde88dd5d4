// How much of each resource the player may hold: the functional storage buildings of all bases, each of the three
// storage lines covering three resource types.
// Rule: a type with no functional storage building has no limit.
#pragma once

#include <array>
#include <optional>
#include <string_view>
#include <utility>

#include "Game/Common/PlayContracts.h"

class IBaseLoadoutSource;

class StorageCapacityService {
public:
    using Types = std::array<GameResourceType, 3>;
    static constexpr std::array<std::pair<std::string_view, Types>, 3> CategoryByLineId{{
        {"ore_storage", {GameResourceType::Iron, GameResourceType::Copper, GameResourceType::Gold}},
        {"crystal_storage", {GameResourceType::Sapphire, GameResourceType::Ruby, GameResourceType::Emerald}},
        {"supply_depot", {GameResourceType::Water, GameResourceType::Volcanite, GameResourceType::Food}},
    }};

    void AttachBaseBuildingService(const IBaseLoadoutSource* service) { bases = service; }
    void SetVipBonus(const VipBonusService* vipBonus) { vip = vipBonus; }

    // The capacity of a type, with the VIP bonus; none means no limit.
    std::optional<float> GetCapacity(GameResourceType type) const;
    // The capacity of a storage line's types; none for any other id.
    std::optional<float> GetLineCapacity(std::string_view lineId) const;
    // Room left for the type: infinite without a limit, never negative.
    float GetRemaining(const IGameInventory& inventory, GameResourceType type) const;
    // Whether a positive amount fits.
    bool CanAccept(const IGameInventory& inventory, GameResourceType type, float amount) const {
        return amount > 0 && GetRemaining(inventory, type) >= amount;
    }

private:
    const IBaseLoadoutSource* bases = nullptr;
    const VipBonusService* vip = nullptr;
};
