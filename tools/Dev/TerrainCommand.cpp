// dravik-dev terrain --seed N: the default world's ground as JSON, for comparing worlds across builds and seeds.
// It prints the mountain corners and the visible biome of every corner of the terrain grid, with the wall rings
// but without zones or resource patches: {"mountains": [...], "biomes": [...]}, one string of digits per corner
// row (gz upward), one digit per corner (gx eastward).
#include <CLI/CLI.hpp>
#include <fmt/format.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "Dev/Command.h"
#include "Engine/Core/Log.h"
#include "Game/WorldGen/BiomeField.h"
#include "Game/WorldGen/MountainField.h"
#include "Game/WorldGen/WorldConfigJsonLoader.h"
#include "Game/WorldGen/ZoneWallField.h"
#include "GameCore/GameConfig.h"

namespace {

// The assets folder beside the folder of the running program.
std::filesystem::path DefaultAssets() {
    std::error_code error;
    auto program = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) return "assets";
    return program.parent_path().parent_path() / "assets";
}

std::string Rows(int n, auto&& digit) {
    std::string text;
    for (int gz = 0; gz < n; ++gz) {
        std::string row(static_cast<size_t>(n), '0');
        for (int gx = 0; gx < n; ++gx) row[gx] = static_cast<char>('0' + digit(gx, gz));
        text += fmt::format("{}    \"{}\"", gz ? ",\n" : "", row);
    }
    return text;
}

int Run(int seed, const std::string& assets) {
    std::filesystem::path folder = assets.empty() ? DefaultAssets() : std::filesystem::path(assets);
    FolderBalanceResources resources(folder);
    std::optional<WorldConfig> loaded;
    try {
        loaded = WorldConfigJsonLoader().LoadOrDefault(
            resources, GameConfigExtensions::BalancePath(nullptr, "WorldConfig"), std::nullopt);
    } catch (const std::exception& error) {
        Log::Error("terrain: {}", error.what());
        return 1;
    }
    if (!loaded) {
        Log::Error("terrain: no world configuration under {}", folder.string());
        return 1;
    }
    WorldConfig config = std::move(*loaded);
    config.worldSeed = seed;
    ZoneWallField walls(config);
    MountainField mountains(config, &walls);
    BiomeField biomes(config, nullptr, &walls);
    float cell = config.tileCellSize;
    int n = static_cast<int>(std::nearbyint(static_cast<float>(config.WorldSize()) / cell));
    std::string mountainRows = Rows(n, [&](int gx, int gz) { return mountains.IsMountain(gx, gz) ? 1 : 0; });
    std::string biomeRows =
        Rows(n, [&](int gx, int gz) { return static_cast<int>(biomes.VisibleCorner(gx, gz, cell, mountains)); });
    std::fputs(
        fmt::format("{{\"mountains\": [\n{}\n  ],\n  \"biomes\": [\n{}\n  ]}}\n", mountainRows, biomeRows).c_str(),
        stdout);
    return 0;
}

DevCommand terrain("terrain", "Prints the default world's mountains and biomes as JSON", [](CLI::App& command) {
    auto seed = std::make_shared<int>(0);
    auto assets = std::make_shared<std::string>();
    command.add_option("--seed", *seed, "World seed")->required();
    command.add_option("--assets", *assets, "Folder of the baked assets (default: the one beside the program)");
    return [seed, assets] { return Run(*seed, *assets); };
});

}  // namespace
