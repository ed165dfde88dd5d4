// What a script or a test can ask of the interface as a player sees it: where to tap an object by its name, and
// which controls can be tapped and which texts read right now. "Can be tapped" means that a raycast at the
// control's centre reaches the control itself (or something inside it), so a covered or hidden one does not count.
// Rule: names match an object's name or the end of its path ("Shop/Buy"); positions are window pixels with y down
// from the top, as the platform reports pointers.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Engine/Core/Math.h"

class SceneObject;

namespace UiQuery {

// The window point that taps the named object, or none with the reason (missing, hidden, covered).
std::optional<Vec2> Locate(std::string_view name, std::string& why);
// The point that taps this object, or none with the reason.
std::optional<Vec2> TapPoint(SceneObject& object, std::string& why);
// Paths of the controls that can be tapped, and the texts on screen, both in drawing order.
void Describe(std::vector<std::string>& buttons, std::vector<std::string>& texts);

}  // namespace UiQuery
