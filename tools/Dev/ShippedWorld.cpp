/*
 * Reads three balance documents from the given folder, then the two detail catalogs, and builds
 * the world from whatever was found. Only the world configuration is required; the other inputs
 * are handed on as null when absent.
 */
#include "Dev/ShippedWorld.h"

#include "Engine/Core/Clock.h"
#include "Game/Chunks/DetailTemplates.h"
#include "Game/WorldGen/FixedWorldBalance.h"
#include "Game/WorldGen/GeneratedWorld.h"
#include "Game/WorldGen/WorldConfigJsonLoader.h"
#include "Game/WorldGen/WorldDetailPlacer.h"
#include "Game/WorldGen/ZoneCatalog.h"
#include "GameCore/BalanceResources.h"
#include "GameCore/GameConfig.h"

// Defaulted here and not in the header, where GeneratedWorld is only declared: the unique_ptr
// needs the full type to destroy it.
ShippedWorld::ShippedWorld() = default;
ShippedWorld::~ShippedWorld() = default;
ShippedWorld::ShippedWorld(ShippedWorld&&) noexcept = default;
ShippedWorld& ShippedWorld::operator=(ShippedWorld&&) noexcept = default;

ShippedWorld GenerateShippedWorld(const std::filesystem::path& assets) {
    ShippedWorld shipped;
    FolderBalanceResources resources(assets);
    // Passing no default lets a document that gives nothing come back empty, and its address is
    // then noted as unread.
    auto load = [&shipped, &resources](auto loader, const char* name) {
        std::string address = GameConfigExtensions::BalancePath(nullptr, name);
        auto loaded = loader.LoadOrDefault(resources, address, std::nullopt);
        if (!loaded) shipped.unread.push_back(address);
        return loaded;
    };
    auto config = load(WorldConfigJsonLoader(), "WorldConfig");
    auto zones = load(ZoneCatalogJsonLoader(), "ZoneCatalog");
    auto fixed = load(DravikFixedWorldBalanceJsonLoader(), "FixedWorldBalance");
    if (fixed) shipped.balance = std::make_shared<DravikFixedWorldBalance>(std::move(*fixed));
    // The caller still gets the fixed balance and the unread list, with a null world.
    if (!config) return shipped;
    auto details = WorldDetailCatalog::Load(WorldDetailPlacer::CatalogAddress);
    auto story = WorldDetailCatalog::Load(WorldDetailPlacer::StoryCatalogAddress);
    // Taken after all documents and catalogs are loaded, so their reading is not counted.
    double started = Clock::RealSeconds();
    shipped.world =
        GeneratedWorld::Build({*config, zones ? &*zones : nullptr, shipped.balance, details ? &*details : nullptr,
                               story ? &*story : nullptr, DetailTemplates::Load});
    shipped.milliseconds = (Clock::RealSeconds() - started) * 1000;
    return shipped;
}
