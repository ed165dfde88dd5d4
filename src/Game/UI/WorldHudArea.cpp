#include "Game/UI/WorldHudArea.h"

#include <algorithm>
#include <optional>

#include "Engine/Render/SceneRendering.h"
#include "Engine/Scene/Scene.h"
#include "Engine/Scene/SceneObject.h"
#include "Engine/Ui/Canvas.h"
#include "Engine/Ui/Graphic.h"
#include "Engine/Ui/RectTransform.h"
#include "Engine/Ui/WorldLabel.h"
#include "Vantle/Engine/SceneObjectUtils.h"

REGISTER_COMPONENT(WorldHudArea);
REGISTER_COMPONENT(WorldHudPart);
REGISTER_COMPONENT(WorldHudSlide);

namespace {

// Rects that touch or round apart by a canvas unit do not cross.
constexpr float Slack = 1;

// Whether the two share more than a sliver.
bool Cross(const UiRect& a, const UiRect& b) {
    return std::min(a.x + a.width, b.x + b.width) - std::max(a.x, b.x) > Slack &&
           std::min(a.y + a.height, b.y + b.height) - std::max(a.y, b.y) > Slack;
}

// Whether the inner one lies within the outer, to a sliver.
bool Inside(const UiRect& inner, const UiRect& outer) {
    return inner.x >= outer.x - Slack && inner.y >= outer.y - Slack &&
           inner.x + inner.width <= outer.x + outer.width + Slack &&
           inner.y + inner.height <= outer.y + outer.height + Slack;
}

// Grows the bounds to hold the rect.
void Add(std::optional<UiRect>& bounds, const UiRect& r) {
    bounds = bounds ? UiRect::FromMinMax(glm::min(bounds->Min(), r.Min()), glm::max(bounds->Max(), r.Max())) : r;
}

// Adds the bounds of every graphic that draws under the object, itself included; what a mask holds draws inside
// the mask's rect, and a hit area draws nothing. Where parts are gathered, a part's graphics are left to the part.
void AddDrawnBounds(SceneObject& object, std::optional<UiRect>& bounds, std::vector<SceneObject*>* parts = nullptr) {
    if (!object.ActiveSelf()) return;
    if (parts && object.GetComponent<WorldHudPart>()) {
        parts->push_back(&object);
        return;
    }
    for (auto& owned : object.Components())
        if (auto* graphic = ComponentTypes::As<Graphic>(owned.get());
            graphic && graphic->IsActiveAndEnabled() && !ComponentTypes::As<HitArea>(graphic))
            Add(bounds, graphic->Rect().WorldBounds());
    if (RectMask* mask = object.GetComponent<RectMask>()) {
        Add(bounds, mask->ClipRect());
        return;
    }
    for (int i = 0; i < object.ChildCount(); ++i) AddDrawnBounds(*object.Child(i), bounds, parts);
}

// Where the main camera draws the label, in canvas units; none behind the camera or without text.
std::optional<UiRect> CanvasBounds(const WorldLabel& label, const CameraView& camera) {
    auto corners = label.Corners(camera.Object().Right(), camera.Object().Up());
    if (!corners) return std::nullopt;
    Vec2 screen = Ui::ScreenSize();
    float scale = Canvas::ScaleFactor();
    std::optional<UiRect> bounds;
    for (Vec3 corner : *corners) {
        Vec3 p = camera.WorldToScreen(corner, screen);
        if (p.z <= 0) return std::nullopt;
        Add(bounds, {p.x / scale, p.y / scale, 0, 0});
    }
    return bounds;
}

}  // namespace

void WorldHudArea::Describe(Fields& fields) { fields("keepClear", keepClear); }

void WorldHudArea::KeepClearOf(RectTransform* panel) {
    if (panel &&
        std::none_of(keepClear.begin(), keepClear.end(), [&](const auto& kept) { return kept.Get() == panel; }))
        keepClear.emplace_back(panel);
}

void WorldHudArea::OnEnable() {
    // After the layout, which places the panels and the parts inside each element.
    system = Scene::AddSystem(FrameStage::Layout, 100, [this] { Judge(); });
}

void WorldHudArea::OnDisable() {
    Scene::RemoveSystem(system);
    system = 0;
    // Without the HUD there is nothing to keep the world's labels clear of.
    for (WorldLabel* label : WorldLabel::Enabled()) label->hidden = false;
}

void WorldHudArea::Judge() {
    // What the panels draw, which may stand out of their rects (rows wider than their column, a button placed in a
    // slot).
    std::vector<UiRect> panels;
    for (const Ref<RectTransform>& panel : keepClear) {
        RectTransform* rect = panel.Get();
        if (!rect || !rect->Object().ActiveInHierarchy()) continue;
        std::optional<UiRect> drawn;
        AddDrawnBounds(rect->Object(), drawn);
        if (drawn) panels.push_back(*drawn);
    }
    const UiRect screen{0, 0, Canvas::CanvasSize().x, Canvas::CanvasSize().y};
    auto clear = [&](const UiRect& bounds) {
        return Inside(bounds, screen) &&
               std::none_of(panels.begin(), panels.end(), [&](const UiRect& p) { return Cross(bounds, p); });
    };
    std::vector<SceneObject*> parts;
    for (int i = 0; i < Object().ChildCount(); ++i) {
        SceneObject& element = *Object().Child(i);
        if (!element.ActiveSelf()) continue;
        std::optional<UiRect> bounds;
        parts.clear();
        AddDrawnBounds(element, bounds, &parts);
        // A container of its own (or an element with nothing to draw) is left as it is.
        if (!bounds) continue;
        bool shown = clear(*bounds);
        if (auto* slide = element.GetComponent<WorldHudSlide>(); !shown && slide && slide->reach > 0) {
            // Down below each panel that covers it, while that stays within its reach.
            UiRect moved = *bounds;
            for (int step = 0; step < 4 && !clear(moved); ++step) {
                float down = 0;
                for (const UiRect& panel : panels)
                    if (Cross(moved, panel)) down = std::max(down, moved.y + moved.height - panel.y);
                if (down <= 0 || bounds->y - (moved.y - down) > slide->reach) break;
                moved.y -= down;
            }
            if (clear(moved)) {
                element.SetPosition(element.Position() - Vec3{0, bounds->y - moved.y, 0});
                shown = true;
            }
        }
        SceneObjectUtils::GetOrAddComponent<CanvasGroup>(element).alpha = shown ? 1.0f : 0.0f;
        // Each part is drawn with its element, where it too lies clear.
        for (SceneObject* part : parts) {
            std::optional<UiRect> own;
            AddDrawnBounds(*part, own);
            SceneObjectUtils::GetOrAddComponent<CanvasGroup>(*part).alpha = shown && own && clear(*own) ? 1.0f : 0.0f;
        }
    }
    // The labels standing in the world (the signs over characters) are judged as the elements are.
    CameraView* camera = CameraView::Main();
    for (WorldLabel* label : WorldLabel::Enabled()) {
        auto bounds = camera ? CanvasBounds(*label, *camera) : std::nullopt;
        label->hidden = bounds && !clear(*bounds);
    }
}
