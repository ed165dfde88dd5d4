#include "Engine/Ui/UiQuery.h"

#include <fmt/format.h>

#include "Engine/Scene/SceneObject.h"
#include "Engine/Ui/Canvas.h"
#include "Engine/Ui/Control.h"
#include "Engine/Ui/Graphic.h"
#include "Engine/Ui/Label.h"
#include "Engine/Ui/UiEvents.h"

namespace {

bool NameMatches(const SceneObject& object, std::string_view name) {
    if (object.Name() == name) return true;
    std::string path = object.Path();
    if (path == name) return true;
    return path.size() > name.size() && path.ends_with(name) && path[path.size() - name.size() - 1] == '/';
}

// Whether a control takes taps: a selectable that is interactable, or anything with a click or press handler.
bool IsTappable(SceneObject& object) {
    if (auto* selectable = object.GetComponent<Control>())
        return selectable->IsActiveAndEnabled() && selectable->IsInteractable();
    for (auto& c : object.Components())
        if ((dynamic_cast<UiClickListener*>(c.get()) || dynamic_cast<UiDownListener*>(c.get())) &&
            c->IsActiveAndEnabled())
            return true;
    return false;
}

Vec2 ToWindow(Vec2 screen) { return {screen.x, Ui::ScreenSize().y - screen.y}; }

}  // namespace

namespace UiQuery {

std::optional<Vec2> TapPoint(SceneObject& object, std::string& why) {
    if (!object.ActiveInHierarchy()) return why = "it is hidden", std::nullopt;
    auto* rect = object.GetComponent<RectTransform>();
    if (!rect) return why = "it is not on the interface", std::nullopt;
    Vec2 screen = rect->WorldBounds().Center() * Canvas::ScaleFactor();
    Vec2 size = Ui::ScreenSize();
    if (screen.x < 0 || screen.y < 0 || screen.x >= size.x || screen.y >= size.y)
        return why = "it is off screen", std::nullopt;
    auto hit = UiEvents::Raycast(screen);
    if (!hit) return why = "nothing there takes a touch", std::nullopt;
    SceneObject* target = hit->object.Get();
    if (target != &object && !target->IsChildOf(&object))
        return why = fmt::format("it is covered by {}", target->Path()), std::nullopt;
    return ToWindow(screen);
}

std::optional<Vec2> Locate(std::string_view name, std::string& why) {
    std::string firstReason;
    bool found = false;
    for (const PlacedGraphic& placed : Ui::Graphics()) {
        // The named object, or the nearest one above the graphic that matches.
        for (SceneObject* o = &placed.graphic->Object(); o; o = o->Parent()) {
            if (!NameMatches(*o, name)) continue;
            found = true;
            std::string reason;
            if (auto point = TapPoint(*o, reason)) return point;
            if (firstReason.empty()) firstReason = reason;
            break;
        }
    }
    why = found ? firstReason : "there is no such object on screen";
    return std::nullopt;
}

void Describe(std::vector<std::string>& buttons, std::vector<std::string>& texts) {
    std::vector<SceneObject*> seen;
    for (const PlacedGraphic& placed : Ui::Graphics()) {
        if (auto* label = dynamic_cast<Label*>(placed.graphic); label && placed.alpha > 0 && !label->Text().empty()) {
            std::string plain = TextLayout::PlainText(label->ResolvedText(), label->Settings(1));
            if (!plain.empty()) texts.push_back(std::move(plain));
        }
        for (SceneObject* o = &placed.graphic->Object(); o; o = o->Parent()) {
            if (!IsTappable(*o)) continue;
            if (std::find(seen.begin(), seen.end(), o) != seen.end()) break;
            seen.push_back(o);
            std::string why;
            if (TapPoint(*o, why)) buttons.push_back(o->Path());
            break;
        }
    }
}

}  // namespace UiQuery
