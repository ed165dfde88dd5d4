/*
 * Keeps item amounts in an ordered map and raises onChanged once per completed operation, so
 * listeners read the final amounts. Spending goes through GetAmount, which makes an unknown id
 * count as 0.
 */
#include "GameCore/GameInventory.h"

#include <algorithm>
#include <limits>

int GameInventory::GetAmount(const std::string& itemId) const {
    if (itemId.empty()) return 0;
    const int* amount = items.Find(itemId);
    return amount ? *amount : 0;
}

void GameInventory::Add(const std::string& itemId, int amount) {
    if (amount <= 0 || itemId.empty()) return;
    // With 2147483640 held, adding 10 stops at 2147483647; comparing against the maximum minus the
    // amount keeps the test itself from overflowing.
    int& stored = items[itemId];
    // Amounts saturate rather than wrap.
    stored = stored > std::numeric_limits<int>::max() - amount ? std::numeric_limits<int>::max() : stored + amount;
    onChanged.Raise();
}

bool GameInventory::CanAfford(const ResourceCosts& costs) const {
    for (const auto& [id, amount] : costs.AllAmounts())
        if (GetAmount(id) < amount) return false;
    return true;
}

bool GameInventory::TrySpend(const ResourceCosts& costs) {
    if (!CanAfford(costs)) return false;
    // Reached only after every cost has passed, so a shortage in one leaves the others untouched.
    for (const auto& [id, amount] : costs.AllAmounts()) items[id] = GetAmount(id) - amount;
    onChanged.Raise();
    return true;
}

int GameInventory::SpendUpTo(const std::string& itemId, int amount) {
    if (amount <= 0) return 0;
    // With 5 held and 8 asked, 5 are spent and the entry stays at 0.
    int spent = std::min(GetAmount(itemId), amount);
    if (spent <= 0) return 0;
    items[itemId] = GetAmount(itemId) - spent;
    onChanged.Raise();
    return spent;
}

void GameInventory::Reset(const std::string& itemId) {
    if (itemId.empty()) return;
    items[itemId] = 0;
    onChanged.Raise();
}

void GameInventory::LoadFrom(const std::optional<OrderedMap<std::string, int>>& saved) {
    items.Clear();
    if (saved)
        for (const auto& [id, amount] : *saved)
            if (amount >= 1) items.Set(id, amount);
    onChanged.Raise();
}
