// Content checks of the world's balance: the world of a new game generates from the shipped documents; every drill tier
// up to a gate's requirement, and every saw tier up to the crashed UFO's, has a price in the module registry that play
// charges, made only of resources that can be harvested on the near side, in amounts that the bases there can store;
// the tiers that the story names agree with the gates.
#include <nlohmann/json.hpp>

#include <algorithm>

#include "Dev/ContentChecks.h"
#include "Dev/ShippedWorld.h"
#include "Engine/Assets/AssetPaths.h"
#include "Engine/Assets/AssetStore.h"
#include "Engine/Scene/SceneObject.h"
#include "Game/Dravik/ModuleRegistry.h"
#include "Game/Enemies/CrashedUfo.h"
#include "Game/WorldGen/FixedWorldBalance.h"
#include "Game/WorldGen/GeneratedWorld.h"
#include "Game/WorldGen/WorldConfigJsonLoader.h"
#include "Vantle/Json/JsonUtils.h"
#include "fmt/format.h"

namespace {

constexpr const char* BalanceDocument = "Balance/Dravik/FixedWorldBalance.json";
constexpr const char* ModulesDocument = "Balance/Dravik/ModuleRegistry.json";
constexpr const char* WorldDocument = "Balance/Dravik/WorldConfig.json";
constexpr const char* UfoTemplate = "Game/Prefabs/Zones/Ufo.prefab";
// The layout puts the crashed UFO at the snow latitude, so it is reached once the ice region is open.
constexpr DravikRegion UfoRegion = DravikRegion::Ice;

// Whether the regions before `beyond` hold a site of the resource. The first region's late resources appear only
// once the second region is open, which is a near region only for what lies beyond it.
bool Harvestable(const DravikFixedWorldBalance& balance, GameResourceType type, DravikRegion beyond) {
    if (!balance.regions) return false;
    for (const DravikRegionBudget& region : *balance.regions) {
        if (region.region >= beyond || !region.resourceSites) continue;
        for (const DravikResourceQuota& site : *region.resourceSites)
            if (site.resource == type && (!site.requiresSecondRegionOpened || beyond > DravikRegion::Second))
                return true;
    }
    return false;
}

// Every tier from 2 up to `tier` of the line must have a price that is payable before `beyond`.
void CheckTiers(ContentReport& report, const ModuleRegistry& modules, const DravikFixedWorldBalance& balance,
                const std::string& lineId, int tier, DravikRegion beyond, const std::string& what) {
    const ModuleLine* line = modules.Find(lineId);
    for (int t = 2; t <= tier; ++t) {
        ++report.checked;
        const ModuleDefinition* definition = line ? line->TierDefinition(t) : nullptr;
        if (!definition) {
            report.problems.push_back(
                fmt::format("{}: {} needs {} tier {}, which has no price", ModulesDocument, what, lineId, t));
            continue;
        }
        for (auto [type, amount] : definition->upgradeCost.NonZeroAmounts()) {
            auto name = ResourceTypeName(type).value_or("?");
            if (!Harvestable(balance, type, beyond))
                report.problems.push_back(fmt::format("{}: {} needs {} tier {}, whose {} grows only beyond it",
                                                      ModulesDocument, what, lineId, t, name));
            else if (float storage = NearSideStorage(type, beyond); static_cast<float>(amount) > storage)
                report.problems.push_back(
                    fmt::format("{}: {} needs {} tier {}, which costs {} {}; the bases before it "
                                "store at most {:g}",
                                ModulesDocument, what, lineId, t, amount, name, storage));
        }
    }
}

ContentCheckRegistration gateTiers("gate tiers", [](ContentReport& report) {
    ++report.checked;
    DravikFixedWorldBalance balance;
    try {
        balance = DravikFixedWorldBalanceJsonLoader::ParseText(AssetPaths::ReadText(BalanceDocument).value_or(""));
    } catch (const std::exception& e) {
        report.problems.push_back(fmt::format("{}: {}", BalanceDocument, e.what()));
        return;
    }
    ModuleRegistry modules;
    auto modulesJson = JsonUtils::Parse(AssetPaths::ReadText(ModulesDocument).value_or(""));
    if (auto parsed = modulesJson ? ModuleRegistryJsonLoader().Parse(*modulesJson) : std::nullopt)
        modules = std::move(*parsed);
    else
        report.problems.push_back(fmt::format("{}: is missing or malformed", ModulesDocument));
    std::optional<WorldConfig> world;
    auto worldJson = nlohmann::ordered_json::parse(AssetPaths::ReadText(WorldDocument).value_or(""), nullptr, false);
    if (worldJson.is_object()) world = WorldConfigJsonLoader().Parse(worldJson);
    if (!balance.gates || balance.gates->empty())
        report.problems.push_back(fmt::format("{}: has no gates", BalanceDocument));
    for (const DravikFixedGate& gate : balance.gates.value_or(std::vector<DravikFixedGate>{})) {
        std::string what = fmt::format("the gate to the {} region", DravikRegionName(gate.destination));
        CheckTiers(report, modules, balance, "drill", gate.requiredDrillTier, gate.destination, what);
        if (!world) continue;
        // The story tells the player the world configuration's tier; the gate itself takes the balance's.
        int told = gate.destination == DravikRegion::Second ? world->innerWallPassageRequiredDrillTier
                   : gate.destination == DravikRegion::Ice  ? world->outerSnowPassageRequiredDrillTier
                                                            : world->outerDesertPassageRequiredDrillTier;
        if (told != gate.requiredDrillTier)
            report.problems.push_back(fmt::format("{}: {} takes drill tier {}, {} says {}", BalanceDocument, what,
                                                  gate.requiredDrillTier, WorldDocument, told));
    }

    ++report.checked;
    SceneObject* ufo = AssetStore::Instantiate(UfoTemplate);
    auto* crashed = ufo ? ufo->GetComponent<CrashedUfoInteractable>() : nullptr;
    if (!crashed)
        report.problems.push_back(fmt::format("{}: is missing or has no crashed UFO", UfoTemplate));
    else
        CheckTiers(report, modules, balance, "saw", crashed->requiredSawTier,
                   static_cast<DravikRegion>(int(UfoRegion) + 1), "the crashed UFO");
    if (ufo) SceneObject::Destroy(ufo);
});

// The world of a new game generates as the play session generates it: its documents are read, the zones and the
// fixed layout are placed, and no error is logged (the report takes those itself). The session refuses to start
// without any of the three documents.
ContentCheckRegistration world("world", [](ContentReport& report) {
    ++report.checked;
    ShippedWorld shipped;
    try {
        shipped = GenerateShippedWorld(AssetPaths::Root());
    } catch (const std::exception& e) {
        report.problems.push_back(fmt::format("the world does not generate: {}", e.what()));
        return;
    }
    for (const std::string& address : shipped.unread)
        report.problems.push_back(fmt::format("{}.json: is missing or not valid, and the world needs it", address));
    if (shipped.world && shipped.balance && !shipped.world->layout)
        report.problems.push_back("the world generates without its fixed layout");
});

}  // namespace
