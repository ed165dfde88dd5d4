/*
 * Drives an inventory through adding, resetting, loading and spending, then reads the stored
 * amounts and how often the change event fired. The tests that count events subscribe a lambda
 * which raises a local counter. Both are checked because a refused or empty operation must leave
 * the amounts alone and stay silent.
 */
#include <gtest/gtest.h>

#include "GameCore/GameInventory.h"

namespace {
struct Counted {
    int events = 0;
};
ResourceCosts Cost(int iron, int gold) {
    ResourceCosts c;
    c.iron = iron, c.gold = gold;
    return c;
}
}  // namespace

TEST(GameInventory, IgnoresEmptyIdsAndNonPositiveAmountsWithoutEvents) {
    GameInventory inv;
    Counted c;
    inv.onChanged.Subscribe(nullptr, [&] { ++c.events; });
    inv.Add("Iron", 0);
    inv.Add("", 5);
    EXPECT_EQ(inv.SpendUpTo("Gold", 10), 0);
    EXPECT_EQ(c.events, 0);
    inv.Reset("Ruby");  // a new entry of 0, and the event
    EXPECT_EQ(c.events, 1);
    EXPECT_TRUE(inv.Items().Contains("Ruby"));
}

TEST(GameInventory, LoadKeepsOnlyPositiveAmounts) {
    GameInventory inv;
    OrderedMap<std::string, int> saved;
    saved.Set("Iron", 5), saved.Set("Gold", 0), saved.Set("Water", -3);
    inv.LoadFrom(saved);
    EXPECT_EQ(inv.Items().Size(), 1u);
    EXPECT_EQ(inv.GetAmount("Iron"), 5);
}

TEST(GameInventory, SpendingIsAllOrNothingWithOneEvent) {
    GameInventory inv;
    Counted c;
    inv.onChanged.Subscribe(nullptr, [&] { ++c.events; });
    inv.Add("Iron", 10), inv.Add("Gold", 4);
    // Drops the events of the two adds above, so that the refused spend is measured alone.
    c.events = 0;
    EXPECT_FALSE(inv.TrySpend(Cost(10, 5)));
    EXPECT_EQ(inv.GetAmount("Iron"), 10);
    EXPECT_EQ(c.events, 0);
    inv.Add("Gold", 1);
    EXPECT_TRUE(inv.TrySpend(Cost(10, 5)));
    EXPECT_EQ(inv.GetAmount("Iron") + inv.GetAmount("Gold"), 0);
    // One for the added gold and one for the whole spend, although it takes from two resources.
    EXPECT_EQ(c.events, 2);
    inv.Add("Gold", 4);
    // Unlike TrySpend, this takes what there is: 4 of the 10 asked for, and returns it.
    EXPECT_EQ(inv.SpendUpTo("Gold", 10), 4);
}

TEST(GameInventory, AmountsSaturateInsteadOfWrapping) {
    GameInventory inv;
    inv.Add("Iron", std::numeric_limits<int>::max());
    inv.Add("Iron", 5);
    EXPECT_EQ(inv.GetAmount("Iron"), std::numeric_limits<int>::max());
}
