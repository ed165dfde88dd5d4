/*
 * Runs the short-lived effects of the UI: queued toasts, a loot effect pinned to a world point and
 * a full-screen fade, each driven by a coroutine. QueuedPopup holds the waiting entries and shows
 * them one at a time: ShowOne calls the subclass's Present to fill the view, then fades it in,
 * holds it, and fades it out while it rises. DoubleLootFxView is itself a pooled object that
 * returns to the pool when its animation ends or it is disabled. ScreenFader runs one fade at a
 * time, a new one replacing the old.
 */
#include "Game/UI/PopupViews.h"

#include <algorithm>

#include "Engine/Core/Format.h"
#include "Engine/Scene/Layers.h"
#include "Engine/Scene/SceneObject.h"
#include "Engine/Scene/Time.h"
#include "Engine/Ui/Graphic.h"
#include "Game/Progression/KillBonusStatCatalog.h"
#include "Game/Resources/WorldAnchoredUi.h"
#include "Game/UI/HudPanels.h"
#include "GameCore/Loc.h"
#include "Vantle/Engine/SceneObjectUtils.h"
#include "Vantle/Engine/Ui/VantleUi.h"
#include "Vantle/Engine/ViewsPool.h"

REGISTER_COMPONENT(KillBonusPopupView);
REGISTER_COMPONENT(UpgradeFxPopupView);
REGISTER_COMPONENT(DoubleLootFxView);
REGISTER_COMPONENT(ScreenFader);

// --- QueuedPopup ---

void QueuedPopup::EnqueueEntry(Entry entry) {
    pending.push_back(std::move(entry));
    // A running routine picks the entry up by itself, because it looks at the list again after
    // each pop-up. Starting a second one would show two entries on the same view at once.
    if (!queue.Running()) queue = Start(ProcessQueue());
}

Routine QueuedPopup::ProcessQueue() {
    while (!pending.empty()) {
        Entry entry = std::move(pending.front());
        // The entry leaves the list before it is shown, so one cut short by a disable is not
        // repeated when OnEnable resumes with the rest.
        pending.pop_front();
        co_await ShowOne(std::move(entry));
    }
    queue = {};
}

void QueuedPopup::OnEnable() {
    // Entries still waiting when the object was disabled continue from here.
    if (!pending.empty() && !queue.Running()) queue = Start(ProcessQueue());
}

void QueuedPopup::OnDisable() {
    // The routine ends with the object; the icon it held goes back now, while the pool can still park it, since a
    // destroyed pop-up would take it along.
    ReleaseIcon();
    SetAlpha(0);
}

void QueuedPopup::SetAlpha(float alpha) {
    if (CanvasGroup* group = Group()) group->alpha = alpha;
}

// Swaps the held icon for a new one and tells whether there is one to show. The id is kept because
// ReleaseIcon must return the view under the id it was taken with.
bool QueuedPopup::TakeIcon(const std::optional<std::string>& path, RectTransform* container) {
    ReleaseIcon();
    iconTemplateId = path.value_or("");
    if (iconTemplateId.empty() || !viewsPool) return false;
    icon = TakePooledUnder(viewsPool, iconTemplateId, container);
    return icon.Get() != nullptr;
}

void QueuedPopup::ReleaseIcon() {
    if (SceneObject* held = icon.Get(); held && viewsPool) viewsPool->Release(iconTemplateId, held);
    icon = nullptr;
    iconTemplateId.clear();
}

Routine QueuedPopup::ShowOne(Entry entry) {
    // Present comes first because it can change the text, the size and basePosition, which the
    // lines below rely on.
    Present(entry);
    RectTransform* moving = Moving();
    if (moving) {
        moving->SetAnchoredPosition(basePosition);
        UiLayout::ForceRebuild(*moving);
    }
    for (float t = 0; t < FadeInDuration;) {
        // Unscaled time keeps a toast moving at its normal pace when the game's time is slowed or
        // stopped.
        t += Time::UnscaledDelta();
        SetAlpha(std::clamp(t / FadeInDuration, 0.0f, 1.0f));
        co_await NextFrame{};
    }
    SetAlpha(1);
    co_await WaitRealSeconds{HoldDuration};
    for (float t = 0; t < FadeOutDuration;) {
        t += Time::UnscaledDelta();
        SetAlpha(1 - t / FadeOutDuration);
        // Fetched anew on each pass, since the rect may have gone while the routine was suspended.
        if (RectTransform* rising = Moving())
            rising->SetAnchoredPosition(basePosition + Vec2(0, RiseDistance * t / FadeOutDuration));
        co_await NextFrame{};
    }
    SetAlpha(0);
    ReleaseIcon();
}

// --- KillBonusPopupView ---

void KillBonusPopupView::Init(IViewsPool* pool) {
    Initialize();
    viewsPool = pool;
    // The position set in the template is the resting point, and each rise is measured from it.
    if (RectTransform* rect = root.Get()) basePosition = rect->AnchoredPosition();
    if (CanvasGroup* group = canvasGroup.Get()) group->alpha = 0;
}

void KillBonusPopupView::Enqueue(KillBonusStat stat, float amount) {
    // At most one decimal is written: 2.5 gives +2.5 and 3 gives +3.
    EnqueueEntry({KillBonusStatCatalog::IconTemplatePath(stat), Loc::Figures("+{0:0.#}", amount)});
}

void KillBonusPopupView::Present(const Entry& entry) {
    TakeIcon(entry.iconTemplatePath, iconContainer.Get());
    if (Label* text = valueText.Get()) text->SetText(entry.text);
}

// --- UpgradeFxPopupView ---

UpgradeFxPopupView* UpgradeFxPopupView::Create(const Template* source, IViewsPool* pool) {
    VantleUi* ui = VantleUi::Instance();
    // Above the world and the HUD, below every window: a toast never covers what a window shows.
    RectTransform* layer = ui ? ui->GetLayer(UiLayerId::Screens) : nullptr;
    auto* view = UiElement::Create<UpgradeFxPopupView>(source, layer, true, true);
    if (view) view->viewsPool = pool;
    return view;
}

bool UpgradeFxPopupView::Initialize() {
    if (!UiElement::Initialize()) return false;
    if (RectTransform* rect = Rect()) {
        basePosition = designedPosition = rect->AnchoredPosition();
        // The top edge follows from the pivot: at y -100 with a height of 60 and a pivot of 0.5 it
        // is -100 + 30 = -70.
        designedTop = designedPosition.y + rect->Size().y * (1 - rect->Pivot().y);
    }
    if (CanvasGroup* group = canvasGroup.Get()) group->alpha = 0;
    // The column a stacked toast lays out in: the row's padding and spacing, each child at its own width.
    row = Object().GetComponent<HorizontalLayoutGroup>();
    if (HorizontalLayoutGroup* designed = row.Get()) {
        auto& stack = Object().AddComponent<VerticalLayoutGroup>();
        stack.padding = designed->padding;
        stack.spacing = designed->spacing;
        stack.childAlignment = ChildAlignment::MiddleCenter;
        stack.expandWidth = stack.expandHeight = false;
        // The column starts disabled because two enabled layout groups on one object would both
        // place the same children.
        stack.SetEnabled(false);
        column = &stack;
    }
    return true;
}

void UpgradeFxPopupView::Arrange(bool stacked) {
    if (!row || !column) return;
    row->SetEnabled(!stacked);
    column->SetEnabled(stacked);
}

void UpgradeFxPopupView::Enqueue(std::optional<std::string> iconTemplatePath, std::string text) {
    EnqueueEntry({std::move(iconTemplatePath), std::move(text)});
}

// Chooses between three layouts: icon and text in a row, icon above wrapped text, or wrapped text
// alone. With an icon the row is tried and measured first, and only a result that is too wide is
// stacked.
void UpgradeFxPopupView::Present(const Entry& entry) {
    bool hasIcon = TakeIcon(entry.iconTemplatePath, iconContainer.Get());
    if (SceneObject* root = iconRoot.Get()) root->SetActive(hasIcon);
    Label* text = valueText.Get();
    if (text) text->SetText(entry.text);
    ContentSizeFitter* fitter = contentSizeFitter.Get();
    RectTransform* rect = Rect();
    RectTransform* parent = rect ? rect->ParentRect() : nullptr;
    float room = TextOnlyWidth(parent ? parent->Size().x : 0);
    // The view is reused, so the row and the designed position are restored first; an earlier
    // stacked toast may have changed both.
    Arrange(false);
    basePosition = designedPosition;
    bool stacked = false;
    if (hasIcon) {
        if (fitter) fitter->horizontalFit = ContentSizeFitter::Fit::PreferredSize;
        if (text) {
            text->wrap = false;
            text->align = TextAlign::Left;
            text->verticalAlign = TextVerticalAlign::Middle;
        }
        // Measured on its one line: wider than the room, it stacks.
        if (rect) {
            // Marking both dirty makes the rebuild measure the new text and not reuse the size of
            // the last one.
            if (fitter) fitter->SetDirty();
            if (text) text->SetLayoutDirty();
            UiLayout::ForceRebuild(*rect);
            // Half a unit of slack absorbs rounding: with a room of 400, a width of 400.3 stays in
            // the row and 401 stacks.
            stacked = rect->Size().x > room + 0.5f;
        }
    }
    if (!hasIcon || stacked) {
        // The fitter has to let go of the width first, or it would replace the fixed one set next
        // with the preferred width.
        if (fitter) fitter->horizontalFit = ContentSizeFitter::Fit::Unconstrained;
        if (rect) rect->SetSize(0, room);
        if (text) {
            text->wrap = true;
            text->align = TextAlign::Center;
            text->verticalAlign = TextVerticalAlign::Middle;
        }
    }
    Arrange(stacked);
    if (fitter) fitter->SetDirty();
    if (text) text->SetLayoutDirty();
    // A stacked toast is taller than the row: it hangs from the designed top, clear of what stands above it.
    if (stacked && rect) {
        UiLayout::ForceRebuild(*rect);
        // Inverts the sum in Initialize: with a top of -70, a height of 100 and a pivot of 0.5, y
        // becomes -70 - 50 = -120, so the extra height grows downwards.
        basePosition.y = designedTop - rect->Size().y * (1 - rect->Pivot().y);
    }
}

// If the clearance were 300 and LeastRoom 200, a parent 700 wide would leave 100 and get 200
// instead, and one 300 wide would get its half, 150. TextOnlyMaxWidth caps every result, and is
// used as it is when the parent has no width.
float UpgradeFxPopupView::TextOnlyWidth(float parentWidth) {
    if (parentWidth <= 0) return TextOnlyMaxWidth;
    // Where not even the columns leave that much, half the width, to no more than the least, keeps the text
    // readable.
    return std::min(TextOnlyMaxWidth,
                    std::max(parentWidth - 2 * HudSideClearance, std::min(parentWidth * 0.5f, LeastRoom)));
}

// --- DoubleLootFxView ---

void DoubleLootFxView::Spawn(IViewsPool* viewsPool, const std::string& templateId, RectTransform* hudContainer,
                             Vec3 worldPosition) {
    if (!viewsPool || !hudContainer) return;
    SceneObject* instance = TakePooledUnder(viewsPool, templateId, hudContainer);
    if (!instance) return;
    SceneObjectUtils::GetOrAddComponent<DoubleLootFxView>(*instance).Show(viewsPool, templateId, worldPosition);
}

// Sets every value an earlier use of the pooled instance may have left behind, then starts the
// scale punch and the fade side by side.
void DoubleLootFxView::Show(IViewsPool* pool, std::string id, Vec3 position) {
    viewsPool = pool;
    templateId = std::move(id);
    worldPosition = position;
    riseOffset = 0;
    if (CanvasGroup* group = canvasGroup.Get()) group->alpha = 0;
    // Placed before the animation starts, so the effect does not begin at the point of its
    // previous use.
    UpdatePosition();
    // A tween left from the last use would go on changing the scale against the new one.
    if (Tween* running = scaleTween.Get()) running->Kill();
    if (RectTransform* rect = root.Get()) {
        SceneObject* target = &rect->Object();
        target->SetLocalScale(Vec3(PunchStartScale));
        scaleTween = &Tween::Sequence()
                          .Append(Tween::Scale(target, PunchPeakScale, PunchUpDuration).SetEase(Ease::OutQuad))
                          .Append(Tween::Scale(target, 1.0f, PunchSettleDuration).SetEase(Ease::OutElastic));
    }
    animation.Stop();
    playing = true;
    animation = Start(Animate());
}

void DoubleLootFxView::OnDisable() {
    if (playing) GiveBack();
}

void DoubleLootFxView::GiveBack() {
    // Cleared before the release: returning the object to the pool may disable it, and OnDisable
    // would otherwise release it a second time.
    playing = false;
    if (viewsPool) viewsPool->Release(templateId, &Object());
}

void DoubleLootFxView::UpdatePosition() {
    // The rise is kept in canvas units and scaled to the screen: 40 at a scale factor of 1.5 is 60
    // pixels.
    WorldAnchoredUi::PlaceAt(root.Get(), worldPosition, riseOffset * Canvas::ScaleFactor(), mainCamera);
}

Routine DoubleLootFxView::Animate() {
    auto alpha = [this](float a) {
        if (CanvasGroup* group = canvasGroup.Get()) group->alpha = a;
    };
    for (float t = 0; t < FadeInDuration;) {
        // This runs on scaled time, unlike the queued toasts, so the effect slows and stops with
        // the game.
        t += Time::Delta();
        alpha(std::clamp(t / FadeInDuration, 0.0f, 1.0f));
        co_await NextFrame{};
    }
    alpha(1);
    co_await WaitSeconds{HoldDuration};
    for (float t = 0; t < FadeOutDuration;) {
        t += Time::Delta();
        float f = t / FadeOutDuration;
        alpha(1 - f);
        riseOffset = RiseDistance * f;
        co_await NextFrame{};
    }
    alpha(0);
    animation = {};
    GiveBack();
}

// --- ScreenFader ---

ScreenFader* ScreenFader::Create(RectTransform* parent) {
    if (!parent)
        if (VantleUi* ui = VantleUi::Instance()) parent = ui->GetLayer(UiLayerId::Overlay2);
    SceneObject* object = SceneObjectUtils::CreateObject("ScreenFader", parent ? &parent->Object() : nullptr);
    object->SetLayer(Layers::Ui);
    RectTransform& rect = SceneObjectUtils::GetOrAddComponent<RectTransform>(*object);
    SceneObjectUtils::StretchRectTransform(rect);
    // The image stays opaque black and still; only the group's alpha changes, and blocksRaycasts
    // on the group decides whether the image catches input.
    UiImage& image = object->AddComponent<UiImage>();
    image.color = {0, 0, 0, 1};
    image.raycastTarget = true;
    CanvasGroup& group = object->AddComponent<CanvasGroup>();
    group.alpha = 0;
    group.blocksRaycasts = false;
    group.interactable = false;
    ScreenFader& fader = object->AddComponent<ScreenFader>();
    fader.canvasGroup = &group;
    return &fader;
}

void ScreenFader::FadeTo(float targetAlpha, float duration, std::function<void()> onComplete) {
    // A fade that is replaced ends where it stands and its onComplete is not called. The new one
    // starts from the alpha reached so far.
    fade.Stop();
    fade = Start(Fade(targetAlpha, duration, std::move(onComplete)));
}

// Input is blocked from the start of a fade towards any visible alpha and freed only once a fade
// to zero has finished, so nothing beneath can be tapped in between.
Routine ScreenFader::Fade(float targetAlpha, float duration, std::function<void()> onComplete) {
    CanvasGroup* group = canvasGroup.Get();
    if (!group) co_return;
    if (targetAlpha > 0) group->blocksRaycasts = true;
    float startAlpha = group->alpha;
    // A duration of zero or less skips the loop and goes straight to the target. Otherwise a fade
    // from 0.5 to 1 over 2 seconds stands at 0.75 after one.
    if (duration > 0)
        for (float t = 0; t < duration;) {
            t += Time::Delta();
            if (CanvasGroup* g = canvasGroup.Get())
                g->alpha = startAlpha + (targetAlpha - startAlpha) * std::clamp(t / duration, 0.0f, 1.0f);
            co_await NextFrame{};
        }
    if (CanvasGroup* g = canvasGroup.Get()) {
        g->alpha = targetAlpha;
        if (targetAlpha <= 0) g->blocksRaycasts = false;
    }
    // The handle is dropped before the callback, so an onComplete that calls FadeTo does not stop
    // the very routine it is running in.
    fade = {};
    if (onComplete) onComplete();
}
