/*
 * Builds one chunk's scene objects from its generated data and saved state, and then runs what
 * happens in it: harvests, spot cooldowns, wall passages, enemies and kill rewards. Begin only
 * stores the inputs, and repeated BuildStep calls then create the terrain, details, points,
 * guards, bosses and cooldown displays in that order, while Create does it all in one call.
 * Harvests and guardian kills go into mutableState first, and the spot is then asked whether its
 * cooldown starts, because that decision reads the state. The view lists record which pooled
 * objects this chunk must give back, so an object leaves its list when it is released or handed to
 * another owner. Without a pool the chunk still gets terrain and details, but no points, enemies
 * or loose pieces.
 */
#include "Game/Chunks/ChunkView.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "Engine/Assets/Template.h"
#include "Engine/Core/Clock.h"
#include "Engine/Core/Log.h"
#include "Engine/Core/Random.h"
#include "Engine/Physics/Collider.h"
#include "Engine/Render/SceneRendering.h"
#include "Engine/Scene/SceneObject.h"
#include "Game/Chunks/ChunkStreamingService.h"
#include "Game/Chunks/DetailTemplates.h"
#include "Game/Chunks/ResourceSpotHud.h"
#include "Game/Chunks/SpotVisibility.h"
#include "Game/Chunks/WallPassageObstacleView.h"
#include "Game/Common/EnemyRegistry.h"
#include "Game/Common/PlayContracts.h"
#include "Game/Enemies/EnemyView.h"
#include "Game/Movement/StaticObstacle.h"
#include "Game/Progression/GameBalanceConfig.h"
#include "Game/Progression/KillBonusStatCatalog.h"
#include "Game/Progression/ProgressionServices.h"
#include "Game/Progression/VipBonusService.h"
#include "Game/Resources/LooseResourceView.h"
#include "Game/Resources/ResourcePointView.h"
#include "Game/WorldGen/FixedWorldBalance.h"
#include "Game/WorldGen/TileTerrainBuilder.h"
#include "Game/WorldGen/WorldConfig.h"
#include "Game/WorldGen/WorldCoordUtils.h"
#include "Game/WorldGen/WorldPositionAnchor.h"
#include "Game/WorldGen/WorldZonePlacer.h"
#include "Game/WorldGen/ZoneCatalog.h"
#include "GameCore/PlayContracts.h"
#include "Vantle/Engine/ViewsPool.h"

REGISTER_COMPONENT(ChunkView);

namespace {

// Takes a template from the pool; a template that cannot be had leaves out that one object, never the chunk.
SceneObject* TakeOrNull(IViewsPool* pool, const std::string& address, ChunkCoord coord) {
    if (!pool) return nullptr;
    try {
        return pool->Take(address);
    } catch (const std::exception& error) {
        Log::Error("ChunkView: chunk {} leaves out {}: {}", coord.ToString(), address, error.what());
        return nullptr;
    }
}

}  // namespace

// Builds the whole chunk within the call. The loop ends because each step either finishes a stage
// or moves on by one spot.
ChunkView& ChunkView::Create(SceneObject* parent, const Inputs& inputs, ChunkData data, ChunkMutableState state) {
    ChunkView& view = Begin(parent, inputs, std::move(data), std::move(state));
    while (!view.BuildStep()) {
    }
    return view;
}

ChunkView& ChunkView::Begin(SceneObject* parent, const Inputs& inputs, ChunkData data, ChunkMutableState state) {
    // The coordinates for the name are read here, before data is moved into Init below.
    SceneObject* object =
        SceneObject::Create("Chunk_" + std::to_string(data.coord.x) + "_" + std::to_string(data.coord.z), parent);
    auto& view = object->AddComponent<ChunkView>();
    view.Init(inputs, std::move(data), std::move(state));
    return view;
}

// The chunk's corner in the world, e.g. coord (2, 3) with a chunkSize of 50 gives (100, 150)
// before wrapping. The result's y is the scene's z.
Vec2 ChunkView::ChunkWorldOrigin() const {
    const WorldConfig& config = *inputs.config;
    Vec2 origin{static_cast<float>(coord.x * config.chunkSize), static_cast<float>(coord.z * config.chunkSize)};
    return WorldCoordUtils::Wrap(origin, static_cast<float>(config.WorldSize()));
}

int ChunkView::WorldTier() const { return inputs.worldProgression ? inputs.worldProgression->WorldTier() : 1; }

bool ChunkView::AliensAtPeace() const { return inputs.chunkStreaming && inputs.chunkStreaming->AliensAtPeace(); }

int64_t ChunkView::FallbackCooldownSeconds() const { return SpotCycle::FallbackCooldownSeconds(*inputs.config); }

// Three is the answer for the fixed layout, without progression or balance, and for a world tier
// that the balance has no entry for. The harvest, spawn and cooldown code all ask here, so they
// agree on which points count.
int ChunkView::MaxVisibleResourceTypeTier() const {
    if (inputs.config->fixedLayout || !inputs.worldProgression || !inputs.balanceConfig) return 3;
    auto tier = inputs.balanceConfig->GetResourceTier(inputs.worldProgression->WorldTier());
    return tier ? tier->maxVisibleResourceTypeTier : 3;
}

bool ChunkView::IsPointShown(const ResourcePointData& point, int maxTier) const {
    return SpotVisibility::IsPointVisible(point, maxTier, inputs.config->secondRegionOpened);
}

bool ChunkView::HasVisibleSpotPoint(const SpotData& spot) const {
    int maxTier = MaxVisibleResourceTypeTier();
    return std::any_of(spot.points.begin(), spot.points.end(),
                       [&](const ResourcePointData& point) { return IsPointShown(point, maxTier); });
}

// The order matters: the coordinate is read before the data is moved away, and inputs and coord
// must both be set before ChunkWorldOrigin uses them for the anchor's position.
void ChunkView::Init(const Inputs& in, ChunkData chunkData, ChunkMutableState state) {
    inputs = in;
    coord = chunkData.coord;
    data.emplace(std::move(chunkData));
    mutableState = std::move(state);
    auto& anchor = Object().AddComponent<WorldPositionAnchor>();
    Vec2 origin = ChunkWorldOrigin();
    anchor.logicalPosition = {origin.x, 0, origin.y};
    if (inputs.origin) anchor.Bind(*inputs.origin);
}

// Does one stage per call and returns true once nothing is left, also on later calls. Guards take
// a call for each spot: with three spots and a spotsGuarded of 0 the chunk needs four calls up to
// the points, three for the guards and one for the rest, eight in all. A chunk without spots needs
// six.
bool ChunkView::BuildStep() {
    switch (built) {
        case BuildStage::Nothing:
            BuildTerrainLayer(TileTerrainBuilder::Layer::Ground);
            built = BuildStage::Ground;
            break;
        case BuildStage::Ground:
            BuildTerrainLayer(TileTerrainBuilder::Layer::Overlay);
            built = BuildStage::Terrain;
            break;
        case BuildStage::Terrain:
            SpawnDetails();
            built = BuildStage::Details;
            break;
        case BuildStage::Details:
            SpawnResourcePoints();
            SpawnWallPassages();
            built = BuildStage::Points;
            break;
        case BuildStage::Points:
            // The guards one spot a step: a spot's guards are the largest part of a chunk.
            if (spotsGuarded < data->spots().size()) SpawnEnemiesForSpot(*data->spots()[spotsGuarded++]);
            if (spotsGuarded >= data->spots().size()) built = BuildStage::Guards;
            break;
        case BuildStage::Guards:
            SpawnBossesForChunk();
            // Shows the cooldowns that the saved state already holds. Those that start in the loop
            // below create their own display through TryStartSpotCooldown.
            SpawnSpotHuds();
            // A spot emptied or cleared before the chunk was last unloaded, and not yet cooling down, starts now.
            for (const auto& spot : std::vector(data->spots())) TryStartSpotCooldown(spot->id);
            built = BuildStage::Everything;
            break;
        case BuildStage::Everything: break;
    }
    return built == BuildStage::Everything;
}

// Without the biome or mountain field the chunk gets no terrain, yet its stage still counts as
// done. The zone wall field is passed on even when it is null.
void ChunkView::BuildTerrainLayer(TileTerrainBuilder::Layer layer) {
    if (!inputs.biomeField || !inputs.mountainField) return;
    auto result = TileTerrainBuilder::BuildLayer(layer, *inputs.config, *inputs.biomeField, *inputs.mountainField,
                                                 inputs.zoneWallField, ChunkWorldOrigin());
    if (result.groundMesh) {
        groundMesh = result.groundMesh;
        SceneObject* ground = SceneObject::Create("Ground", &Object());
        auto& renderer = ground->AddComponent<MeshRenderer>();
        renderer.SetMesh(groundMesh);
        renderer.SetMaterials(result.groundMaterials);
        // The collider takes the same mesh that is drawn. The overlay below gets a renderer but no
        // collider, so it adds nothing to collide with.
        ground->AddComponent<MeshCollider>().SetMesh(groundMesh);
    }
    if (result.overlayMesh) {
        overlayMesh = result.overlayMesh;
        SceneObject* overlay = SceneObject::Create("Overlay", &Object());
        auto& renderer = overlay->AddComponent<MeshRenderer>();
        renderer.SetMesh(overlayMesh);
        renderer.SetMaterials(result.overlayMaterials);
    }
}

// Lets go of the meshes that BuildTerrainLayer stored in this view.
void ChunkView::OnDestroy() {
    groundMesh.reset();
    overlayMesh.reset();
}

// Details are instantiated from their templates and not taken from the pool, so no list keeps them
// and the release methods do not touch them. A detail without a usable template is left out.
void ChunkView::SpawnDetails() {
    for (const auto& detail : data->details()) {
        if (!detail.templ) continue;
        auto templ = DetailTemplates::SceneTemplate(*detail.templ);
        if (!templ) continue;
        SceneObject* instance = templ->Instantiate(nullptr);
        if (!instance) continue;
        instance->SetParent(&Object(), false);
        // Set after the parent, so the position counts from the chunk. The planar y becomes the
        // scene's z, and the height is 0.
        instance->SetLocalPosition({detail.localPosition.x, 0, detail.localPosition.y});
        instance->SetLocalEulerAngles({0, detail.yawDegrees, 0});
        // The footprint turns with the visual.
        if (auto* obstacle = instance->GetComponentInChildren<StaticObstacle>(true))
            obstacle->AddRotation(detail.yawDegrees);
    }
}

void ChunkView::SpawnPointView(const ResourcePointData& point) {
    if (!inputs.viewsPool) return;
    try {
        resourcePointViewsList.push_back(
            &ResourcePointView::Create(*inputs.viewsPool, *this, point, inputs.hudContainer));
    } catch (const std::exception& error) {
        // A point whose template cannot be had is left out; the rest of the chunk still builds.
        Log::Error("ChunkView: chunk {} leaves out point {}: {}", coord.ToString(), point.id, error.what());
    }
}

// A point needs a view only if the saved state does not have it as harvested and its type may show
// at the current tier.
void ChunkView::SpawnResourcePoints() {
    int maxTier = MaxVisibleResourceTypeTier();
    for (const auto& point : data->resourcePoints())
        if (!mutableState.IsHarvested(point.id) && IsPointShown(point, maxTier)) SpawnPointView(point);
}

// Adds the points that have become visible since the build and never removes one. Points are
// matched by id, so one that already has a view is not spawned twice.
void ChunkView::RefreshResourcePoints() {
    // A view still being built spawns its points at their step, as they are then.
    if (built < BuildStage::Points) return;
    int maxTier = MaxVisibleResourceTypeTier();
    for (const auto& point : std::vector(data->resourcePoints())) {
        if (mutableState.IsHarvested(point.id) || !IsPointShown(point, maxTier)) continue;
        bool present = std::any_of(resourcePointViewsList.begin(), resourcePointViewsList.end(),
                                   [&](ResourcePointView* view) { return view->resourceId == point.id; });
        if (!present) SpawnPointView(point);
    }
}

// Unlike RefreshResourcePoints this does not look for existing views, so it must only be used for
// a spot whose points have none yet, as after a regeneration.
void ChunkView::SpawnPointsForSpot(const SpotData& spot) {
    int maxTier = MaxVisibleResourceTypeTier();
    for (const auto& point : spot.points)
        if (!mutableState.IsHarvested(point.id) && IsPointShown(point, maxTier)) SpawnPointView(point);
}

// A passage that progression has as opened gets no obstacle. The others stand with the progress
// kept in this chunk's state, so a half-finished one continues where it was. Without wall passage
// progression they all stand.
void ChunkView::SpawnWallPassages() {
    for (const auto& passage : data->wallPassages()) {
        if (inputs.wallPassageProgression && inputs.wallPassageProgression->IsOpened(passage.id)) continue;
        auto& obstacle = WallPassageObstacleView::Create(inputs.viewsPool, *this, passage, inputs.hudContainer);
        obstacle.SetProgress(mutableState.GetWallPassageProgress(passage.id));
        wallPassageViewsList.push_back(&obstacle);
    }
}

// Recreates the displays of cooldowns that were already running when the chunk was built. Lairs
// have no display, and a spot without a recorded start is not cooling down.
void ChunkView::SpawnSpotHuds() {
    int64_t fallback = FallbackCooldownSeconds();
    for (const auto& spot : data->spots()) {
        if (spot->category == SpotCategory::Lair) continue;
        auto start = mutableState.spotCooldownStart.find(spot->id);
        if (start == mutableState.spotCooldownStart.end()) continue;
        // The threshold itself counts: with a threshold of 3, a streak of 3 is depleted and a
        // streak of 2 is not.
        bool depleted = mutableState.GetSpotHarvestStreak(spot->id) >= inputs.config->spotDepletionThreshold;
        CreateSpotHud(*spot, start->second, mutableState.GetSpotCooldownDurationSeconds(spot->id, fallback), depleted);
    }
}

// --- Releases ---

void ChunkView::ReleaseAllPooled() {
    // Terrain and details are not part of this, as they did not come from the pool.
    ReleaseAllEnemies();
    ReleaseAllResourcePoints();
    ReleaseAllWallPassages();
    ReleaseAllSpotHuds();
}

void ChunkView::ReleaseAllEnemies() {
    // Both lists are needed: a killed enemy leaves enemyBodies but keeps its pooled body until
    // ReleaseEnemyView, so it would otherwise not be given back here. Bodies that are inactive in
    // the hierarchy are passed over. Each list is copied first, so a change to it during a release
    // cannot upset the loop.
    for (const std::vector<EnemyView*>* bodies : {&enemyBodies, &dyingBodies})
        for (EnemyView* enemy : std::vector(*bodies))
            if (enemy && enemy->Object().ActiveInHierarchy() && inputs.viewsPool)
                inputs.viewsPool->Release(enemy->prefabId, &enemy->Object());
    enemyBodies.clear();
    dyingBodies.clear();
    enemyViewsList.clear();
}

void ChunkView::ReleaseAllResourcePoints() {
    for (ResourcePointView* point : resourcePointViewsList) {
        point->ReleaseProgressBar();
        if (inputs.viewsPool) inputs.viewsPool->Release(point->TemplateId(), &point->Object());
    }
    resourcePointViewsList.clear();
    for (LooseResourceView* piece : looseResourceViewsList) {
        if (piece->isBeingCollected) {
            // A piece on its way into the vehicle finishes its flight from where it is.
            piece->RebaseCollectFromBeforeDetach();
            piece->Object().SetParent(nullptr, true);
            piece->host = nullptr;  // this chunk goes; the pool takes the piece back when it arrives
        } else if (inputs.viewsPool) {
            inputs.viewsPool->Release(piece->TemplateId(), &piece->Object());
        }
    }
    looseResourceViewsList.clear();
}

// Only the progress bars are given back here. The obstacles themselves are just forgotten, whereas
// CompleteWallPassage destroys the one it is called for.
void ChunkView::ReleaseAllWallPassages() {
    for (WallPassageObstacleView* obstacle : wallPassageViewsList) obstacle->ReleaseProgressBar();
    wallPassageViewsList.clear();
}

// The displays hang under hudContainer and not under the chunk, so they would stay on screen after
// the chunk is gone if they were not given back here.
void ChunkView::ReleaseAllSpotHuds() {
    for (auto& [id, hud] : spotHudsBySpotId)
        if (inputs.viewsPool) inputs.viewsPool->Release(SpotHudTemplate, &hud->Object());
    spotHudsBySpotId.clear();
}

// --- Spot cycle ---

float ChunkView::AddProgress(int resourceId, float delta) {
    return SpotCycle::AddProgress(mutableState, resourceId, delta);
}

// Turns a fully worked point into loose pieces and returns those dropped. If the state refuses the
// harvest, nothing is dropped and the list comes back empty. The point's view is released only
// after its position has served for the sound, the pieces and the enemy that may appear.
std::vector<LooseResourceView*> ChunkView::CompleteHarvestPoint(ResourcePointView& point) {
    if (!SpotCycle::CompleteHarvest(mutableState, point.resourceId)) return {};
    std::erase(resourcePointViewsList, &point);
    point.ReleaseProgressBar();
    WorldSounds::Play(ResourceCrackSounds::For(point.resourceType), point.Object().Position());

    // Without a balance the point yields one piece of one unit.
    auto [pieces, amountPerPiece] =
        inputs.balanceConfig ? inputs.balanceConfig->GetResourceYield(point.size) : std::pair{1, 1};
    bool fixedDeposit = false;
    // The first point of the spot decides: if it has a fixed deposit, its piece count and units
    // replace the balance's yield for whichever point of the spot was harvested.
    if (auto spot = data->FindSpot(point.spotId); spot && !spot->points.empty() && spot->points.front().fixedDeposit) {
        pieces = spot->points.front().fixedDeposit->LoosePieceCount();
        amountPerPiece = spot->points.front().fixedDeposit->unitsPerObject;
        fixedDeposit = true;
    }
    // Doubles the units and not the number of pieces. It has to happen before the drop, because
    // the fixed deposit's total is taken from the same variable.
    if (inputs.vipBonus && inputs.vipBonus->RollDoubleLoot(point.Object().Position())) amountPerPiece *= 2;
    Vec3 local = point.Object().LocalPosition();
    // For a fixed deposit amountPerPiece holds the units of the whole object, so it is also passed
    // as the total to be shared among the pieces. A deposit of 12 units that rolls double passes
    // 24. Other points pass no total.
    auto dropped = SpawnLooseResources(point.resourceType, point.size, pieces, amountPerPiece, local,
                                       fixedDeposit ? std::optional(amountPerPiece) : std::nullopt);
    TrySpawnSourceEnemy({local.x, local.z}, point.resourceType, point.size, point.placementTier, point.spotId);
    if (inputs.viewsPool) inputs.viewsPool->Release(point.TemplateId(), &point.Object());
    // Runs once the harvest is in the state, since this point may have been the last one the spot
    // was waiting for.
    TryStartSpotCooldown(point.spotId);
    return dropped;
}

// Drops one piece for each amount that LoosePieceAmounts returns, each flying from the source to a
// random place near it. A piece that cannot be created is logged and missing from the result, so
// the result can be shorter than pieceCount.
std::vector<LooseResourceView*> ChunkView::SpawnLooseResources(GameResourceType type, ResourceSize size, int pieceCount,
                                                               int amountPerPiece, Vec3 sourceLocal,
                                                               std::optional<int> totalAmount) {
    std::vector<LooseResourceView*> result;
    if (!inputs.viewsPool) return result;
    Random& random = Random::Shared();
    for (int amount : SpotCycle::LoosePieceAmounts(pieceCount, amountPerPiece, totalAmount)) {
        float angle = random.Range(0.0f, 2 * Math::Pi);
        // The distance is drawn evenly, so pieces gather towards the source: about half of them
        // land within half the radius, which is only a quarter of the area.
        float distance = random.Range(0.0f, LooseResourceScatterRadius);
        Vec3 to{sourceLocal.x + std::cos(angle) * distance, LooseResourceGroundHeight,
                sourceLocal.z + std::sin(angle) * distance};
        try {
            auto& piece = LooseResourceView::Create(*inputs.viewsPool, *this, type, static_cast<int>(size), amount,
                                                    sourceLocal, to);
            looseResourceViewsList.push_back(&piece);
            result.push_back(&piece);
        } catch (const std::exception& error) {
            Log::Error("ChunkView: chunk {} cannot drop a piece: {}", coord.ToString(), error.what());
        }
    }
    return result;
}

void ChunkView::CollectLooseResource(LooseResourceView& piece) {
    std::erase(looseResourceViewsList, &piece);
    if (inputs.viewsPool) inputs.viewsPool->Release(piece.TemplateId(), &piece.Object());
}

int ChunkView::MaxResolvedPointSize(const SpotData& spot) const {
    return SpotCycle::MaxResolvedPointSize(spot, WorldTier());
}

// May be asked at any time, as SpotCycle decides whether the spot is ready; an empty result means
// that nothing started. A lair's cooldown starts too, but gets no display.
std::optional<SpotCycle::StartedCooldown> ChunkView::TryStartSpotCooldown(int spotId) {
    auto started = SpotCycle::TryStartSpotCooldown(mutableState, *data, spotId, *inputs.config, WorldTier(),
                                                   MaxVisibleResourceTypeTier(), Clock::UtcUnixSeconds());
    if (started && !started->isLair)
        if (auto spot = data->FindSpot(spotId))
            CreateSpotHud(*spot, started->start, started->lengthSeconds, started->depleted);
    return started;
}

void ChunkView::CreateSpotHud(const SpotData& spot, int64_t cooldownStart, int64_t cooldownSeconds, bool isDepleted) {
    if (!inputs.viewsPool || !inputs.hudContainer) return;
    // A spot has one display at most. The old one must go back to the pool before its map entry is
    // overwritten, or nothing would be left that could release it.
    ReleaseSpotHud(spot.id);
    SceneObject* object = TakeOrNull(inputs.viewsPool, SpotHudTemplate, coord);
    if (!object) return;
    object->SetParent(inputs.hudContainer, false);
    auto* hud = object->GetComponent<ResourceSpotHud>();
    if (!hud) hud = &object->AddComponent<ResourceSpotHud>();
    // The display gets the moment the cooldown ends, not its length: a start of 1000 and a length
    // of 600 seconds give 1600. The position is local to the chunk, whose object is passed along
    // with it.
    hud->Set(&Object(), {spot.localCenter.x, SpotHudHeight, spot.localCenter.y}, spot.type,
             cooldownStart + cooldownSeconds, isDepleted);
    spotHudsBySpotId[spot.id] = hud;
}

void ChunkView::ReleaseSpotHud(int spotId) {
    auto it = spotHudsBySpotId.find(spotId);
    if (it == spotHudsBySpotId.end()) return;
    if (inputs.viewsPool) inputs.viewsPool->Release(SpotHudTemplate, &it->second->Object());
    spotHudsBySpotId.erase(it);
}

// Looks only at enemyBodies, so a guard that is playing out its death no longer counts as living.
bool ChunkView::SpotHasLivingGuard(int spotId) const {
    return std::any_of(enemyBodies.begin(), enemyBodies.end(),
                       [spotId](const EnemyView* enemy) { return enemy->SpotId == spotId; });
}

// Pairs old and new guards by their place in the list. A living guard takes over the new spawn id,
// and a missing one has its new id marked as killed, so that SpawnEnemiesForSpot passes it over.
// With three old guards, the second dead, and four new ones, the first and third carry on under
// new ids, while the second and fourth are marked killed.
void ChunkView::RetainLivingGuards(const SpotData& oldSpot, const SpotData& newSpot) {
    size_t n = std::min(oldSpot.enemySpawns.size(), newSpot.enemySpawns.size());
    for (size_t k = 0; k < n; ++k) {
        int oldId = oldSpot.enemySpawns[k].id;
        auto it = std::find_if(enemyBodies.begin(), enemyBodies.end(),
                               [oldId](const EnemyView* enemy) { return enemy->EnemySpawnId == oldId; });
        if (it != enemyBodies.end())
            (*it)->RetargetSpawn(newSpot.enemySpawns[k].id);
        else
            mutableState.killedGuardianEnemyIds.insert(newSpot.enemySpawns[k].id);
    }
    // The new spot may have more guards than the old one. These extra ids have no old guard to
    // take them over, so they count as killed as well.
    for (size_t k = n; k < newSpot.enemySpawns.size(); ++k)
        mutableState.killedGuardianEnemyIds.insert(newSpot.enemySpawns[k].id);
}

void ChunkView::ReleaseEnemiesForSpot(int spotId) {
    // Runs backwards because RemoveEnemy erases from this same list. The entries that move down
    // have then already been visited.
    for (size_t i = enemyBodies.size(); i-- > 0;) {
        EnemyView* enemy = enemyBodies[i];
        if (enemy->SpotId != spotId) continue;
        RemoveEnemy(*enemy);
        if (inputs.viewsPool) inputs.viewsPool->Release(enemy->prefabId, &enemy->Object());
    }
}

// NOLINTNEXTLINE(performance-unnecessary-value-param): the copies keep both spots alive while the data swaps them
void ChunkView::RegenerateSpot(std::shared_ptr<const SpotData> oldSpot, std::shared_ptr<const SpotData> newSpot) {
    if (!oldSpot) return;
    int oldId = oldSpot->id;  // read before the data lets go of the old spot
    ReleaseSpotHud(oldId);
    // While a guard of the spot still lives, the guards stay and only the spot around them
    // changes. Lairs, cleared spots and spots without a successor take the other branch, where the
    // remaining enemies of the spot are released.
    if (newSpot && newSpot->category != SpotCategory::Lair && SpotHasLivingGuard(oldId)) {
        RetainLivingGuards(*oldSpot, *newSpot);
        data->ReplaceSpot(oldSpot, newSpot);
    } else {
        ReleaseEnemiesForSpot(oldId);
        data->ReplaceSpot(oldSpot, newSpot);
        // Without a new spot the old one is simply removed, and there is nothing to spawn.
        if (!newSpot) return;
    }
    // These steps need the new spot to be in the data already, because the cooldown and the enemy
    // setup look it up there by id.
    SpawnPointsForSpot(*newSpot);
    SpawnEnemiesForSpot(*newSpot);
    TryStartSpotCooldown(newSpot->id);
}

// --- Wall passages ---

float ChunkView::AddWallPassageProgress(int passageId, float delta) {
    // Progress stays between 0 and 1, so 0.95 plus 0.1 is stored and returned as 1.
    float value = std::clamp(mutableState.GetWallPassageProgress(passageId) + delta, 0.0f, 1.0f);
    mutableState.wallPassageProgress[passageId] = value;
    return value;
}

void ChunkView::CompleteWallPassage(WallPassageObstacleView& obstacle) {
    int id = obstacle.passageId;
    // The partial progress is no longer needed: RegisterOpened below records the passage as open,
    // and SpawnWallPassages then skips it in later builds.
    mutableState.wallPassageProgress.erase(id);
    std::erase(wallPassageViewsList, &obstacle);
    if (inputs.chunkStreaming) inputs.chunkStreaming->ForgetWallPassageViews();
    obstacle.ReleaseProgressBar();
    WorldSounds::Play(ResourceCrackSounds::For(GameResourceType::Iron), obstacle.Object().Position());
    if (inputs.wallPassageProgression) inputs.wallPassageProgression->RegisterOpened(id);
    SceneObject::Destroy(&obstacle.Object());
}

// --- Enemies ---

void ChunkView::AddEnemy(EnemyView& enemy) {
    // The two lists hold the same enemies, once as views and once through the interface that
    // queries use. Changing one without the other would let them drift apart, so additions and
    // removals go through this pair of methods.
    enemyBodies.push_back(&enemy);
    enemyViewsList.push_back(&enemy);
}

// Does nothing for an enemy that is not listed. ReleaseEnemyView relies on this when
// ResolveKillRewards has already taken the enemy out.
void ChunkView::RemoveEnemy(EnemyView& enemy) {
    std::erase(enemyBodies, &enemy);
    std::erase(enemyViewsList, static_cast<IEnemy*>(&enemy));
}

void ChunkView::RefreshEnemies() {
    // A view still being built refreshes the spots whose guards it has spawned; the others spawn as they are then.
    auto spots = std::vector(data->spots());
    spots.resize(std::min(spots.size(), spotsGuarded));
    for (const auto& spot : spots) {
        // Only a big enemy counts as the spot's guard. A small one that came out of a harvested
        // point carries the same SpotId, but does not keep the guards from coming back.
        bool hasBig = std::any_of(enemyBodies.begin(), enemyBodies.end(), [&](const EnemyView* enemy) {
            return enemy->SpotId == spot->id && enemy->definition && enemy->definition->isBig;
        });
        if (!hasBig) SpawnEnemiesForSpot(*spot);
    }
}

// The distance is taken across the world's seam, so the shorter way round counts. Without a
// balance nothing is near the base.
bool ChunkView::IsNearBase(Vec2 worldPosition) const {
    if (!inputs.balanceConfig) return false;
    float size = static_cast<float>(inputs.config->WorldSize());
    Vec2 d = WorldCoordUtils::WrapDelta(worldPosition, WorldZonePlacer::WorldCenter(*inputs.config), size);
    return std::sqrt(d.x * d.x + d.y * d.y) < inputs.balanceConfig->nearBaseGuardianLevelEaseRadius;
}

// Spawns the spot's guards, except those the state has as killed. Fixed spots take level and
// strength from each spawn's own record, lairs from the world tier's level floor, and other spots
// from their visible points. Without a registry or a balance there are no guards.
void ChunkView::SpawnEnemiesForSpot(const SpotData& spot) {
    const EnemyRegistry* registry = inputs.enemyRegistry;
    const GameBalanceConfig* balance = inputs.balanceConfig;
    if (!registry || !balance) return;
    if (spot.IsFixed()) {
        if (spot.requiresSecondRegionOpened && !inputs.config->secondRegionOpened) return;
        const EnemyDefinition* definition = registry->Find(spot.type, true);
        if (!definition || definition->prefabId.empty()) return;
        for (const auto& spawn : spot.enemySpawns) {
            if (mutableState.IsGuardianKilled(spawn.id)) continue;
            // A guard that already stands under this spawn id is kept, so a regeneration that
            // retained living guards adds only the missing ones here.
            bool present = std::any_of(enemyBodies.begin(), enemyBodies.end(),
                                       [&](const EnemyView* enemy) { return enemy->EnemySpawnId == spawn.id; });
            if (present) continue;
            float hp = 1, damage = 1;
            if (spawn.fixedEncounter) {
                // Turns the record's absolute values into multipliers on the definition: 300 hp
                // over a maxHp of 100 gives 3, and 50 damage per second over a damage of 10 at a
                // rate of 2 gives 2.5. A zero base gives 1, which also avoids a division by zero.
                hp = definition->maxHp > 0 ? spawn.fixedEncounter->hp / definition->maxHp : 1;
                float base = definition->damage * definition->attackRate;
                damage = base > 0 ? spawn.fixedEncounter->totalDamagePerSecond / base : 1;
            }
            SpawnEnemyAtLocal(definition, {spawn.localPosition.x, 0, spawn.localPosition.y}, spot.localCenter, hp,
                              damage, spawn.fixedLevel, spot.id, spawn.id);
        }
        return;
    }
    // Generated worlds only.
    auto roll = [&](int level) {
        // The spot's stored roll shifts the level by at most one: at level 4 a roll of 0.2 gives
        // 3, 0.5 gives 4 and 0.8 gives 5. As the roll belongs to the spot, its guards share one
        // level, and a reload does not draw it again.
        return level + (spot.guardianRoll < 1.0f / 3 ? -1 : spot.guardianRoll >= 2.0f / 3 ? 1 : 0);
    };
    int floor = balance->GetEnemyLevelFloor(WorldTier());
    if (spot.category == SpotCategory::Lair) {
        const EnemyDefinition* definition = registry->FindLairEnemy(spot.lairEnemyId.value_or(std::string()));
        if (!definition || definition->prefabId.empty()) return;
        // A lair is never left empty by a low level, since anything under 1 is raised to 1.
        // Without progression the roll starts from 1 instead of the floor.
        int level = std::clamp(roll(inputs.worldProgression ? floor : 1), 1, 10);
        auto [hp, damage] = balance->GetEnemyLevelMultipliers(level);
        for (const auto& spawn : spot.enemySpawns)
            if (!mutableState.IsGuardianKilled(spawn.id))
                SpawnEnemyAtLocal(definition, {spawn.localPosition.x, 0, spawn.localPosition.y}, spot.localCenter, hp,
                                  damage, level, spot.id, spawn.id);
        return;
    }
    // Also makes sure that at least one point is counted below, so the average never divides by
    // zero.
    if (!HasVisibleSpotPoint(spot)) return;
    const EnemyDefinition* definition = registry->Find(spot.type, true);
    if (!definition || definition->prefabId.empty()) return;
    int maxTier = MaxVisibleResourceTypeTier();
    float sum = 0;
    int count = 0;
    for (const auto& point : spot.points)
        if (IsPointShown(point, maxTier)) sum += static_cast<float>(point.placementTier), ++count;
    // In the default rounding mode nearbyint takes halves to the even number, so an average of 2.5
    // becomes 2 and 3.5 becomes 4.
    int placementTier = static_cast<int>(std::nearbyint(sum / static_cast<float>(count)));
    int level = ResourceCatalog::EnemyLevel(spot.type, placementTier, floor);
    if (IsNearBase(ChunkWorldOrigin() + spot.localCenter)) level -= 1;
    level = roll(level);
    // A level under 1 leaves the spot unguarded instead of being raised, unlike lairs and source
    // enemies. A level 1 spot near the base drops to 0 and has guards only if the roll adds one.
    if (level < 1) return;
    level = std::min(level, 10);
    auto [hp, damage] = balance->GetEnemyLevelMultipliers(level);
    for (const auto& spawn : spot.enemySpawns)
        if (!mutableState.IsGuardianKilled(spawn.id))
            SpawnEnemyAtLocal(definition, {spawn.localPosition.x, 0, spawn.localPosition.y}, spot.localCenter, hp,
                              damage, level, spot.id, spawn.id);
}

float ChunkView::BaseDamagePerSecond(const EnemyDefinition& definition, const EnemyView& enemy) const {
    // The melee attack and every secondary attack on the body, before any multiplier.
    float base = definition.damage * definition.attackRate;
    for (IEnemySecondaryAttack* attack : enemy.Object().GetComponents<IEnemySecondaryAttack>())
        base += attack->BaseDamagePerSecond(definition.damage);
    return base;
}

// The common way in for guards, bosses, source enemies and death units. Returns null when there is
// no pool or the template cannot be had, so one missing enemy does not stop the rest.
EnemyView* ChunkView::SpawnEnemyAtLocal(const EnemyDefinition* definition, Vec3 localPosition, Vec2 spotCenter,
                                        float hpMultiplier, float damageMultiplier, int level, int spotId,
                                        int enemySpawnId) {
    if (!definition || definition->prefabId.empty() || !inputs.viewsPool) return nullptr;
    SceneObject* object = TakeOrNull(inputs.viewsPool, definition->prefabId, coord);
    if (!object) return nullptr;
    object->SetParent(&Object(), false);
    object->SetLocalPosition(localPosition);
    auto* enemy = object->GetComponent<EnemyView>();
    if (!enemy) enemy = &object->AddComponent<EnemyView>();

    KillBonusStat stat = KillBonusStat::MaxHp;
    float amount = 0;
    // Only big enemies carry a kill bonus. The stat is picked according to which vehicle lines are
    // installed, and without a loadout none counts as installed.
    if (definition->isBig) {
        IVehicleTiers* loadout = inputs.loadout;
        stat = KillBonusStatCatalog::PickEligible(
            [loadout](const std::string& line) { return loadout && loadout->IsInstalled(line); });
        amount = inputs.balanceConfig ? inputs.balanceConfig->GetKillBonusAmount(stat, level, true) : 0;
    }
    const WorldConfig& config = *inputs.config;
    // Replaces the damage multiplier the caller worked out from the melee attack alone. The body
    // now exists, so its secondary attacks can be added: 20 from melee and 30 from a secondary
    // attack make 50, and a target of 100 needs a multiplier of 2. A body without any attack
    // cannot reach a target, hence the exception.
    if (config.fixedLayout && enemySpawnId >= 0) {
        if (auto spot = data->FindSpot(spotId)) {
            for (const auto& spawn : spot->enemySpawns) {
                if (spawn.id != enemySpawnId || !spawn.fixedEncounter) continue;
                float base = BaseDamagePerSecond(*definition, *enemy);
                if (base <= 0) throw std::logic_error("Fixed encounter has no attack: " + definition->enemyId);
                damageMultiplier = spawn.fixedEncounter->totalDamagePerSecond / base;
            }
        }
    }
    // SpawnBossesForChunk passes multipliers of 1, and the boss's record replaces both of them
    // here.
    if (config.fixedLayout && config.fixedBalance && !definition->bossId.empty() && config.fixedBalance->bosses) {
        for (const auto& boss : *config.fixedBalance->bosses) {
            if (boss.bossId != definition->bossId) continue;
            hpMultiplier = definition->maxHp > 0 ? boss.hp / definition->maxHp : 1;
            float base = BaseDamagePerSecond(*definition, *enemy);
            if (base <= 0) throw std::logic_error("Boss has no attacks: " + definition->bossId);
            damageMultiplier = boss.totalDamagePerSecond / base;
            break;
        }
    }
    // Without a balance the definition's own radius applies, with 1.5 as the multiplier for losing
    // interest.
    float aggro = inputs.balanceConfig ? inputs.balanceConfig->GetEnemyAggroRadius(level) : definition->aggroRadius;
    float deaggro = inputs.balanceConfig ? inputs.balanceConfig->enemyDeaggroRadiusMultiplier : 1.5f;
    enemy->Init(definition, inputs.dravikHealth, inputs.dravikTransform, this, {localPosition.x, localPosition.z},
                spotCenter, hpMultiplier, damageMultiplier, stat, amount, spotId, inputs.lavaField, aggro, deaggro,
                enemySpawnId, level);
    AddEnemy(*enemy);
    return enemy;
}

// A boss spawns in the chunk that contains its zone's position, and only until progression has it
// as defeated. A boss whose zone was not placed is left out.
void ChunkView::SpawnBossesForChunk() {
    const EnemyRegistry* registry = inputs.enemyRegistry;
    if (!registry || registry->bosses.empty() || !inputs.bossProgression || !inputs.zones) return;
    const WorldConfig& config = *inputs.config;
    for (const auto& boss : registry->bosses) {
        if (boss.bossId.empty() || boss.zoneId.empty() || boss.prefabId.empty()) continue;
        if (inputs.bossProgression->IsDefeated(boss.bossId)) continue;
        auto zone = std::find_if(inputs.zones->begin(), inputs.zones->end(),
                                 [&](const PlacedZone& z) { return z.id == boss.zoneId; });
        if (zone == inputs.zones->end()) continue;
        // The floor matters for negative positions: -10 with a chunkSize of 50 gives -0.2 and so
        // chunk -1, where a plain cast would give 0. Wrap then brings the index back into the
        // world.
        ChunkCoord zoneChunk{WorldCoordUtils::Wrap(static_cast<int>(std::floor(zone->position.x / config.chunkSize)),
                                                   config.worldSizeInChunks),
                             WorldCoordUtils::Wrap(static_cast<int>(std::floor(zone->position.y / config.chunkSize)),
                                                   config.worldSizeInChunks)};
        if (!(zoneChunk == coord)) continue;
        Vec2 d = WorldCoordUtils::WrapDelta(zone->position, ChunkWorldOrigin(), static_cast<float>(config.WorldSize()));
        // The spawn id of -1 keeps a boss out of the guardian bookkeeping: no fixed encounter is
        // looked up for it, and its death is recorded in bossProgression and not in this chunk's
        // state.
        SpawnEnemyAtLocal(&boss, {d.x, 0, d.y}, d, 1, 1, boss.bossLevel, BossSpotId, -1);
    }
}

EnemyView* ChunkView::SpawnRoamer(const EnemyDefinition* definition, Vec3 localPosition, int level) {
    if (!definition || definition->prefabId.empty() || !inputs.viewsPool) return nullptr;
    SceneObject* object = TakeOrNull(inputs.viewsPool, definition->prefabId, coord);
    if (!object) return nullptr;
    object->SetParent(&Object(), false);
    object->SetLocalPosition(localPosition);
    auto* enemy = object->GetComponent<EnemyView>();
    if (!enemy) enemy = &object->AddComponent<EnemyView>();
    Vec2 at{localPosition.x, localPosition.z};
    // The level is passed on but does not scale anything here, as both multipliers are 1. A roamer
    // has no kill bonus, belongs to no spot, starts with an aggro radius of 0 and uses its own
    // spawn place as its centre.
    enemy->Init(definition, inputs.dravikHealth, inputs.dravikTransform, this, at, at, 1, 1, KillBonusStat::MaxHp, 0,
                -1, inputs.lavaField, 0, 1.5f, -1, level);
    AddEnemy(*enemy);
    return enemy;
}

// Takes over a body that already exists, without the pool. The chunk it came from has to drop it
// through ReleaseRoamingEnemyOwnership, or its ReleaseAllEnemies would give the body back while it
// is still in use here.
void ChunkView::AdoptRoamingEnemy(EnemyView& enemy) {
    AddEnemy(enemy);
    enemy.Reparent(*this);
}

void ChunkView::ReleaseRoamingEnemyOwnership(EnemyView& enemy) { RemoveEnemy(enemy); }

void ChunkView::SpawnRoamerDeathUnits(EnemyView& enemy) {
    const EnemyRegistry* registry = inputs.enemyRegistry;
    if (!registry || !enemy.definition) return;
    const EnemyDefinition* unit = registry->FindByEnemyId(enemy.definition->roamerDeathSpawnEnemyId);
    if (!unit || unit->prefabId.empty() || !inputs.balanceConfig) return;
    Random& random = Random::Shared();
    // The upper bound is passed as the maximum plus one, so that the maximum can be drawn too: 2
    // to 4 units become Range(2, 5).
    int count =
        random.Range(enemy.definition->roamerDeathSpawnMinCount, enemy.definition->roamerDeathSpawnMaxCount + 1);
    int level = std::clamp(enemy.Level, 1, 10);
    auto [hp, damage] = inputs.balanceConfig->GetEnemyLevelMultipliers(level);
    const WorldConfig& config = *inputs.config;
    // The fixed balance holds the encounter records (it comes with the fixed layout in play).
    if (config.fixedBalance) {
        // Without an encounter record for the level the units are skipped; the roamer still pays its rewards.
        const auto& encounters = config.fixedBalance->encounters;
        // Records are looked up by level, so a roamer of level 7 needs the one with the id L7.
        std::string id = "L" + std::to_string(level);
        const DravikFixedEncounter* encounter = nullptr;
        if (encounters)
            for (const auto& record : *encounters)
                if (record.id == id) encounter = &record;
        if (!encounter) {
            Log::Warning("ChunkView: no encounter {} for the units of {}; none spawn", id, enemy.definition->enemyId);
            return;
        }
        hp = unit->maxHp > 0 ? encounter->hp / unit->maxHp : 1;
        float base = unit->damage * unit->attackRate;
        damage = base > 0 ? encounter->totalDamagePerSecond / base : 1;
    }
    Vec3 at = enemy.Object().LocalPosition();
    for (int i = 0; i < count; ++i) {
        // A point of the unit disc, drawn by rejection.
        Vec2 p;
        // The corners of the square are thrown away: (0.9, 0.9) has a squared length of 1.62 and
        // is drawn again, while (0.6, 0.7) with 0.85 is kept. The units therefore land within 3 of
        // the roamer.
        do p = {random.Range(-1.0f, 1.0f), random.Range(-1.0f, 1.0f)};
        while (p.x * p.x + p.y * p.y > 1);
        Vec3 local{at.x + 3 * p.x, 0, at.z + 3 * p.y};
        SpawnEnemyAtLocal(unit, local, {at.x, at.z}, hp, damage, level, -1, -1);
    }
}

ResourceSize ChunkView::BigGuardianDropSize(const EnemyDefinition& definition, int spotId) const {
    auto spot = data->FindSpot(spotId);
    if (!spot || spot->points.empty()) return definition.dropSize;
    int s = MaxResolvedPointSize(*spot);
    // Two point sizes share one drop size, and the result starts at 0: a size of 5 gives 3 and so
    // index 2, and 10 gives 5 and so index 4. The clamp keeps the index between 0 and 4.
    return static_cast<ResourceSize>(std::clamp((s + 1) / 2, 1, 5) - 1);
}

// Pays for a kill and moves the enemy from the living to the dying. The body is not released here,
// so it can stay until ReleaseEnemyView, while KillEnemy does both at once.
void ChunkView::ResolveKillRewards(EnemyView& enemy) {
    if (enemy.RewardsResolved) return;
    // Set before anything is paid, so that a second call, or one that arrives during the calls
    // below, pays nothing.
    enemy.RewardsResolved = true;
    enemy.NotifyKilled();
    const EnemyDefinition* definition = enemy.definition;
    float amount = enemy.BonusAmount;
    if (amount > 0 && inputs.vipBonus &&
        inputs.vipBonus->RollDoubleKillBonus(enemy.BonusStat, amount, enemy.Object().Position()))
        amount *= 2;
    if (inputs.killProgression) inputs.killProgression->RegisterKill(enemy.BonusStat, amount);
    bool isBoss = definition && !definition->bossId.empty();
    bool isBig = definition && definition->isBig;
    if (inputs.seasonPointsSink) {
        if (isBoss)
            inputs.seasonPointsSink->AddPoints(KillBossPoints, SeasonPointReason::KillBoss);
        else if (isBig)
            inputs.seasonPointsSink->AddPoints(KillBigPoints, SeasonPointReason::KillBigEnemy);
        else
            inputs.seasonPointsSink->AddPoints(KillPoints, SeasonPointReason::KillEnemy);
    }
    if (inputs.progressSink && definition)
        inputs.progressSink->OnEnemyKilled(definition->enemyId, enemy.prefabId, definition->bossId);
    if (isBoss) {
        if (inputs.bossProgression) inputs.bossProgression->RegisterBossKill(definition->bossId);
    } else if (isBig && enemy.EnemySpawnId >= 0) {
        // The kill must be in the state before the cooldown is asked for, since the spot's
        // readiness is judged from that state. Enemies without a spawn id, such as source enemies
        // and death units, leave no mark.
        mutableState.killedGuardianEnemyIds.insert(enemy.EnemySpawnId);
        TryStartSpotCooldown(enemy.SpotId);
    }
    RemoveEnemy(enemy);
    // From here on the enemy no longer guards its spot, but ReleaseAllEnemies can still find its
    // body.
    dyingBodies.push_back(&enemy);
    if (!definition || definition->dropCount <= 0) return;
    ResourceSize size = isBig ? BigGuardianDropSize(*definition, enemy.SpotId) : definition->dropSize;
    // Each piece holds one unit more than the size's index, so an index of 2 drops pieces of 3. No
    // total is passed.
    SpawnLooseResources(definition->dropType, size, definition->dropCount, static_cast<int>(size) + 1,
                        enemy.Object().LocalPosition(), std::nullopt);
}

// Pays nothing by itself. It clears the enemy from the living and the dying alike, so it works
// before and after ResolveKillRewards.
void ChunkView::ReleaseEnemyView(EnemyView& enemy) {
    RemoveEnemy(enemy);
    std::erase(dyingBodies, &enemy);
    if (inputs.viewsPool) inputs.viewsPool->Release(enemy.prefabId, &enemy.Object());
}

void ChunkView::KillEnemy(EnemyView& enemy) {
    ResolveKillRewards(enemy);
    ReleaseEnemyView(enemy);
}

void ChunkView::TrySpawnSourceEnemy(Vec2 sourceLocal, GameResourceType type, ResourceSize size, int placementTier,
                                    int spotId) {
    const GameBalanceConfig* balance = inputs.balanceConfig;
    if (inputs.config->fixedLayout || !inputs.enemyRegistry || !balance) return;
    // The enemy appears only when the draw is below the chance: with 0.25, a draw of 0.24 spawns
    // it and 0.25 does not. A chance of 0 never does.
    if (Random::Shared().Value() >= balance->GetSourceSpawnChance(size)) return;
    const EnemyDefinition* definition = inputs.enemyRegistry->Find(type, false);
    if (!definition || definition->prefabId.empty()) return;
    int level = ResourceCatalog::EnemyLevel(type, placementTier, balance->GetEnemyLevelFloor(WorldTier()));
    if (IsNearBase(ChunkWorldOrigin() + sourceLocal)) level -= 1;
    // Near the base the level can fall to 0, and here it is raised to 1, so the enemy still
    // appears.
    level = std::max(level, 1);
    auto [hp, damage] = balance->GetEnemyLevelMultipliers(level);
    auto spot = data->FindSpot(spotId);
    // The enemy belongs to the spot's centre, or to the point's own place if the spot is no longer
    // in the data. Its spawn id of -1 keeps its death from counting as a guardian's.
    Vec2 center = spot ? spot->localCenter : sourceLocal;
    SpawnEnemyAtLocal(definition, {sourceLocal.x, 0, sourceLocal.y}, center, hp, damage, level, spotId, -1);
}
