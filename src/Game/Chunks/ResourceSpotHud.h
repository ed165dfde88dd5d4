// The floating label over a deposit on cooldown: the resource's name (marked when the spot is depleted) and the
// time left until the spot comes back, as minutes and seconds.
// Rule: the HUD is pooled; its chunk sets it when the cooldown starts and returns it when the spot regenerates or
// the chunk unloads. At 0 it reads 0:00 until then.
#pragma once

#include <cstdint>
#include <string>

#include "Engine/Core/Math.h"
#include "Engine/Core/Ref.h"
#include "Engine/Scene/Component.h"
#include "GameCore/ResourceCatalog.h"

class CameraView;
class Label;
class RectTransform;
class SceneObject;

class ResourceSpotHud : public Component {
public:
    // Follows the target's local point; the title is the resource's name, or the depleted form of it.
    void Set(SceneObject* target, Vec3 offset, GameResourceType type, int64_t cooldownEndUnixSeconds, bool isDepleted);
    // Follows the target's local point with the translated title term.
    void Set(SceneObject* target, Vec3 offset, const std::string& titleTerm, int64_t cooldownEndUnixSeconds);

    // "{minutes}:{seconds:D2}" of the time left, never below 0:00.
    static std::string FormatRemaining(int64_t remainingSeconds);

protected:
    void OnLateFrame() override;

private:
    // The tests' view of a spot's HUD: its two texts and when the cooldown it counts down ends.
    friend struct ResourceSpotHudProbe;

    void FindTexts();
    void UpdateCooldownText();
    void UpdatePosition();

    Ref<Label> titleText;
    Ref<Label> cooldownText;
    RectTransform* rectTransform = nullptr;
    Ref<SceneObject> target;
    Vec3 targetOffset{0, 0, 0};
    int64_t cooldownEndUnixSeconds = 0;
    Ref<CameraView> mainCamera;
    int lastDisplayedSeconds = -1;
    bool initialized = false;
};
