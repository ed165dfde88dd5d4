// Camera utilities with no caller in play yet: a self-removing shake, placing a camera around a target, and alpha
// functions for colours.
// Rule: a stronger shake replaces a running one; a weaker one leaves it alone.
#pragma once

#include "Engine/Core/Math.h"
#include "Engine/Render/SceneRendering.h"
#include "Engine/Scene/Component.h"

// Shakes a transform around its base position, then puts it back and removes itself.
class CameraShake : public Component {
public:
    void Describe(Fields& fields) override;

    Ref<SceneObject> camTransform;
    float shakeDuration = 1;
    float shakeAmount = 0.7f;
    float decreaseFactor = 1;
    bool useOriginalPos = true;
    Vec3 originalPos{0};

protected:
    void OnCreate() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnLateFrame() override;
};

namespace CameraUtils {

// Starts a shake on the camera unless a stronger one runs.
void Shake(CameraView& camera, float power, float time, float decreaseFactor = 1, bool useOriginalPos = true);
// Places the camera at the distance from the target along the Euler angles (degrees), looking at it; a field of
// view of 0 keeps the camera's own.
void SetupCamera(CameraView& camera, Vec3 target, float distance, float pitch, float yaw, float roll,
                 float fieldOfView = 0);

}  // namespace CameraUtils

namespace ColorUtils {

inline Color SetAlpha(Color color, float a) { return {color.r, color.g, color.b, a}; }
inline Color MultiplyAlpha(Color color, float a) { return {color.r, color.g, color.b, color.a * a}; }

}  // namespace ColorUtils
