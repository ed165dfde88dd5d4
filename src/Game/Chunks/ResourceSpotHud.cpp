/*
 * Counts a cooldown down against the UTC clock and keeps the label placed by its target. Setting
 * it finds the texts, stores the target and end time, and refreshes both at once; each late frame
 * then repeats the refresh. The time left is recomputed from the stored end, so skipped frames add
 * no drift.
 */
#include "Game/Chunks/ResourceSpotHud.h"

#include <algorithm>

#include "Engine/Core/Clock.h"
#include "Engine/Core/Format.h"
#include "Engine/Render/SceneRendering.h"
#include "Engine/Scene/SceneObject.h"
#include "Engine/Ui/Label.h"
#include "Engine/Ui/RectTransform.h"
#include "Game/Resources/WorldAnchoredUi.h"
#include "GameCore/Loc.h"

REGISTER_COMPONENT(ResourceSpotHud);

void ResourceSpotHud::FindTexts() {
    // The lookup runs once, even if a text was not found, so children added later are not picked
    // up.
    if (initialized) return;
    initialized = true;
    rectTransform = Object().GetComponent<RectTransform>();
    if (SceneObject* title = Object().Find("TitleText")) titleText = title->GetComponent<Label>();
    if (SceneObject* cooldown = Object().Find("CooldownText")) cooldownText = cooldown->GetComponent<Label>();
}

void ResourceSpotHud::Set(SceneObject* newTarget, Vec3 offset, GameResourceType type, int64_t cooldownEnd,
                          bool isDepleted) {
    // Must come first: it finds titleText and binds its own title, which the name binding below
    // follows.
    Set(newTarget, offset, std::string(), cooldownEnd);
    // Bound, so that the title follows a change of language.
    Loc::Apply(titleText.Get(), [type, isDepleted] {
        std::string name = ResourceCatalog::DisplayName(type, [](const std::string& term) { return Loc::Get(term); });
        return isDepleted ? Loc::Format("ui/resource/depleted_format", name) : name;
    });
}

void ResourceSpotHud::Set(SceneObject* newTarget, Vec3 offset, const std::string& titleTerm, int64_t cooldownEnd) {
    FindTexts();
    target = newTarget;
    targetOffset = offset;
    cooldownEndUnixSeconds = cooldownEnd;
    // The time left is never negative, so -1 forces a write even when a reused HUD starts at the
    // seconds it last showed.
    lastDisplayedSeconds = -1;
    Loc::Apply(titleText.Get(), [titleTerm] { return Loc::Get(titleTerm); });
    UpdateCooldownText();
    UpdatePosition();
}

std::string ResourceSpotHud::FormatRemaining(int64_t remainingSeconds) {
    int64_t remaining = std::max<int64_t>(0, remainingSeconds);
    // Minutes are not split into hours: 65 gives 1:05, 3600 gives 60:00.
    std::string seconds = std::to_string(remaining % 60);
    if (seconds.size() < 2) seconds.insert(0, "0");
    return std::to_string(remaining / 60) + ":" + seconds;
}

void ResourceSpotHud::OnLateFrame() {
    UpdateCooldownText();
    UpdatePosition();
}

void ResourceSpotHud::UpdateCooldownText() {
    int remaining = static_cast<int>(std::max<int64_t>(0, cooldownEndUnixSeconds - Clock::UtcUnixSeconds()));
    // The text is rebuilt only when the whole second changes, so past the end 0:00 is written
    // once.
    if (remaining == lastDisplayedSeconds) return;
    lastDisplayedSeconds = remaining;
    if (Label* label = cooldownText.Get()) label->SetText(FormatRemaining(remaining));
}

void ResourceSpotHud::UpdatePosition() {
    WorldAnchoredUi::Place(rectTransform, target.Get(), targetOffset, mainCamera);
}
