// The scene component of every world object that lives at a logical torus position: it keeps that position and
// places its object at the floating origin's scene position of it, again whenever the origin moves.
// Rule: bind it to the session's origin, which outlives every anchor; destroying the object unregisters it.
#pragma once

#include "Engine/Scene/Component.h"
#include "Game/WorldGen/WorldOrigin.h"

class WorldPositionAnchor : public Component, public IWorldAnchor {
public:
    // Remembers the origin and registers with it, which places the object.
    void Bind(IWorldOrigin& origin);
    // Stores the position and, when bound, places the object at once.
    void SetLogicalPosition(Vec3 position);

    Vec3 LogicalPosition() const override { return logicalPosition; }
    void ApplyScenePosition(const IWorldOrigin& origin) override;
    Vec3 ScenePosition() const override;
    void ForgetOrigin(const IWorldOrigin& gone) override {
        if (origin == &gone) origin = nullptr;
    }

    // Setting it directly only stores it; SetLogicalPosition also re-places the object.
    Vec3 logicalPosition{0, 0, 0};
    IWorldOrigin* origin = nullptr;

protected:
    void OnDestroy() override;
};
