/*
 * Reads a cost node in one of two forms that never mix. An "items" object becomes a shared list of
 * id and amount pairs and returns at once; otherwise nine fixed keys fill their own fields, each
 * with 0 as its default.
 */
#include "GameCore/ResourceCostsJsonUtil.h"

#include <nlohmann/json.hpp>

#include <stdexcept>

namespace ResourceCostsJsonUtil {

ResourceCosts Parse(const JsonNode* node) {
    ResourceCosts cost;
    if (!node) return cost;
    const JsonNode* items = JsonUtils::GetNode(node, "items");
    // An "items" value that is not an object is ignored, and the per-type keys are read instead.
    if (items && items->is_object()) {
        auto entries = std::make_shared<std::vector<std::pair<std::string, int>>>();
        for (const auto& [id, value] : items->items()) {
            // The model's integer conversion: whole numbers in range only.
            if (!value.is_number_integer() || !std::in_range<int>(value.get<int64_t>()))
                throw std::invalid_argument("cost item " + id + " is not a whole number");
            // Nothing is lost in this conversion: 2147483647 arrives here, while 2147483648 or 2.5
            // has already thrown. Negative amounts pass.
            entries->emplace_back(id, value.get<int>());
        }
        cost.items = std::move(entries);
        return cost;
    }
    cost.iron = JsonUtils::GetInt(node, "iron", 0);
    cost.copper = JsonUtils::GetInt(node, "copper", 0);
    cost.gold = JsonUtils::GetInt(node, "gold", 0);
    cost.sapphire = JsonUtils::GetInt(node, "sapphire", 0);
    cost.ruby = JsonUtils::GetInt(node, "ruby", 0);
    cost.emerald = JsonUtils::GetInt(node, "emerald", 0);
    cost.water = JsonUtils::GetInt(node, "water", 0);
    cost.volcanite = JsonUtils::GetInt(node, "volcanite", 0);
    cost.food = JsonUtils::GetInt(node, "food", 0);
    return cost;
}

}  // namespace ResourceCostsJsonUtil
