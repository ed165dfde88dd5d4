// Hides every interface graphic except those of the joystick, the game HUD's container and the debug console, for
// clean screen captures, and brings back exactly what it hid.
// Rule: while hidden it runs before every layout pass, so interface that opens meanwhile is hidden in the same
// frame; only the graphics' enabled flags change, and a graphic that was already off stays off.
#pragma once

#include <vector>

#include "Engine/Core/Ref.h"

class Graphic;
class SceneObject;

class DebugUiVisibility {
public:
    DebugUiVisibility() = default;
    DebugUiVisibility(const DebugUiVisibility&) = delete;
    DebugUiVisibility& operator=(const DebugUiVisibility&) = delete;
    ~DebugUiVisibility() { Dispose(); }

    void Toggle();
    // Shows again everything hidden and stops following new interface.
    void Dispose();

private:
    void HideUi();
    bool IsPreserved(const SceneObject& object) const;

    std::vector<Ref<Graphic>> hiddenGraphics;
    std::vector<Ref<Graphic>> restoredGraphics;
    std::vector<const SceneObject*> visibleRoots;
    bool hidden = false;
    int system = 0;
};
