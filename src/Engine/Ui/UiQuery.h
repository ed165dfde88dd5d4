// What a script or a test can ask of the interface as a player sees it: where to tap an object by its name, and
// which controls can be tapped and which texts read right now. "Can be tapped" means that a raycast at the
// control's centre reaches the control itself (or something inside it), so a covered or hidden one does not count.
// Elements are what a layout check reads: every drawn graphic and every control that can be tapped, with its rect
// on screen, what it belongs to and, for text, how the text was laid out in its box; and, before them, the marks
// drawn in the world (labels, circles on the ground) where the main camera puts them.
// Rule: names match an object's name or the end of its path ("Shop/Buy"); positions are window pixels with y down
// from the top, as the platform reports pointers.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Engine/Core/Math.h"
#include "Engine/Ui/UiTypes.h"

class SceneObject;

namespace UiQuery {

// The window point that taps the named object, or none with the reason (missing, hidden, covered).
std::optional<Vec2> Locate(std::string_view name, std::string& why);
// The point that taps this object, or none with the reason.
std::optional<Vec2> TapPoint(SceneObject& object, std::string& why);
// Paths of the controls that can be tapped, and the texts on screen, both in drawing order.
void Describe(std::vector<std::string>& buttons, std::vector<std::string>& texts);

// One element on screen. Rects are window pixels, (x, y) the top-left corner, y down.
struct Element {
    std::string path;
    std::string kind;            // "text", "image" (sprite or plain colour), "raw" (a texture), "button", "world"
    UiRect rect;                 // the element's rect; a button's is its control's
    std::optional<UiRect> clip;  // of the masks above, when any
    std::string layer;           // the object right below the root canvas ("App/UI/Windows")
    std::string view;            // the one right below the layer: a window, a HUD panel
    int order = 0;               // drawing order, back to front; a button takes its first graphic's
    int sortingOrder = 0;        // of the canvas it is drawn in: a higher one lies over a lower
    float alpha = 1;             // of the canvas groups above
    std::string what;            // a world mark's: what it marks ("base circle", "world label")
    // Text only: what it shows, the extent of its laid-out lines, its font size as drawn (after shrinking) in
    // window pixels and in canvas units, whether all of it lies in the box, whether an ellipsis cut it and whether
    // every word stays whole on its line.
    std::string text;
    UiRect ink;
    float px = 0;
    float fontSize = 0;
    bool fits = true;
    bool truncated = false;
    bool wordsWhole = true;
};
// Every element on screen in drawing order: the world's marks in front of the camera (layer "World", the screen's
// box around each, drawn under the whole interface), then graphics that draw something (no empty text, nothing
// fully faded) and the controls that can be tapped.
std::vector<Element> Elements();

}  // namespace UiQuery
