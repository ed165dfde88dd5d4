// What the rewards and the ad deals ask of the market: the level-scaled amount of a resource. The market feature
// implements it, and the features below it find it in the registry.
#pragma once

#include <string>

class IMarketPrices {
public:
    virtual ~IMarketPrices() = default;

    // The amount of a resource scaled to the vehicle's level.
    virtual int GetDynamicResourceAmount(const std::string& resourceId) const = 0;
};
