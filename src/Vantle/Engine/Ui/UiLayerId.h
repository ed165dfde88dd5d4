// The layers of the interface root. Their sibling order, and so their drawing order, follows the values: a higher
// value is drawn on top, whatever order they were first asked for in.
#pragma once

#include <string>

enum class UiLayerId {
    PoolContainer = -10,
    SceneUI = -5,
    Default = 0,
    Screens = 11,
    Windows = 100,
    Drag = 150,
    Tutorial = 160,
    Overlay = 200,
    Overlay2 = 201,
};

// The member's name, "Windows".
std::string UiLayerName(UiLayerId id);
