// Reads a cost object of the balance documents: either {"items": {"<item id>": amount, ...}} or per-type keys
// ("iron", "copper", ...).
#pragma once

#include "GameCore/ResourceCatalog.h"
#include "Vantle/Json/JsonUtils.h"

namespace ResourceCostsJsonUtil {

// A missing node gives the default cost. An "items" value that is not a whole number throws.
ResourceCosts Parse(const JsonNode* node);

}  // namespace ResourceCostsJsonUtil
