// The rewards' bridge to the resources that the running game keeps (iron, copper ... food). Meta currencies live
// in the wallet instead; an id is a game resource when it names a member of GameResourceType.
// Rule: the inventory is read through its feature at every call, because loading progress replaces it.
#pragma once

#include <string>
#include <vector>

class IGameInventoryFeature;

class IGameResourceResolver {
public:
    virtual ~IGameResourceResolver() = default;
    // Whether the id is such a resource; the amount owned goes to amount (0 otherwise).
    virtual bool TryGetAmount(const std::string& resourceId, int& amount) const = 0;
    virtual void Grant(const std::string& resourceId, int amount) = 0;
    // Spends as much of the amount as is owned.
    virtual void SpendUpTo(const std::string& resourceId, int amount) = 0;
    // The ids it knows, in declaration order.
    virtual std::vector<std::string> AllResourceIds() const = 0;
};

class DravikGameResourceResolver : public IGameResourceResolver {
public:
    explicit DravikGameResourceResolver(const IGameInventoryFeature* inventoryFeature)
        : inventoryFeature(inventoryFeature) {}

    bool TryGetAmount(const std::string& resourceId, int& amount) const override;
    void Grant(const std::string& resourceId, int amount) override;
    void SpendUpTo(const std::string& resourceId, int amount) override;
    std::vector<std::string> AllResourceIds() const override;

private:
    const IGameInventoryFeature* const inventoryFeature;
};
