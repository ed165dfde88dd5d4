// The loading splash that covers the screen while the application starts. The feature creates two views on the
// topmost interface layer, the start splash (progress bar and text) and a plain default splash that fades a flat
// colour, plays one at a time, tells its caller when the splash is fully shown and asks the caller, once a frame,
// whether it may close.
// Rule: a splash that replaces a visible one is shown at once, and the replaced one is force-completed first, so
// its own callbacks still hear Expanded and Closed. A caller that makes the close condition hold may ask the splash
// to look again at once, so that its fade begins in that frame.
#pragma once

#include <functional>

#include "App/Features/AppFeature.h"
#include "Engine/Core/Ref.h"
#include "Engine/Scene/Routine.h"
#include "Vantle/Engine/Ui/UiElement.h"

class CanvasGroup;
class ITemplateProvider;
class Label;
class Slider;
class UiImage;

enum class LoadingSplashState { Init = 0, Expanding = 1, Expanded = 2, Closing = 3, Closed = 4 };

class ILoadingSplashAnimation {
public:
    using StateCallback = std::function<void(LoadingSplashState)>;
    using CloseCondition = std::function<bool()>;

    virtual ~ILoadingSplashAnimation() = default;
    // Shows the splash from the start: fades in (unless startExpanded), waits for the close condition, fades out.
    virtual void Play(StateCallback stateCallback, CloseCondition canClose, bool startExpanded) = 0;
    virtual bool IsExpanded() const = 0;
    virtual bool IsClosed() const = 0;
    // Begins the fade-out now when the splash is waiting to close and may: the wait itself looks once a frame, and
    // may have looked already in this one.
    virtual void CloseIfAllowed() = 0;
    // Stops at once and hides; reports Expanded when it had not yet, then Closed when it had not yet.
    virtual void ForceComplete() = 0;
};

// The common part of both splashes: state, callbacks, the routine and the forced end.
class LoadingSplashView : public UiElement, public ILoadingSplashAnimation {
public:
    void Play(StateCallback stateCallback, CloseCondition canClose, bool startExpanded) override;
    bool IsExpanded() const override { return state == LoadingSplashState::Expanded; }
    bool IsClosed() const override { return state == LoadingSplashState::Closed; }
    void CloseIfAllowed() override;
    void ForceComplete() override;
    void Dispose() override;

protected:
    // The tests' view of the splash's state.
    friend struct LoadingSplashViewProbe;

    virtual void OnPlay() {}
    // Fades in (unless started expanded) and enters Expanded.
    virtual Routine Expand(bool startExpanded) = 0;
    // Enters Closing, fades out and finishes.
    virtual Routine Close() = 0;
    // Expands, waits for the close condition, closes.
    Routine Run(bool startExpanded);
    // Sets the state and reports it.
    void Enter(LoadingSplashState next);
    bool CanClose() const { return !canCloseFunc || canCloseFunc(); }
    // Hides the view, then reports Closed to the callback held before both are dropped.
    void Finish();

    LoadingSplashState state = LoadingSplashState::Init;
    StateCallback stateCallback;
    CloseCondition canCloseFunc;
    RoutineHandle routine;
};

// The start splash: a full-screen group with a progress bar panel, a bar and a text. Fades in with ease-out and
// out with ease-in over 0.2 s of real time.
class StartLoadingSplashAnimation : public LoadingSplashView {
public:
    static constexpr float FadeTime = 0.2f;

    void Describe(Fields& fields) override;
    // The bar's value from 0 to 1 and the text; a view without one of them ignores it.
    void SetProgress(float progress, const std::string& text);

    Ref<CanvasGroup> canvasGroup;
    Ref<SceneObject> progressBarPanel;
    Ref<Slider> progressBar;
    Ref<Label> progressText;

protected:
    void OnPlay() override;
    Routine Expand(bool startExpanded) override;
    Routine Close() override;
};

// The default splash: a full-screen image of one colour that fades in with ease-in and out with ease-out.
class SimpleLoadingSplashAnimation : public LoadingSplashView {
public:
    void Describe(Fields& fields) override;
    // Adds the full-screen image on its own object, stretched over the parent.
    bool Initialize() override;

    float fadeTime = 0.2f;
    Color fadeColor{0.1254902f, 0.1254902f, 0.1254902f, 1};

protected:
    Routine Expand(bool startExpanded) override;
    Routine Close() override;

private:
    void Show(float alpha);

    Ref<UiImage> image;
};

class LoadingSplashFeature : public VantleBehaviour, public IAppFeature {
public:
    using VantleBehaviour::Initialize;

    // Takes the template provider on every pass; the first pass creates both splashes, initialised and inactive.
    void Initialize(IAppFeatureProvider& features) override;
    void Dispose() override;

    // Plays the splash; expandedCallback runs once it is fully shown, canCloseFunc (none: at once) lets it close.
    void ShowSplash(ILoadingSplashAnimation* animation, std::function<void()> expandedCallback,
                    std::function<bool()> canCloseFunc, bool startExpanded);
    bool IsAnimating() const { return currentAnimation != nullptr; }
    // The playing splash begins its fade-out now if it may close.
    void CloseIfAllowed();
    bool IsExpanded() const { return currentAnimation && currentAnimation->IsExpanded(); }

    StartLoadingSplashAnimation* startLoadingSplashAnimation() const { return startSplash.Get(); }

private:
    void OnState(LoadingSplashState state);

    Ref<StartLoadingSplashAnimation> startSplash;
    Ref<SimpleLoadingSplashAnimation> defaultSplash;
    ILoadingSplashAnimation* currentAnimation = nullptr;
    std::function<void()> expandedCallback;
    std::function<bool()> canCloseFunc;
    ITemplateProvider* templateProvider = nullptr;
};
