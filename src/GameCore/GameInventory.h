// The player's resources and items as whole amounts keyed by item id. Resource ids are the names of the resource
// types ("Iron" ... "Food"); other items use their own ids. Everything in play that earns or spends goes through
// IGameInventory.
// Rule: no operation throws on bad input; empty ids, non-positive amounts and unaffordable costs change nothing and
// raise no event (LoadFrom and Reset always raise it).
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>

#include "Engine/Core/Event.h"
#include "GameCore/ResourceCatalog.h"
#include "Vantle/Core/Collections/OrderedMap.h"

class IGameInventory {
public:
    virtual ~IGameInventory() = default;
    // The stored amount; 0 for an empty or unknown id.
    virtual int GetAmount(const std::string& itemId) const = 0;
    // Adds a positive amount to a non-empty id.
    virtual void Add(const std::string& itemId, int amount) = 0;
    // Whether every amount of the costs is held.
    virtual bool CanAfford(const ResourceCosts& costs) const = 0;
    // Spends all of the costs or, when they cannot be afforded, nothing.
    virtual bool TrySpend(const ResourceCosts& costs) = 0;
    // Spends as much as is held, up to the amount; the amount spent.
    virtual int SpendUpTo(const std::string& itemId, int amount) = 0;
    // Sets the amount to 0, keeping the entry.
    virtual void Reset(const std::string& itemId) = 0;
    // The live amounts, in the order the ids first appeared.
    virtual const OrderedMap<std::string, int>& Items() const = 0;
    // Raised with no arguments after every change.
    virtual Event<>& OnChanged() = 0;
};

class GameInventory : public IGameInventory {
public:
    int GetAmount(const std::string& itemId) const override;
    void Add(const std::string& itemId, int amount) override;
    bool CanAfford(const ResourceCosts& costs) const override;
    bool TrySpend(const ResourceCosts& costs) override;
    int SpendUpTo(const std::string& itemId, int amount) override;
    void Reset(const std::string& itemId) override;
    const OrderedMap<std::string, int>& Items() const override { return items; }
    Event<>& OnChanged() override { return onChanged; }

    // Replaces the items with the saved ones of amount 1 or more; raises the event also for none.
    void LoadFrom(const std::optional<OrderedMap<std::string, int>>& saved);

    Event<> onChanged;

private:
    OrderedMap<std::string, int> items;
};
