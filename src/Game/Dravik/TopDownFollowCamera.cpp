/*
 * Places the camera from the target's position once per frame, after the other movement, and adds
 * a decaying shake on top. The pose is rebuilt from the target each time, so shake offsets never
 * accumulate. Shake and ShakeAt only record a start time and strength, and OnLateFrame turns them
 * into motion. The target's position is also published to the renderer, and withdrawn when the
 * target is gone or the camera is disabled.
 */
#include "Game/Dravik/TopDownFollowCamera.h"

#include <algorithm>
#include <cmath>

#include "Engine/Core/Random.h"
#include "Engine/Render/Renderer.h"
#include "Engine/Render/SceneRendering.h"
#include "Engine/Runtime/Engine.h"
#include "Engine/Scene/Time.h"
#include "Engine/Ui/Canvas.h"

REGISTER_COMPONENT(TopDownFollowCamera);

// The seed shifts the phase of most of the shake's waves, so that they do not rise together.
void TopDownFollowCamera::OnCreate() { shakeSeed = Random::Shared().Range(0.0f, 1000.0f); }

void TopDownFollowCamera::Shake(float strength) {
    strength = std::max(strength, 0.0f);
    float elapsed = static_cast<float>(Time::UnscaledNow() - shakeStartTime);
    // The new strength is compared with what is left of the old one. A shake of 1 has decayed to
    // about 0.47 after 0.1 s, so 0.4 is ignored then and 0.5 restarts it.
    if (elapsed < shakeDuration && strength < std::exp(-shakeDecayRate * elapsed) * shakeStrength) return;
    shakeStartTime = Time::UnscaledNow();
    shakeStrength = strength;
}

void TopDownFollowCamera::ShakeAt(Vec3 worldPosition, float strength, float maxDistance, float minDistance) {
    if (!target) return;
    float distance = glm::length(worldPosition - target->Position());
    // With minDistance 5 and maxDistance 25, a distance of 10 gives -15 / -20 = 0.75. Equal
    // distances would divide by zero and give no shake.
    float factor =
        minDistance == maxDistance ? 0 : Math::Clamp01((distance - maxDistance) / (minDistance - maxDistance));
    Shake(factor * strength);
}

void TopDownFollowCamera::PublishFocus(Vec3 position, float radius) {
    if (Engine::Running()) Engine::GetRenderer().SetOpening(position, radius);
}

void TopDownFollowCamera::OnDisable() { PublishFocus(Vec3{0}, 0); }

void TopDownFollowCamera::OnLateFrame() {
    if (!target) {
        PublishFocus(Vec3{0}, 0);
        return;
    }
    Vec3 focus = target->Position();
    PublishFocus(focus, focusOpeningRadius);
    Vec3 position{focus.x, focus.y + height, focus.z - horizontalOffset};
    Vec3 look{0, -height, horizontalOffset};
    Quat rotation{1, 0, 0, 0};
    // With height and offset both near zero there is no direction to normalize, so the rotation
    // stays at identity.
    if (glm::length(look) >= 0.00001f) rotation = Math::LookRotation(glm::normalize(look), Math::Up);
    // A screen narrower than the design's shape shows the design's width of world, and the vehicle where a screen
    // of that shape and this width, at the top, has its middle: the taller part that the screen adds lies below.
    if (auto* view = Object().GetComponent<CameraView>()) {
        Vec2 screen = Ui::ScreenSize();
        float design = Canvas::DesignSize.x / Canvas::DesignSize.y;
        float aspect = screen.x > 0 && screen.y > 0 ? screen.x / screen.y : design;
        float tanHalf = std::tan(fieldOfView * 0.5f * Math::Deg2Rad);
        // At half the design's aspect, tanHalf doubles to keep the width, and raise is 0.5, so the
        // camera moves down by half the new half-height of the view at the target. The small
        // tolerance keeps rounding from triggering this.
        if (aspect < design * 0.999f) {
            tanHalf *= design / aspect;
            float raise = 1 - aspect / design;
            position -= rotation * Vec3{0, 1, 0} * (raise * glm::length(look) * tanHalf);
        }
        view->fieldOfView = 2 * std::atan(tanHalf) * Math::Rad2Deg;
    }

    float t = static_cast<float>(Time::UnscaledNow() - shakeStartTime);
    // Before the first shake the start time is minus infinity, so t is infinite and this is
    // skipped.
    if (t < shakeDuration) {
        float amplitude = std::exp(-shakeDecayRate * t) * shakeStrength;
        float p = t * 2 * Math::Pi * shakeFrequency;
        float s = shakeSeed;
        float pos = amplitude * shakePosAmplitudeScale;
        position += Vec3{std::sin(p) * pos, std::sin(1.3f * p + s) * pos, std::sin(0.8f * p + s) * pos * 0.6f};
        float rot = amplitude * shakeRotAmplitudeScale;
        // Multiplied on the right, so the shake turns the camera about its own axes.
        rotation = rotation * Math::Euler(std::sin(1.1f * p + s) * rot, std::sin(p) * rot * 0.7f,
                                          std::sin(0.9f * p + s) * rot * 0.5f);
    }
    Object().SetPositionAndRotation(position, rotation);
}
