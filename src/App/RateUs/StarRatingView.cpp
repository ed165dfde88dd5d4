/*
 * Turns touches on the row into a rating and shows it by switching star objects on and off. Press,
 * drag and release all go through RatingAt by way of UpdatePreview. The rating under the finger is
 * held apart from the picked one, so an unfinished or unplaceable gesture never overwrites the
 * pick. RefreshVisuals draws one or the other depending on whether the pointer is down.
 */
#include "App/RateUs/StarRatingView.h"

#include <algorithm>
#include <cmath>

#include "Engine/Ui/Graphic.h"
#include "Engine/Ui/RectTransform.h"

REGISTER_COMPONENT(StarRatingView);

void StarRatingView::Describe(Fields& fields) {
    fields("touchArea", touchArea)("filledStars", filledStars)("emptyStars", emptyStars);
}

void StarRatingView::OnCreate() {
    if (!touchArea)
        if (auto* own = Object().GetComponent<RectTransform>()) touchArea = Ref<RectTransform>(own);
    // Only the invisible hit areas take the finger, so the stars never split the row into separate targets.
    for (Graphic* graphic : Object().GetComponentsInChildren<Graphic>(true))
        if (!dynamic_cast<HitArea*>(graphic)) graphic->raycastTarget = false;
    ResetSelection();
}

void StarRatingView::ResetSelection() {
    isPointerDown = false;
    selectedRating = 0;
    previewRating = 0;
    RefreshVisuals();
}

int StarRatingView::RatingAt(Vec2 screen) const {
    RectTransform* area = touchArea.Get();
    int stars = static_cast<int>(std::max(filledStars.size(), emptyStars.size()));
    if (!area || stars == 0) return 0;
    std::optional<Vec2> local = area->ScreenToLocal(screen);
    UiRect rect = area->Rect();
    if (!local || rect.width <= 0) return 0;
    // With 5 stars and a width of 500, x 210 into the area gives t 0.42, then 2.1, so rating 3.
    // The exact left edge gives 0, which the outer clamp raises to 1.
    float t = std::clamp((local->x - rect.x) / rect.width, 0.0f, 1.0f);
    return std::clamp(static_cast<int>(std::ceil(t * static_cast<float>(stars))), 1, stars);
}

void StarRatingView::OnPointerDown(UiPointerEvent& event) {
    isPointerDown = true;
    UpdatePreview(event.position);
}

void StarRatingView::OnDrag(UiPointerEvent& event) {
    if (isPointerDown) UpdatePreview(event.position);
}

void StarRatingView::OnPointerUp(UiPointerEvent& event) {
    if (!isPointerDown) return;
    isPointerDown = false;
    UpdatePreview(event.position);
    if (previewRating <= 0) {
        RefreshVisuals();
        return;
    }
    // The pick is stored before the event is raised, so a listener that reads selectedRatingValue
    // gets the new rating.
    selectedRating = previewRating;
    previewRating = 0;
    RefreshVisuals();
    onRatingChanged.Raise(selectedRating);
}

void StarRatingView::UpdatePreview(Vec2 screen) {
    int rating = RatingAt(screen);
    if (rating == previewRating) return;
    previewRating = rating;
    RefreshVisuals();
}

void StarRatingView::RefreshVisuals() {
    int count = isPointerDown ? previewRating : selectedRating;
    // With a count of 3 and five stars in each list, filled stars 0 to 2 and empty stars 3 and 4
    // are on.
    for (size_t i = 0; i < filledStars.size(); ++i)
        if (filledStars[i]) filledStars[i]->SetActive(static_cast<int>(i) < count);
    for (size_t i = 0; i < emptyStars.size(); ++i)
        if (emptyStars[i]) emptyStars[i]->SetActive(static_cast<int>(i) >= count);
}
