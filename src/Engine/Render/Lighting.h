// The light of a scene: one warm sun with a soft shadow, a cool sky fill from above and a darker bounce from
// below, and haze that thickens with distance toward the haze colour.
#pragma once

#include "Engine/Core/Math.h"

struct Lighting {
    Vec3 sunDirection = glm::normalize(Vec3(0.6f, -0.7f, 0.25f));  // the way the light travels
    Color sunColor{0.9f, 0.8f, 0.64f, 1};
    float sunIntensity = 1.0f;
    Color skyColor{0.4f, 0.46f, 0.58f, 1};    // ambient from above
    Color groundColor{0.3f, 0.24f, 0.2f, 1};  // ambient from below
    Color fogColor{0.78f, 0.80f, 0.84f, 1};
    float fogStart = 40;
    float fogEnd = 220;
    float fogMax = 0.65f;  // how far the farthest things fade toward the haze

    bool shadows = true;
    int shadowMapSize = 2048;     // 1024 saves about a millisecond in software, but its edges show steps
    float shadowDistance = 90;    // shadows are drawn this far along the view
    float shadowStrength = 0.7f;  // how much of the sun a shadow removes
};
