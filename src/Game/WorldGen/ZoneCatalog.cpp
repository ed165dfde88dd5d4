#include "Game/WorldGen/ZoneCatalog.h"

#include <array>

std::string_view ZoneTypeName(ZoneType type) {
    static constexpr std::array<std::string_view, 3> names{"Outpost", "Mine", "Ufo"};
    int value = static_cast<int>(type);
    return value >= 0 && value < 3 ? names[value] : std::string_view{};
}

const ZoneDefinition* ZoneCatalog::Find(std::string_view id) const {
    if (!zoneTypes) return nullptr;
    for (const auto& entry : *zoneTypes)
        if (entry && entry->id && *entry->id == id) return &*entry;
    return nullptr;
}
