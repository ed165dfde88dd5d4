#include "Game/Resources/ResourcePointView.h"

#include "Engine/Scene/SceneObject.h"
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

ResourcePointView& ResourcePointView::Create(IViewsPool& viewsPool, IResourceHost& host,
                                             const ResourcePointData& data) {
    int sizeIndex = data.ResolvedSize(host.WorldTier());
    SceneObject* object = viewsPool.Take(ResourceCatalog::PointTemplatePath(data.type, sizeIndex));
    // A template authored as a bare model gets its view here.
    ResourcePointView* view = object->GetComponent<ResourcePointView>();
    if (!view) view = &object->AddComponent<ResourcePointView>();
    object->SetName("Resource_" + std::string(ResourceTypeName(data.type).value_or("?")) + "_Size" +
                    std::to_string(sizeIndex + 1) + "_" + std::to_string(data.id));
    object->SetParent(&host.HostTransform(), false);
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
    view->harvestingRefCount = 0;
    view->progress = 0;
    return *view;
}

void ResourcePointView::BeginHarvesting() { ++harvestingRefCount; }

void ResourcePointView::EndHarvesting() {
    if (harvestingRefCount > 0) --harvestingRefCount;
}

float ResourcePointView::AddProgress(float delta) { return host ? host->AddProgress(resourceId, delta) : 0; }

void ResourcePointView::CompleteHarvest() {
    if (host) host->CompleteHarvest(*this);
}

std::string ResourcePointView::TemplateId() const {
    return ResourceCatalog::PointTemplatePath(resourceType, static_cast<int>(size));
}
