/*
 * Finds a template's address by its key; entries with an empty key never enter the map, so an
 * empty key resolves to none.
 */
#include "GameCore/UiTemplateConfig.h"

std::optional<std::string> UiTemplateConfig::Resolve(std::string_view key) const {
    if (!lookup) {
        lookup.emplace();
        for (const UiTemplateEntry& entry : entries)
            if (!entry.key.empty()) (*lookup)[entry.key] = entry.address;
    }
    auto it = lookup->find(key);
    if (it == lookup->end()) return std::nullopt;
    return it->second;
}
