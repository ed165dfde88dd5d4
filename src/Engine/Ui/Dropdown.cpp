/*
 * Builds the open list as ordinary scene objects: Show creates a backdrop and a panel under the
 * root canvas, with one button per option inside a scrolling content object. A click on an item
 * goes through Pick, which closes the list and hands the index to SetValue, where the value is
 * clamped, stored and announced. Whether the dropdown is open is read from the `list` reference
 * itself, so Show sets it and Hide clears it.
 */
#include "Engine/Ui/Dropdown.h"

#include "Engine/Scene/SceneObject.h"
#include "Engine/Ui/Canvas.h"
#include "Engine/Ui/ScrollRect.h"

REGISTER_COMPONENT(Dropdown);

void Dropdown::Describe(Fields& fields) {
    Control::Describe(fields);
    fields("options", options)("value", value)("captionText", captionText)("listSprite", listSprite)(
        "listBorder", listBorder)("listColor", listColor)("itemColor", itemColor)("itemTextColor", itemTextColor)(
        "itemHeight", itemHeight)("itemFontSize", itemFontSize)("maxVisibleItems", maxVisibleItems);
}

void Dropdown::OnEnable() {
    Control::OnEnable();
    // The value may have been filled in through Describe, so it is clamped to the options here,
    // quietly, since enabling is not a choice by the user.
    SetValue(value, false);
    RefreshCaption();
}

void Dropdown::OnDisable() {
    Control::OnDisable();
    Hide();
}

void Dropdown::SetValue(int index, bool notify) {
    // With three options, 7 becomes 2 and -1 becomes 0. Empty options are handled apart because
    // std::clamp needs its upper bound not to lie below the lower one.
    int clamped = options.empty() ? 0 : std::clamp(index, 0, int(options.size()) - 1);
    bool changed = clamped != value;
    value = clamped;
    RefreshCaption();
    if (changed && notify) onValueChanged.Raise(value);
}

void Dropdown::SetOptions(std::vector<std::string> values) {
    options = std::move(values);
    // Clamps the old index against the new options: 4 with three options becomes 2 and raises
    // onValueChanged. An index that still fits raises nothing, even if its text differs.
    SetValue(value);
    RefreshCaption();
}

void Dropdown::RefreshCaption() {
    if (Label* caption = captionText.Get())
        caption->SetText(value >= 0 && value < int(options.size()) ? options[size_t(value)] : std::string());
}

void Dropdown::OnPointerClick(UiPointerEvent& event) {
    if (event.button != 0 || !IsActiveAndEnabled() || !IsInteractable()) return;
    IsOpen() ? Hide() : Show();
}

void Dropdown::Pick(int index) {
    // Close first: a listener may open another list, or destroy this dropdown.
    Hide();
    SetValue(index);
}

void Dropdown::Show() {
    if (IsOpen() || options.empty()) return;
    auto* own = Object().GetComponent<RectTransform>();
    Canvas* ownCanvas = Object().GetComponentInParent<Canvas>();
    if (!own || !ownCanvas) return;
    // The backdrop and the list hang from the root canvas, not from the dropdown, so they don't go
    // away with it; OnDisable calls Hide for that reason.
    SceneObject& root = ownCanvas->RootCanvas()->Object();

    // A backdrop over the whole screen, just below the list, that closes it.
    SceneObject* back = SceneObject::Create("Dropdown Blocker", &root);
    back->AddComponent<RectTransform>().Stretch();
    auto& backCanvas = back->AddComponent<Canvas>();
    backCanvas.ownSorting = true;
    backCanvas.sortingOrder = ListSortingOrder - 1;
    back->AddComponent<HitArea>();
    auto& backButton = back->AddComponent<Button>();
    backButton.transition = ControlTransition::None;
    backButton.onClick.Subscribe(this, &Dropdown::Hide);
    blocker = back;

    // The list under the dropdown, or above it when the screen ends first.
    auto corners = own->WorldCorners();
    Vec2 lo = glm::min(glm::min(corners[0], corners[1]), glm::min(corners[2], corners[3]));
    Vec2 hi = glm::max(glm::max(corners[0], corners[1]), glm::max(corners[2], corners[3]));
    // Rows in view: 8 options with a maximum of 5 give 5, so 500 units at an item height of 100. A
    // maximum of zero or less counts as 1.
    int shown = std::clamp(int(options.size()), 1, std::max(1, maxVisibleItems));
    float height = float(shown) * itemHeight;
    // This is the panel's upper edge, with y up. For a height of 500, a dropdown bottom at 600
    // puts the edge at 600; a bottom at 300 would run below zero, so with its top at 380 the edge
    // goes to 880.
    float top = lo.y - height >= 0 ? lo.y : hi.y + height;

    SceneObject* panel = SceneObject::Create("Dropdown List", &root);
    auto& panelRect = panel->AddComponent<RectTransform>();
    panelRect.SetAnchors({0, 0}, {0, 0});
    panelRect.SetPivot({0, 1});
    panelRect.SetSizeDelta({hi.x - lo.x, height});
    panelRect.SetAnchoredPosition({lo.x, top});
    auto& panelCanvas = panel->AddComponent<Canvas>();
    panelCanvas.ownSorting = true;
    panelCanvas.sortingOrder = ListSortingOrder;
    auto& background = panel->AddComponent<UiImage>();
    background.SetSprite(listSprite);
    background.imageType = listSprite.empty() ? ImageType::Simple : ImageType::Sliced;
    background.border = listBorder;
    background.color = listColor;
    panel->AddComponent<RectMask>();
    auto& scroll = panel->AddComponent<ScrollRect>();
    scroll.movement = ScrollRect::Movement::Clamped;

    SceneObject* content = SceneObject::Create("Content", panel);
    auto& contentRect = content->AddComponent<RectTransform>();
    contentRect.SetAnchors({0, 1}, {1, 1});
    contentRect.SetPivot({0, 1});
    contentRect.SetSizeDelta({0, float(options.size()) * itemHeight});
    contentRect.SetAnchoredPosition({0, 0});
    scroll.content = &contentRect;

    for (size_t i = 0; i < options.size(); ++i) {
        SceneObject* item = SceneObject::Create("Item " + std::to_string(i), content);
        auto& itemRect = item->AddComponent<RectTransform>();
        itemRect.SetAnchors({0, 1}, {1, 1});
        itemRect.SetPivot({0.5f, 1});
        itemRect.SetSizeDelta({0, itemHeight});
        itemRect.SetAnchoredPosition({0, -float(i) * itemHeight});
        auto& itemImage = item->AddComponent<UiImage>();
        itemImage.color = int(i) == value ? Color{1, 1, 1, 0.12f} : itemColor;
        auto& itemButton = item->AddComponent<Button>();
        // A copy for this item, captured by value, because the click comes long after the loop has
        // ended.
        int index = int(i);
        itemButton.onClick.Subscribe(static_cast<const Tracked*>(this),
                                     std::function<void()>([this, index] { Pick(index); }));

        SceneObject* text = SceneObject::Create("Label", item);
        auto& textRect = text->AddComponent<RectTransform>();
        textRect.Stretch();
        textRect.SetSizeDelta({-40, 0});
        auto& label = text->AddComponent<Label>();
        label.SetText(options[i]);
        label.color = itemTextColor;
        label.fontSize = itemFontSize;
        // Keeps the lower limit for shrinking from exceeding the font size itself.
        label.minFontSize = std::min(label.minFontSize, itemFontSize);
        label.verticalAlign = TextVerticalAlign::Middle;
        label.wrap = false;
        label.overflow = TextOverflow::Shrink;
    }
    list = panel;
    // The chosen item in view.
    if (options.size() > size_t(shown))
        scroll.SetNormalizedPosition({0, 1 - float(value) / float(options.size() - size_t(shown))});
}

// Harmless when nothing is open, as either reference may be empty or dead. Clearing both makes
// IsOpen false at once.
void Dropdown::Hide() {
    if (SceneObject* l = list.Get()) SceneObject::Destroy(l);
    if (SceneObject* b = blocker.Get()) SceneObject::Destroy(b);
    list = nullptr;
    blocker = nullptr;
}
