// Containers that announce their changes on a messenger of their own, so that views and features can follow a
// collection without polling it: a set of distinct values, items keyed by their own id, a repository of
// collections, and a text-to-integer map that never stores 0.
// Rule: every change is made before its event is raised, so listeners may read the collection; once disposed a
// collection has no messenger (Events() is null) and raises nothing.
#pragma once

#include <algorithm>
#include <map>
#include <memory>
#include <optional>
#include <ranges>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "Vantle/Core/Collections/OrderedMap.h"
#include "Vantle/Core/Events/SimpleEvent.h"
#include "Vantle/Core/Utils.h"

enum class CollectionEventType {
    _First = 20100,
    ItemAdded = 20101,
    ItemRemoved = 20102,
    ItemChanged = 20103,  // reserved
    ValueChanged = 20104,
    Cleared = 20105,
};

// A value (of a set) or an item's id (of an item collection) that was added or removed.
template <class TKey>
class ItemCollectionEvent : public IEvent {
public:
    int32_t eventType;
    TKey itemId;

    ItemCollectionEvent(CollectionEventType eventType, TKey itemId)
        : eventType(static_cast<int32_t>(eventType)), itemId(std::move(itemId)) {}
    int32_t EventType() const override { return eventType; }
};

// A key whose value changed: the new value (0 once removed) and the old one (0 when it was absent).
template <class TValue>
class ValueChangedEvent : public IEvent {
public:
    std::string itemId;
    TValue itemValue{};
    TValue oldItemValue{};

    ValueChangedEvent(std::string itemId, TValue itemValue, TValue oldItemValue)
        : itemId(std::move(itemId)), itemValue(itemValue), oldItemValue(oldItemValue) {}
    int32_t EventType() const override { return static_cast<int32_t>(CollectionEventType::ValueChanged); }
};

template <class TId>
class IHaveId {
public:
    virtual ~IHaveId() = default;
    virtual TId Id() const = 0;
};

class IItemCollection : public IHaveId<std::string>, public IHaveEvents, public IDisposable {
public:
    virtual bool IsEmpty() const = 0;
    virtual int GetItemCount() const = 0;
};

// The part every collection shares: an id and a messenger that goes with Dispose.
class ObservableCollectionBase : public IItemCollection {
public:
    std::string id;

    explicit ObservableCollectionBase(std::string id) : id(std::move(id)) {}
    std::string Id() const override { return id; }
    EventMessenger* Events() const override { return events.get(); }

protected:
    void Raise(const IEvent& event) {
        if (events) events->Raise(event);
    }
    void RaiseCleared() { Raise(SimpleEvent(CollectionEventType::Cleared)); }
    void DropMessenger() { events = Utils::SafeDispose(std::move(events)); }

private:
    std::unique_ptr<EventMessenger> events = std::make_unique<EventMessenger>();
};

// A set of distinct values, kept in the order in which they were added.
template <class TValue>
class UniqueValueCollection : public ObservableCollectionBase {
public:
    // Adding or removing the type's default value (0, empty) throws.
    bool exceptionOnDefaultValue = true;
    // Adding a value that is present throws instead of being ignored.
    bool exceptionOnDublicate = false;

    explicit UniqueValueCollection(std::string id = {}) : ObservableCollectionBase(std::move(id)) {}

    bool IsEmpty() const override { return items.empty(); }
    int GetItemCount() const override { return static_cast<int>(items.size()); }

    // False for the type's default value.
    bool ContainsItem(const TValue& item) const { return !(item == TValue{}) && index.contains(item); }

    void AddItem(const TValue& item, bool raiseEvent = true) {
        CheckDefault(item);
        if (index.contains(item)) {
            if (exceptionOnDublicate) throw std::invalid_argument("the value is already in the collection");
            return;
        }
        index.insert(item);
        items.push_back(item);
        if (raiseEvent) Raise(ItemCollectionEvent<TValue>(CollectionEventType::ItemAdded, item));
    }

    void RemoveItem(const TValue& item, bool raiseEvent = true) {
        CheckDefault(item);
        if (!index.erase(item)) return;
        items.erase(std::find(items.begin(), items.end(), item));
        if (raiseEvent) Raise(ItemCollectionEvent<TValue>(CollectionEventType::ItemRemoved, item));
    }

    // Makes the set equal to the list (empty for none): every removal comes before every addition, and a value
    // repeated in the list is added once.
    void SetValues(const std::optional<std::vector<TValue>>& values, bool raiseEvent = true) {
        std::vector<TValue> leaving;
        for (const auto& item : items)
            if (!values || std::find(values->begin(), values->end(), item) == values->end()) leaving.push_back(item);
        for (const auto& item : leaving) RemoveItem(item, raiseEvent);
        if (!values) return;
        for (const auto& value : *values)
            if (!index.contains(value)) AddItem(value, raiseEvent);
    }

    // With events: one ItemRemoved per value, then Cleared. An empty set raises nothing.
    void Clear(bool raiseEvent = true) {
        if (items.empty()) return;
        if (!raiseEvent) {
            items.clear();
            index.clear();
            return;
        }
        SetValues(std::nullopt, true);
        RaiseCleared();
    }

    // A copy of the values in order; none when nullIfEmpty is set and the set is empty.
    std::optional<std::vector<TValue>> GetAllItems(bool nullIfEmpty = false) const {
        if (nullIfEmpty && items.empty()) return std::nullopt;
        return items;
    }

    // Once: listeners still registered hear the removals and Cleared, then the messenger goes.
    void Dispose() override {
        if (isDisposed) return;
        isDisposed = true;
        Clear(true);
        DropMessenger();
    }

private:
    void CheckDefault(const TValue& item) const {
        if (exceptionOnDefaultValue && item == TValue{}) throw std::invalid_argument("the default value is refused");
    }

    std::vector<TValue> items;
    std::set<TValue> index;
    bool isDisposed = false;
};

// Items stored under their own id. The collection owns them: a disposable item is disposed when it leaves, unless
// the caller keeps it alive.
template <class TKey, class TItem>
class ItemCollection : public ObservableCollectionBase {
public:
    explicit ItemCollection(std::string id = {}) : ObservableCollectionBase(std::move(id)) {}

    bool IsEmpty() const override { return items.empty(); }
    int GetItemCount() const override { return static_cast<int>(items.size()); }

    // Throws for a null item or an id that is already a key.
    void AddItem(std::shared_ptr<TItem> item, bool fireEvent = true) {
        if (!item || items.contains(item->Id())) throw std::invalid_argument("a null item or a repeated id");
        TKey key = item->Id();
        items.emplace(key, std::move(item));
        if (fireEvent) Raise(ItemCollectionEvent<TKey>(CollectionEventType::ItemAdded, key));
    }

    // Throws for an absent key. The event is raised on every removal.
    void RemoveItem(const TKey& key, bool keepAlive = false) {
        auto entry = items.find(key);
        if (entry == items.end()) throw std::invalid_argument("no item under the key");
        if (!keepAlive) DisposeItem(entry->second);
        items.erase(entry);
        Raise(ItemCollectionEvent<TKey>(CollectionEventType::ItemRemoved, key));
    }

    // Disposes the items unless kept alive, empties the map without ItemRemoved events, then raises Cleared,
    // also when the collection was already empty.
    void Clear(bool keepAlive = false) {
        if (!keepAlive)
            for (auto& [key, item] : items) DisposeItem(item);
        items.clear();
        RaiseCleared();
    }

    // The item under the key, or null.
    std::shared_ptr<TItem> GetItem(const TKey& key) const {
        auto entry = items.find(key);
        return entry == items.end() ? nullptr : entry->second;
    }
    bool ContainsItem(const TKey& key) const { return items.contains(key); }

    // Live views in key order.
    const std::map<TKey, std::shared_ptr<TItem>>& GetAllItems() const { return items; }
    auto GetAllKeys() const { return std::views::keys(items); }

    void Dispose() override {
        if (isDisposed) return;
        isDisposed = true;
        Clear(false);
        DropMessenger();
    }

private:
    static void DisposeItem(const std::shared_ptr<TItem>& item) {
        if (auto* disposable = dynamic_cast<IDisposable*>(item.get())) disposable->Dispose();
    }

    std::map<TKey, std::shared_ptr<TItem>> items;
    bool isDisposed = false;
};

// A registry of collections by their ids.
class Repository : public ItemCollection<std::string, IItemCollection> {
public:
    Repository() : ItemCollection(std::string{}) {}

    // The collection under the id if it has these type arguments; null otherwise and for an empty id.
    template <class TKey, class TItem>
    std::shared_ptr<ItemCollection<TKey, TItem>> GetColllection(const std::string& id) const {
        if (id.empty()) return nullptr;
        return std::dynamic_pointer_cast<ItemCollection<TKey, TItem>>(GetItem(id));
    }
};

// Counts by text key. A key whose value becomes 0 is removed, so no key maps to 0.
class IntValueCollection : public ObservableCollectionBase {
public:
    explicit IntValueCollection(std::string id = {}) : ObservableCollectionBase(std::move(id)) {}

    bool IsEmpty() const override { return items.Empty(); }
    int GetItemCount() const override { return static_cast<int>(items.Size()); }

    // 0 for an empty or absent key.
    int32_t GetValue(const std::string& key) const;
    // A copy; none when nullIfEmpty is set and the map is empty.
    std::optional<OrderedMap<std::string, int32_t>> GetAllValues(bool nullIfEmpty = false) const;

    // Stores the value (0 removes the key) and raises ValueChanged, also when the value did not change; setting 0
    // on an absent key does nothing.
    void SetValue(const std::string& key, int32_t value, bool raiseEvent = true);
    // Adds to the value, wrapping around in 32 bits.
    void AddValue(const std::string& key, int32_t addValue, bool raiseEvent = true);
    // Makes the map equal to values (empty for none). The removals always raise ValueChanged; the values set raise
    // it only with raiseEvent.
    void SetValues(const std::optional<OrderedMap<std::string, int32_t>>& values, bool raiseEvent = true);
    // With events: one ValueChanged (key, 0, old) per key, then Cleared.
    void Clear(bool raiseEvent = true);
    void Dispose() override;

private:
    OrderedMap<std::string, int32_t> items;
};
