/*
 * Reports what is on screen in forms a caller can act on: where to tap an object, which controls
 * and texts are showing, and a detailed list of elements. The listings go through Ui::Graphics(),
 * walk up from each graphic to the control it belongs to, and rely on TapPoint, which raycasts, to
 * say whether a tap would reach it. Canvas units are multiplied by the canvas scale into screen
 * pixels with y up, and the points and rects handed out are flipped to window pixels with y down.
 */
#include "Engine/Ui/UiQuery.h"

#include <fmt/format.h>

#include "Engine/Render/SceneRendering.h"
#include "Engine/Scene/SceneObject.h"
#include "Engine/Ui/Canvas.h"
#include "Engine/Ui/Control.h"
#include "Engine/Ui/Graphic.h"
#include "Engine/Ui/Label.h"
#include "Engine/Ui/UiEvents.h"
#include "Engine/Ui/WorldLabel.h"
#include "Engine/Ui/WorldMarker.h"

namespace {

bool NameMatches(const SceneObject& object, std::string_view name) {
    if (object.Name() == name) return true;
    std::string path = object.Path();
    if (path == name) return true;
    // Matches a tail of the path only at a slash: "Menu/Play" fits "Root/Menu/Play" but not
    // "Root/MainMenu/Play". The size test keeps the index from running below zero.
    return path.size() > name.size() && path.ends_with(name) && path[path.size() - name.size() - 1] == '/';
}

// Whether a control takes taps: a selectable that is interactable, or anything with a click or press handler.
bool IsTappable(SceneObject& object) {
    // A Control decides alone: when it is disabled or not interactable, click handlers beside it
    // don't count.
    if (auto* selectable = object.GetComponent<Control>())
        return selectable->IsActiveAndEnabled() && selectable->IsInteractable();
    for (auto& c : object.Components())
        if ((dynamic_cast<UiClickListener*>(c.get()) || dynamic_cast<UiDownListener*>(c.get())) &&
            c->IsActiveAndEnabled())
            return true;
    return false;
}

Vec2 ToWindow(Vec2 screen) { return {screen.x, Ui::ScreenSize().y - screen.y}; }

// A rect of interface world space (canvas units, y up) in window pixels, y down.
UiRect WindowRect(const UiRect& world) {
    float scale = Canvas::ScaleFactor();
    // The top edge becomes y: at scale 2 on a screen 1080 pixels high, a rect at y 100 with height
    // 50 gives 1080 - 150 * 2 = 780 and a height of 100.
    return {world.x * scale, Ui::ScreenSize().y - (world.y + world.height) * scale, world.width * scale,
            world.height * scale};
}

// The object's ancestors right below its root canvas (the layer) and right below that (the view); empty where
// the tree is not that deep.
std::pair<SceneObject*, SceneObject*> LayerAndView(SceneObject& object) {
    std::vector<SceneObject*> chain;
    for (SceneObject* o = &object; o; o = o->Parent()) chain.push_back(o);
    size_t root = chain.size();
    // Searches from the far end, so the outermost canvas wins over nested ones. For the chain
    // label, window, layer, canvas the root is 3, the layer entry 2 and the view entry 1; without
    // a canvas, root stays at the chain's size and both results are null.
    for (size_t i = chain.size(); i-- > 0;)
        if (chain[i]->GetComponent<Canvas>()) {
            root = i;
            break;
        }
    SceneObject* layer = root >= 1 && root < chain.size() ? chain[root - 1] : nullptr;
    SceneObject* view = root >= 2 && root < chain.size() ? chain[root - 2] : nullptr;
    return {layer, view};
}

// The laid-out lines' extent in interface world space, or none without lines.
std::optional<UiRect> InkBounds(Label& label, const TextLayoutResult& laid) {
    std::optional<UiRect> ink;
    RectTransform& rect = label.Rect();
    for (const TextLine& line : laid.lines) {
        // All four corners are transformed because two of them don't give the box of a rotated
        // label.
        for (Vec2 corner : {Vec2{line.left, line.bottom}, Vec2{line.left, line.top}, Vec2{line.right, line.top},
                            Vec2{line.right, line.bottom}}) {
            Vec2 p = rect.LocalToWorld(corner);
            ink = ink ? UiRect::FromMinMax(glm::min(ink->Min(), p), glm::max(ink->Max(), p)) : UiRect{p.x, p.y, 0, 0};
        }
    }
    return ink;
}

// The window rect around world points as the camera sees them, or none when any lies behind it.
std::optional<UiRect> ScreenBox(const CameraView& camera, const std::vector<Vec3>& points) {
    Vec2 size = Ui::ScreenSize();
    std::optional<UiRect> box;
    for (Vec3 world : points) {
        Vec3 screen = camera.WorldToScreen(world, size);
        if (screen.z <= 0) return std::nullopt;
        Vec2 p = ToWindow({screen.x, screen.y});
        box = box ? UiRect::FromMinMax(glm::min(box->Min(), p), glm::max(box->Max(), p)) : UiRect{p.x, p.y, 0, 0};
    }
    return box;
}

// The world's marks as elements, when some part of one lies on the screen.
void AddWorldMarks(std::vector<UiQuery::Element>& elements, int& order) {
    CameraView* camera = CameraView::Main();
    if (!camera) return;
    Vec2 size = Ui::ScreenSize();
    auto add = [&](SceneObject& object, const char* what, const std::vector<Vec3>& points) {
        auto box = ScreenBox(*camera, points);
        // Boxes wholly outside the window are dropped; one that overlaps or touches an edge stays.
        if (!box || box->x + box->width < 0 || box->y + box->height < 0 || box->x > size.x || box->y > size.y) return;
        UiQuery::Element element;
        element.path = object.Path();
        element.kind = "world";
        element.what = what;
        element.rect = *box;
        element.layer = "World";
        element.view = object.Path();
        element.order = order++;
        elements.push_back(std::move(element));
    };
    for (WorldMarker* marker : WorldMarker::Enabled()) add(marker->Object(), marker->what.c_str(), marker->Rim());
    Vec3 right = camera->Object().Right(), up = camera->Object().Up();
    for (WorldLabel* label : WorldLabel::Enabled())
        if (auto corners = label->Corners(right, up); corners && !label->hidden)
            add(label->Object(), "world label", {corners->begin(), corners->end()});
}

}  // namespace

namespace UiQuery {

// Checks in order and puts the first failure in why, which stays untouched on success. Each comma
// expression assigns the reason, then returns no point.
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
    // A hit on a descendant counts, as a button's own label or image may lie on top of it.
    if (target != &object && !target->IsChildOf(&object))
        return why = fmt::format("it is covered by {}", target->Path()), std::nullopt;
    return ToWindow(screen);
}

std::optional<Vec2> Locate(std::string_view name, std::string& why) {
    std::string firstReason;
    bool found = false;
    // Only objects with a placed graphic on or below them can be found. The first one that can be
    // tapped wins, so an earlier covered namesake doesn't block a later one.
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
            // Several graphics can lead to one control, so a button with an image and a label is
            // tested and listed once; controls that failed TapPoint are remembered too.
            if (std::find(seen.begin(), seen.end(), o) != seen.end()) break;
            seen.push_back(o);
            std::string why;
            if (TapPoint(*o, why)) buttons.push_back(o->Path());
            break;
        }
    }
}

std::vector<Element> Elements() {
    std::vector<Element> elements;
    std::vector<SceneObject*> seen;
    int order = 0;
    // World marks take the lowest order numbers. After them each graphic uses one number, even
    // when it adds no element of its own, so gaps are possible.
    AddWorldMarks(elements, order);
    for (const PlacedGraphic& placed : Ui::Graphics()) {
        Graphic& graphic = *placed.graphic;
        SceneObject& object = graphic.Object();
        Element element;
        element.order = order++;
        element.sortingOrder = placed.sortingOrder;
        element.alpha = placed.alpha;
        if (placed.clip) element.clip = WindowRect(*placed.clip);
        auto [layer, view] = LayerAndView(object);
        if (layer) element.layer = layer->Path();
        if (view) element.view = view->Path();

        // The tappable control this graphic belongs to comes first, once.
        for (SceneObject* o = &object; o; o = o->Parent()) {
            if (!IsTappable(*o)) continue;
            if (std::find(seen.begin(), seen.end(), o) != seen.end()) break;
            seen.push_back(o);
            std::string why;
            if (!TapPoint(*o, why)) break;
            // The button starts as a copy, so it shares order, sorting order, alpha and clip with
            // the first graphic that led to it.
            Element button = element;
            button.path = o->Path();
            button.kind = "button";
            // The RectTransform is there, since TapPoint gives no point without one.
            button.rect = WindowRect(o->GetComponent<RectTransform>()->WorldBounds());
            // Taken from the control itself, which may sit higher in the tree than the graphic.
            auto [buttonLayer, buttonView] = LayerAndView(*o);
            button.layer = buttonLayer ? buttonLayer->Path() : "";
            button.view = buttonView ? buttonView->Path() : "";
            elements.push_back(std::move(button));
            break;
        }

        // Comes after the button search, so an invisible hit area still yields its control while
        // adding nothing for itself.
        if (dynamic_cast<HitArea*>(&graphic) || placed.alpha * graphic.color.a * graphic.tint.a <= 0) continue;
        element.path = object.Path();
        element.rect = WindowRect(graphic.Rect().WorldBounds());
        if (auto* label = dynamic_cast<Label*>(&graphic)) {
            if (label->Text().empty()) continue;
            element.kind = "text";
            element.text = TextLayout::PlainText(label->ResolvedText(), label->Settings(1));
            if (element.text.empty()) continue;
            const TextLayoutResult& laid = label->Layout();
            // The absolute value keeps a mirrored label's size positive, and the floor keeps a
            // scale of 0 from giving size 0. A font of 20 at object scale 1.5 and canvas scale 2
            // gives fontSize 30 and px 60.
            float objectScale = std::max(std::abs(object.LossyScale().y), 1e-3f);
            element.fontSize = laid.fontSize * objectScale;
            element.px = element.fontSize * Canvas::ScaleFactor();
            element.fits = laid.fits;
            element.truncated = laid.truncated;
            element.wordsWhole = laid.wordsWhole;
            if (auto ink = InkBounds(*label, laid)) element.ink = WindowRect(*ink);
        } else {
            element.kind = dynamic_cast<RawImage*>(&graphic) ? "raw" : "image";
        }
        elements.push_back(std::move(element));
    }
    return elements;
}

}  // namespace UiQuery
