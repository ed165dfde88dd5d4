/*
 * Answers and changes amounts of game resources by id. Every operation on an amount first checks
 * that the id names a member of GameResourceType and then fetches the inventory afresh, keeping no
 * pointer to it between calls.
 */
#include "App/Rewards/GameResourceResolver.h"

#include "App/Common/GameInventoryFeature.h"
#include "App/Data/StaticAppData.h"

namespace {

// Null for a foreign id or a missing feature, so callers need a single check before they touch the
// inventory.
IGameInventory* InventoryFor(const IGameInventoryFeature* feature, const std::string& id) {
    GameResourceType type;
    if (!feature || !PricedItemResolver::TryResolveGameResource(id, type)) return nullptr;
    return feature->Inventory();
}

}  // namespace

// The result speaks of the id, not of the stock: a known id without an inventory gives true with
// amount 0.
bool DravikGameResourceResolver::TryGetAmount(const std::string& resourceId, int& amount) const {
    amount = 0;
    GameResourceType type;
    if (!PricedItemResolver::TryResolveGameResource(resourceId, type)) return false;
    if (IGameInventory* inventory = InventoryFor(inventoryFeature, resourceId))
        amount = inventory->GetAmount(resourceId);
    return true;
}

void DravikGameResourceResolver::Grant(const std::string& resourceId, int amount) {
    if (IGameInventory* inventory = InventoryFor(inventoryFeature, resourceId)) inventory->Add(resourceId, amount);
}

void DravikGameResourceResolver::SpendUpTo(const std::string& resourceId, int amount) {
    if (IGameInventory* inventory = InventoryFor(inventoryFeature, resourceId))
        inventory->SpendUpTo(resourceId, amount);
}

std::vector<std::string> DravikGameResourceResolver::AllResourceIds() const {
    std::vector<std::string> ids;
    ids.reserve(GameResourceTypeCount);
    // Relies on the enum running from 0 without gaps and on each value having a name, since the
    // name is dereferenced unchecked.
    for (int i = 0; i < GameResourceTypeCount; ++i)
        ids.emplace_back(*ResourceTypeName(static_cast<GameResourceType>(i)));
    return ids;
}
