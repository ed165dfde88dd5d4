/*
 * Builds the world's fields in dependency order inside one heap object, so the references and
 * pointers handed from field to field stay valid when the pointer is returned.
 */
#include "Game/WorldGen/GeneratedWorld.h"

std::unique_ptr<GeneratedWorld> GeneratedWorld::Build(Inputs in) {
    std::unique_ptr<GeneratedWorld> world(new GeneratedWorld());
    world->config = std::move(in.config);
    // From here on the fields get the world's own copy, never the argument that was moved from.
    WorldConfig& config = world->config;
    config.fixedBalance = in.fixedBalance;
    config.fixedLayout = nullptr;
    world->walls.emplace(config);
    world->mountains.emplace(config, &*world->walls);
    world->zones = WorldZonePlacer::PlaceZones(config, in.zoneCatalog, *world->mountains);
    world->biomes.emplace(config, &world->zones, &*world->walls);
    world->lava.emplace(*world->biomes, *world->mountains);
    world->density.emplace(config, *world->biomes);
    world->details = WorldDetailPlacer::Place({config, in.detailCatalog, in.storyDetailCatalog, &*world->biomes,
                                               *world->mountains, &world->zones, &*world->walls, in.loadTemplate});
    if (in.fixedBalance) {
        // Comes last because it reads the placed zones and details and writes ground patches into
        // the biomes.
        world->layout = std::make_shared<DravikFixedWorldLayout>(DravikFixedWorldLayout::Inputs{
            config, in.fixedBalance, *world->biomes, *world->mountains, *world->walls, &world->zones, &world->details});
        config.fixedLayout = world->layout;
    }
    return world;
}
