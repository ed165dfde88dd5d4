// The rating prompt: a row of stars and a submit button, then either the store's review flow (4 or 5 stars) or a
// panel that asks what to improve (1 to 3 stars). "Not now", skipping the feedback and the back key decline.
// Rule: every way out tells the feature (which records the answer when persisting) and then closes the window.
#pragma once

#include <string>

#include "Engine/Core/Ref.h"
#include "Engine/Scene/Routine.h"
#include "Vantle/Engine/Ui/Windows/ModalWindow.h"

class AnalyticsFeature;
class Button;
class IAppFeatureProvider;
class InputField;
class RateUsFeature;
class StarRatingView;

class RateUsPopup : public ModalWindow {
public:
    using ModalWindow::Initialize;
    static constexpr int MaxFeedbackLength = 500;
    static constexpr int MinFeedbackLength = 10;
    static constexpr int PositiveRatingThreshold = 4;

    void Describe(Fields& fields) override;

    void Initialize(IAppFeatureProvider& features, RateUsFeature& feature, int threshold, bool persistResult);
    bool Initialize() override;
    void ShowPopup();
    void OnSubmitRatingClicked();
    void OnNotNowClicked();
    void OnSubmitFeedbackClicked();
    void OnSkipFeedbackClicked();
    void OnRatingChanged(int rating);
    void OnFeedbackTextChanged(const std::string& text);
    void OnNativeBackButton() override;
    void Hide();
    void Dispose() override;

    // Not blank, and at least 10 characters once trimmed.
    static bool HasEnoughFeedback(const std::string& text);

    Ref<SceneObject> ratingPanel;
    Ref<SceneObject> feedbackPanel;
    Ref<StarRatingView> starRatingView;
    Ref<Button> submitRatingButton;
    Ref<Button> notNowButton;
    Ref<InputField> feedbackInputField;
    Ref<Button> submitFeedbackButton;
    Ref<SceneObject> submitFeedbackLockedButton;
    Ref<Button> skipFeedbackButton;

private:
    void ShowRatingPanel();
    void ShowFeedbackPanel();
    void RefreshSubmitState();
    void Decline();
    Routine PositiveFlow();
    void PlaySound(const char* name) const;
    // Where every step of the prompt is reported; none without analytics.
    AnalyticsFeature* Analytics() const;

    IAppFeatureProvider* features = nullptr;
    Ref<RateUsFeature> rateUsFeature;
    int selectedRating = 0;
    int promptThreshold = 0;
    bool persistResult = false;
    bool isPositiveRatingFlowInProgress = false;
};
