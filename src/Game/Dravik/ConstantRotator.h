// Spins a decoration about an axis of its own at a steady rate; templates place it on what should turn.
// Rule: the axis is in the object's local space and the rate follows scaled game time, so it stops in a pause.
#pragma once

#include "Engine/Core/Math.h"
#include "Engine/Scene/Component.h"

class ConstantRotator : public Component {
public:
    void Describe(Fields& fields) override { fields("axis", axis)("degreesPerSecond", degreesPerSecond); }

    Vec3 axis{0, 1, 0};
    float degreesPerSecond = 360;

protected:
    void OnFrame() override;
};
