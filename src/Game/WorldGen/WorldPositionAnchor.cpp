/*
 * Carries a logical position into the scene: binding or writing it places the object through the
 * origin.
 */
#include "Game/WorldGen/WorldPositionAnchor.h"

#include "Engine/Scene/SceneObject.h"

REGISTER_COMPONENT(WorldPositionAnchor);

void WorldPositionAnchor::Bind(IWorldOrigin& boundOrigin) {
    origin = &boundOrigin;
    boundOrigin.RegisterAnchor(*this);
}

void WorldPositionAnchor::SetLogicalPosition(Vec3 position) {
    logicalPosition = position;
    if (origin) ApplyScenePosition(*origin);
}

void WorldPositionAnchor::ApplyScenePosition(const IWorldOrigin& from) {
    Object().SetPosition(from.LogicalToScene(logicalPosition));
}

Vec3 WorldPositionAnchor::ScenePosition() const { return Object().Position(); }

void WorldPositionAnchor::OnDestroy() {
    // The origin is null when the anchor was never bound or the origin has announced its end.
    if (origin) origin->UnregisterAnchor(*this);
}
