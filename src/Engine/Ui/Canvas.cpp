/*
 * Sizes the root canvases to the screen and turns the active canvas trees into an ordered list of
 * graphics, then into a draw list. Install hooks RunLayout into the layout stage and BuildDrawList
 * into the drawing stage. Graphics takes the trees from CanvasTops and walks each with Visit,
 * which hands alpha, pointer blocking and clip down by value and collects graphics in batches, one
 * for each canvas that sorts itself; the batches are then sorted and joined. The screen size,
 * pixel ratio, presenter and draw list are shared state behind S(). An offscreen canvas goes
 * through the same Visit, but into a list of its own.
 */
#include "Engine/Ui/Canvas.h"

#include <algorithm>

#include "Engine/Render/Font.h"
#include "Engine/Scene/Scene.h"
#include "Engine/Ui/Graphic.h"
#include "Engine/Ui/Label.h"
#include "Engine/Ui/Layout.h"
#include "Engine/Ui/RectTransform.h"
#include "Engine/Ui/UiEvents.h"

REGISTER_COMPONENT(Canvas);
REGISTER_COMPONENT(CanvasGroup);
REGISTER_COMPONENT(RectMask);

namespace {

struct UiState {
    Vec2 screen{540, 960};
    float pixelRatio = 1;
    std::function<void(const UiDrawList&)> presenter;
    UiDrawList drawList;
};

// Built at the first call, so the state is ready however early a caller asks for it.
UiState& S() {
    static UiState state;
    return state;
}

bool Live(const Component* c) { return c && c->IsActiveAndEnabled(); }

}  // namespace

// --- Canvas ---

void Canvas::Describe(Fields& fields) { fields("ownSorting", ownSorting)("sortingOrder", sortingOrder); }

// Each canvas gets a rect, but only a root one is fitted; a nested canvas keeps the rect it was
// given.
void Canvas::OnEnable() {
    Object().GetOrAddComponent<RectTransform>();
    if (IsRoot()) FitToScreen();
}

// A canvas above counts even when it is disabled, so switching a parent canvas off does not turn a
// nested one into a root.
bool Canvas::IsRoot() const {
    for (SceneObject* o = Object().Parent(); o; o = o->Parent())
        if (o->GetComponent<Canvas>()) return false;
    return true;
}

Canvas* Canvas::RootCanvas() {
    Canvas* root = this;
    for (SceneObject* o = Object().Parent(); o; o = o->Parent())
        if (Canvas* c = o->GetComponent<Canvas>()) root = c;
    return root;
}

// A 1920 x 1080 screen fits at 0.5625, above the floor of 0.5, giving a canvas 1920 units high. At
// 1280 x 720 the fit is only 0.375, so the floor of 0.5 wins and the canvas is 2560 x 1440. At
// 1000 x 600 the floor itself drops to 600 / 1440, about 0.417, which keeps the height at 1440.
float Canvas::ScaleFactor() {
    Vec2 screen = S().screen;
    float fit = std::min(screen.x / DesignSize.x, screen.y / DesignSize.y);
    // Below the floor, the design gives way to a shorter canvas, down to the smallest one.
    float floor = std::min({SmallestScale, screen.x / SmallestSize.x, screen.y / SmallestSize.y});
    float scale = std::max(fit, floor);
    return scale > 0 ? scale : 1.0f;
}

Vec2 Canvas::CanvasSize() { return S().screen / ScaleFactor(); }

void Canvas::FitToScreen() {
    RectTransform* rect = Object().GetComponent<RectTransform>();
    if (!rect) return;
    Vec2 size = offscreen ? offscreenSize : CanvasSize();
    // Written directly: this runs inside the rect's own sync.
    bool resized = rect->sizeDelta != size;
    // With anchors and pivot in the middle, placing the rect at half its size puts its bottom-left
    // corner at the origin: a 1080 x 1920 canvas sits at (540, 960).
    rect->anchorMin = rect->anchorMax = rect->pivot = {0.5f, 0.5f};
    rect->sizeDelta = size;
    rect->anchoredPosition = size * 0.5f;
    SceneObject& o = Object();
    // The setters are called only on a difference, so fitting an unchanged canvas leaves its
    // transform alone. The z position is kept.
    if (o.LocalRotation() != Quat{1, 0, 0, 0}) o.SetLocalRotation({1, 0, 0, 0});
    if (o.LocalScale() != Vec3{1}) o.SetLocalScale(Vec3{1});
    Vec3 p = o.LocalPosition();
    if (Vec2{p.x, p.y} != size * 0.5f) o.SetLocalPosition({size.x * 0.5f, size.y * 0.5f, p.z});
    rect->writtenLocal = size * 0.5f;
    // Only a new size makes the layout stale.
    if (resized) UiLayout::MarkDirty(rect);
}

// --- Groups and masks ---

void CanvasGroup::Describe(Fields& fields) {
    fields("alpha", alpha)("interactable", interactable)("blocksRaycasts", blocksRaycasts)("ignoreParents",
                                                                                           ignoreParents);
}

// Climbs from the object to the top of the scene. Alpha 0.5 under a group of 0.8 gives 0.4; if the
// inner group ignores its parents it gives 0.5, because that group is counted before the climb
// stops. A disabled group is passed over, its ignoreParents included.
GroupState GroupStateOf(const SceneObject& object) {
    GroupState state;
    for (const SceneObject* o = &object; o; o = o->Parent()) {
        CanvasGroup* group = o->GetComponent<CanvasGroup>();
        if (!Live(group)) continue;
        state.alpha *= group->alpha;
        state.interactable = state.interactable && group->interactable;
        state.blocksRaycasts = state.blocksRaycasts && group->blocksRaycasts;
        if (group->ignoreParents) break;
    }
    return state;
}

// Padding is capped at half of the shorter side, so the size cannot turn negative: a 100 x 20 rect
// with padding 15 uses 10 and leaves 80 x 0, which the draw loops skip.
UiRect RectMask::ClipRect() {
    auto* rect = Object().GetComponent<RectTransform>();
    if (!rect) return {};
    UiRect r = rect->WorldBounds();
    float p = std::min({padding, r.width * 0.5f, r.height * 0.5f});
    return {r.x + p, r.y + p, r.width - 2 * p, r.height - 2 * p};
}

// --- The frame ---

namespace {

// What an object inherits from those above it. Visit takes it by value, so a group or mask affects
// its own subtree and not its siblings.
struct VisitState {
    float alpha = 1;
    bool blocks = true;
    std::optional<UiRect> clip;
};

struct Batch {
    int order = 0;
    std::vector<PlacedGraphic> items;
};

// The first of each kind that a visit reads, found in one pass over an object's components.
struct VisitedParts {
    Canvas* canvas = nullptr;
    CanvasGroup* group = nullptr;
    RectMask* mask = nullptr;
    bool graphics = false;
};

VisitedParts PartsOf(const SceneObject& object) {
    VisitedParts parts;
    for (auto& owned : object.Components()) {
        Component* c = owned.get();
        if (c->IsDestroyed()) continue;
        if (!parts.canvas) parts.canvas = ComponentTypes::As<Canvas>(c);
        if (!parts.group) parts.group = ComponentTypes::As<CanvasGroup>(c);
        if (!parts.mask) parts.mask = ComponentTypes::As<RectMask>(c);
        parts.graphics = parts.graphics || ComponentTypes::As<Graphic>(c);
    }
    return parts;
}

// Adds the object's graphics before its children's, so children are drawn over their parent. The
// batch is passed as an index because a nested canvas may grow the vector and move its elements.
void Visit(SceneObject* object, VisitState state, std::vector<Batch>& batches, size_t batch, bool batchRoot) {
    if (!object->ActiveSelf() || object->IsDestroyed()) return;
    VisitedParts parts = PartsOf(*object);
    Canvas* canvas = parts.canvas;
    if (canvas && !canvas->Enabled()) return;
    // Visits the same object again with a batch of its own; batchRoot set to true keeps that
    // second visit from coming back here. The inherited alpha, blocking and clip go along.
    if (canvas && canvas->ownSorting && !batchRoot) {
        batches.push_back({canvas->sortingOrder, {}});
        Visit(object, state, batches, batches.size() - 1, true);
        return;
    }
    if (CanvasGroup* group = parts.group; Live(group)) {
        // Drops the inherited alpha and blocking only; a clip from a mask above still holds.
        if (group->ignoreParents) state.alpha = 1, state.blocks = true;
        state.alpha *= group->alpha;
        state.blocks = state.blocks && group->blocksRaycasts;
    }
    if (RectMask* mask = parts.mask; Live(mask)) {
        UiRect clip = mask->ClipRect();
        state.clip = state.clip ? state.clip->Intersect(clip) : clip;
    }
    // The state already includes this object's own group and mask, so they apply to its own
    // graphics too.
    if (parts.graphics)
        for (auto& owned : object->Components())
            if (auto* graphic = ComponentTypes::As<Graphic>(owned.get());
                graphic && !owned->IsDestroyed() && graphic->IsActiveAndEnabled())
                batches[batch].items.push_back({graphic, state.alpha, state.blocks, state.clip});
    // Children are read by index: a graphic's hooks never run here, but stay safe against a changing list.
    for (int i = 0; i < object->ChildCount(); ++i) Visit(object->Child(i), state, batches, batch, false);
}

// The tops of the canvas trees in scene order: on each canvas's path from its root, the highest object with a
// canvas, when every object on the path is active itself (and, when asked, none is being destroyed). The scene
// lists its canvases, so the world around them is not walked.
std::vector<SceneObject*> CanvasTops(bool skipDestroyed) {
    std::vector<SceneObject*> tops;
    for (Canvas* canvas : Scene::ComponentsOfType<Canvas>()) {
        SceneObject* top = nullptr;
        bool reached = true;
        // Climbs past the first canvas to the very top, since an inactive object anywhere above
        // hides the tree. Nested canvases end at the same top, which is listed once.
        for (SceneObject* o = &canvas->Object(); o && reached; o = o->Parent()) {
            reached = o->ActiveSelf() && !(skipDestroyed && o->IsDestroyed());
            if (o->GetComponent<Canvas>()) top = o;
        }
        if (reached && std::find(tops.begin(), tops.end(), top) == tops.end()) tops.push_back(top);
    }
    Scene::SortInSceneOrder(tops);
    return tops;
}

// The object must hold a canvas, as those from CanvasTops do. A disabled or offscreen root leaves
// out its whole tree, nested canvases included.
void AddRootCanvas(SceneObject* object, std::vector<Batch>& batches) {
    Canvas* canvas = object->GetComponent<Canvas>();
    if (!canvas->Enabled() || canvas->offscreen) return;
    batches.push_back({canvas->sortingOrder, {}});
    Visit(object, {}, batches, batches.size() - 1, true);
}

}  // namespace

namespace Ui {

void Install() {
    UiEvents::Reset();
    UiLayout::Reset();
    ForgetSpriteSizes();
    S().drawList.Clear();
    Scene::AddSystem(FrameStage::Layout, 0, [] { RunLayout(); });
    // After the cameras, so the interface lies over the world.
    Scene::AddSystem(FrameStage::Draw, 100, [] {
        const UiDrawList& list = BuildDrawList();
        // Called through a copy, so a presenter that calls SetPresenter does not destroy the
        // function it is running in.
        if (auto presenter = S().presenter) presenter(list);
    });
}

// At least one pixel a side, so a window reported as 0 x 0 still gives a scale above zero.
void SetScreenSize(Vec2 pixels) { S().screen = glm::max(pixels, Vec2{1, 1}); }
Vec2 ScreenSize() { return S().screen; }
void SetPixelRatio(float ratio) { S().pixelRatio = ratio > 0 ? ratio : 1.0f; }
float PixelRatio() { return S().pixelRatio; }

std::vector<PlacedGraphic> Graphics() {
    std::vector<Batch> batches;
    for (SceneObject* top : CanvasTops(true)) AddRootCanvas(top, batches);
    // Orders are compared across all batches, not within a parent: a root at 0 with nested
    // canvases at 5 and -1 draws -1, 0, 5. The stable sort keeps equal orders in the order they
    // were visited.
    std::stable_sort(batches.begin(), batches.end(), [](const Batch& a, const Batch& b) { return a.order < b.order; });
    std::vector<PlacedGraphic> all;
    for (auto& batch : batches)
        for (PlacedGraphic& placed : batch.items) {
            placed.sortingOrder = batch.order;
            all.push_back(placed);
        }
    return all;
}

namespace {

uint32_t AtlasGeneration() {
    Font* font = Label::LoadedFont();
    return font ? font->Atlas().Generation() : 0;
}

}  // namespace

const UiDrawList& BuildDrawList() {
    UiDrawList& list = S().drawList;
    // A label that grows the glyph atlas moves the uv coordinates of glyphs already listed, so the list is made
    // again; the second pass finds every glyph in place.
    for (int pass = 0; pass < 2; ++pass) {
        uint32_t generation = AtlasGeneration();
        list.Clear();
        // Drawable pixels per canvas unit: a scale of 0.5 at pixel ratio 2 gives 1. The canvas
        // size leaves the ratio out, so a denser display does not change the layout.
        list.scaleFactor = Canvas::ScaleFactor() * S().pixelRatio;
        list.canvasSize = Canvas::CanvasSize();
        for (const PlacedGraphic& placed : Graphics()) {
            if (placed.clip && (placed.clip->width <= 0 || placed.clip->height <= 0)) continue;
            GraphicContext context{placed.alpha, placed.clip, list.scaleFactor};
            Scene::Guard(placed.graphic, "draw", [&] { placed.graphic->Populate(list, context); });
        }
        if (AtlasGeneration() == generation) break;
    }
    // This is the shared list; the next call clears and refills it.
    return list;
}

UiDrawList BuildOffscreenDrawList(Canvas& canvas) {
    UiDrawList list;
    if (!canvas.IsActiveAndEnabled()) return list;
    // The size must be set before the layout runs, and the layout before the visit, which reads
    // the mask rects.
    canvas.FitToScreen();
    RunLayout();
    for (int pass = 0; pass < 2; ++pass) {
        uint32_t generation = AtlasGeneration();
        list.Clear();
        list.scaleFactor = 1;
        list.canvasSize = canvas.offscreenSize;
        std::vector<Batch> batches{{0, {}}};
        // Starting as the batch root keeps the canvas in batch 0 even when it has a sorting order
        // of its own.
        Visit(&canvas.Object(), {}, batches, 0, true);
        for (auto& batch : batches)
            for (const PlacedGraphic& placed : batch.items) {
                if (placed.clip && (placed.clip->width <= 0 || placed.clip->height <= 0)) continue;
                GraphicContext context{placed.alpha, placed.clip, list.scaleFactor};
                Scene::Guard(placed.graphic, "draw", [&] { placed.graphic->Populate(list, context); });
            }
        if (AtlasGeneration() == generation) break;
    }
    return list;
}

void SetPresenter(std::function<void(const UiDrawList&)> presenter) { S().presenter = std::move(presenter); }

// Layouts go first, so that the sync afterwards carries the rects they changed.
void RunLayout() {
    UiLayout::RebuildDirty();
    // Every rect under a canvas in step before anything draws or is hit; the rest of the scene is not visited.
    for (SceneObject* top : CanvasTops(false)) RectTransform::SyncTree(*top);
}

}  // namespace Ui
