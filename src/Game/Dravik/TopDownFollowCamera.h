// The main camera's follow: it sits above and behind the vehicle, looks at it, and shakes on impacts. The follow is
// exact every frame, without smoothing or lag, and runs after everything has moved.
// It also tells the world's surfaces where the vehicle stands, so that cliffs between it and the camera open up
// around the line of sight instead of hiding it.
// Rule: a shake runs on real time, so it plays out while the game is paused; a weaker shake never cuts a stronger one
// short.
#pragma once

#include <limits>

#include "Engine/Core/Math.h"
#include "Engine/Core/Ref.h"
#include "Engine/Scene/Component.h"
#include "Engine/Scene/SceneObject.h"

class TopDownFollowCamera : public Component {
public:
    static constexpr float shakeDuration = 0.4f;
    static constexpr float shakeFrequency = 10;
    static constexpr float shakeDecayRate = 7.5f;
    static constexpr float shakePosAmplitudeScale = 0.5f;
    static constexpr float shakeRotAmplitudeScale = 5;
    // The radius of the opening that the surfaces make around the line of sight to the target.
    static constexpr float focusOpeningRadius = 4.5f;

    void Describe(Fields& fields) override {
        fields("target", target)("height", height)("horizontalOffset", horizontalOffset)("fieldOfView", fieldOfView);
    }

    // Starts a shake of this strength unless a stronger one is still running.
    void Shake(float strength);
    // Shakes with the strength scaled by the target's distance: full at minDistance or nearer, none at maxDistance.
    void ShakeAt(Vec3 worldPosition, float strength, float maxDistance, float minDistance);

    Ref<SceneObject> target;
    float height = 27;
    float horizontalOffset = 20;
    // The camera's vertical field of view on a screen of the design's shape or wider, in degrees.
    float fieldOfView = 60;

protected:
    void OnCreate() override;
    void OnLateFrame() override;
    void OnDisable() override;

private:
    // Publishes the target's position and the opening; a radius of 0 closes it.
    static void PublishFocus(Vec3 position, float radius);

    double shakeStartTime = -std::numeric_limits<double>::infinity();
    float shakeStrength = 0;
    float shakeSeed = 0;
};
