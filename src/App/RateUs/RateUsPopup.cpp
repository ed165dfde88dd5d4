/*
 * Runs the rating prompt as one window with two panels: stars first, then a feedback field for
 * ratings below PositiveRatingThreshold, while higher ratings go to the store's review flow. Each
 * button handler that ends the prompt reports to the feature and then calls Hide, which disposes
 * the window. selectedRating, promptThreshold and persistResult carry the state from one handler
 * to the next. The Initialize that takes the context has to run before ShowPopup, since sounds,
 * analytics and the answer go through the references it stores.
 */
#include "App/RateUs/RateUsPopup.h"

#include "App/Analytics/AnalyticsFeature.h"
#include "App/Features/AppFeatureProvider.h"
#include "App/RateUs/InAppReviewRequester.h"
#include "App/RateUs/RateUsFeature.h"
#include "App/RateUs/StarRatingView.h"
#include "App/Rewards/EconomyContext.h"
#include "Engine/Core/Utf8.h"
#include "Engine/Ui/Control.h"
#include "Engine/Ui/InputField.h"

REGISTER_COMPONENT(RateUsPopup);

namespace {

// Strips blanks at both ends and keeps inner ones: for two spaces, "ok" and a newline, first is 2
// and last is 3, so two characters remain. Text of blanks alone gives an empty string.
std::string Trim(const std::string& text) {
    const char* blanks = " \t\r\n\f\v";
    size_t first = text.find_first_not_of(blanks);
    if (first == std::string::npos) return {};
    size_t last = text.find_last_not_of(blanks);
    return text.substr(first, last - first + 1);
}

void SetShown(const Ref<SceneObject>& object, bool shown) {
    if (object) object->SetActive(shown);
}

template <class T>
void SetShownOf(const Ref<T>& component, bool shown) {
    if (component) component->Object().SetActive(shown);
}

}  // namespace

void RateUsPopup::Describe(Fields& fields) {
    fields("ratingPanel", ratingPanel)("feedbackPanel", feedbackPanel)("starRatingView", starRatingView)(
        "submitRatingButton", submitRatingButton)("notNowButton", notNowButton)(
        "feedbackInputField", feedbackInputField)("submitFeedbackButton", submitFeedbackButton)(
        "submitFeedbackLockedButton", submitFeedbackLockedButton)("skipFeedbackButton", skipFeedbackButton);
}

void RateUsPopup::Initialize(IAppFeatureProvider& registry, RateUsFeature& feature, int threshold, bool persist) {
    // The context is stored before the handlers are subscribed, because they read it.
    features = &registry;
    rateUsFeature = Ref<RateUsFeature>(&feature);
    promptThreshold = threshold;
    persistResult = persist;
    Initialize();
}

bool RateUsPopup::Initialize() {
    if (!ModalWindow::Initialize()) return false;
    if (starRatingView) starRatingView->onRatingChanged.Subscribe(this, &RateUsPopup::OnRatingChanged);
    if (submitRatingButton) submitRatingButton->onClick.Subscribe(this, &RateUsPopup::OnSubmitRatingClicked);
    if (notNowButton) notNowButton->onClick.Subscribe(this, &RateUsPopup::OnNotNowClicked);
    if (submitFeedbackButton) submitFeedbackButton->onClick.Subscribe(this, &RateUsPopup::OnSubmitFeedbackClicked);
    if (skipFeedbackButton) skipFeedbackButton->onClick.Subscribe(this, &RateUsPopup::OnSkipFeedbackClicked);
    if (InputField* input = feedbackInputField.Get()) {
        input->lineType = InputField::LineType::MultiLine;
        input->characterLimit = MaxFeedbackLength;
        input->onValueChanged.Subscribe(this, &RateUsPopup::OnFeedbackTextChanged);
    }
    // The locked button only stands in for the real one while the text is too short, so it must
    // not react to taps.
    if (submitFeedbackLockedButton)
        if (auto* locked = submitFeedbackLockedButton->GetComponent<Button>()) locked->SetInteractable(false);
    ShowRatingPanel();
    return true;
}

void RateUsPopup::PlaySound(const char* name) const {
    if (features) EconomyContext::PlaySound(*features, name);
}

AnalyticsFeature* RateUsPopup::Analytics() const {
    return features ? features->GetAppFeature<AnalyticsFeature>() : nullptr;
}

void RateUsPopup::ShowPopup() {
    PlaySound("PopupShow");
    Object().SetActive(true);
    RateUsFeature* feature = rateUsFeature.Get();
    if (AnalyticsFeature* analytics = Analytics(); analytics && feature)
        analytics->SendRateUsPromptShown(feature->DravikLevel(), feature->PlayTimeMinutes());
}

void RateUsPopup::ShowRatingPanel() {
    SetShown(ratingPanel, true);
    SetShown(feedbackPanel, false);
    // The stars are reset before selectedRating and the button, so the panel ends at 0 with the
    // button hidden even if the reset raises OnRatingChanged.
    if (starRatingView) starRatingView->ResetSelection();
    selectedRating = 0;
    SetShownOf(submitRatingButton, false);
}

void RateUsPopup::OnRatingChanged(int rating) {
    selectedRating = rating;
    SetShownOf(submitRatingButton, rating > 0);
}

void RateUsPopup::OnSubmitRatingClicked() {
    // The flag keeps a second tap from starting another review flow while the first is still
    // waiting.
    if (selectedRating <= 0 || isPositiveRatingFlowInProgress) return;
    PlaySound("ButtonTap");
    if (AnalyticsFeature* analytics = Analytics()) analytics->SendRateUsRatingSelected(selectedRating);
    if (selectedRating >= PositiveRatingThreshold)
        Start(PositiveFlow());
    else
        ShowFeedbackPanel();
}

// Ends in the same way whether the store succeeded or failed, since RequestReview returns no
// result: the rating counts as given and prompting stops. The progress flag is never cleared
// because the popup is disposed at the end.
Routine RateUsPopup::PositiveFlow() {
    isPositiveRatingFlowInProgress = true;
    if (submitRatingButton) submitRatingButton->SetInteractable(false);
    co_await InAppReviewRequester::RequestReview();
    // Looked up after the wait, as the feature may have gone in the meantime.
    if (RateUsFeature* feature = rateUsFeature.Get()) {
        if (AnalyticsFeature* analytics = Analytics())
            analytics->SendRateUsStoreOpened(feature->DravikLevel(), feature->PlayTimeMinutes(), selectedRating);
        feature->MarkCompleted(promptThreshold, persistResult);
    }
    Hide();
}

void RateUsPopup::ShowFeedbackPanel() {
    SetShown(ratingPanel, false);
    SetShown(feedbackPanel, true);
    if (feedbackInputField) feedbackInputField->SetText("", false);
    // Called directly so that the buttons match the emptied field without relying on SetText to
    // raise a change event.
    RefreshSubmitState();
}

void RateUsPopup::OnFeedbackTextChanged(const std::string&) { RefreshSubmitState(); }

void RateUsPopup::RefreshSubmitState() {
    // Without an input field the text counts as too short and the locked button stays.
    bool enough = feedbackInputField && HasEnoughFeedback(feedbackInputField->Text());
    SetShownOf(submitFeedbackButton, enough);
    SetShown(submitFeedbackLockedButton, !enough);
}

// Blanks at the ends do not count, so spaces alone never pass. A character outside the basic
// plane, such as most emoji, counts as two.
bool RateUsPopup::HasEnoughFeedback(const std::string& text) {
    // Characters as the input field's limit counts them, not bytes: five letters of a non-Latin script are five.
    return Utf8::Utf16Length(Trim(text)) >= static_cast<size_t>(MinFeedbackLength);
}

void RateUsPopup::OnSubmitFeedbackClicked() {
    std::string feedback = feedbackInputField ? Trim(feedbackInputField->Text()) : std::string();
    // Checks the text again at the moment of the tap, so nothing too short is sent whatever state
    // the button is in.
    if (!HasEnoughFeedback(feedback)) return;
    PlaySound("ButtonTap");
    if (AnalyticsFeature* analytics = Analytics()) analytics->SendRateUsFeedback(selectedRating, feedback);
    if (RateUsFeature* feature = rateUsFeature.Get()) feature->MarkCompleted(promptThreshold, persistResult);
    Hide();
}

// Skipping the feedback panel also lands here, so a low rating without feedback counts as a
// decline: at threshold 15 the prompt may return at 25.
void RateUsPopup::Decline() {
    PlaySound("ButtonTap");
    if (RateUsFeature* feature = rateUsFeature.Get()) {
        feature->SetShowing(false);
        if (persistResult) feature->OnNotNowClicked(promptThreshold);
    }
    Hide();
}

void RateUsPopup::OnNotNowClicked() { Decline(); }
void RateUsPopup::OnSkipFeedbackClicked() { Decline(); }

void RateUsPopup::OnNativeBackButton() {
    // Going back during the store flow would record a decline and dispose the popup while
    // PositiveFlow has yet to mark the rating as completed.
    if (isPositiveRatingFlowInProgress) return;
    Decline();
}

void RateUsPopup::Hide() {
    // The sound comes first because Dispose clears the registry that PlaySound needs. The popup
    // cannot be shown again afterwards; the feature creates a new one for each prompt.
    PlaySound("PopupHide");
    Dispose();
}

void RateUsPopup::Dispose() {
    if (IsDisposed()) return;
    // The handlers are subscribed only in Initialize, so a popup that never got that far has
    // nothing to remove.
    if (IsInitialized()) {
        if (starRatingView) starRatingView->onRatingChanged.Unsubscribe(this, &RateUsPopup::OnRatingChanged);
        if (submitRatingButton) submitRatingButton->onClick.Unsubscribe(this, &RateUsPopup::OnSubmitRatingClicked);
        if (notNowButton) notNowButton->onClick.Unsubscribe(this, &RateUsPopup::OnNotNowClicked);
        if (submitFeedbackButton)
            submitFeedbackButton->onClick.Unsubscribe(this, &RateUsPopup::OnSubmitFeedbackClicked);
        if (skipFeedbackButton) skipFeedbackButton->onClick.Unsubscribe(this, &RateUsPopup::OnSkipFeedbackClicked);
        if (feedbackInputField)
            feedbackInputField->onValueChanged.Unsubscribe(this, &RateUsPopup::OnFeedbackTextChanged);
    }
    ModalWindow::Dispose();
    // Tells the feature before the reference to it is dropped, so it releases the popup and clears
    // its showing state on every way of closing.
    if (RateUsFeature* feature = rateUsFeature.Get()) feature->OnPopupDisposed();
    rateUsFeature = Ref<RateUsFeature>();
    features = nullptr;
}
