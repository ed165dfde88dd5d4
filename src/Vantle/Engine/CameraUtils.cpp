/*
 * Shakes a camera through a component that offsets its transform each late frame, and places a
 * camera at a distance from a point. Shake adds the component and fills its fields; OnLateFrame
 * then counts the duration down and destroys the component once it is used up. OnEnable saves the
 * resting position that OnDisable puts back.
 */
#include "Vantle/Engine/CameraUtils.h"

#include "Engine/Core/Random.h"
#include "Engine/Scene/SceneObject.h"
#include "Engine/Scene/Time.h"

REGISTER_COMPONENT(CameraShake);

namespace {

// A uniform point inside the unit sphere, drawn from the shared generator.
Vec3 InsideUnitSphere() {
    Random& random = Random::Shared();
    // Points come from the enclosing cube and those outside the sphere are drawn again, which
    // keeps the spread even. About 52 percent pass, so two draws are typical.
    for (;;) {
        Vec3 p{random.Range(-1.0f, 1.0f), random.Range(-1.0f, 1.0f), random.Range(-1.0f, 1.0f)};
        if (glm::dot(p, p) <= 1) return p;
    }
}

}  // namespace

void CameraShake::Describe(Fields& fields) {
    fields("camTransform", camTransform)("shakeDuration", shakeDuration)("shakeAmount", shakeAmount)(
        "decreaseFactor", decreaseFactor)("useOriginalPos", useOriginalPos);
}

void CameraShake::OnCreate() {
    if (!camTransform) camTransform = &Object();
}

void CameraShake::OnEnable() {
    if (camTransform) originalPos = camTransform->LocalPosition();
}

void CameraShake::OnDisable() {
    if (useOriginalPos && camTransform) camTransform->SetLocalPosition(originalPos);
}

void CameraShake::OnLateFrame() {
    if (!camTransform) return;
    Vec3 base = useOriginalPos ? originalPos : camTransform->LocalPosition();
    if (shakeDuration > 0) {
        camTransform->SetLocalPosition(base + InsideUnitSphere() * shakeAmount);
        // A decreaseFactor of 1 keeps the strength constant until the time runs out; with 0 it
        // falls by 1 per second, so 0.7 is used up after 0.7 seconds. The clamp keeps it from
        // going negative.
        shakeAmount = std::max(0.0f, shakeAmount - Time::Delta() * (1 - decreaseFactor));
        shakeDuration -= Time::Delta();
        return;
    }
    shakeDuration = 0;
    camTransform->SetLocalPosition(base);
    SceneObject::Destroy(this);
}

namespace CameraUtils {

void Shake(CameraView& camera, float power, float time, float decreaseFactor, bool useOriginalPos) {
    if (CameraShake* running = camera.Object().GetComponent<CameraShake>()) {
        // Equal power does not return here, so repeating a shake of the same strength starts it
        // afresh.
        if (running->shakeAmount > power) return;
        SceneObject::Destroy(running);
    }
    auto& shake = camera.Object().AddComponent<CameraShake>();
    shake.camTransform = &camera.Object();
    shake.shakeDuration = time;
    shake.shakeAmount = power;
    shake.decreaseFactor = decreaseFactor;
    shake.useOriginalPos = useOriginalPos;
}

void SetupCamera(CameraView& camera, Vec3 target, float distance, float pitch, float yaw, float roll,
                 float fieldOfView) {
    Quat rotation = Math::Euler({pitch, yaw, roll});
    SceneObject& object = camera.Object();
    // Stepping back from the target along the rotated forward axis leaves the target straight
    // ahead.
    object.SetPosition(target - rotation * Math::Forward * distance);
    object.LookAt(target);
    if (fieldOfView != 0) camera.fieldOfView = fieldOfView;
}

}  // namespace CameraUtils
