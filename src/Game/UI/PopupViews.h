// The short-lived effects of the play session: the queued kill-bonus pop-up of the HUD, the queued upgrade toast
// (module and chassis upgrades, construction stages and sites), the world-anchored double-loot effect and the
// full-screen fader of a respawn. Icons and effect instances come from the views pool and go back there.
// Rule: the two queued pop-ups run on real time and so play on during a pause; the double-loot effect and the fader
// run on game time and freeze with it.
#pragma once

#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <utility>

#include "Engine/Animation/Tween.h"
#include "Engine/Render/SceneRendering.h"
#include "Engine/Ui/Canvas.h"
#include "Engine/Ui/Label.h"
#include "Engine/Ui/Layout.h"
#include "Game/Progression/KillBonusStat.h"
#include "Vantle/Engine/Ui/UiElement.h"

class IViewsPool;

// One queued pop-up at a time: fade in, hold, fade out while rising; entries never overlap and wait their turn.
// Hidden or destroyed mid-show (the session ends while one plays), it gives its icon back at once and shows the
// entries still waiting once it is shown again.
class QueuedPopup : public UiElement {
public:
    static constexpr float FadeInDuration = 0.15f;
    static constexpr float HoldDuration = 0.9f;
    static constexpr float FadeOutDuration = 0.6f;
    static constexpr float RiseDistance = 120;

protected:
    struct Entry {
        std::optional<std::string> iconTemplatePath;
        std::string text;
    };

    void EnqueueEntry(Entry entry);
    // Takes the icon from the pool into the container; false when there is none to show.
    bool TakeIcon(const std::optional<std::string>& path, RectTransform* container);
    void ReleaseIcon();
    // Prepares the view for one entry.
    virtual void Present(const Entry& entry) = 0;
    // The rect that rises and the group that fades.
    virtual RectTransform* Moving() = 0;
    virtual CanvasGroup* Group() = 0;
    void OnEnable() override;
    void OnDisable() override;

    IViewsPool* viewsPool = nullptr;
    Vec2 basePosition{0, 0};

private:
    Routine ProcessQueue();
    Routine ShowOne(Entry entry);
    void SetAlpha(float alpha);

    std::deque<Entry> pending;
    RoutineHandle queue;
    std::string iconTemplateId;
    Ref<SceneObject> icon;
};

class KillBonusPopupView : public QueuedPopup {
public:
    void Describe(Fields& fields) override {
        fields("root", root)("canvasGroup", canvasGroup)("iconContainer", iconContainer)("valueText", valueText);
    }

    Ref<RectTransform> root;
    Ref<CanvasGroup> canvasGroup;
    Ref<RectTransform> iconContainer;
    Ref<Label> valueText;

    void Init(IViewsPool* pool);
    // Shows "+{0:0.#}" of the amount with the stat's icon after the entries before it.
    void Enqueue(KillBonusStat stat, float amount);

protected:
    void Present(const Entry& entry) override;
    RectTransform* Moving() override { return root.Get(); }
    CanvasGroup* Group() override { return canvasGroup.Get(); }
};

class UpgradeFxPopupView : public QueuedPopup {
public:
    static constexpr float TextOnlyMaxWidth = 900;
    // The room that the HUD's side columns (panels 230 wide, 24 from the edge) take on each side, with a gap: a
    // toast without an icon stays between them, so that on a narrow portrait screen it covers none of them.
    static constexpr float HudSideClearance = 270;
    // The least room between the columns in which a toast's text still reads well (a few words a line).
    static constexpr float LeastRoom = 240;
    // The width of a toast without an icon inside a parent of this width (none: the full 900), at least half of it;
    // a toast with an icon whose one line is wider stacks its icon over its text in this width.
    static float TextOnlyWidth(float parentWidth);

    void Describe(Fields& fields) override {
        fields("canvasGroup", canvasGroup)("contentSizeFitter", contentSizeFitter)("iconRoot", iconRoot)(
            "iconContainer", iconContainer)("valueText", valueText);
    }

    Ref<CanvasGroup> canvasGroup;
    Ref<ContentSizeFitter> contentSizeFitter;
    Ref<SceneObject> iconRoot;
    Ref<RectTransform> iconContainer;
    Ref<Label> valueText;

    // The toast in the layer Screens, under the windows, initialised and active.
    static UpgradeFxPopupView* Create(const Template* source, IViewsPool* pool);
    bool Initialize() override;
    // With an icon the toast fits its one line, or where that line is wider than the room between the HUD's side
    // columns, stacks the icon over the text; without one it is 900 wide and wraps.
    void Enqueue(std::optional<std::string> iconTemplatePath, std::string text);

protected:
    void Present(const Entry& entry) override;
    RectTransform* Moving() override { return Rect(); }
    CanvasGroup* Group() override { return canvasGroup.Get(); }

private:
    // The tests read whether the toast shows its icon over its text.
    friend struct UpgradeFxPopupViewProbe;

    // Lays the icon and the text out in a column (the stacked toast) or in the designed row.
    void Arrange(bool stacked);

    Ref<HorizontalLayoutGroup> row;
    Ref<VerticalLayoutGroup> column;
    Vec2 designedPosition{0, 0};
    float designedTop = 0;  // the designed rect's top edge, from which a stacked toast hangs
};

class DoubleLootFxView : public Component {
public:
    static constexpr float FadeInDuration = 0.1f;
    static constexpr float HoldDuration = 0.5f;
    static constexpr float FadeOutDuration = 0.5f;
    static constexpr float RiseDistance = 80;
    static constexpr float PunchStartScale = 0.7f;
    static constexpr float PunchPeakScale = 1.3f;
    static constexpr float PunchUpDuration = 0.12f;
    static constexpr float PunchSettleDuration = 0.3f;

    void Describe(Fields& fields) override { fields("root", root)("canvasGroup", canvasGroup); }

    Ref<RectTransform> root;
    Ref<CanvasGroup> canvasGroup;

    // Takes an instance under the container and shows it over the world position.
    static void Spawn(IViewsPool* viewsPool, const std::string& templateId, RectTransform* hudContainer,
                      Vec3 worldPosition);
    void Show(IViewsPool* viewsPool, std::string templateId, Vec3 worldPosition);
    void UpdatePosition();

protected:
    void OnLateFrame() override { UpdatePosition(); }
    // Hidden or destroyed mid-play, the effect goes back to the pool at once instead of freezing or being lost.
    void OnDisable() override;

private:
    Routine Animate();
    void GiveBack();

    IViewsPool* viewsPool = nullptr;
    bool playing = false;
    std::string templateId;
    Vec3 worldPosition{0, 0, 0};
    Ref<CameraView> mainCamera;
    RoutineHandle animation;
    Ref<Tween> scaleTween;
    float riseOffset = 0;
};

class ScreenFader : public Component {
public:
    Ref<CanvasGroup> canvasGroup;

    // A black full-screen fader under the parent, or the topmost layer without one; transparent and passing touches.
    static ScreenFader* Create(RectTransform* parent);
    // Cancels a running fade (its callback never runs) and fades on game time; blocks touches while fading toward
    // a positive alpha until a fade to 0 completes.
    void FadeTo(float targetAlpha, float duration, std::function<void()> onComplete);

private:
    Routine Fade(float targetAlpha, float duration, std::function<void()> onComplete);
    RoutineHandle fade;
};
