// The scene form of one harvestable resource point, as the harvesting modules and the alien ship see it through
// IResourcePoint. Taken from the views pool by its chunk, placed in the chunk's local frame, and handed back to the
// chunk when completed.
// Rule: harvesting is reference-counted; the point is highlighted exactly while at least one worker is on it.
#pragma once

#include <string>

#include "Engine/Core/Ref.h"
#include "Engine/Scene/Component.h"
#include "GameCore/WorldEntityQuery.h"

class HarvestProgressBarView;
class IResourceHost;
class IViewsPool;
class PooledParticleEffect;
struct ResourcePointData;

class ResourcePointView : public Component, public IResourcePoint {
public:
    static constexpr float HarvestRadius = 1.8f;
    static constexpr float ProgressBarHeight = 3.0f;
    // Sparks fly from the top of the lump: from the ground they would stay hidden inside it and under the vehicle.
    static constexpr float SparksHeight = 1.2f;

    // Takes the point's template from the pool and places it under the host at the point's local position, with a
    // hidden progress bar in the HUD container (none: no bar).
    static ResourcePointView& Create(IViewsPool& viewsPool, IResourceHost& host, const ResourcePointData& data,
                                     SceneObject* hudContainer = nullptr);

    SceneObject& Transform() const override { return Object(); }
    GameResourceType ResourceType() const override { return resourceType; }
    ResourceSize Size() const override { return size; }
    float Radius() const override { return HarvestRadius; }
    void BeginHarvesting() override;
    void EndHarvesting() override;
    // Shown on the progress bar.
    void SetProgress(float progress01) override;
    float AddProgress(float delta) override;
    void CompleteHarvest() override;

    // The pool key of the view.
    std::string TemplateId() const;
    // Stops the sparks at once and gives the progress bar back; when the point is completed or its chunk unloads.
    void ReleaseProgressBar();

    int resourceId = 0;
    int spotId = 0;
    GameResourceType resourceType = GameResourceType::Iron;
    ResourceSize size = ResourceSize::Size1;
    int placementTier = 0;
    // The hit points of the point under the fixed layout (crystals use the deposit's crystal value); 0 without a
    // fixed deposit. Above 0 it is the amount of harvesting work the point takes.
    float FixedMaxHealth = 0;
    IResourceHost* host = nullptr;
    IViewsPool* viewsPool = nullptr;

private:
    // The tests' view of a resource point: its progress bar and its sparks.
    friend struct ResourcePointViewProbe;

    void SetHighlight(bool on);
    // Stops the sparks: at once, or letting the flying ones die out first.
    void StopSparks(bool immediately);

    int harvestingRefCount = 0;
    float progress = 0;
    Ref<HarvestProgressBarView> progressBar;
    Ref<PooledParticleEffect> sparksFx;
};
