// The flat side of the queries: boxes and circles in the xy plane of their objects, found under a point (touch
// routing asks which of them lie under a finger), and the switch between stepping 2D physics once a frame and
// stepping it by hand, which a game clock uses to follow its own time.
// There are no 2D bodies: nothing moves or collides, so a step advances nothing but the step counter, and the
// colliders only answer point queries. The switch and the counter exist so that clock code works and can be
// checked.
// Rule: colliders take part while enabled on an active object, in the order they were enabled.
#pragma once

#include <cstdint>
#include <vector>

#include "Engine/Core/Math.h"
#include "Engine/Scene/Component.h"
#include "Engine/Scene/Layers.h"

class Collider2D : public Component {
public:
    // Whether a world point (x, y) lies inside the shape; false when disabled or inactive.
    bool OverlapPoint(Vec2 point) const;
    int Layer() const;

    Vec2 offset{0};
    bool isTrigger = false;

protected:
    void OnEnable() override;
    void OnDisable() override;
    virtual bool Contains(Vec2 point) const = 0;
};

// A rectangle of a size around the offset, turning and scaling with its object.
class BoxCollider2D : public Collider2D {
public:
    void Describe(Fields& fields) override { fields("offset", offset)("size", size)("isTrigger", isTrigger); }
    Vec2 size{1};

protected:
    bool Contains(Vec2 point) const override;
};

// A circle; its radius scales with the larger of the object's x and y scales.
class CircleCollider2D : public Collider2D {
public:
    void Describe(Fields& fields) override { fields("offset", offset)("radius", radius)("isTrigger", isTrigger); }
    float radius = 0.5f;

protected:
    bool Contains(Vec2 point) const override;
};

enum class Simulation2D {
    EveryFrame,  // the default: the frame owns stepping (there is nothing to advance), Simulate refuses
    Manual,      // stepped only by Physics2D::Simulate
};

namespace Physics2D {

// Every collider under the point, in the order they were enabled.
std::vector<Collider2D*> OverlapPointAll(Vec2 point, uint32_t layerMask = Layers::Everything);

void SetSimulationMode(Simulation2D mode);
Simulation2D SimulationMode();
// Takes one step of 2D physics in manual mode (the colliders answer queries at once, so a step moves nothing);
// false in the other mode or for a step that is not positive.
bool Simulate(float step);

// Used by the colliders as they are enabled and disabled.
void Join(Collider2D* collider);
void Leave(Collider2D* collider);

}  // namespace Physics2D
