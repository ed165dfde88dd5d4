// A choice among options: shows the chosen one, and on a click opens a list above everything else (a canvas of
// its own with a high sorting order) over an invisible backdrop; picking an item or touching outside closes it.
// Rule: the list is built fresh on every opening from `options`, with the dropdown's own sprite and colours.
#pragma once

#include <string>
#include <vector>

#include "Engine/Core/Event.h"
#include "Engine/Ui/Control.h"
#include "Engine/Ui/Label.h"

class Dropdown : public Control, public UiClickListener {
public:
    static constexpr int ListSortingOrder = 30000;

    void Describe(Fields& fields) override;

    std::vector<std::string> options;
    Ref<Label> captionText;
    std::string listSprite;  // the list's and items' background
    Vec4 listBorder{0, 0, 0, 0};
    Color listColor{0.16f, 0.19f, 0.24f, 1};
    Color itemColor{1, 1, 1, 0};
    Color itemTextColor{1, 1, 1, 1};
    float itemHeight = 100;
    float itemFontSize = 36;
    int maxVisibleItems = 5;

    int Value() const { return value; }
    // Picks an option (clamped to the options), shows it, and raises onValueChanged when it changed.
    void SetValue(int index, bool notify = true);
    // Replaces the options and shows the current one again.
    void SetOptions(std::vector<std::string> values);
    Event<int> onValueChanged;

    bool IsOpen() const { return list.Alive(); }
    void Show();
    void Hide();

    void OnPointerClick(UiPointerEvent& event) override;

private:
    void OnEnable() override;
    void OnDisable() override;
    void RefreshCaption();
    void Pick(int index);

    int value = 0;
    Ref<SceneObject> list;
    Ref<SceneObject> blocker;
};
