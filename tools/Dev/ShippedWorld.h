// The world of a new game, generated from an asset folder's balance documents and detail catalogs the way the play
// session generates it, for the developer tools that look at it without playing.
// Rule: the detail catalogs and their templates are read through the asset store, whose root must be that folder.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

class GeneratedWorld;
struct DravikFixedWorldBalance;

struct ShippedWorld {
    ShippedWorld();
    ~ShippedWorld();
    ShippedWorld(ShippedWorld&&) noexcept;
    ShippedWorld& operator=(ShippedWorld&&) noexcept;

    // None when the world configuration is missing.
    std::unique_ptr<GeneratedWorld> world;
    // None when the fixed world balance is missing, and the world's deposits are then procedural.
    std::shared_ptr<const DravikFixedWorldBalance> balance;
    // The balance documents that gave nothing, missing or not valid, by address.
    std::vector<std::string> unread;
    // How long the generation alone took.
    double milliseconds = 0;
};

// Generates the world; throws what generation throws.
ShippedWorld GenerateShippedWorld(const std::filesystem::path& assets);
