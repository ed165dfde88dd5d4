// The flash of a laser beam fades out over its time instead of vanishing at once.
#pragma once

#include <algorithm>

#include "Engine/Render/SceneRendering.h"

namespace BeamFade {

// Gives the beam its colour with the alpha scaled by the share of the flash's time that is left.
inline void Apply(LineRenderer& beam, Color color, float remaining, float duration) {
    float left = duration > 0 ? std::clamp(remaining / duration, 0.0f, 1.0f) : 0.0f;
    color.a *= left;
    beam.startColor = beam.endColor = color;
}

}  // namespace BeamFade
