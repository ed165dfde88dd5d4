/*
 * Drives the observable collections and compares the events they raise, written as short lines,
 * with the expected list. This pins down the order of events as well as which calls stay silent.
 * The collections differ in small ways that listeners depend on: one announces each removal when
 * disposed, another only the final clear, and the integer one treats zero as absence. Contents,
 * exceptions and ownership are checked alongside.
 */
#include <gtest/gtest.h>

#include "Vantle/Core/Collections/ObservableCollections.h"

namespace {

// Writes every event of a collection as a short line: "+b", "-c", "clear", "k:5/0".
struct EventLog : Tracked {
    std::vector<std::string> lines;
    void Hear(const IEvent& e) {
        // The type of the event object selects the form of the line. For a changed value the new
        // one comes first, so "k:5/0" means that k went from 0 to 5.
        if (auto* item = e.As<ItemCollectionEvent<std::string>>())
            lines.push_back((item->eventType == static_cast<int32_t>(CollectionEventType::ItemAdded) ? "+" : "-") +
                            item->itemId);
        else if (auto* value = e.As<ValueChangedEvent<int32_t>>())
            lines.push_back(value->itemId + ":" + std::to_string(value->itemValue) + "/" +
                            std::to_string(value->oldItemValue));
        else if (e.EventType() == static_cast<int32_t>(CollectionEventType::Cleared))
            lines.emplace_back("clear");
    }
};

using Lines = std::vector<std::string>;

// Counts its disposals in an integer owned by the test, which can still be read after the item is
// gone. PlainItem has no Dispose at all, so a collection has to cope with both kinds.
struct Item : IHaveId<std::string>, IDisposable {
    std::string key;
    int* disposals;
    Item(std::string key, int* disposals) : key(std::move(key)), disposals(disposals) {}
    std::string Id() const override { return key; }
    void Dispose() override { ++*disposals; }
};

struct PlainItem : IHaveId<std::string> {
    std::string Id() const override { return "plain"; }
};

}  // namespace

TEST(UniqueValueCollection, SetValuesRemovesBeforeItAddsAndAddsRepeatsOnce) {
    UniqueValueCollection<std::string> set("unlocks");
    EventLog log;
    set.Events()->AddAnyEventListener(&log, &EventLog::Hear);
    set.AddItem("a");
    set.AddItem("c");
    set.AddItem("a");  // silent by default
    log.lines.clear();
    // The set holds a and c. c is not wanted and goes first, a stays without an event, and b is
    // added; the repeated a changes nothing.
    set.SetValues(std::vector<std::string>{"a", "a", "b"});
    EXPECT_EQ(log.lines, (Lines{"-c", "+b"}));
    EXPECT_EQ(set.GetAllItems(), (std::vector<std::string>{"a", "b"}));

    // From here on a repeat throws instead of being ignored as it was above.
    set.exceptionOnDublicate = true;
    EXPECT_THROW(set.AddItem("a"), std::invalid_argument);
    EXPECT_THROW(set.AddItem(""), std::invalid_argument);
    EXPECT_FALSE(set.ContainsItem(""));
    set.exceptionOnDefaultValue = false;
    set.AddItem("");
    EXPECT_FALSE(set.ContainsItem(""));
    EXPECT_EQ(set.GetItemCount(), 3);
}

TEST(UniqueValueCollection, ClearAndDisposeAnnounceEachRemovalThenCleared) {
    UniqueValueCollection<std::string> set;
    EventLog log;
    // Clearing has to work before anyone has asked for the messenger. With a listener attached,
    // clearing an empty set still raises nothing.
    set.Clear(true);
    set.Events()->AddAnyEventListener(&log, &EventLog::Hear);
    set.Clear(true);
    EXPECT_TRUE(log.lines.empty());
    // The flag silences the two additions, so the log below starts with the removals.
    set.SetValues(std::vector<std::string>{"a", "b"}, false);
    set.Dispose();
    EXPECT_EQ(log.lines, (Lines{"-a", "-b", "clear"}));
    EXPECT_EQ(set.Events(), nullptr);
    // A second disposal has to be harmless, although the messenger is already gone.
    set.Dispose();
    EXPECT_FALSE(set.GetAllItems(true));
}

TEST(ItemCollection, OwnsDisposableItemsUnlessKeptAlive) {
    int disposals = 0;
    ItemCollection<std::string, IHaveId<std::string>> items("items");
    EventLog log;
    items.Events()->AddAnyEventListener(&log, &EventLog::Hear);
    // Unlike the value set above, this collection announces a clear even when it is empty, which
    // gives the first line of the log.
    items.Clear();
    items.AddItem(std::make_shared<Item>("x", &disposals));
    items.AddItem(std::make_shared<Item>("y", &disposals));
    // The flag suppresses the event, so no line for "plain" appears.
    items.AddItem(std::make_shared<PlainItem>(), false);
    EXPECT_THROW(items.AddItem(std::make_shared<Item>("x", &disposals)), std::invalid_argument);
    EXPECT_THROW(items.AddItem(nullptr), std::invalid_argument);
    EXPECT_THROW(items.RemoveItem("absent"), std::invalid_argument);
    // The second argument keeps the removed item alive: "-x" is announced but the disposal count
    // stays 0.
    items.RemoveItem("x", true);
    EXPECT_EQ(disposals, 0);
    // Disposes y, the only disposable item left, and raises one clear without a removal line for
    // each item.
    items.Dispose();
    EXPECT_EQ(disposals, 1);
    EXPECT_EQ(log.lines, (Lines{"clear", "+x", "+y", "-x", "clear"}));
}

TEST(Repository, GivesACollectionOnlyForItsOwnTypeArguments) {
    Repository repository;
    auto numbers = std::make_shared<ItemCollection<int, IHaveId<int>>>("numbers");
    repository.AddItem(numbers);
    EXPECT_EQ((repository.GetColllection<int, IHaveId<int>>("numbers")), numbers);
    // The name exists but the type arguments differ, so the answer is null and not a pointer of
    // the wrong type.
    EXPECT_EQ((repository.GetColllection<std::string, IHaveId<std::string>>("numbers")), nullptr);
    EXPECT_EQ((repository.GetColllection<int, IHaveId<int>>("")), nullptr);
}

TEST(IntValueCollection, NeverStoresZeroAndAnnouncesEveryChange) {
    IntValueCollection counts("counts");
    EventLog log;
    counts.Events()->AddAnyEventListener(&log, &EventLog::Hear);
    // Setting an absent key to 0 stores nothing and raises nothing. Setting 5 twice does raise two
    // events, the second with equal old and new values.
    counts.SetValue("k", 0);
    counts.SetValue("k", 5);
    counts.SetValue("k", 5);
    // 5 - 5 gives 0, so the entry is removed and announced as "k:0/5".
    counts.AddValue("k", -5);
    EXPECT_EQ(log.lines, (Lines{"k:5/0", "k:5/5", "k:0/5"}));
    EXPECT_TRUE(counts.IsEmpty());

    counts.SetValues(OrderedMap<std::string, int32_t>{}, false);
    counts.SetValue("a", 1, false);
    counts.SetValue("b", 2, false);
    log.lines.clear();
    OrderedMap<std::string, int32_t> wanted;
    // A wanted value of 0 means removal: a goes with the line "a:0/1", while b changes from 2 to 3
    // in silence.
    wanted.Set("b", 3);
    wanted.Set("a", 0);
    // Removals are announced whatever the flag says; the values set are not.
    counts.SetValues(wanted, false);
    EXPECT_EQ(log.lines, (Lines{"a:0/1"}));
    EXPECT_EQ(counts.GetValue("b"), 3);
    // The sum wraps around in 32 bits: 3 + 2147483647 becomes -2147483646, which is INT32_MIN + 2.
    counts.AddValue("b", INT32_MAX, false);
    EXPECT_EQ(counts.GetValue("b"), INT32_MIN + 2);
    // The empty key can be stored, but reading it gives 0.
    counts.SetValue("", 4, false);
    EXPECT_EQ(counts.GetValue(""), 0);
    EXPECT_EQ(counts.GetItemCount(), 2);
    counts.Clear();
    EXPECT_EQ(log.lines.back(), "clear");
    counts.Dispose();
    EXPECT_EQ(counts.Events(), nullptr);
}
