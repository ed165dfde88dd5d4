/*
 * Creates a construction site for each placed zone whose definition has construction settings,
 * restores its saved stage and deposits, and turns the sites back into save records on request.
 * All the spawning happens in the constructor; afterwards the service passes on the sites' stage
 * and completion events and answers which of them are active bases. It holds references to the
 * sites, and its queries skip any that are gone.
 */
#include "Game/Bases/ConstructionSiteService.h"

#include <cmath>

#include "Engine/Scene/SceneObject.h"
#include "Game/WorldGen/WorldPositionAnchor.h"
#include "GameCore/AddressedTemplateLoader.h"
#include "Vantle/Core/DebugUtils.h"

namespace {

// Brings a coordinate into the range of the world size: with size 1000, 1250 becomes 250 and -30
// becomes 970, because fmod keeps the sign of its input. A size of 0, used when there is no
// config, leaves the value as it is.
float WrapInto(float value, float size) {
    if (size <= 0) return value;
    float wrapped = std::fmod(value, size);
    return wrapped < 0 ? wrapped + size : wrapped;
}

}  // namespace

ConstructionSiteService::ConstructionSiteService(const Args& args) {
    if (!args.zones || !args.catalog) return;
    for (const PlacedZone& zone : *args.zones) {
        const ZoneDefinition* type = args.catalog->Find(zone.id);
        if (!type || !type->construction) continue;
        const ConstructionSiteSaveData* saved = args.savedSites ? args.savedSites->Find(zone.id) : nullptr;
        int last = type->construction->StageCount() - 1;
        // Clamped here as well as in the site's Init, because the index picks the start visual
        // before Init runs. With 3 stages, a saved 5 becomes 2.
        int stageIndex = std::max(0, std::min(saved ? saved->stageIndex : 0, last));
        ResourceCosts deposited;
        if (saved && saved->deposited)
            for (int i = 0; i < GameResourceTypeCount; ++i) {
                auto t = static_cast<GameResourceType>(i);
                // Looked up by type name, so a saved entry whose name matches no current type is
                // ignored.
                const int* amount = saved->deposited->Find(std::string(*ResourceTypeName(t)));
                if (amount && *amount > 0) deposited = deposited.WithAdded(t, *amount);
            }
        Spawn(zone, *type, stageIndex, deposited, args);
    }
}

void ConstructionSiteService::Spawn(const PlacedZone& zone, const ZoneDefinition& type, int stageIndex,
                                    ResourceCosts deposited, const Args& args) {
    const ConstructionSiteConfig& settings = *type.construction;
    float size = args.config ? static_cast<float>(args.config->WorldSize()) : 0;
    Vec3 logical{WrapInto(zone.position.x, size), 0, WrapInto(zone.position.y, size)};

    // The site and its visual are siblings under the same parent, so each needs an anchor of its
    // own to stand at the same logical position.
    auto anchor = [&](SceneObject& object) {
        auto& a = object.AddComponent<WorldPositionAnchor>();
        a.SetLogicalPosition(logical);
        if (args.origin) a.Bind(*args.origin);
    };
    SceneObject* object = SceneObject::Create("ConstructionSite_" + zone.id, args.parent);
    anchor(*object);
    auto& site = object->AddComponent<ConstructionSite>();

    SceneObject* startVisual = nullptr;
    if (const ConstructionStageData* start = settings.Stage(stageIndex)) {
        const std::optional<std::string>& address = start->stagePrefab;
        if (address && !address->empty()) {
            // Loaded on the spot, unlike later stage visuals, so Init can wire the heal zones at
            // once. After a failed load the site still spawns, without a visual.
            auto loaded = AddressedTemplateLoader::Load(*address);
            startVisual = loaded ? loaded->Instantiate(args.parent) : nullptr;
            if (!startVisual)
                DebugUtils::LogError("ConstructionSiteService: failed to load stage " + std::to_string(stageIndex) +
                                     " visual for " + zone.id + ".");
            else {
                startVisual->SetName("Zone_" + zone.id + "_Stage" + std::to_string(stageIndex));
                anchor(*startVisual);
            }
        }
    }
    // The site keeps pointers to the zone and its settings, so the zone list and the catalog must
    // outlive it.
    site.Init({&zone, &settings, startVisual, stageIndex, std::move(deposited), args.origin, args.parent,
               args.dravikTransform, args.dravikHealth, args.gameUI, type.requiredBossId, args.bossProgression,
               args.hooks});
    // Nothing is missed by subscribing after Init, which raises no stage events; a site restored
    // as complete therefore does not report completion again.
    site.onStageCompleted.Subscribe(this, &ConstructionSiteService::ForwardStageCompleted);
    site.onCompleted.Subscribe(this, &ConstructionSiteService::ForwardCompleted);
    sites.push_back(RefTo(&site));
}

std::vector<ConstructionSite*> ConstructionSiteService::ActiveBases() const {
    std::vector<ConstructionSite*> result;
    for (const Ref<ConstructionSite>& site : sites)
        if (site && site->IsActiveBase()) result.push_back(site.Get());
    return result;
}

bool ConstructionSiteService::IsActiveBase(const PlacedZone* zone) const {
    for (ConstructionSite* site : ActiveBases())
        if (site->Zone() == zone) return true;
    return false;
}

// Untouched sites are written too, with stage 0 and an empty deposit. A site at stage 1 with 30
// paid of one type is saved as exactly that, and the constructor reads it back by zone id.
OrderedMap<std::string, ConstructionSiteSaveData> ConstructionSiteService::ToSaveData() const {
    OrderedMap<std::string, ConstructionSiteSaveData> result;
    for (const Ref<ConstructionSite>& site : sites) {
        if (!site || !site->Zone()) continue;
        ConstructionSiteSaveData record;
        record.stageIndex = site->StageIndex();
        record.deposited.emplace();  // written even when nothing is paid into the stage yet
        for (const auto& [type, amount] : site->DepositedThisStage().NonZeroAmounts())
            if (amount > 0) record.deposited->Set(std::string(*ResourceTypeName(type)), amount);
        result.Set(site->Zone()->id, record);
    }
    return result;
}
