// Canvases hold interface trees. A root canvas (one with no canvas above it) covers the screen: the design
// canvas of 1080 x 1920 is scaled to fit the screen and extended on the longer side, so nothing is cut off and a
// wide screen shows more. Its scale never drops below SmallestScale while the canvas keeps at least SmallestSize:
// on a wide window the canvas is then shorter than the design, and the windows take the height it has, so that
// text keeps its size on the screen instead of shrinking with the fit. A nested canvas may take a sorting order
// of its own; canvases draw in sorting order, then in hierarchy order, and their graphics in hierarchy order. Canvas
// groups fade and disable whole trees, rect masks clip them.
//
// Ui is the frame's side: it joins the scene's layout and drawing stages, keeps the screen size, and builds the
// draw list and the ordered list of graphics that raycasts walk.
// Rule: call Ui::Install once after the scene is set up (and after each Scene::Reset), and Ui::SetScreenSize
// whenever the window size changes (UiRendering does both in a running engine).
#pragma once

#include <functional>
#include <vector>

#include "Engine/Scene/Component.h"
#include "Engine/Ui/UiTypes.h"

class Graphic;
class RectTransform;

class Canvas : public Component {
public:
    static constexpr Vec2 DesignSize{1080, 1920};
    // Screen pixels per canvas unit below which the canvas is not scaled while it can keep SmallestSize: the
    // smallest text, 32 units, is then 16 pixels high.
    static constexpr float SmallestScale = 0.5f;
    // The smallest canvas the interface lays out in: the narrowest width the bottom bar, the HUD's columns and the
    // windows' grids give way to (a 400 x 900 phone at half a pixel a unit), and the height the windows fit in.
    static constexpr Vec2 SmallestSize{800, 1440};

    void Describe(Fields& fields) override;

    // Only for a nested canvas: sort by its own order instead of drawing within its parent's tree.
    bool ownSorting = false;
    int sortingOrder = 0;
    // A root canvas drawn only into a texture (a save's cover card): it keeps offscreenSize in place of the
    // screen's size, the screen's frame neither draws nor hits it, and Ui::BuildOffscreenDrawList draws it.
    bool offscreen = false;
    Vec2 offscreenSize{512, 288};

    bool IsRoot() const;
    // The canvas at the top of this one's tree.
    Canvas* RootCanvas();
    // Gives a root canvas's rect the screen's size in canvas units, its origin at the screen's bottom-left.
    void FitToScreen();

    // Screen pixels per canvas unit, and the root canvas's size, for the current screen.
    static float ScaleFactor();
    static Vec2 CanvasSize();

private:
    void OnEnable() override;
};

// Fades, disables or lets the pointer through a whole tree. Nested groups multiply unless one ignores its parents.
class CanvasGroup : public Component {
public:
    void Describe(Fields& fields) override;

    float alpha = 1;
    bool interactable = true;
    bool blocksRaycasts = true;
    bool ignoreParents = false;
};

// What the canvas groups above an object (and on it) add up to.
struct GroupState {
    float alpha = 1;
    bool interactable = true;
    bool blocksRaycasts = true;
};
GroupState GroupStateOf(const SceneObject& object);

// Clips the graphics below it, and the pointer, to its rect (the rect's bounds when it is turned).
class RectMask : public Component {
public:
    void Describe(Fields& fields) override { fields("padding", padding); }
    float padding = 0;  // shrinks the clip on every side
    UiRect ClipRect();
};

// A graphic as the frame sees it: in drawing order, with what the groups and masks above it make of it.
struct PlacedGraphic {
    Graphic* graphic = nullptr;
    float alpha = 1;
    bool blocksRaycasts = true;
    std::optional<UiRect> clip;
    int sortingOrder = 0;  // of the canvas whose batch it is drawn in
};

namespace Ui {

// Joins the scene's layout and drawing stages.
void Install();
// The screen size in the pixels that pointers report (window pixels); the root canvases follow it.
void SetScreenSize(Vec2 pixels);
Vec2 ScreenSize();
// Drawable pixels per window pixel (above 1 on a high-density display), so text is made at the size shown.
void SetPixelRatio(float ratio);
float PixelRatio();
// Every active graphic under a root canvas, back to front.
std::vector<PlacedGraphic> Graphics();
// Builds the frame's draw list; also what the drawing stage does.
const UiDrawList& BuildDrawList();
// The draw list of one offscreen canvas at its own size, one canvas unit a pixel; its layout is run first.
UiDrawList BuildOffscreenDrawList(Canvas& canvas);
// Receives the draw list every frame, in the drawing stage: the renderer plugs in here.
void SetPresenter(std::function<void(const UiDrawList&)> presenter);
// Syncs every rect under a root canvas and runs the dirty layouts, as the layout stage does.
void RunLayout();

}  // namespace Ui
