// A closed passage of a zone wall while its chunk is loaded: a solid rectangle that blocks movement until the
// vehicle's drill breaks it. It glows while drilled, shows a progress bar, and when the vehicle comes close tells
// the player on the HUD's object-info card which drill tier it needs.
// Rule: a missing or broken visual never leaves a passage open: it falls back to a plain box that still blocks and
// can still be drilled. The chunk keeps the drilling progress and opens the passage for good.
#pragma once

#include <memory>
#include <vector>

#include "Engine/Core/Math.h"
#include "Engine/Core/Ref.h"
#include "Engine/Scene/Component.h"
#include "Game/WorldGen/ZoneWallField.h"

class ChunkView;
class IVehicleTiers;
class HarvestProgressBarView;
class IObjectInfoCard;
class IViewsPool;
class Material;
class MeshRenderer;
class SceneObject;
struct WallPassageSpawnData;

class WallPassageObstacleView : public Component {
public:
    static constexpr float ProgressBarHeight = 3.0f;
    static constexpr float InteractClearance = 10.0f;
    // How far the tint moves each channel towards white while drilled.
    static constexpr float HighlightLift = 0.6f;

    // Builds the obstacle under the chunk at the passage's local position, with its progress bar in the HUD
    // container (none: no bar).
    static WallPassageObstacleView& Create(IViewsPool* viewsPool, ChunkView& chunk, const WallPassageSpawnData& passage,
                                           SceneObject* hudContainer);

    // Reference-counted: the glow and the bar show while at least one drill works on it.
    void BeginHarvesting();
    void EndHarvesting();
    // Shows the progress on the bar and on the info card when this passage owns it.
    void SetProgress(float progress01);
    // Gives the bar back to the pool; when the passage opens or its chunk unloads.
    void ReleaseProgressBar();

    Vec2 RectHalfExtents() const { return rectHalfExtents; }
    float Radius() const { return radius; }

    int passageId = 0;
    WallRing ring = WallRing::Inner;
    WallFace face = WallFace::North;
    int requiredDrillTier = 0;
    float maxHealth = 0;
    ChunkView* chunk = nullptr;

protected:
    void OnFrame() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    // The tests' view of a wall passage: how far its opening is and its progress bar.
    friend struct WallPassageObstacleViewProbe;

    static std::shared_ptr<const Material> PlaceholderMaterial();
    void SetHighlight(bool on);
    void RefreshInfoPanel();
    void HideInfoPanel();
    int DrillTier() const;

    std::vector<MeshRenderer*> meshRenderers;
    Color baseColor{1, 1, 1, 1};
    Color tint{1, 1, 1, 1};
    int harvestingRefCount = 0;
    IViewsPool* viewsPool = nullptr;
    Ref<HarvestProgressBarView> progressBar;
    bool infoPanelVisible = false;
    float currentProgress = 0;
    IVehicleTiers* loadout = nullptr;
    IObjectInfoCard* infoCard = nullptr;
    Vec2 rectHalfExtents{0, 0};
    float radius = 0;
};
