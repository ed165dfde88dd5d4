#include "Game/Chunks/ChunkStreamingService.h"

#include <algorithm>
#include <exception>

#include "Engine/Core/Clock.h"
#include "Engine/Core/Log.h"
#include "Engine/Render/Renderer.h"
#include "Engine/Runtime/Engine.h"
#include "Engine/Scene/SceneObject.h"
#include "Engine/Scene/Time.h"
#include "Game/Chunks/WorldSaveService.h"
#include "Game/Progression/GameBalanceConfig.h"
#include "Game/Progression/ProgressionServices.h"
#include "Game/Resources/ResourcePointView.h"
#include "Game/WorldGen/ChunkGenerator.h"
#include "Game/WorldGen/FixedWorldLayout.h"
#include "Game/WorldGen/WorldConfig.h"
#include "Game/WorldGen/WorldPositionAnchor.h"
#include "Game/WorldGen/WorldRandom.h"

void ChunkStreamingService::Init(const Inputs& in) {
    inputs = in;
    plan.emplace(*inputs.config);
    if (auto* progression = inputs.chunkServices.worldProgression; progression && !inputs.config->fixedLayout)
        progression->onWorldTierChanged.Subscribe(this, &ChunkStreamingService::OnWorldTierChanged);
    RefreshDesiredChunks();
}

int ChunkStreamingService::CurrentMaxVisibleTypeTier() const {
    const GameBalanceConfig* balance = inputs.chunkServices.balanceConfig;
    WorldProgressionService* progression = inputs.chunkServices.worldProgression;
    if (inputs.config->fixedLayout || !balance || !progression) return 3;
    auto tier = balance->GetResourceTier(progression->WorldTier());
    return tier ? tier->maxVisibleResourceTypeTier : 3;
}

void ChunkStreamingService::RefreshFixedWorldVisibility() {
    for (const auto& [coord, view] : loadedChunks) {
        if (!view) continue;
        view->RefreshResourcePoints();
        view->RefreshEnemies();
    }
}

void ChunkStreamingService::OnWorldTierChanged(int) { RefreshFixedWorldVisibility(); }

namespace {

// Refills the buffer from every loaded chunk's list, unless it was already filled in this frame.
template <typename T, typename ListOf>
const std::vector<T*>& RefillOncePerFrame(int64_t& frame, std::vector<T*>& buffer,
                                          const std::map<ChunkCoord, Ref<ChunkView>>& chunks, ListOf listOf) {
    int64_t now = Time::FrameCount();
    if (frame == now) return buffer;
    frame = now;
    buffer.clear();
    for (const auto& [coord, view] : chunks) {
        if (!view) continue;
        const std::vector<T*>& list = listOf(*view);
        buffer.insert(buffer.end(), list.begin(), list.end());
    }
    return buffer;
}

}  // namespace

void ChunkStreamingService::RefillResourcePoints() {
    int64_t before = resourcePointViewsFrame;
    RefillOncePerFrame(
        resourcePointViewsFrame, resourcePointViewsBuffer, loadedChunks,
        [](const ChunkView& view) -> const auto& { return view.resourcePointViewsList; });
    if (before == resourcePointViewsFrame) return;
    resourceIPointsBuffer.assign(resourcePointViewsBuffer.begin(), resourcePointViewsBuffer.end());
}

const std::vector<IResourcePoint*>& ChunkStreamingService::GetAllResourcePointViews() {
    RefillResourcePoints();
    return resourceIPointsBuffer;
}

const std::vector<LooseResourceView*>& ChunkStreamingService::GetAllLooseResourceViews() {
    return RefillOncePerFrame(
        looseResourceViewsFrame, looseResourceViewsBuffer, loadedChunks,
        [](const ChunkView& view) -> const auto& { return view.looseResourceViewsList; });
}

const std::vector<IEnemy*>& ChunkStreamingService::GetActiveEnemies() {
    return RefillOncePerFrame(
        activeEnemiesFrame, activeEnemiesBuffer, loadedChunks,
        [](const ChunkView& view) -> const auto& { return view.enemyViewsList; });
}

const std::vector<WallPassageObstacleView*>& ChunkStreamingService::GetAllWallPassageViews() {
    return RefillOncePerFrame(
        wallPassageViewsFrame, wallPassageViewsBuffer, loadedChunks,
        [](const ChunkView& view) -> const auto& { return view.wallPassageViewsList; });
}

ChunkView* ChunkStreamingService::TryGetLoadedChunk(ChunkCoord coord) const {
    auto it = loadedChunks.find(coord);
    return it == loadedChunks.end() || !it->second ? nullptr : it->second.Get();
}

bool ChunkStreamingService::IsFocusAreaLoaded() const {
    if (!plan) return false;
    return plan->IsFocusAreaLoaded(loadRoutine.Running(), [this](ChunkCoord c) { return loadedChunks.contains(c); });
}

void ChunkStreamingService::RefreshNow() { RefreshDesiredChunks(); }

std::vector<ChunkCoord> ChunkStreamingService::LoadedCoords() const {
    std::vector<ChunkCoord> coords;
    for (const auto& [coord, view] : loadedChunks) coords.push_back(coord);
    return coords;
}

void ChunkStreamingService::OnFrame() {
    if (!plan) return;
    // The lava of the loaded chunks flows on the scene's clock, so it stops with a pause.
    if (Engine::Running()) Engine::GetRenderer().SetGlobalFloat("_LavaTime", static_cast<float>(Time::Now()));
    RefreshDesiredChunks();
    liveSpotRegenCheckTimer += Time::Delta();
    if (liveSpotRegenCheckTimer >= LiveSpotRegenCheckInterval) {
        liveSpotRegenCheckTimer = 0;
        CheckLiveSpotRegen();
    }
}

void ChunkStreamingService::RefreshDesiredChunks() {
    if (!inputs.focus) return;
    Vec3 focus = inputs.focus->LogicalPosition();
    auto isLoaded = [this](ChunkCoord c) { return loadedChunks.contains(c); };
    for (ChunkCoord coord : plan->Refresh(plan->FocusChunk({focus.x, focus.z}), LoadedCoords(), isLoaded))
        UnloadChunk(coord);
    if (!loadRoutine.Running() && (plan->HasQueued() || building)) loadRoutine = Start(ProcessLoadQueue());
}

Routine ChunkStreamingService::ProcessLoadQueue() {
    auto isLoaded = [this](ChunkCoord c) { return loadedChunks.contains(c); };
    // A chunk left half built when the routine last stopped is finished first.
    std::optional<ChunkCoord> next = building ? std::optional(building->coord) : plan->NextToLoad(isLoaded);
    for (; next; next = plan->NextToLoad(isLoaded)) {
        try {
            if (!building) BeginChunk(*next);
            // After a step into the next chunk the new row is a chunk away, so its parts can wait a frame each;
            // after a jump (the start, a respawn) everything is wanted at once, and each chunk begun then is built
            // whole. A chunk begun before the jump goes on a part a frame, so that the jump's own frame is not
            // given the rest of it too.
            bool whole = plan->Jumped();
            while (!BuildChunkStep())
                if (!whole) co_await NextFrame{};
        } catch (const std::exception& error) {
            // Not even an empty chunk could be built there: it counts as loaded without a view, so that the area
            // around the vehicle still completes and a respawn never waits on it.
            Log::Error("ChunkStreamingService: chunk {} failed to load: {}", next->ToString(), error.what());
            loadedChunks[*next] = nullptr;
            building.reset();
        }
        co_await NextFrame{};
    }
}

void ChunkStreamingService::BeginChunk(ChunkCoord coord) {
    const WorldConfig& config = *inputs.config;
    ChunkMutableState state = inputs.saveService ? inputs.saveService->LoadChunk(coord) : ChunkMutableState{};
    std::optional<ChunkData> data;
    try {
        SpotCycle::LostCounters outOfRange = SpotCycle::DropUnusableSpotEntries(state, config, coord);
        SpotCycle::LostCounters restored = SpotCycle::RestoreLostCounters(state, config, coord, std::move(outOfRange));
        WorldProgressionService* progression = inputs.chunkServices.worldProgression;
        SpotCycle::RestoreLostCooldownLengths(state, config, coord, progression ? progression->WorldTier() : 1);
        SpotCycle::ApplyExpiredSpotCooldowns(state, config, coord, Clock::UtcUnixSeconds());
        if (inputs.densityField && inputs.mountainField) {
            ChunkGenerator::Inputs generator{config,
                                             *inputs.densityField,
                                             *inputs.mountainField,
                                             inputs.zones,
                                             inputs.zoneWallField,
                                             inputs.worldDetails,
                                             CurrentMaxVisibleTypeTier(),
                                             aliensRetreated};
            data.emplace(SpotCycle::GenerateReadingSpotsComeBack(
                state, config, coord, CurrentMaxVisibleTypeTier(), std::move(restored), [&] {
                    return ChunkGenerator::Generate(generator, coord, &state.spotRegenCounter, &state.spotPositions,
                                                    &state.spotCategories);
                }));
        }
    } catch (const std::exception& error) {
        // The chunk still loads, empty, so that the area around the vehicle counts as loaded and play goes on.
        Log::Error("ChunkStreamingService: chunk {} could not be generated: {}", coord.ToString(), error.what());
        data.reset();
    }
    if (!data) data.emplace(coord, std::vector<std::shared_ptr<const SpotData>>{});
    building.emplace(Building{coord, nullptr, state});
    building->view = &ChunkView::Begin(&Object(), ViewInputs(), std::move(*data), std::move(state));
}

bool ChunkStreamingService::BuildChunkStep() {
    ChunkCoord coord = building->coord;
    try {
        if (building->view && !building->view->BuildStep()) return false;
        loadedChunks[coord] = building->view;
    } catch (const std::exception& error) {
        // Broken content of one chunk (a guard without an attack, a template that fails) must not stop streaming:
        // what was built goes, and the chunk loads empty with its saved state kept.
        Log::Error("ChunkStreamingService: chunk {} could not be built: {}", coord.ToString(), error.what());
        if (ChunkView* partial = building->view.Get()) {
            // What it had taken from the pool (bars and HUDs live outside the chunk) goes back first.
            partial->ReleaseAllPooled();
            SceneObject::Destroy(&partial->Object());
        }
        ChunkData empty(coord, std::vector<std::shared_ptr<const SpotData>>{});
        loadedChunks[coord] = &ChunkView::Create(&Object(), ViewInputs(), std::move(empty), building->kept);
    }
    building.reset();
    // The focus may have left while the chunk was being built: then it goes as if it had been loaded before.
    const auto& keep = plan->keepChunks();
    if (std::find(keep.begin(), keep.end(), coord) == keep.end()) UnloadChunk(coord);
    return true;
}

ChunkView::Inputs ChunkStreamingService::ViewInputs() {
    ChunkView::Inputs viewInputs = inputs.chunkServices;
    viewInputs.config = inputs.config;
    viewInputs.origin = inputs.origin;
    viewInputs.biomeField = inputs.biomeField;
    viewInputs.mountainField = inputs.mountainField;
    viewInputs.zoneWallField = inputs.zoneWallField;
    viewInputs.zones = inputs.zones;
    viewInputs.chunkStreaming = this;
    return viewInputs;
}

void ChunkStreamingService::SaveChunk(ChunkCoord coord, const ChunkMutableState& state) {
    if (!inputs.saveService) return;
    if (auto status = inputs.saveService->SaveChunk(coord, state); !status)
        Log::Warning("ChunkStreamingService: failed to save chunk {}: {}", coord.ToString(), status.error);
}

void ChunkStreamingService::UnloadChunk(ChunkCoord coord) {
    auto it = loadedChunks.find(coord);
    if (it == loadedChunks.end()) return;
    Ref<ChunkView> view = it->second;
    if (view) {
        SaveChunk(coord, view->mutableState);
        view->ReleaseAllPooled();
    }
    loadedChunks.erase(it);
    // The lists gathered this frame hold what just went back to the pool.
    ForgetFrameLists();
    if (view) SceneObject::Destroy(&view->Object());
    ChunkUnloaded.Raise(coord);
}

void ChunkStreamingService::ReleaseAllViews() {
    for (const auto& [coord, view] : loadedChunks)
        if (view) view->ReleaseAllPooled();
    if (building && building->view) building->view->ReleaseAllPooled();
    ForgetFrameLists();
}

void ChunkStreamingService::ForgetFrameLists() {
    resourcePointViewsFrame = looseResourceViewsFrame = activeEnemiesFrame = wallPassageViewsFrame = -1;
}

void ChunkStreamingService::SaveAllLoadedChunks() {
    // One save of the world: the chunks gone from play whose writes failed go first, so that a loaded chunk's newer
    // state lands last, and any chunk that fails makes the whole save a failed one.
    if (inputs.saveService) {
        inputs.saveService->BeginSave();
        inputs.saveService->RetryFailed();
    }
    for (const auto& [coord, view] : loadedChunks)
        if (view) SaveChunk(coord, view->mutableState);
    if (inputs.saveService) inputs.saveService->EndSave();
}

void ChunkStreamingService::CheckLiveSpotRegen() {
    int64_t now = Clock::UtcUnixSeconds();
    int64_t fallback = SpotCycle::FallbackCooldownSeconds(*inputs.config);
    for (const auto& [coord, view] : loadedChunks) {
        if (!view || view->mutableState.spotCooldownStart.empty()) continue;
        for (int id : SpotCycle::ExpiredSpotIds(view->mutableState, now, fallback))
            RegenerateSpotLive(*view, id, fallback);
    }
}

void ChunkStreamingService::RegenerateSpotLive(ChunkView& view, int spotId, int64_t fallback) {
    auto& state = view.mutableState;
    SpotCycle::RememberSpotRespawn(state, spotId, fallback);
    state.spotCooldownStart.erase(spotId);
    state.spotCooldownDurationSeconds.erase(spotId);
    auto old = view.data->FindSpot(spotId);
    if (!old) return;
    const WorldConfig& config = *inputs.config;
    int counter = old->regenCounter;
    std::shared_ptr<const SpotData> next;
    int generation = counter;
    try {
        for (int attempt = 0; attempt < RegenMaxAttempts && !next; ++attempt) {
            generation = counter + attempt + 1;
            if (config.fixedLayout) {
                next = config.fixedLayout->Regenerate(spotId, generation);
            } else if (inputs.densityField && inputs.mountainField) {
                ChunkGenerator::Inputs generator{config,
                                                 *inputs.densityField,
                                                 *inputs.mountainField,
                                                 inputs.zones,
                                                 inputs.zoneWallField,
                                                 inputs.worldDetails,
                                                 CurrentMaxVisibleTypeTier(),
                                                 aliensRetreated};
                static const std::vector<std::shared_ptr<const SpotData>> noOtherSpots;
                Vec2 origin = view.ChunkWorldOrigin();
                next = ChunkGenerator::TryGenerateSpot(
                    generator, noOtherSpots, WorldRandom::ChunkSeed(config.worldSeed, view.coord.x, view.coord.z),
                    origin, spotId, generation, old->localCenter, old->category);
            }
        }
    } catch (const std::exception& error) {
        Log::Warning("ChunkStreamingService: spot {} of chunk {} cannot regenerate: {}", spotId, view.coord.ToString(),
                     error.what());
        next = nullptr;
    }
    state.spotRegenCounter[spotId] = generation;
    view.RegenerateSpot(old, next);
}
