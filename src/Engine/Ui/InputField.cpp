/*
 * Edits a UTF-8 string through two byte offsets, the caret and the anchor, with the selection
 * lying between them in either order. Pointer events turn a position into an offset with OffsetAt;
 * keys and typed text change the string, after which Refresh copies it to the label and
 * onValueChanged is raised if it differs. CaretGraphic goes the other way, asking CaretPlacement
 * where offsets sit in the label's layout. Focus is requested through UiEvents, and the `focused`
 * flag that OnFocus and OnBlur keep decides whether keys, text and drags are taken.
 */
#include "Engine/Ui/InputField.h"

#include "Engine/Core/Utf8.h"
#include "Engine/Render/Font.h"
#include "Engine/Scene/SceneObject.h"
#include "Engine/Scene/Time.h"

REGISTER_COMPONENT(InputField);

namespace {

// Steps back over continuation bytes (binary 10xxxxxx) to the start of a code point: in an "a"
// followed by a two-byte letter, offset 3 goes to 1.
size_t PreviousBoundary(const std::string& text, size_t at) {
    if (at == 0) return 0;
    --at;
    while (at > 0 && (uint8_t(text[at]) & 0xC0) == 0x80) --at;
    return at;
}

size_t NextBoundary(const std::string& text, size_t at) {
    if (at >= text.size()) return text.size();
    Utf8::Next(text, at);
    return at;
}

// Measures on one line at the size the layout really used, which can differ from the label's own
// font size. Without a font every width is 0.
float PrefixWidth(Label& label, std::string_view prefix, float fontSize) {
    Font* font = Label::SharedFont();
    if (!font || prefix.empty()) return 0;
    TextSettings settings = label.Settings(1);
    settings.fontSize = fontSize;
    settings.wrap = false;
    return TextLayout::PreferredSize(*font, prefix, settings).x;
}

}  // namespace

void InputField::Describe(Fields& fields) {
    fields("text", text)("textComponent", textComponent)("placeholder", placeholder)("lineType", lineType)(
        "characterLimit", characterLimit)("readOnly", readOnly)("caretColor", caretColor)("selectionColor",
                                                                                          selectionColor);
}

void InputField::OnEnable() {
    // Puts text that was set directly through the fields under the same cleaning and limit as
    // typed text, without raising an event.
    SetText(text, false);
    // The lookup by name keeps a second enable from adding another caret. It sits under the label
    // and is stretched over it, so both cover the same rect.
    if (Label* label = textComponent.Get(); label && !label->Object().Find("Caret")) {
        SceneObject* caretObject = SceneObject::Create("Caret", &label->Object());
        caretObject->AddComponent<RectTransform>().Stretch();
        caretObject->AddComponent<CaretGraphic>().field = this;
    }
    Refresh();
}

void InputField::OnDisable() {
    // Focus is given up before the flag is cleared, because OnBlur does nothing once `focused` is
    // false and onEndEdit would be lost.
    if (UiEvents::Focused() == &Object()) UiEvents::SetFocus(nullptr);
    focused = false;
}

// Tabs and carriage returns go in both modes. An "a", a carriage return, a newline and a "b"
// become "ab" on a one-line field and keep just the newline on a multi-line one.
std::string InputField::Clean(std::string_view utf8) const {
    std::string out;
    size_t pos = 0;
    while (pos < utf8.size()) {
        char32_t c = Utf8::Next(utf8, pos);
        if (c == '\r') continue;
        if (c == '\n' && lineType == LineType::MultiLine) {
            out += '\n';
            continue;
        }
        if (c < 0x20 || c == 0x7F) continue;  // control characters, and newlines of a one-line field
        Utf8::Append(out, c);
    }
    return out;
}

void InputField::SetText(std::string value, bool notify) {
    value = Clean(value);
    if (characterLimit > 0) value = std::string(Utf8::TruncateUtf16(value, size_t(characterLimit)));
    // Compared after cleaning and cutting, so a value that ends up equal to the current text
    // raises nothing.
    bool changed = value != text;
    text = std::move(value);
    // Both offsets must stay within the new text, since erase and insert throw when given a
    // position past the end.
    caret = std::min(caret, text.size());
    anchor = std::min(anchor, text.size());
    Refresh();
    if (changed && notify) onValueChanged.Raise(text);
}

// Must follow every change of `text`, as the label keeps its own copy. Rich text is switched off
// each time, which also keeps the label's layout offsets equal to offsets in `text`.
void InputField::Refresh() {
    if (Label* label = textComponent.Get()) {
        label->richText = false;
        label->SetText(text);
    }
    if (SceneObject* p = placeholder.Get(); p && p->ActiveSelf() != text.empty()) p->SetActive(text.empty());
}

void InputField::Focus() { UiEvents::SetFocus(&Object()); }

void InputField::OnFocus() { focused = true; }

void InputField::OnBlur() {
    // A repeated blur must not raise onEndEdit twice.
    if (!focused) return;
    focused = false;
    anchor = caret;
    onEndEdit.Raise(text);
}

void InputField::SetCaret(size_t position, bool extendSelection) {
    caret = std::min(position, text.size());
    // Never inside a code point.
    while (caret > 0 && caret < text.size() && (uint8_t(text[caret]) & 0xC0) == 0x80) --caret;
    // A plain move drags the anchor along and so drops the selection; extending leaves the anchor
    // where it was.
    if (!extendSelection) anchor = caret;
}

void InputField::SelectAll() {
    anchor = 0;
    caret = text.size();
}

// Erases nothing when caret and anchor meet. It neither refreshes nor raises events; callers do
// that once their whole edit is done.
void InputField::DeleteSelection() {
    size_t lo = std::min(caret, anchor), hi = std::max(caret, anchor);
    text.erase(lo, hi - lo);
    caret = anchor = lo;
}

// Input that cleans down to nothing returns before the selection is touched.
void InputField::Insert(std::string_view utf8) {
    std::string clean = Clean(utf8);
    if (clean.empty()) return;
    std::string before = text;
    // The selection goes first so that its length counts as free room. With a limit of 5 and "bc"
    // selected in "abcde", inserting "xyz" finds 3 used and 2 free, and gives "axyde".
    DeleteSelection();
    if (characterLimit > 0) {
        size_t used = Utf8::Utf16Length(text);
        // Text already over the limit gets no room, where an unsigned subtraction would wrap to a
        // huge one.
        size_t room = used < size_t(characterLimit) ? size_t(characterLimit) - used : 0;
        clean = std::string(Utf8::TruncateUtf16(clean, room));
    }
    text.insert(caret, clean);
    caret = anchor = caret + clean.size();
    Refresh();
    if (text != before) onValueChanged.Raise(text);
}

void InputField::OnTextInput(std::string_view utf8) {
    if (!focused || readOnly || !IsActiveAndEnabled()) return;
    Insert(utf8);
}

// True means the key was used up here, false lets it go on. Only Backspace and Delete leave the
// switch with break and reach the shared refresh and event at the end; Insert does both for
// itself.
bool InputField::OnKey(const UiKeyEvent& event) {
    if (!focused || !IsActiveAndEnabled()) return false;
    std::string before = text;
    bool hasSelection = caret != anchor;
    switch (event.key) {
        case UiKey::Backspace:
            if (readOnly) return true;
            // With nothing selected, the previous code point is made the selection and then
            // deleted. At the start of the text both offsets are 0, so nothing changes.
            if (!hasSelection) anchor = PreviousBoundary(text, caret);
            DeleteSelection();
            break;
        case UiKey::Delete:
            if (readOnly) return true;
            if (!hasSelection) anchor = NextBoundary(text, caret);
            DeleteSelection();
            break;
        case UiKey::Left:
            // Without shift, an existing selection collapses to its left end instead of the caret
            // moving a step.
            if (hasSelection && !event.shift)
                SetCaret(std::min(caret, anchor));
            else
                SetCaret(PreviousBoundary(text, caret), event.shift);
            return true;
        case UiKey::Right:
            if (hasSelection && !event.shift)
                SetCaret(std::max(caret, anchor));
            else
                SetCaret(NextBoundary(text, caret), event.shift);
            return true;
        case UiKey::Home: {
            // Searches from just before the caret, so a caret already at a line start finds the
            // newline behind it and stays. In "ab", newline, "cd", offset 4 finds the newline at 2
            // and goes to 3.
            size_t start =
                lineType == LineType::MultiLine ? text.rfind('\n', caret == 0 ? 0 : caret - 1) : std::string::npos;
            SetCaret(start == std::string::npos || caret == 0 ? 0 : start + 1, event.shift);
            return true;
        }
        case UiKey::End: {
            size_t end = lineType == LineType::MultiLine ? text.find('\n', caret) : std::string::npos;
            SetCaret(end == std::string::npos ? text.size() : end, event.shift);
            return true;
        }
        case UiKey::A:
            if (!event.control) return false;
            SelectAll();
            return true;
        case UiKey::Enter:
            if (lineType == LineType::MultiLine) {
                if (!readOnly) Insert("\n");
                return true;
            }
            // Raised while the field still has focus, so listeners hear of the submit before
            // onEndEdit.
            onSubmit.Raise(text);
            UiEvents::SetFocus(nullptr);
            return true;
        case UiKey::Escape:
            // Leaves the field and lets the key go on, so the back route still closes the window.
            UiEvents::SetFocus(nullptr);
            return false;
        default: return false;
    }
    Refresh();
    if (text != before) onValueChanged.Raise(text);
    return true;
}

size_t InputField::OffsetAt(Vec2 local) {
    Label* label = textComponent.Get();
    if (!label) return text.size();
    const TextLayoutResult& laid = label->Layout();
    if (laid.lines.empty()) return 0;
    // The line under the point, or the nearest one above or below.
    const TextLine* line = &laid.lines.front();
    // Lines are walked downwards with y running up, so the first one whose bottom is not above the
    // point wins; a point below them all keeps the last.
    for (const TextLine& l : laid.lines) {
        line = &l;
        if (local.y >= l.bottom) break;
    }
    size_t best = line->begin;
    float bestDistance = INFINITY;
    // Tries every code point boundary, the line's end included, and keeps the closest. With
    // boundaries at 0, 10 and 20, a point at 14 picks the one at 10; a tie keeps the earlier.
    for (size_t at = line->begin;; at = NextBoundary(text, at)) {
        float x = line->left +
                  PrefixWidth(*label, std::string_view(text).substr(line->begin, at - line->begin), laid.fontSize);
        if (float d = std::abs(x - local.x); d < bestDistance) bestDistance = d, best = at;
        if (at >= line->end || at >= text.size()) break;
    }
    return best;
}

Vec3 InputField::CaretPlacement(size_t offset) {
    Label* label = textComponent.Get();
    if (!label) return {0, 0, 0};
    const TextLayoutResult& laid = label->Layout();
    if (laid.lines.empty()) {
        // No text: where an empty first line would sit.
        UiRect r = label->Rect().Rect();
        float x = label->align == TextAlign::Left    ? r.x
                  : label->align == TextAlign::Right ? r.x + r.width
                                                     : r.Center().x;
        // In a 40 high rect starting at y 0, a 20 unit font centred vertically gives a top of 30
        // and a bottom of 10.
        float h = label->fontSize;
        float top = label->verticalAlign == TextVerticalAlign::Top      ? r.y + r.height
                    : label->verticalAlign == TextVerticalAlign::Bottom ? r.y + h
                                                                        : r.Center().y + h * 0.5f;
        return {x, top - h, top};
    }
    const TextLine* line = &laid.lines.front();
    // The last line beginning at or before the offset wins, so an offset shared by two lines
    // belongs to the start of the lower one.
    for (const TextLine& l : laid.lines)
        if (offset >= l.begin) line = &l;
    size_t end = std::min(std::max(offset, line->begin), text.size());
    float x =
        line->left + PrefixWidth(*label, std::string_view(text).substr(line->begin, end - line->begin), laid.fontSize);
    return {x, line->bottom, line->top};
}

// The press sets both caret and anchor; OnDrag then moves the caret alone, so the selection grows
// from the pressed spot.
void InputField::OnPointerDown(UiPointerEvent& event) {
    if (event.button != 0) return;
    Focus();
    if (Label* label = textComponent.Get())
        if (auto local = label->Rect().ScreenToLocal(event.position)) SetCaret(OffsetAt(*local));
}

void InputField::OnDrag(UiPointerEvent& event) {
    if (!focused) return;
    if (Label* label = textComponent.Get())
        if (auto local = label->Rect().ScreenToLocal(event.position)) SetCaret(OffsetAt(*local), true);
}

void CaretGraphic::Populate(UiDrawList& out, const GraphicContext& context) {
    InputField* f = field.Get();
    Label* label = f ? f->textComponent.Get() : nullptr;
    if (!f || !label || !f->IsFocused()) return;
    // Share the label's space: the same pivot over the same rect.
    if (Rect().Pivot() != label->Rect().Pivot()) Rect().SetPivot(label->Rect().Pivot());
    Color alpha{1, 1, 1, context.alpha};
    size_t lo = std::min(f->Caret(), f->SelectionAnchor()), hi = std::max(f->Caret(), f->SelectionAnchor());
    if (lo != hi) {
        const TextLayoutResult& laid = label->Layout();
        for (const TextLine& line : laid.lines) {
            size_t a = std::max(lo, line.begin), b = std::min(hi, line.end);
            // Skips lines the selection does not touch, but keeps an empty line that lies wholly
            // inside it.
            if (a > b || (a == b && !(lo <= line.begin && hi > line.end))) continue;
            float x0 = f->CaretPlacement(a).x, x1 = f->CaretPlacement(b).x;
            // When the selection runs on past this line, the bar reaches a quarter of the font
            // size beyond its right edge, 5 units at size 20, so even an empty line shows.
            if (b < hi && b == line.end) x1 = std::max(x1, line.right + label->fontSize * 0.25f);
            Color c = f->selectionColor;
            AddRect(out, context, {x0, line.bottom, std::max(x1 - x0, 1.0f), line.top - line.bottom}, {0, 0, 1, 1},
                    {c.r, c.g, c.b, c.a * alpha.a}, {});
        }
        return;
    }
    // Blinks at two a second on real time, so it also blinks while play is paused.
    if (std::fmod(Time::UnscaledNow(), 1.0) >= 0.5) return;
    Vec3 at = f->CaretPlacement(f->Caret());
    Color c = f->caretColor;
    AddRect(out, context, {at.x - 1.5f, at.y, 3, at.z - at.y}, {0, 0, 1, 1}, {c.r, c.g, c.b, c.a * alpha.a}, {});
}
