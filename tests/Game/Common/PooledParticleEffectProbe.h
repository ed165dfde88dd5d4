// The tests' view of a pooled particle effect: whether it counts as playing, which only the origin shift reads.
// Rule: read-only.
#pragma once

#include "Game/Common/PooledParticleEffect.h"

// The tests' view of a pooled particle effect: whether it is among the playing ones.
struct PooledParticleEffectProbe {
    static bool IsPlaying(const PooledParticleEffect& o) { return o.playing; }
};
