/*
 * Turns an address into the id and footprint of a placeable detail, and a placed detail back into
 * its scene template; the address stored by the first call is all the second one needs.
 */
#include "Game/Chunks/DetailTemplates.h"

#include "Engine/Assets/Template.h"
#include "Engine/Scene/SceneObject.h"
#include "Game/Movement/StaticObstacle.h"
#include "Game/WorldGen/WorldDetailPlacer.h"
#include "GameCore/AddressedTemplateLoader.h"

namespace DetailTemplates {

std::shared_ptr<const DetailTemplate> Load(const std::string& address) {
    auto templ = AddressedTemplateLoader::Load(address);
    if (!templ) return nullptr;
    auto detail = std::make_shared<DetailTemplate>();
    detail->assetId = address;
    detail->address = address;
    // The footprint is read from a throwaway instance.
    if (SceneObject* probe = templ->Instantiate(nullptr)) {
        if (auto* obstacle = probe->GetComponentInChildren<StaticObstacle>(true))
            detail->obstacleFootprintRadius = obstacle->FootprintRadius();
        // Destroyed only after the radius has been copied out, because the obstacle belongs to
        // this instance and must not be read afterwards.
        SceneObject::Destroy(probe);  // its hooks stop at once
    }
    return detail;
}

std::shared_ptr<const Template> SceneTemplate(const DetailTemplate& detail) {
    if (detail.address.empty()) return nullptr;
    return AddressedTemplateLoader::Load(detail.address);
}

}  // namespace DetailTemplates
