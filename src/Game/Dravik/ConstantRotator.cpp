/*
 * Turns its object a little each frame about a local axis.
 */
#include "Game/Dravik/ConstantRotator.h"

#include "Engine/Scene/SceneObject.h"
#include "Engine/Scene/Time.h"

REGISTER_COMPONENT(ConstantRotator);

void ConstantRotator::OnFrame() {
    if (glm::dot(axis, axis) <= 0) return;  // no axis, no turn
    Quat turn = glm::angleAxis(degreesPerSecond * Time::Delta() * Math::Deg2Rad, glm::normalize(axis));
    // Multiplying on the right keeps the axis local.
    Object().SetLocalRotation(Object().LocalRotation() * turn);
}
