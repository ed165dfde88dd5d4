/*
 * Builds a harvestable point from pooled parts and shows the work being done on it. The first
 * worker to begin turns on the bar and sparks, and the last to end turns them off. Progress and
 * completion are passed to the host, which owns the point, while the view holds just what it
 * displays. ReleaseProgressBar gives back the borrowed bar and sparks and has to run before the
 * view is reused, because Create drops the old references without releasing them.
 */
#include "Game/Resources/ResourcePointView.h"

#include <cmath>

#include "Engine/Core/Log.h"
#include "Engine/Render/SceneRendering.h"
#include "Engine/Scene/SceneObject.h"
#include "Game/Common/GameAssetPaths.h"
#include "Game/Common/PooledParticleEffect.h"
#include "Game/Resources/HarvestProgressBarView.h"
#include "Game/Resources/ResourceHost.h"
#include "Game/WorldGen/ChunkData.h"
#include "Game/WorldGen/FixedWorldBalance.h"
#include "Vantle/Engine/ViewsPool.h"

REGISTER_COMPONENT(ResourcePointView);

namespace {

bool IsCrystal(GameResourceType type) {
    return type == GameResourceType::Sapphire || type == GameResourceType::Ruby || type == GameResourceType::Emerald;
}

}  // namespace

ResourcePointView& ResourcePointView::Create(IViewsPool& viewsPool, IResourceHost& host, const ResourcePointData& data,
                                             SceneObject* hudContainer) {
    // The size depends on the host's world tier, so it is resolved once here and the same index
    // picks the template, the name and the stored size.
    int sizeIndex = data.ResolvedSize(host.WorldTier());
    SceneObject* object = viewsPool.Take(ResourceCatalog::PointTemplatePath(data.type, sizeIndex));
    // A template authored as a bare model gets its view here.
    ResourcePointView* view = object->GetComponent<ResourcePointView>();
    if (!view) view = &object->AddComponent<ResourcePointView>();
    object->SetName("Resource_" + std::string(ResourceTypeName(data.type).value_or("?")) + "_Size" +
                    std::to_string(sizeIndex + 1) + "_" + std::to_string(data.id));
    object->SetParent(&host.HostTransform(), false);
    // The data's flat position maps its y to the scene's z; the point sits at height 0 of the
    // chunk.
    object->SetLocalPosition({data.localPosition.x, 0, data.localPosition.y});
    view->resourceId = data.id;
    view->spotId = data.spotId;
    view->resourceType = data.type;
    view->size = static_cast<ResourceSize>(sizeIndex);
    view->FixedMaxHealth = !data.fixedDeposit     ? 0
                           : IsCrystal(data.type) ? data.fixedDeposit->crystalHpPerObject
                                                  : data.fixedDeposit->hpPerObject;
    view->placementTier = data.placementTier;
    view->host = &host;
    view->viewsPool = &viewsPool;
    // A reused view may still hold values from its last point, so the worker count, progress and
    // effect references start afresh.
    view->harvestingRefCount = 0;
    view->progress = 0;
    view->progressBar.Reset();
    view->sparksFx.Reset();
    // The bar is optional: a point without one is still harvested.
    SceneObject* barObject = nullptr;
    if (hudContainer) {
        try {
            barObject = viewsPool.Take(GameAssetPaths::HarvestProgressBar);
        } catch (const std::exception& error) {
            Log::Error("ResourcePointView: no progress bar: {}", error.what());
        }
    }
    if (barObject) {
        barObject->SetParent(hudContainer, false);
        if (auto* bar = barObject->GetComponent<HarvestProgressBarView>()) {
            // The bar's target is the host, not the point, so the offset is the point's own
            // position in the chunk raised by 3.
            bar->SetTarget(&host.HostTransform(), {data.localPosition.x, ProgressBarHeight, data.localPosition.y});
            bar->SetProgress(0);
            // The bar stays hidden until the first BeginHarvesting.
            bar->SetVisible(false);
            view->progressBar = bar;
        } else {
            // A bar object without its view component is of no use here and goes straight back to
            // the pool.
            viewsPool.Release(GameAssetPaths::HarvestProgressBar, barObject);
        }
    }
    return *view;
}

void ResourcePointView::BeginHarvesting() {
    // With two workers the count goes 1, 2, and the highlight is switched on just once.
    if (++harvestingRefCount == 1) SetHighlight(true);
}

void ResourcePointView::EndHarvesting() {
    // An extra call is ignored, so the count cannot go below zero and hide a later worker's
    // highlight.
    if (harvestingRefCount == 0) return;
    if (--harvestingRefCount == 0) SetHighlight(false);
}

void ResourcePointView::SetProgress(float progress01) {
    progress = progress01;
    if (auto* bar = progressBar.Get()) bar->SetProgress(progress01);
}

void ResourcePointView::SetHighlight(bool on) {
    if (auto* bar = progressBar.Get()) bar->SetVisible(on);
    if (!on) {
        // When work stops, the sparks already flying may die out.
        StopSparks(false);
        return;
    }
    // Sparks need a pool to come from and a host to sit under; sparks already running are kept.
    if (sparksFx || !viewsPool || !host) return;
    PooledParticleEffect* fx = nullptr;
    try {
        fx = PooledParticleEffect::AttachAndPlay(viewsPool, GameAssetPaths::SparksFxForResourceSize(size),
                                                 &host->HostTransform(),
                                                 Object().LocalPosition() + Vec3(0, SparksHeight, 0));
    } catch (const std::exception& error) {
        // A failed effect is logged and harvesting goes on without sparks; the next first worker
        // tries again.
        Log::Error("ResourcePointView: no sparks: {}", error.what());
    }
    if (!fx) return;
    // Sparks fly towards the vehicle that grinds the point.
    if (SceneObject* hero = host->HeroTransform()) fx->FaceYawTowards(hero->Position());
    sparksFx = fx;
}

void ResourcePointView::StopSparks(bool immediately) {
    PooledParticleEffect* fx = sparksFx.Get();
    // The reference is cleared before the release, so this view no longer points to an effect the
    // pool may hand out again.
    sparksFx.Reset();
    if (!fx) return;
    if (immediately)
        fx->ReleaseToPool();
    else
        fx->StopEmittingAndRelease();
}

void ResourcePointView::ReleaseProgressBar() {
    // The sparks sit under the host, not under this object, so returning the point alone would not
    // remove them.
    StopSparks(true);
    if (auto* bar = progressBar.Get(); bar && viewsPool)
        viewsPool->Release(GameAssetPaths::HarvestProgressBar, &bar->Object());
    progressBar.Reset();
}

// The host keeps the saved value under the point's id and returns the new total. The bar does not
// change until SetProgress is called.
float ResourcePointView::AddProgress(float delta) { return host ? host->AddProgress(resourceId, delta) : 0; }

void ResourcePointView::CompleteHarvest() {
    if (host) host->CompleteHarvest(*this);
}

std::string ResourcePointView::TemplateId() const {
    // Built from the stored type and size, this matches the path Create took the object with, so
    // neither may change while the view is in use.
    return ResourceCatalog::PointTemplatePath(resourceType, static_cast<int>(size));
}
