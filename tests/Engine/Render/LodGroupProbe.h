// What the game never reads of a level-of-detail group: the level shown since its last switch (-1 for none).
// Rule: read-only; the tests move the camera and let the frame switch levels.
#pragma once

#include "Engine/Render/RenderGroups.h"

struct LodGroupProbe {
    static int CurrentLevel(const LodGroup& group) { return group.current; }
};
