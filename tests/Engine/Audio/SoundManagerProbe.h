// What the game never reads of the mixer: whether one runs (none when silent), whether it mixes to memory, the mix
// of the last Update there, a kind's volume, and a sound's own volume and its seconds into its clip (0 for a handle
// that names no sound). Rule: read-only; the tests play and fade sounds through the mixer's own calls.
#pragma once

#include <AL/al.h>

#include <cmath>
#include <span>

#include "Engine/Audio/SoundManager.h"

struct SoundManagerProbe {
    static bool Mixing(const SoundManager& audio) { return audio.context != nullptr; }
    static bool MixesToMemory(const SoundManager& audio) { return audio.memoryMix; }
    static std::span<const float> LastMix(const SoundManager& audio) { return audio.mix; }
    static float KindVolume(const SoundManager& audio, SoundKind kind) { return audio.kindVolumes[int(kind)]; }
    static float Volume(const SoundManager& audio, SoundHandle handle) {
        const SoundManager::Sound* sound = audio.Find(handle);
        return sound ? sound->volume : 0.f;
    }
    static float PlaybackSeconds(const SoundManager& audio, SoundHandle handle) {
        const SoundManager::Sound* sound = audio.Find(handle);
        if (!sound) return 0;
        if (!sound->source) {
            double length = double(sound->clip->seconds);
            return float(sound->loop && length > 0 ? std::fmod(sound->played, length) : sound->played);
        }
        ALfloat seconds = 0;
        alGetSourcef(sound->source, AL_SEC_OFFSET, &seconds);
        return seconds;
    }
};
