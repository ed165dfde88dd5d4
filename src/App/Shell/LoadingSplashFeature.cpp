/*
 * Runs the splashes as coroutines and passes their progress back to whoever showed them.
 * ShowSplash hands the view two lambdas through Play; the view's Run then goes through Expand, a
 * wait on CanClose, and Close. State changes travel back through Enter and Finish to OnState,
 * which calls the caller's callback at Expanded and forgets the splash at Closed. CloseIfAllowed
 * and ForceComplete cut in from outside that sequence, so both stop the routine before they act.
 * Reports run in the middle of a step and may start another splash, so the order in which
 * callbacks are copied, cleared and called matters.
 */
#include "App/Shell/LoadingSplashFeature.h"

#include "App/Features/AppFeatureProvider.h"
#include "App/Shell/TemplatePathApp.h"
#include "Engine/Scene/Time.h"
#include "Engine/Ui/Canvas.h"
#include "Engine/Ui/Control.h"
#include "Engine/Ui/Graphic.h"
#include "Engine/Ui/Label.h"
#include "Engine/Ui/RectTransform.h"
#include "Vantle/Engine/IAssetProvider.h"
#include "Vantle/Engine/SceneObjectUtils.h"
#include "Vantle/Engine/Time/TweenUtils.h"
#include "Vantle/Engine/Ui/VantleUi.h"

REGISTER_COMPONENT(StartLoadingSplashAnimation);
REGISTER_COMPONENT(SimpleLoadingSplashAnimation);
REGISTER_COMPONENT(LoadingSplashFeature);

namespace {

// The comma expression turns the registration call into a bool, so it can run as the initialiser
// of a namespace-scope constant.
[[maybe_unused]] const bool known = (AppFeatureProvider::RegisterKnownType<LoadingSplashFeature>(), true);

}  // namespace

// --- Both splashes ---

void LoadingSplashView::Play(StateCallback callback, CloseCondition canClose, bool startExpanded) {
    stateCallback = std::move(callback);
    canCloseFunc = std::move(canClose);
    state = LoadingSplashState::Init;
    Object().SetActive(true);
    OnPlay();
    // A replay drops the previous run first; otherwise two routines would drive the same state and
    // fade.
    routine.Stop();
    routine = Start(Run(startExpanded));
}

void LoadingSplashView::Enter(LoadingSplashState next) {
    state = next;
    if (auto report = stateCallback) report(next);  // a copy: the report may replace the callback
}

void LoadingSplashView::Finish() {
    // Hidden and Closed come before the report, so a callback that queries the view already sees
    // it finished.
    Object().SetActive(false);
    state = LoadingSplashState::Closed;
    // The callback is moved out and both members are cleared before the call, so a Play made from
    // inside the report keeps the callbacks it sets.
    auto report = std::move(stateCallback);
    stateCallback = nullptr;
    canCloseFunc = nullptr;
    if (report) report(LoadingSplashState::Closed);
}

Routine LoadingSplashView::Run(bool startExpanded) {
    co_await Expand(startExpanded);
    while (!CanClose()) co_await NextFrame{};
    co_await Close();
}

void LoadingSplashView::CloseIfAllowed() {
    // Only a splash waiting in Expanded qualifies: during the fade-in the request is dropped, and
    // the wait in Run still picks the condition up later.
    if (state != LoadingSplashState::Expanded || !CanClose()) return;
    // Without this stop, the wait in Run would also see the condition hold and start a second
    // Close.
    routine.Stop();
    routine = Start(Close());
}

void LoadingSplashView::ForceComplete() {
    routine.Stop();
    Object().SetActive(false);
    auto report = stateCallback;
    // Cut off in Expanding, the view reports Expanded and then Closed; cut off in Expanded or
    // Closing, it reports Closed alone; already Closed, it reports nothing.
    if (report && (state == LoadingSplashState::Init || state == LoadingSplashState::Expanding))
        report(LoadingSplashState::Expanded);
    if (report && state != LoadingSplashState::Closed) report(LoadingSplashState::Closed);
    stateCallback = nullptr;
    canCloseFunc = nullptr;
}

void LoadingSplashView::Dispose() {
    if (IsDisposed()) return;
    routine.Stop();
    // The callbacks are dropped uncalled: disposing a playing splash reports neither Expanded nor
    // Closed.
    stateCallback = nullptr;
    canCloseFunc = nullptr;
    UiElement::Dispose();
}

// --- The start splash ---

void StartLoadingSplashAnimation::Describe(Fields& fields) {
    fields("canvasGroup", canvasGroup)("progressBarPanel", progressBarPanel)("progressBar", progressBar)("progressText",
                                                                                                         progressText);
}

void StartLoadingSplashAnimation::SetProgress(float progress, const std::string& text) {
    if (progressBar) progressBar->SetValue(progress, false);
    if (progressText) progressText->SetText(text);
}

// Clears the bar and text that an earlier play left behind.
void StartLoadingSplashAnimation::OnPlay() { SetProgress(0, ""); }

Routine StartLoadingSplashAnimation::Expand(bool startExpanded) {
    // Input is blocked from the first step of the fade-in, not only once the splash is opaque.
    if (canvasGroup) canvasGroup->blocksRaycasts = true;
    if (!startExpanded) {
        Enter(LoadingSplashState::Expanding);
        for (float t = 0; t < FadeTime; t += Time::ElapsedDelta()) {
            if (canvasGroup) canvasGroup->alpha = TweenUtils::EaseOutCubic(t / FadeTime);
            co_await NextFrame{};
        }
    }
    Enter(LoadingSplashState::Expanded);
    // The loop ends before it draws t = FadeTime, and a splash started expanded skips it, so full
    // opacity is set here in both cases.
    if (canvasGroup) canvasGroup->alpha = 1;
    if (progressBarPanel) progressBarPanel->SetActive(true);
}

Routine StartLoadingSplashAnimation::Close() {
    if (progressBarPanel) progressBarPanel->SetActive(false);
    Enter(LoadingSplashState::Closing);
    // Input passes through again as soon as the fade-out starts, while the splash is still partly
    // visible.
    if (canvasGroup) canvasGroup->blocksRaycasts = false;
    for (float t = 0; t < FadeTime; t += Time::ElapsedDelta()) {
        // Alpha is 1 minus the eased fraction of the time: at t = 0.1 of 0.2 s the fraction is
        // 0.5, which a standard cubic ease-in turns into 0.125, so alpha is 0.875.
        if (canvasGroup) canvasGroup->alpha = 1 - TweenUtils::EaseInCubic(t / FadeTime);
        co_await NextFrame{};
    }
    Finish();
}

// --- The default splash ---

void SimpleLoadingSplashAnimation::Describe(Fields& fields) { fields("fadeTime", fadeTime)("fadeColor", fadeColor); }

bool SimpleLoadingSplashAnimation::Initialize() {
    // The image is added only when the base call succeeds, so a refused call creates no child
    // object.
    if (!UiElement::Initialize()) return false;
    SceneObject* object = SceneObject::Create("Image", &Object());
    object->SetLayer(Object().Layer());
    SceneObjectUtils::StretchRectTransform(object->GetOrAddComponent<RectTransform>());
    image = &object->AddComponent<UiImage>();
    // Starts transparent, so the colour does not show before the first fade step.
    Show(0);
    return true;
}

void SimpleLoadingSplashAnimation::Show(float alpha) {
    if (!image) return;
    Color color = fadeColor;
    color.a = alpha;
    image->color = color;
}

Routine SimpleLoadingSplashAnimation::Expand(bool startExpanded) {
    if (image) image->raycastTarget = true;
    // Keeps the divisor above zero. With a fadeTime of 0 the loop does not run at all and the
    // colour appears at once.
    float seconds = std::max(fadeTime, 1e-4f);
    if (!startExpanded) {
        Enter(LoadingSplashState::Expanding);
        for (float t = 0; t < fadeTime; t += Time::ElapsedDelta()) {
            Show(TweenUtils::EaseInCubic(t / seconds));
            co_await NextFrame{};
        }
    }
    Enter(LoadingSplashState::Expanded);
    Show(fadeColor.a);
}

Routine SimpleLoadingSplashAnimation::Close() {
    float seconds = std::max(fadeTime, 1e-4f);
    Enter(LoadingSplashState::Closing);
    if (image) image->raycastTarget = false;
    for (float t = 0; t < fadeTime; t += Time::ElapsedDelta()) {
        Show(1 - TweenUtils::EaseOutCubic(t / seconds));
        co_await NextFrame{};
    }
    Finish();
}

// --- The feature ---

void LoadingSplashFeature::Initialize(IAppFeatureProvider& features) {
    AppFeature* shared = features.app();
    // Refreshed ahead of the guard below, so later passes update it too; it is null when there is
    // no shared feature or the provider is of another type.
    templateProvider = shared ? dynamic_cast<ITemplateProvider*>(shared->services().templateProvider.get()) : nullptr;
    if (!VantleBehaviour::Initialize()) return;
    VantleUi* ui = VantleUi::Instance();
    RectTransform* layer = ui ? ui->GetLayer(UiLayerId::Overlay2) : nullptr;
    auto make = [&](const char* address) {
        return templateProvider ? templateProvider->GetTemplate(address) : std::shared_ptr<const Template>();
    };
    // The shared pointer from make is a temporary that lives until the end of this statement, so
    // the raw template pointer stays valid throughout Create.
    startSplash = UiElement::Create<StartLoadingSplashAnimation>(make(TemplatePathApp::startLoadingSplash).get(), layer,
                                                                 true, false);
    defaultSplash =
        UiElement::Create<SimpleLoadingSplashAnimation>(make(TemplatePathApp::loadingSplash).get(), layer, true, false);
}

void LoadingSplashFeature::Dispose() {
    if (IsDisposed()) return;
    currentAnimation = nullptr;
    expandedCallback = nullptr;
    canCloseFunc = nullptr;
    VantleBehaviour::Dispose();
}

void LoadingSplashFeature::ShowSplash(ILoadingSplashAnimation* animation, std::function<void()> onExpanded,
                                      std::function<bool()> canClose, bool startExpanded) {
    if (!animation) return;
    // Must be worked out before ForceComplete, whose Closed report makes OnState clear
    // currentAnimation. With a splash still on screen, expanded becomes true even if the caller
    // passed false, so the screen is not uncovered between the two.
    bool expanded = startExpanded || (currentAnimation && !currentAnimation->IsClosed());
    if (currentAnimation) currentAnimation->ForceComplete();
    currentAnimation = animation;
    // Stored only after ForceComplete: the old splash's Closed report clears these members, and
    // its Expanded report must still reach the old callback. They are set before Play because the
    // new view's lambdas read them.
    expandedCallback = std::move(onExpanded);
    canCloseFunc = std::move(canClose);
    animation->Play([this](LoadingSplashState state) { OnState(state); },
                    [this] { return !canCloseFunc || canCloseFunc(); }, expanded);
}

void LoadingSplashFeature::CloseIfAllowed() {
    if (currentAnimation) currentAnimation->CloseIfAllowed();
}

void LoadingSplashFeature::OnState(LoadingSplashState state) {
    if (state == LoadingSplashState::Closed) {
        currentAnimation = nullptr;
        expandedCallback = nullptr;
        canCloseFunc = nullptr;
    } else if (state == LoadingSplashState::Expanded) {
        // Calls a copy, because the callback may show another splash and so replace
        // expandedCallback while it runs.
        if (auto callback = expandedCallback) callback();
    }
}
