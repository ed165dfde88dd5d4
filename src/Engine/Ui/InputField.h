// A text field: one line or many, with a caret, an optional selection, typed text from the platform's text
// input, editing keys, and a limit on its length counted in UTF-16 units (as phone keyboards count). The shown
// text is a Label; a caret graphic on a child of that label draws the caret and the selection.
// Rule: the field owns its label's text and turns its rich text off, so what is typed is shown as typed.
#pragma once

#include <string>

#include "Engine/Core/Event.h"
#include "Engine/Scene/Component.h"
#include "Engine/Ui/Label.h"
#include "Engine/Ui/UiEvents.h"

class InputField : public Component,
                   public UiDownListener,
                   public UiDragListener,
                   public UiFocusListener,
                   public UiKeyListener,
                   public UiTextListener {
public:
    enum class LineType { SingleLine, MultiLine };

    void Describe(Fields& fields) override;

    Ref<Label> textComponent;
    Ref<SceneObject> placeholder;  // shown while the text is empty
    LineType lineType = LineType::SingleLine;
    int characterLimit = 0;  // in UTF-16 units; 0 is none
    bool readOnly = false;
    Color caretColor{1, 1, 1, 1};
    Color selectionColor{0.4f, 0.6f, 1, 0.45f};

    const std::string& Text() const { return text; }
    // Replaces the text, cut to the limit (and to one line); raises onValueChanged when it changed.
    void SetText(std::string value, bool notify = true);
    bool IsFocused() const { return focused; }
    void Focus();
    // Byte offsets into the text; the selection runs between the anchor and the caret.
    size_t Caret() const { return caret; }
    size_t SelectionAnchor() const { return anchor; }
    void SetCaret(size_t position, bool extendSelection = false);
    void SelectAll();

    Event<const std::string&> onValueChanged;
    Event<const std::string&> onSubmit;   // Enter on a one-line field
    Event<const std::string&> onEndEdit;  // the field lost focus

    void OnPointerDown(UiPointerEvent& event) override;
    void OnDrag(UiPointerEvent& event) override;
    void OnFocus() override;
    void OnBlur() override;
    bool OnKey(const UiKeyEvent& event) override;
    void OnTextInput(std::string_view utf8) override;

    // The byte offset nearest to a point in the label's own space.
    size_t OffsetAt(Vec2 local);
    // Where an offset sits in the label's own space: x, and the line's bottom and top.
    Vec3 CaretPlacement(size_t offset);

private:
    void OnEnable() override;
    void OnDisable() override;
    void Insert(std::string_view utf8);
    void DeleteSelection();
    // Shows the text on the label and the placeholder when empty.
    void Refresh();
    std::string Clean(std::string_view utf8) const;

    std::string text;
    size_t caret = 0, anchor = 0;
    bool focused = false;
};

// Draws the caret and the selection of the field above it.
class CaretGraphic : public Graphic {
public:
    CaretGraphic() { raycastTarget = false; }
    Ref<InputField> field;
    void Populate(UiDrawList& out, const GraphicContext& context) override;
};
