#include "Game/Chunks/ChunkView.h"

#include "Engine/Core/Clock.h"
#include "Engine/Physics/Collider.h"
#include "Engine/Render/SceneRendering.h"
#include "Engine/Scene/SceneObject.h"
#include "Game/WorldGen/TileTerrainBuilder.h"
#include "Game/WorldGen/WorldConfig.h"
#include "Game/WorldGen/WorldCoordUtils.h"
#include "Game/WorldGen/WorldPositionAnchor.h"

ChunkView& ChunkView::Create(SceneObject* parent, const Inputs& inputs, ChunkData data, ChunkMutableState state) {
    SceneObject* object =
        SceneObject::Create("Chunk_" + std::to_string(data.coord.x) + "_" + std::to_string(data.coord.z), parent);
    auto& view = object->AddComponent<ChunkView>();
    view.Init(inputs, std::move(data), std::move(state));
    return view;
}

Vec2 ChunkView::ChunkWorldOrigin() const {
    const WorldConfig& config = *inputs.config;
    Vec2 origin{static_cast<float>(coord.x * config.chunkSize), static_cast<float>(coord.z * config.chunkSize)};
    return WorldCoordUtils::Wrap(origin, static_cast<float>(config.WorldSize()));
}

void ChunkView::Init(const Inputs& in, ChunkData chunkData, ChunkMutableState state) {
    inputs = in;
    coord = chunkData.coord;
    data.emplace(std::move(chunkData));
    mutableState = std::move(state);
    auto& anchor = Object().AddComponent<WorldPositionAnchor>();
    Vec2 origin = ChunkWorldOrigin();
    anchor.logicalPosition = {origin.x, 0, origin.y};
    if (inputs.origin) anchor.Bind(*inputs.origin);
    BuildTerrain();
    // A spot emptied or cleared before the chunk was last unloaded, and not yet cooling down, starts now.
    for (const auto& spot : data->spots()) TryStartSpotCooldown(spot->id);
}

void ChunkView::BuildTerrain() {
    if (!inputs.biomeField || !inputs.mountainField) return;
    auto result = TileTerrainBuilder::Build(*inputs.config, *inputs.biomeField, *inputs.mountainField,
                                            inputs.zoneWallField, ChunkWorldOrigin());
    groundMesh = result.groundMesh;
    overlayMesh = result.overlayMesh;
    if (groundMesh) {
        SceneObject* ground = SceneObject::Create("Ground", &Object());
        auto& renderer = ground->AddComponent<MeshRenderer>();
        renderer.SetMesh(groundMesh);
        renderer.SetMaterials(result.groundMaterials);
        ground->AddComponent<MeshCollider>().SetMesh(groundMesh);
    }
    if (overlayMesh) {
        SceneObject* overlay = SceneObject::Create("Overlay", &Object());
        auto& renderer = overlay->AddComponent<MeshRenderer>();
        renderer.SetMesh(overlayMesh);
        renderer.SetMaterials(result.overlayMaterials);
    }
}

std::optional<SpotCycle::StartedCooldown> ChunkView::TryStartSpotCooldown(int spotId) {
    // With the fixed layout every point keeps its placement size, so the world tier does not matter here.
    return SpotCycle::TryStartSpotCooldown(mutableState, *data, spotId, *inputs.config, 1, 3, Clock::UtcUnixSeconds());
}

void ChunkView::RegenerateSpot(std::shared_ptr<const SpotData> oldSpot, std::shared_ptr<const SpotData> newSpot) {
    data->ReplaceSpot(oldSpot, newSpot);
    if (newSpot) TryStartSpotCooldown(newSpot->id);
}
