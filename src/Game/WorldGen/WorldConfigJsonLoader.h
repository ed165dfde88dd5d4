// Reads the "WorldConfig" balance document. Every key is optional and falls back to its default; the one check
// beyond the typed reads is that sizes and cell sizes are positive, since every field divides by them.
#pragma once

#include "Game/WorldGen/WorldConfig.h"
#include "GameCore/JsonConfigLoader.h"

class WorldConfigJsonLoader : public JsonConfigLoader<WorldConfig> {
public:
    // Throws std::invalid_argument naming the key when a size or cell size is zero or negative.
    std::optional<WorldConfig> Parse(const JsonNode& root) override;
    std::string_view Name() const override { return "WorldConfigJsonLoader"; }
};
