/*
 * Begin loads everything on the calling thread and starts the worker as its last step. Generate
 * then fills world, failure and held, which Take reads only after joining; no lock guards them,
 * since the thread's start and join order the accesses. The inputs point into this object's own
 * catalogs and template map, so it must stay in place and outlive the worker.
 */
#include "Game/Chunks/WorldHeadStart.h"

#include "Game/Chunks/DetailTemplates.h"
#include "Game/WorldGen/FixedWorldBalance.h"
#include "Game/WorldGen/WorldConfigJsonLoader.h"
#include "Game/WorldGen/WorldMapPicture.h"
#include "GameCore/BalanceResources.h"
#include "GameCore/GameConfig.h"

namespace {

// Every template address a catalog's variants would place, so that they load before the worker needs them.
void CollectAddresses(const std::optional<WorldDetailCatalog>& catalog, std::vector<std::string>& addresses) {
    if (!catalog || !catalog->biomes) return;
    for (const auto& biome : *catalog->biomes)
        if (biome)
            for (const WorldDetailVariant& variant : biome->variants)
                if (variant.count > 0 && !variant.templateAddress.empty()) addresses.push_back(variant.templateAddress);
}

}  // namespace

WorldHeadStart::~WorldHeadStart() {
    // Needed when Take was never called: destroying a std::thread that is still joinable ends the
    // program, and the worker uses this object's members until it returns.
    if (worker.joinable()) worker.join();
}

std::unique_ptr<WorldHeadStart> WorldHeadStart::Begin(IBalanceResources& resources, const GameConfig* config) {
    // The documents as the session reads them (the same loaders and checks), so that both name one world.
    auto worldConfig = WorldConfigJsonLoader().LoadOrDefault(
        resources, GameConfigExtensions::BalancePath(config, "WorldConfig"), std::nullopt);
    auto fixed = DravikFixedWorldBalanceJsonLoader().LoadOrDefault(
        resources, GameConfigExtensions::BalancePath(config, "FixedWorldBalance"), std::nullopt);
    if (!worldConfig || !fixed) return nullptr;
    std::unique_ptr<WorldHeadStart> start(new WorldHeadStart());
    // Copied before the configuration is moved into the inputs, because Take compares them with
    // the session's.
    start->worldSeed = worldConfig->worldSeed;
    start->worldSize = worldConfig->WorldSize();
    start->zoneCatalog = ZoneCatalogJsonLoader().LoadOrDefault(
        resources, GameConfigExtensions::BalancePath(config, "ZoneCatalog"), std::nullopt,
        [](const ZoneCatalog* catalog) { return catalog && catalog->zoneTypes && !catalog->zoneTypes->empty(); });
    start->detailCatalog = WorldDetailCatalog::Load(WorldDetailPlacer::CatalogAddress);
    if (!start->detailCatalog)
        Log::Warning("Game: WorldDetailCatalog.asset not found in Resources - no biome details will spawn.");
    start->storyDetailCatalog = WorldDetailCatalog::Load(WorldDetailPlacer::StoryCatalogAddress);
    std::vector<std::string> addresses;
    CollectAddresses(start->detailCatalog, addresses);
    CollectAddresses(start->storyDetailCatalog, addresses);
    // Variants may share an address; each address is loaded once.
    for (const std::string& address : addresses)
        if (!start->templates.contains(address)) start->templates[address] = DetailTemplates::Load(address);

    GeneratedWorld::Inputs& inputs = start->inputs;
    inputs.config = std::move(*worldConfig);
    // A catalog that did not load is passed as null and does not stop the start.
    inputs.zoneCatalog = start->zoneCatalog ? &*start->zoneCatalog : nullptr;
    inputs.fixedBalance = std::make_shared<const DravikFixedWorldBalance>(std::move(*fixed));
    inputs.detailCatalog = start->detailCatalog ? &*start->detailCatalog : nullptr;
    inputs.storyDetailCatalog = start->storyDetailCatalog ? &*start->storyDetailCatalog : nullptr;
    // The worker only looks up what loaded here; the map does not change while it runs.
    const auto* loaded = &start->templates;
    // An address outside the map gives null; loading it here would happen on the worker.
    inputs.loadTemplate = [loaded](const std::string& address) -> std::shared_ptr<const DetailTemplate> {
        auto it = loaded->find(address);
        return it == loaded->end() ? nullptr : it->second;
    };
    start->worker = std::thread([raw = start.get()] { raw->Generate(); });
    return start;
}

void WorldHeadStart::Generate() {
    Log::HoldOnThisThread(&held);
    try {
        // Uses up the inputs, so this can run only once.
        world = GeneratedWorld::Build(std::move(inputs));
        // The map's picture too, which the session would otherwise paint on its first frame.
        world->mapPicture = WorldMapPicture::Paint(world->config, *world->biomes, *world->mountains, &*world->walls);
    } catch (...) {
        // An exception leaving a thread's function would end the program, so it is kept for Take
        // to throw on its caller's thread.
        failure = std::current_exception();
    }
    Log::HoldOnThisThread(nullptr);
}

std::unique_ptr<GeneratedWorld> WorldHeadStart::Take(const WorldConfig& session) {
    if (taken) return nullptr;
    // Set before the checks, so a call that finds another world also uses up the one chance.
    taken = true;
    if (worker.joinable()) worker.join();
    // For another world the held log lines and any failure are dropped with it. For the same world
    // the lines are written before the rethrow, so those leading up to a failure still appear.
    if (session.worldSeed != worldSeed || session.WorldSize() != worldSize) return nullptr;
    for (const Log::HeldMessage& message : held) Log::Write(message.level, message.text);
    held.clear();
    if (failure) std::rethrow_exception(failure);
    return std::move(world);
}
