// The loadouts of every base, as the population and storage services read them.
#pragma once

#include <memory>
#include <string>

#include "Vantle/Core/Collections/OrderedMap.h"

class BaseLoadout;

class IBaseLoadoutSource {
public:
    virtual ~IBaseLoadoutSource() = default;
    // By construction-site id, in the order the bases were created.
    virtual const OrderedMap<std::string, std::unique_ptr<BaseLoadout>>& Loadouts() const = 0;
};
