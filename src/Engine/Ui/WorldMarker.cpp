#include "Engine/Ui/WorldMarker.h"

#include <algorithm>
#include <cmath>

#include "Engine/Render/SceneRendering.h"
#include "Engine/Scene/Scene.h"
#include "Engine/Scene/SceneObject.h"
#include "Engine/Ui/Canvas.h"
#include "Engine/Ui/RectTransform.h"

REGISTER_COMPONENT(WorldMarker);
REGISTER_COMPONENT(KeepOffMarks);

namespace {

std::vector<WorldMarker*>& EnabledMarkers() {
    static std::vector<WorldMarker*> markers;
    return markers;
}

// Whether the box lies inside the other, to a unit.
bool Holds(const UiRect& outer, const UiRect& inner) {
    constexpr float slack = 1;
    return inner.x >= outer.x - slack && inner.y >= outer.y - slack &&
           inner.x + inner.width <= outer.x + outer.width + slack &&
           inner.y + inner.height <= outer.y + outer.height + slack;
}

bool Crosses(const UiRect& a, const UiRect& b) {
    return std::min(a.x + a.width, b.x + b.width) > std::max(a.x, b.x) &&
           std::min(a.y + a.height, b.y + b.height) > std::max(a.y, b.y);
}

}  // namespace

void WorldMarker::Describe(Fields& fields) { fields("what", what)("radius", radius); }

const std::vector<WorldMarker*>& WorldMarker::Enabled() { return EnabledMarkers(); }

void WorldMarker::OnEnable() { EnabledMarkers().push_back(this); }

void WorldMarker::OnDisable() { std::erase(EnabledMarkers(), this); }

std::vector<Vec3> WorldMarker::Rim() const {
    std::vector<Vec3> rim;
    constexpr int steps = 32;
    for (int i = 0; i < steps; ++i) {
        float angle = 2 * Math::Pi * float(i) / steps;
        rim.push_back(Object().TransformPoint(Vec3{std::cos(angle), 0, std::sin(angle)} * radius));
    }
    return rim;
}

std::optional<UiRect> WorldMarker::ScreenBox(const CameraView& camera, Vec2 screenSize) const {
    std::optional<UiRect> box;
    for (Vec3 world : Rim()) {
        Vec3 screen = camera.WorldToScreen(world, screenSize);
        if (screen.z <= 0) return std::nullopt;
        Vec2 p{screen.x, screen.y};
        box = box ? UiRect::FromMinMax(glm::min(box->Min(), p), glm::max(box->Max(), p)) : UiRect{p.x, p.y, 0, 0};
    }
    return box;
}

// --- KeepOffMarks ---

void KeepOffMarks::OnEnable() {
    // After StandAbove, which stands it at its place, and before GiveWay, which may move it aside.
    system = Scene::AddSystem(FrameStage::Layout, 55, [this] { Place(); });
}

void KeepOffMarks::OnDisable() {
    Scene::RemoveSystem(system);
    system = 0;
    // Its own move undone, where nothing else has moved it since.
    auto* rect = Object().GetComponent<RectTransform>();
    if (rect && placedAt && std::abs(rect->AnchoredPosition().y - *placedAt) <= 0.01f)
        rect->SetAnchoredPosition(rect->AnchoredPosition() - Vec2{0, raised});
    raised = 0;
    placedAt.reset();
}

void KeepOffMarks::Place() {
    auto* rect = Object().GetComponent<RectTransform>();
    if (!rect) return;
    // Its place: where it stands now, less its own last move where nothing else has moved it since.
    Vec2 place = rect->AnchoredPosition();
    if (placedAt && std::abs(place.y - *placedAt) <= 0.01f) place.y -= raised;
    raised = 0;
    rect->SetAnchoredPosition(place);
    placedAt = place.y;
    CameraView* camera = CameraView::Main();
    float size = rect->Size().y, scale = Canvas::ScaleFactor();
    UiRect own = rect->WorldBounds();
    if (!camera || size <= 0 || own.height <= 0 || scale <= 0) return;
    // The marks' boxes in the interface's units: the one kept in sight, then each circle that holds it.
    Vec2 screen = Ui::ScreenSize();
    std::vector<UiRect> kept, others;
    for (WorldMarker* marker : WorldMarker::Enabled())
        if (auto box = marker->ScreenBox(*camera, screen)) {
            UiRect units{box->x / scale, box->y / scale, box->width / scale, box->height / scale};
            (marker->what == what ? kept : others).push_back(units);
        }
    size_t marks = kept.size();
    for (const UiRect& circle : others)
        if (std::any_of(kept.begin(), kept.begin() + marks, [&](const UiRect& m) { return Holds(circle, m); }))
            kept.push_back(circle);
    // Above the highest it would cross.
    std::optional<float> top;
    for (const UiRect& box : kept)
        if (Crosses(own, box)) top = std::max(top.value_or(box.y + box.height), box.y + box.height);
    if (!top) return;
    // Interface units a unit of its own, so a rect on a canvas of another scale is measured in the same units.
    float perUnit = own.height / size;
    raised = (*top + gap * perUnit - own.y) / perUnit;
    rect->SetAnchoredPosition(place + Vec2{0, raised});
    placedAt = place.y + raised;
}
