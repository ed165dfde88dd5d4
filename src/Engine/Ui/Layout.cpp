#include "Engine/Ui/Layout.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <unordered_set>

#include "Engine/Scene/Scene.h"
#include "Engine/Ui/Canvas.h"
#include "Engine/Ui/RectTransform.h"
#include "Engine/Ui/ScrollRect.h"

REGISTER_COMPONENT(LayoutElement);
REGISTER_COMPONENT(HorizontalLayoutGroup);
REGISTER_COMPONENT(VerticalLayoutGroup);
REGISTER_COMPONENT(GridLayoutGroup);
REGISTER_COMPONENT(FlowLayoutGroup);
REGISTER_COMPONENT(ContentSizeFitter);
REGISTER_COMPONENT(ParentFitter);
REGISTER_COMPONENT(KeepAbove);
REGISTER_COMPONENT(StandAbove);
REGISTER_COMPONENT(GiveWay);

namespace {

struct RebuildState {
    std::vector<Ref<RectTransform>> dirty;
    // The ids of the rects in the list: a rect is looked up there, not against every rect marked this frame (a chunk's
    // enemy bars mark hundreds). An id is never given twice, so one that is found is the rect's own entry.
    std::unordered_set<uint64_t> dirtyIds;
    bool rebuilding = false;
};

uint64_t Key(TrackId id) { return uint64_t(id.slot) << 32 | id.generation; }

RebuildState& S() {
    static RebuildState state;
    return state;
}

bool Live(const Component* c) { return c && c->IsActiveAndEnabled(); }

// Whether the rect's size follows what its children ask: a layout group, or a scroll view that sizes to its content.
bool FollowsChildren(RectTransform& rect) {
    if (Live(rect.Object().GetComponent<LayoutGroup>())) return true;
    auto* scroll = rect.Object().GetComponent<ScrollRect>();
    return Live(scroll) && scroll->sizeToContent;
}

// The top of the layout a rect belongs to: up through every parent whose size follows its children.
RectTransform* LayoutRoot(RectTransform* rect) {
    RectTransform* root = rect;
    while (RectTransform* parent = root->ParentRect()) {
        if (!FollowsChildren(*parent)) break;
        root = parent;
    }
    return root;
}

void Collect(SceneObject* object, std::vector<SceneObject*>& out) {
    if (!object->ActiveSelf() || object->IsDestroyed()) return;
    out.push_back(object);
    for (SceneObject* child : object->Children()) Collect(child, out);
}

// Size fitters, then parent fitters, then groups on one object: the parent fitter bounds the size the content
// asked for, and a group places its children inside the size it was given.
std::vector<ILayoutController*> ControllersOf(SceneObject* object) {
    std::vector<ILayoutController*> found;
    for (auto& c : object->Components())
        if (auto* fitter = ComponentTypes::As<ContentSizeFitter>(c.get()); fitter && Live(fitter))
            found.push_back(fitter);
    for (auto& c : object->Components())
        if (auto* fitter = ComponentTypes::As<ParentFitter>(c.get()); fitter && Live(fitter)) found.push_back(fitter);
    for (auto& c : object->Components())
        if (auto* controller = ComponentTypes::As<ILayoutController>(c.get());
            controller && Live(c.get()) && !ComponentTypes::As<ContentSizeFitter>(c.get()) &&
            !ComponentTypes::As<ParentFitter>(c.get()))
            found.push_back(controller);
    return found;
}

void Rebuild(RectTransform& root) {
    std::vector<SceneObject*> objects;
    Collect(&root.Object(), objects);
    for (int axis = 0; axis < 2; ++axis) {
        for (auto it = objects.rbegin(); it != objects.rend(); ++it)
            for (auto& c : (*it)->Components())
                if (auto* source = ComponentTypes::As<ILayoutSource>(c.get()); source && Live(c.get()))
                    source->CalculateLayout(axis);
        for (SceneObject* object : objects)
            for (ILayoutController* controller : ControllersOf(object)) controller->SetLayout(axis);
    }
}

// The layout groups on active objects, in no particular order.
std::vector<LayoutGroup*> ActiveGroups() {
    std::vector<LayoutGroup*> groups = Scene::ComponentsOfType<LayoutGroup>();
    std::erase_if(groups, [](LayoutGroup* group) { return !group->Object().ActiveInHierarchy(); });
    return groups;
}

float StartFor(int axis, const LayoutPadding& padding) { return axis == 0 ? padding.left : padding.top; }
float PaddingSum(int axis, const LayoutPadding& padding) {
    return axis == 0 ? padding.left + padding.right : padding.top + padding.bottom;
}

}  // namespace

namespace UiLayout {

void MarkDirty(RectTransform* rect) {
    if (!rect || S().rebuilding) return;
    RectTransform* root = LayoutRoot(rect);
    if (!S().dirtyIds.insert(Key(root->Id())).second) return;
    S().dirty.push_back(root);
}

void ForceRebuild(RectTransform& rect) {
    bool was = S().rebuilding;
    S().rebuilding = true;
    Rebuild(*LayoutRoot(&rect));
    S().rebuilding = was;
}

void ForceRebuild(std::span<RectTransform* const> rects) {
    std::vector<RectTransform*> roots;
    for (RectTransform* rect : rects)
        if (RectTransform* root = rect ? LayoutRoot(rect) : nullptr;
            root && std::find(roots.begin(), roots.end(), root) == roots.end())
            roots.push_back(root);
    bool was = S().rebuilding;
    S().rebuilding = true;
    for (RectTransform* root : roots) Rebuild(*root);
    S().rebuilding = was;
}

// Groups whose children or own size changed since the last frame are marked, whoever changed them.
// Groups are marked in scene order, so the rebuilds run in the order a walk of the scene would give them.
void LayoutSignatureCheck() {
    std::vector<SceneObject*> changed;
    for (LayoutGroup* group : ActiveGroups())
        if (uint64_t signature = group->ChildSignature(); signature != group->lastSignature) {
            group->lastSignature = signature;
            if (std::find(changed.begin(), changed.end(), &group->Object()) == changed.end())
                changed.push_back(&group->Object());
        }
    Scene::SortInSceneOrder(changed);
    for (SceneObject* object : changed) MarkDirty(object->GetComponent<RectTransform>());
}

void RebuildDirty() {
    LayoutSignatureCheck();
    auto dirty = std::move(S().dirty);
    S().dirty.clear();
    S().dirtyIds.clear();
    S().rebuilding = true;
    for (auto& rect : dirty)
        if (RectTransform* r = rect.Get(); r && r->Object().ActiveInHierarchy())
            Scene::Guard(r, "layout", [&] { Rebuild(*r); });
    S().rebuilding = false;
    // Signatures after the rebuild, so that what layout itself moved does not count as a change.
    for (LayoutGroup* group : ActiveGroups()) group->lastSignature = group->ChildSignature();
}

LayoutSizes SizesOf(RectTransform& rect, int axis) {
    LayoutSizes sizes;
    std::vector<LayoutSizes> overrides;
    for (auto& c : rect.Object().Components()) {
        auto* source = ComponentTypes::As<ILayoutSource>(c.get());
        if (!source || !Live(c.get())) continue;
        LayoutSizes s = source->LayoutSize(axis);
        if (source->LayoutPriority() > 0) {
            overrides.push_back(s);
            continue;
        }
        sizes.min = std::max(sizes.min, s.min);
        sizes.preferred = std::max(sizes.preferred, s.preferred);
        sizes.flexible = std::max(sizes.flexible, s.flexible);
    }
    for (const LayoutSizes& o : overrides) {
        if (o.min >= 0) sizes.min = o.min;
        if (o.preferred >= 0) sizes.preferred = o.preferred;
        if (o.flexible >= 0) sizes.flexible = o.flexible;
    }
    sizes.preferred = std::max(sizes.preferred, sizes.min);
    return sizes;
}

void Reset() {
    S().dirty.clear();
    S().dirtyIds.clear();
    S().rebuilding = false;
}

}  // namespace UiLayout

// --- LayoutElement ---

void LayoutElement::Describe(Fields& fields) {
    fields("ignoreLayout", ignoreLayout)("minWidth", minWidth)("minHeight", minHeight)(
        "preferredWidth", preferredWidth)("preferredHeight", preferredHeight)("flexibleWidth", flexibleWidth)(
        "flexibleHeight", flexibleHeight);
}

LayoutSizes LayoutElement::LayoutSize(int axis) {
    return axis == 0 ? LayoutSizes{minWidth, preferredWidth, flexibleWidth}
                     : LayoutSizes{minHeight, preferredHeight, flexibleHeight};
}

void LayoutElement::SetDirty() {
    if (auto* rect = Object().GetComponent<RectTransform>()) {
        UiLayout::MarkDirty(rect);
        UiLayout::MarkDirty(rect->ParentRect());
    }
}

// --- LayoutGroup ---

void LayoutGroup::Describe(Fields& fields) { fields("padding", padding)("childAlignment", childAlignment); }

RectTransform& LayoutGroup::Rect() { return Object().GetOrAddComponent<RectTransform>(); }

void LayoutGroup::SetDirty() { UiLayout::MarkDirty(Object().GetComponent<RectTransform>()); }

std::vector<RectTransform*> LayoutGroup::LayoutChildren() {
    std::vector<RectTransform*> children;
    for (SceneObject* child : Object().Children()) {
        if (!child->ActiveSelf() || child->IsDestroyed()) continue;
        auto* rect = child->GetComponent<RectTransform>();
        if (!rect) continue;
        if (auto* element = child->GetComponent<LayoutElement>(); Live(element) && element->ignoreLayout) continue;
        children.push_back(rect);
    }
    return children;
}

uint64_t LayoutGroup::ChildSignature() {
    uint64_t h = 1469598103934665603ull;
    auto mix = [&h](uint64_t v) { h = (h ^ v) * 1099511628211ull; };
    for (RectTransform* child : LayoutChildren()) {
        mix(child->Id().slot);
        mix(child->Id().generation);
    }
    Vec2 size = Rect().Size();
    mix(std::bit_cast<uint32_t>(size.x));
    mix(std::bit_cast<uint32_t>(size.y));
    return h;
}

float LayoutGroup::AlignmentOnAxis(int axis) const {
    int a = static_cast<int>(childAlignment);
    // Columns left to right; rows measured from the top, as the groups place them.
    return axis == 0 ? float(a % 3) * 0.5f : float(a / 3) * 0.5f;
}

// --- Linear groups ---

void LinearLayoutGroup::Describe(Fields& fields) {
    LayoutGroup::Describe(fields);
    fields("spacing", spacing)("controlWidth", controlWidth)("controlHeight", controlHeight)(
        "expandWidth", expandWidth)("expandHeight", expandHeight)("reverseArrangement", reverseArrangement);
}

namespace {

struct ChildSizes {
    float min, preferred, flexible;
};

ChildSizes ChildSizesOf(RectTransform& child, int axis, bool control, bool expand) {
    ChildSizes s;
    if (control) {
        LayoutSizes l = UiLayout::SizesOf(child, axis);
        s = {l.min, l.preferred, l.flexible};
    } else {
        float size = child.Size()[axis];
        s = {size, size, 0};
    }
    if (expand) s.flexible = std::max(s.flexible, 1.0f);
    return s;
}

}  // namespace

void LinearLayoutGroup::CalculateLayout(int axis) {
    bool main = axis == (vertical ? 1 : 0);
    bool control = axis == 0 ? controlWidth : controlHeight;
    bool expand = axis == 0 ? expandWidth : expandHeight;
    auto children = LayoutChildren();
    float pad = PaddingSum(axis, padding);
    LayoutSizes total{pad, pad, 0};
    for (size_t i = 0; i < children.size(); ++i) {
        ChildSizes s = ChildSizesOf(*children[i], axis, control, expand);
        if (main) {
            float gap = i > 0 ? spacing : 0;
            total.min += s.min + gap;
            total.preferred += s.preferred + gap;
            total.flexible += s.flexible;
        } else {
            total.min = std::max(total.min, s.min + pad);
            total.preferred = std::max(total.preferred, s.preferred + pad);
            total.flexible = std::max(total.flexible, s.flexible);
        }
    }
    total.preferred = std::max(total.preferred, total.min);
    sizes[axis] = total;
}

void LinearLayoutGroup::SetLayout(int axis) {
    bool main = axis == (vertical ? 1 : 0);
    bool control = axis == 0 ? controlWidth : controlHeight;
    bool expand = axis == 0 ? expandWidth : expandHeight;
    auto children = LayoutChildren();
    if (reverseArrangement) std::reverse(children.begin(), children.end());
    float size = Rect().Size()[axis];
    float inner = size - PaddingSum(axis, padding);
    float alignment = AlignmentOnAxis(axis);
    if (!main) {
        for (RectTransform* child : children) {
            ChildSizes s = ChildSizesOf(*child, axis, control, expand);
            float childSize =
                control ? std::max(s.min, s.flexible > 0 ? inner : std::min(inner, s.preferred)) : child->Size()[axis];
            child->SetInsetFromParentEdge(axis, StartFor(axis, padding) + (inner - childSize) * alignment, childSize);
        }
        return;
    }
    float position = StartFor(axis, padding);
    float surplus = size - sizes[axis].preferred;
    float flexMultiplier = 0;
    if (surplus > 0) {
        if (sizes[axis].flexible > 0)
            flexMultiplier = surplus / sizes[axis].flexible;
        else
            position += surplus * alignment;
    }
    // Between minimum and preferred sizes when there is less room than all children prefer.
    float minToPreferred = 0;
    if (sizes[axis].min != sizes[axis].preferred)
        minToPreferred = Math::Clamp01((size - sizes[axis].min) / (sizes[axis].preferred - sizes[axis].min));
    for (RectTransform* child : children) {
        ChildSizes s = ChildSizesOf(*child, axis, control, expand);
        float slot = Math::LerpUnclamped(s.min, s.preferred, minToPreferred) + s.flexible * flexMultiplier;
        if (control) {
            child->SetInsetFromParentEdge(axis, position, slot);
        } else {
            float own = child->Size()[axis];
            child->SetInsetFromParentEdge(axis, position + (slot - own) * alignment, own);
        }
        position += slot + spacing;
    }
}

// --- Grid ---

void GridLayoutGroup::Describe(Fields& fields) {
    LayoutGroup::Describe(fields);
    fields("cellSize", cellSize)("spacing", spacing)("constraint", constraint)("fixedCount", fixedCount)(
        "evenRows", evenRows)("minCellWidth", minCellWidth);
}

float GridLayoutGroup::CellWidth(int columns) {
    if (minCellWidth <= 0) return cellSize.x;
    float room = Rect().Size().x - PaddingSum(0, padding) - (columns - 1) * spacing.x;
    return std::min(cellSize.x, room / float(columns));
}

Vec2i GridLayoutGroup::Cells(int n) {
    int count = std::max(1, fixedCount);
    int columns;
    if (constraint == Constraint::FixedColumns)
        columns = count;
    else if (constraint == Constraint::FixedRows)
        columns = (n + count - 1) / count;
    else
        columns =
            int(std::floor((Rect().Size().x - PaddingSum(0, padding) + spacing.x + 0.001f) / (cellSize.x + spacing.x)));
    columns = std::max(1, columns);
    // Too narrow for the cells at their narrowest: one column fewer, each wider again.
    while (columns > 1 && CellWidth(columns) < minCellWidth - 0.001f) --columns;
    int rows = n > 0 ? (n + columns - 1) / columns : 0;
    // As few columns as the rows need: seven in two rows are four and three, not five and two.
    if (evenRows && constraint == Constraint::Flexible && rows > 1) columns = (n + rows - 1) / rows;
    return {columns, rows};
}

void GridLayoutGroup::CalculateLayout(int axis) {
    int n = int(LayoutChildren().size());
    float pad = PaddingSum(axis, padding);
    auto extent = [&](int cells) {
        return cells > 0 ? pad + cells * cellSize[axis] + (cells - 1) * spacing[axis] : pad;
    };
    if (axis == 0) {
        int count = std::max(1, fixedCount);
        int minColumns = 1, preferredColumns;
        if (constraint == Constraint::FixedColumns)
            minColumns = preferredColumns = count;
        else if (constraint == Constraint::FixedRows)
            minColumns = preferredColumns = (n + count - 1) / count;
        else
            preferredColumns = int(std::ceil(std::sqrt(float(n))));
        // A grid that narrows its cells needs no more than one cell at its narrowest.
        float least = minCellWidth > 0 ? pad + std::min(minCellWidth, cellSize.x) : extent(minColumns);
        sizes[0] = {least, extent(std::max(minColumns, preferredColumns)), 0};
    } else {
        int rows = Cells(n).y;
        if (constraint == Constraint::FixedRows) rows = std::max(1, fixedCount);
        sizes[1] = {extent(rows), extent(rows), 0};
    }
}

void GridLayoutGroup::SetLayout(int axis) {
    auto children = LayoutChildren();
    int n = int(children.size());
    if (n == 0) return;
    Vec2i cells = Cells(n);
    int used = axis == 0 ? std::min(cells.x, n) : cells.y;
    float cell = axis == 0 ? CellWidth(cells.x) : cellSize.y;
    float needed = used * cell + (used - 1) * spacing[axis];
    float inner = Rect().Size()[axis] - PaddingSum(axis, padding);
    float start = StartFor(axis, padding) + (inner - needed) * AlignmentOnAxis(axis);
    // A shorter last row stands where the alignment puts it, when the rows are even.
    int lastRow = (n - 1) / cells.x, inLastRow = n - lastRow * cells.x;
    float lastRowShift =
        evenRows && axis == 0 && lastRow > 0 ? (cells.x - inLastRow) * (cell + spacing.x) * AlignmentOnAxis(0) : 0;
    for (int i = 0; i < n; ++i) {
        int index = axis == 0 ? i % cells.x : i / cells.x;
        float shift = i / cells.x == lastRow ? lastRowShift : 0;
        children[i]->SetInsetFromParentEdge(axis, start + shift + index * (cell + spacing[axis]), cell);
    }
}

// --- Flow ---

void FlowLayoutGroup::Describe(Fields& fields) {
    LayoutGroup::Describe(fields);
    fields("spacing", spacing)("fillLines", fillLines);
}

float FlowLayoutGroup::WidthOf(RectTransform& child) {
    return fillLines ? UiLayout::SizesOf(child, 0).preferred : child.Size().x;
}

float FlowLayoutGroup::LineWidth(const std::vector<RectTransform*>& line) {
    float width = spacing.x * float(std::max<size_t>(line.size(), 1) - 1);
    for (RectTransform* child : line) width += WidthOf(*child);
    return width;
}

std::vector<std::vector<RectTransform*>> FlowLayoutGroup::Lines() {
    std::vector<std::vector<RectTransform*>> lines;
    float room = Rect().Size().x - PaddingSum(0, padding), used = 0;
    for (RectTransform* child : LayoutChildren()) {
        float width = WidthOf(*child);
        // A line takes at least one child, however wide.
        if (lines.empty() || used + spacing.x + width > room + 0.001f) {
            lines.emplace_back();
            used = width;
        } else {
            used += spacing.x + width;
        }
        lines.back().push_back(child);
    }
    return lines;
}

namespace {

// A line is as tall as its tallest child.
float LineHeight(const std::vector<RectTransform*>& line) {
    float height = 0;
    for (RectTransform* child : line) height = std::max(height, child->Size().y);
    return height;
}

}  // namespace

void FlowLayoutGroup::CalculateLayout(int axis) {
    float pad = PaddingSum(axis, padding);
    auto children = LayoutChildren();
    if (axis == 0) {
        // No narrower than its widest child; as wide as all of them on one line.
        float widest = 0;
        for (RectTransform* child : children) widest = std::max(widest, WidthOf(*child));
        sizes[0] = {pad + widest, pad + LineWidth(children), 0};
        return;
    }
    // The width is set by now, so the height is that of the lines it gives.
    auto lines = Lines();
    float height = pad;
    for (size_t i = 0; i < lines.size(); ++i) height += LineHeight(lines[i]) + (i > 0 ? spacing.y : 0);
    sizes[1] = {height, height, 0};
}

void FlowLayoutGroup::SetLayout(int axis) {
    auto lines = Lines();
    float alignment = AlignmentOnAxis(axis);
    float inner = Rect().Size()[axis] - PaddingSum(axis, padding);
    if (axis == 0) {
        for (const auto& line : lines) {
            float free = inner - LineWidth(line), flexible = 0;
            if (fillLines)
                for (RectTransform* child : line) flexible += UiLayout::SizesOf(*child, 0).flexible;
            // A filled line's flexible children share its free room; otherwise the alignment places the line.
            float share = flexible > 0 && free > 0 ? free / flexible : 0;
            float x = StartFor(0, padding) + (share > 0 ? 0 : free * alignment);
            for (RectTransform* child : line) {
                float width = WidthOf(*child);
                if (share > 0) width += UiLayout::SizesOf(*child, 0).flexible * share;
                child->SetInsetFromParentEdge(0, x, width);
                x += width + spacing.x;
            }
        }
        return;
    }
    float needed = sizes[1].preferred - PaddingSum(1, padding);
    float y = StartFor(1, padding) + (inner - needed) * alignment;
    for (const auto& line : lines) {
        float height = LineHeight(line);
        for (RectTransform* child : line) {
            float own = child->Size().y;
            child->SetInsetFromParentEdge(1, y + (height - own) * alignment, own);
        }
        y += height + spacing.y;
    }
}

// --- ContentSizeFitter ---

void ContentSizeFitter::Describe(Fields& fields) { fields("horizontalFit", horizontalFit)("verticalFit", verticalFit); }

void ContentSizeFitter::SetDirty() { UiLayout::MarkDirty(Object().GetComponent<RectTransform>()); }

void ContentSizeFitter::SetLayout(int axis) {
    Fit fit = axis == 0 ? horizontalFit : verticalFit;
    if (fit == Fit::Unconstrained) return;
    auto* rect = Object().GetComponent<RectTransform>();
    if (!rect) return;
    LayoutSizes s = UiLayout::SizesOf(*rect, axis);
    rect->SetSize(axis, fit == Fit::MinSize ? s.min : s.preferred);
}

// --- ParentFitter ---

void ParentFitter::OnEnable() { UiLayout::MarkDirty(Object().GetComponent<RectTransform>()); }

void ParentFitter::OnDisable() {
    // Left at its designed size and place, as it was made.
    auto* rect = Object().GetComponent<RectTransform>();
    if (!rect || !designedSize) return;
    rect->SetSizeDelta(*designedSize);
    rect->SetAnchoredPosition(*designedPosition);
    designedSize.reset();
    designedPosition.reset();
}

void ParentFitter::SetLayout(int axis) {
    auto* rect = Object().GetComponent<RectTransform>();
    RectTransform* parent = rect ? rect->ParentRect() : nullptr;
    if (!parent) return;
    if (!designedSize) designedSize = rect->SizeDelta(), designedPosition = rect->AnchoredPosition();
    if (margin[axis] < 0) return;
    // A size fitter on the object has just set the size the content asks for; that is the design on its axis.
    auto* content = Object().GetComponent<ContentSizeFitter>();
    if (Live(content) &&
        (axis == 0 ? content->horizontalFit : content->verticalFit) != ContentSizeFitter::Fit::Unconstrained)
        (*designedSize)[axis] = rect->SizeDelta()[axis];
    float room = parent->Size()[axis], span = room * (rect->AnchorMax()[axis] - rect->AnchorMin()[axis]);
    float lowMargin = margin[axis], highMargin = farMargin[axis] < 0 ? margin[axis] : farMargin[axis];
    if (axis == 1)
        for (SceneObject* o = parent->Object().Parent(); o; o = o->Parent())
            if (auto* keep = o->GetComponent<KeepAbove>(); Live(keep)) {
                if (auto floor = keep->Floor(*parent)) lowMargin = std::max(lowMargin, *floor);
                break;
            }
    float designed = span + (*designedSize)[axis];
    float size = std::max(0.0f, std::min(designed, room - lowMargin - highMargin));
    Vec2 delta = rect->SizeDelta();
    delta[axis] = size - span;
    rect->SetSizeDelta(delta);
    // Where its low edge lies in the parent at the designed place, brought inside the margins.
    float pivot = rect->Pivot()[axis];
    float reference = room * (rect->AnchorMin()[axis] + (rect->AnchorMax()[axis] - rect->AnchorMin()[axis]) * pivot);
    float low = reference + (*designedPosition)[axis] - pivot * size;
    float inside = std::clamp(low, lowMargin, std::max(lowMargin, room - highMargin - size));
    Vec2 position = rect->AnchoredPosition();
    position[axis] = (*designedPosition)[axis] + inside - low;
    rect->SetAnchoredPosition(position);
}

// --- KeepAbove ---

std::optional<float> KeepAbove::Floor(RectTransform& parent) const {
    RectTransform* under = below.Get();
    if (!under || !under->Object().ActiveInHierarchy()) return std::nullopt;
    // A rect whose canvas is switched off (the HUD during a conversation) is not drawn, and keeps nothing clear.
    for (SceneObject* o = &under->Object(); o; o = o->Parent())
        if (auto* canvas = o->GetComponent<Canvas>(); canvas && !canvas->IsActiveAndEnabled()) return std::nullopt;
    UiRect room = parent.WorldBounds(), bar = under->WorldBounds();
    float size = parent.Size().y;
    if (size <= 0 || room.height <= 0 || bar.height <= 0) return std::nullopt;
    // World units a unit of the parent's, so a rect on a canvas of another scale is measured in the same units.
    float scale = room.height / size;
    float floor = (bar.y + bar.height - room.y) / scale + gap;
    if (size - floor < leastRoom) return std::nullopt;
    return floor;
}

// --- StandAbove ---

void StandAbove::OnEnable() {
    // After the layout, which sizes the rect it stands on, and before what reads the places of the interface.
    system = Scene::AddSystem(FrameStage::Layout, 50, [this] { Place(); });
}

void StandAbove::OnDisable() {
    Scene::RemoveSystem(system);
    system = 0;
    // Left at its designed place, as it was made.
    auto* rect = Object().GetComponent<RectTransform>();
    if (rect && designedPosition) rect->SetAnchoredPosition(*designedPosition);
    designedPosition.reset();
    placedX.reset();
}

void StandAbove::Place() {
    auto* rect = Object().GetComponent<RectTransform>();
    if (!rect) return;
    if (!designedPosition) designedPosition = rect->AnchoredPosition();
    Vec2 now = rect->AnchoredPosition();
    float size = rect->Size().y;
    UiRect own = rect->WorldBounds();
    if (size <= 0 || own.height <= 0) return;
    // World units a unit of its own, so a rect on a canvas of another scale is measured in the same units.
    float scale = own.height / size;
    float wanted = 0;
    RectTransform* under = below.Get();
    if (under && under->Object().ActiveInHierarchy()) {
        UiRect base = under->WorldBounds();
        float designedBottom = own.y - (now.y - designedPosition->y) * scale;
        wanted = std::max(0.0f, (base.y + base.height + gap * scale - designedBottom) / scale);
    }
    // The shift aside comes after the stand, which is measured from the designed place.
    Vec2 canvas = Canvas::CanvasSize();
    Vec2 placed = *designedPosition + Vec2{0, wanted} + (canvas.x > canvas.y ? wideShift : Vec2{0, 0});
    // Across, it measures its own move only: a part that gives way sideways may stand it elsewhere.
    bool aside = !placedX || std::abs(placed.x - *placedX) > 0.01f;
    if (aside || std::abs(placed.y - now.y) > 0.01f) rect->SetAnchoredPosition({aside ? placed.x : now.x, placed.y});
    placedX = placed.x;
}

// --- GiveWay ---

void GiveWay::OnEnable() {
    // After StandAbove, which may lift it beside what it gives way to.
    system = Scene::AddSystem(FrameStage::Layout, 60, [this] { Place(); });
}

void GiveWay::OnDisable() {
    Scene::RemoveSystem(system);
    system = 0;
    // Its own move undone, where nothing else has moved it since.
    auto* rect = Object().GetComponent<RectTransform>();
    if (rect && placed) {
        if (std::abs(rect->AnchoredPosition().x - placed->x) <= 0.01f)
            rect->SetAnchoredPosition({base->x, rect->AnchoredPosition().y});
        if (std::abs(rect->SizeDelta().x - placed->y) <= 0.01f) rect->SetSizeDelta({base->y, rect->SizeDelta().y});
    }
    base.reset();
    placed.reset();
}

void GiveWay::Place() {
    auto* rect = Object().GetComponent<RectTransform>();
    RectTransform* parent = rect ? rect->ParentRect() : nullptr;
    // Only a rect of its own width, anchored at a point across, has a width to give up.
    if (!parent || rect->AnchorMin().x != rect->AnchorMax().x) return;
    float x = rect->AnchoredPosition().x, width = rect->SizeDelta().x;
    // Where another part stood it (its design, or a move of that part's own) is what it gives way from.
    if (!base) base = Vec2{x, width};
    if (!placed || std::abs(x - placed->x) > 0.01f) base->x = x;
    if (!placed || std::abs(width - placed->y) > 0.01f) base->y = width;
    UiRect own = rect->WorldBounds(), room = parent->WorldBounds();
    if (width <= 0 || own.width <= 0) return;
    // World units a unit of its own, so a rect on a canvas of another scale is measured in the same units.
    float scale = own.width / width, pivot = rect->Pivot().x;
    // Where it would stand at that place and width, in world units.
    float basePivot = own.x + pivot * own.width - (x - base->x) * scale;
    float left = basePivot - pivot * base->y * scale, right = left + base->y * scale;
    // Inside its parent less the margin: no wider than that room, and moved in where it would stand out of it.
    float lowEdge = room.x + margin * scale, highEdge = room.x + room.width - margin * scale;
    float inRoom = std::min(right - left, std::max(0.0f, highEdge - lowEdge));
    left = std::clamp(left, lowEdge, std::max(lowEdge, highEdge - inRoom));
    right = left + inRoom;
    // Each rect that crosses it bounds it on its own side: the one on its right from there, the other from its left.
    float low = lowEdge, high = highEdge;
    bool onLeft = false, onRight = false;
    for (RectTransform* other : {beside.Get(), otherSide.Get()}) {
        if (!other || !other->Object().ActiveInHierarchy()) continue;
        UiRect side = other->WorldBounds();
        bool across = std::min(own.y + own.height, side.y + side.height) > std::max(own.y, side.y);
        float sideLeft = side.x - gap * scale, sideRight = side.x + side.width + gap * scale;
        if (!across || side.width <= 0 || std::min(right, sideRight) <= std::max(left, sideLeft)) continue;
        if (side.x + side.width / 2 > (left + right) / 2)
            high = std::min(high, sideLeft), onRight = true;
        else
            low = std::max(low, sideRight), onLeft = true;
    }
    if (onLeft || onRight) {
        float least = std::min(leastWidth * scale, inRoom);
        float span = std::max(least, std::min(inRoom, high - low));
        // Against the one it gives way to, as far as the margin lets it; between two, in the middle of their room.
        if (onLeft && onRight)
            left = (low + high - span) / 2;
        else if (onRight)
            left = std::max(high, low + span) - span;
        else
            left = std::min(low, high - span);
        right = left + span;
    }
    placed = Vec2{base->x + (left + pivot * (right - left) - basePivot) / scale, (right - left) / scale};
    if (std::abs(placed->y - width) > 0.01f) rect->SetSizeDelta({placed->y, rect->SizeDelta().y});
    if (std::abs(placed->x - x) > 0.01f) rect->SetAnchoredPosition({placed->x, rect->AnchoredPosition().y});
}
