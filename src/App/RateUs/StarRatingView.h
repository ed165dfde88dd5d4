// The row of stars of the rating prompt: a press or drag previews the rating under the finger, the release picks
// it. The rating runs from the area's left edge to its right: t = x / width, rating = ceil(t * stars) held to 1..n.
// Rule: only a release after a press picks; a release whose point cannot be placed in the area keeps the old pick.
#pragma once

#include <vector>

#include "Engine/Core/Event.h"
#include "Engine/Core/Ref.h"
#include "Engine/Scene/Component.h"
#include "Engine/Ui/UiEvents.h"

class RectTransform;

class StarRatingView : public Component, public UiDownListener, public UiUpListener, public UiDragListener {
public:
    void Describe(Fields& fields) override;

    int selectedRatingValue() const { return selectedRating; }
    // No press, no pick, no preview.
    void ResetSelection();
    // The rating under a screen point; 0 when it cannot be told.
    int RatingAt(Vec2 screen) const;

    void OnPointerDown(UiPointerEvent& event) override;
    void OnPointerUp(UiPointerEvent& event) override;
    void OnDrag(UiPointerEvent& event) override;

    Ref<RectTransform> touchArea;
    std::vector<Ref<SceneObject>> filledStars;
    std::vector<Ref<SceneObject>> emptyStars;
    Event<int> onRatingChanged;

protected:
    void OnCreate() override;

private:
    void UpdatePreview(Vec2 screen);
    void RefreshVisuals();

    int selectedRating = 0;
    int previewRating = 0;
    bool isPointerDown = false;
};
