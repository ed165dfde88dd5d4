// The world's generation begun before the play session, on a worker thread, so that it runs while the start-up
// waits on its splash. It reads the same documents and detail templates that the session reads; the session takes
// the world it built instead of generating its own, and the world map's picture painted with it.
// Rule: Begin runs on the main thread (the detail templates load there); the worker touches only what Begin gave
// it, and its log lines are written on the main thread when the world is taken.
#pragma once

#include <exception>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "Engine/Core/Log.h"
#include "Game/WorldGen/GeneratedWorld.h"

class IBalanceResources;
struct GameConfig;

class WorldHeadStart {
public:
    ~WorldHeadStart();
    WorldHeadStart(const WorldHeadStart&) = delete;
    WorldHeadStart& operator=(const WorldHeadStart&) = delete;

    // Reads the world's documents and detail templates and starts generating; none when the world configuration
    // or the fixed world balance does not load (the session then reports it as it always has).
    static std::unique_ptr<WorldHeadStart> Begin(IBalanceResources& resources, const GameConfig* config);

    // Waits for the worker and gives its world, once; none when the session's own configuration names another
    // world (another seed or size), or after the first call. Throws what the generation threw.
    std::unique_ptr<GeneratedWorld> Take(const WorldConfig& session);

private:
    WorldHeadStart() = default;
    void Generate();

    int worldSeed = 0;
    int worldSize = 0;
    GeneratedWorld::Inputs inputs;
    std::optional<ZoneCatalog> zoneCatalog;
    std::optional<WorldDetailCatalog> detailCatalog;
    std::optional<WorldDetailCatalog> storyDetailCatalog;
    std::map<std::string, std::shared_ptr<const DetailTemplate>> templates;
    std::thread worker;
    std::unique_ptr<GeneratedWorld> world;
    std::exception_ptr failure;
    std::vector<Log::HeldMessage> held;
    bool taken = false;
};
