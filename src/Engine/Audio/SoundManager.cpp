/*
 * Plays clips through OpenAL and keeps a Sound record for each handle, with its volume, fade and
 * clock. Start makes the record and, when there is a context, an OpenAL source for it; Update then
 * carries the record along until Release drops both. A null context means silence: sources stay 0
 * and the records run on the frame clock alone. ApplyGain and ApplyPlayState turn the record and
 * the shared volumes and pause flag into source settings, so code that changes one of those fields
 * has to see that they run afterwards.
 */
#include "Engine/Audio/SoundManager.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>

#include <algorithm>
#include <cmath>
#include <exception>

#include "Engine/Core/Log.h"

namespace {

// The mixer is right-handed; the game is left-handed with +z forward.
glm::vec3 ToMixer(glm::vec3 v) { return {v.x, v.y, -v.z}; }

// NaN and infinities become 0, because std::clamp would pass NaN on to the mixer. An infinite
// volume is therefore silence, not 1.
float Clamp01(float v) { return std::isfinite(v) ? std::clamp(v, 0.f, 1.f) : 0.f; }

ALCdevice* Device(void* device) { return static_cast<ALCdevice*>(device); }
ALCcontext* Context(void* context) { return static_cast<ALCcontext*>(context); }

// Mixing more than this in one Update (a long stall) keeps only the last part; the sounds still advance.
constexpr int MaxFramesKept = SoundManager::MixRate * 2;
// Bounds one render call to 8192 floats, about 85 ms of stereo sound at MixRate.
constexpr int MixChunkFrames = 4096;

}  // namespace

// A buffer that is still set needs the manager's context to be current. No source uses it by now,
// since a Sound shares ownership of its clip until Release has detached the buffer.
AudioClip::~AudioClip() {
    if (buffer) alDeleteBuffers(1, &buffer);
}

// Each early return leaves device and context null, which is what the rest of the class tests for.
SoundManager::SoundManager(Output output) {
    if (output == Output::Silent) return;
    if (output == Output::Device) {
        device = alcOpenDevice(nullptr);
        if (!device) Log::Info("[Audio] no sound device; mixing silently");
    }
    // Reached for Memory and also for Device when no device opened. The loopback functions belong
    // to an extension, so they are looked up at run time and may be null.
    if (!device) {
        auto openLoopback =
            reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
        auto supported = reinterpret_cast<LPALCISRENDERFORMATSUPPORTEDSOFT>(
            alcGetProcAddress(nullptr, "alcIsRenderFormatSupportedSOFT"));
        render = reinterpret_cast<void (*)(void*, void*, int)>(alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
        device = openLoopback && render ? openLoopback(nullptr) : nullptr;
        if (device && supported && !supported(Device(device), MixRate, ALC_STEREO_SOFT, ALC_FLOAT_SOFT)) {
            alcCloseDevice(Device(device));
            device = nullptr;
        }
        if (!device) {
            Log::Warning("[Audio] cannot open a memory mixer; sounds are silent");
            return;
        }
        memoryMix = true;
    }
    // OpenAL reads this as pairs of key and value. A loopback device has no format of its own, so
    // the memory mix must state channels, sample type and rate.
    std::vector<ALCint> attributes;
    if (memoryMix)
        attributes = {ALC_FORMAT_CHANNELS_SOFT, ALC_STEREO_SOFT, ALC_FORMAT_TYPE_SOFT,
                      ALC_FLOAT_SOFT,           ALC_FREQUENCY,   MixRate};
    if (alcIsExtensionPresent(Device(device), "ALC_SOFT_HRTF"))
        attributes.insert(attributes.end(), {ALC_HRTF_SOFT, ALC_FALSE});
    // The single 0 ends the list; without it OpenAL would read past the vector.
    attributes.push_back(0);
    context = alcCreateContext(Device(device), attributes.data());
    if (!context || !alcMakeContextCurrent(Context(context))) {
        Log::Warning("[Audio] cannot create a mixing context; sounds are silent");
        if (context) alcDestroyContext(Context(context));
        alcCloseDevice(Device(device));
        context = device = nullptr;
        return;
    }
    // With this model and the default rolloff, gain is minDistance / distance between the two
    // limits. For 5 and 50 a sound at 10 plays at 0.5, and from 50 outwards it stays at 0.1 rather
    // than going silent.
    alDistanceModel(AL_INVERSE_DISTANCE_CLAMPED);
    SetListener({0, 0, 0}, {0, 0, 1});
}

// The order matters: sources go first because they hold buffers, then the buffers while the
// context is still current, then the context, then the device.
SoundManager::~SoundManager() {
    if (!context) return;
    StopAll();
    // Clips may outlive the manager; their buffers go with it.
    for (auto& weak : clips)
        if (auto clip = weak.lock(); clip && clip->buffer) {
            alDeleteBuffers(1, &clip->buffer);
            clip->buffer = 0;
        }
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(Context(context));
    alcCloseDevice(Device(device));
}

std::shared_ptr<AudioClip> SoundManager::LoadClip(std::span<const uint8_t> wavBytes, std::string* error) {
    WavResult wav = ParseWav(wavBytes);
    if (!wav.error.empty()) {
        if (error) *error = wav.error;
        return nullptr;
    }
    return CreateClip(wav.wav);
}

// Does not return null. Without a context the clip has no buffer but keeps its length, and Start
// accepts it; with a context, a clip left without a buffer by empty samples or a failed upload is
// refused there.
std::shared_ptr<AudioClip> SoundManager::CreateClip(const WavData& wav) {
    auto clip = std::make_shared<AudioClip>();
    clip->seconds = wav.Seconds();
    clip->channels = wav.channels;
    clip->sampleRate = wav.sampleRate;
    if (!context || wav.samples.empty()) return clip;
    // Clears any earlier error, so that the check below reports only on these two calls.
    alGetError();
    alGenBuffers(1, &clip->buffer);
    // OpenAL places only mono sounds in space: a stereo clip plays without panning or distance
    // falloff even when it is given a position.
    alBufferData(clip->buffer, wav.channels == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16, wav.samples.data(),
                 ALsizei(wav.samples.size() * sizeof(int16_t)), wav.sampleRate);
    if (alGetError() != AL_NO_ERROR) {
        Log::Warning("[Audio] cannot load a clip of {} samples", wav.samples.size());
        if (clip->buffer) alDeleteBuffers(1, &clip->buffer);
        clip->buffer = 0;
    }
    // The list holds weak pointers, so it keeps no clip alive; dropping dead entries here stops it
    // growing with each load.
    std::erase_if(clips, [](const std::weak_ptr<AudioClip>& weak) { return weak.expired(); });
    clips.push_back(clip);
    return clip;
}

// Without a position the sound is tied to the listener. An invalid handle comes back for a missing
// or unusable clip and when the mixer has no source left.
SoundHandle SoundManager::Start(SoundKind kind, const std::shared_ptr<AudioClip>& clip, const PlayOptions& options,
                                std::optional<glm::vec3> position) {
    if (!clip || (context && !clip->buffer)) return {};
    ALuint source = 0;
    if (context) {
        alGetError();
        alGenSources(1, &source);
        if (alGetError() != AL_NO_ERROR) {
            Log::Warning("[Audio] no free voice; a sound was dropped");
            return {};
        }
    }
    if (source) {
        alSourcei(source, AL_BUFFER, ALint(clip->buffer));
        alSourcei(source, AL_LOOPING, options.loop ? AL_TRUE : AL_FALSE);
        // OpenAL accepts only positive pitches. The record gets the same floor below, so its clock
        // keeps the pace of the source.
        alSourcef(source, AL_PITCH, std::max(options.pitch, 0.01f));
        alSourcei(source, AL_SOURCE_RELATIVE, position ? AL_FALSE : AL_TRUE);
        glm::vec3 at = position ? ToMixer(*position) : glm::vec3(0);
        alSource3f(source, AL_POSITION, at.x, at.y, at.z);
        alSourcef(source, AL_REFERENCE_DISTANCE, std::max(options.minDistance, 0.001f));
        alSourcef(source, AL_MAX_DISTANCE, std::max(options.maxDistance, options.minDistance));
    }

    Sound sound;
    sound.kind = kind;
    sound.clip = clip;
    sound.source = source;
    sound.loop = options.loop;
    sound.pitch = std::max(options.pitch, 0.01f);
    sound.fadeOutSeconds = std::max(options.fadeOutSeconds, 0.f);
    sound.volume = Clamp01(options.volume);
    // The record starts at 0 and the wanted volume becomes the fade's target. This precedes
    // ApplyGain, so not even the first samples are heard at full volume.
    if (options.fadeInSeconds > 0) {
        sound.fade = Fade{0, sound.volume, options.fadeInSeconds};
        sound.volume = 0;
    }
    ApplyGain(sound);
    SoundHandle handle{nextId++};
    auto& stored = sounds[handle.id] = std::move(sound);
    // Under PauseAll the new source stays in its initial state, and ResumeAll starts it.
    ApplyPlayState(stored);
    return handle;
}

SoundHandle SoundManager::PlayUi(const std::shared_ptr<AudioClip>& clip, const PlayOptions& options) {
    return Start(SoundKind::UiSound, clip, options, std::nullopt);
}

// Asks follow once right away, so the sound starts where it belongs; with no position nothing
// starts. An exception from this first call reaches the caller, while Update catches later ones.
SoundHandle SoundManager::PlayAttached(const std::shared_ptr<AudioClip>& clip, SoundFollow follow,
                                       const PlayOptions& options) {
    std::optional<glm::vec3> position = follow ? follow() : std::nullopt;
    if (!position) return {};
    SoundHandle handle = Start(SoundKind::Sound, clip, options, position);
    if (Sound* sound = Find(handle)) sound->follow = std::move(follow);
    return handle;
}

SoundHandle SoundManager::PlayMusic(const std::shared_ptr<AudioClip>& clip, const PlayOptions& options,
                                    float fadeOthersSeconds) {
    // Comes before Start, or the new track would be stopped with the old ones. The old music ends
    // even if the new clip cannot play.
    StopKind(SoundKind::Music, fadeOthersSeconds);
    return Start(SoundKind::Music, clip, options, std::nullopt);
}

// The pointer holds until that sound is released; adding or removing other sounds does not move a
// map's elements.
SoundManager::Sound* SoundManager::Find(SoundHandle handle) {
    auto it = sounds.find(handle.id);
    return it == sounds.end() ? nullptr : &it->second;
}

const SoundManager::Sound* SoundManager::Find(SoundHandle handle) const {
    auto it = sounds.find(handle.id);
    return it == sounds.end() ? nullptr : &it->second;
}

bool SoundManager::Exists(SoundHandle handle) const { return Find(handle) != nullptr; }

bool SoundManager::IsPlaying(SoundHandle handle) const {
    const Sound* sound = Find(handle);
    if (!sound || sound->paused || allPaused) return false;
    if (!sound->source) return true;  // silent: it exists until its time is up
    ALint state = 0;
    alGetSourcei(sound->source, AL_SOURCE_STATE, &state);
    return state == AL_PLAYING;
}

bool SoundManager::IsPaused(SoundHandle handle) const {
    const Sound* sound = Find(handle);
    return sound && (sound->paused || allPaused);
}

void SoundManager::Stop(SoundHandle handle, float fadeSeconds) {
    auto it = sounds.find(handle.id);
    if (it == sounds.end()) return;
    // Fades stand still while a sound is held, so a held sound is released at once instead of
    // waiting for a resume. Otherwise the fade starts at the current volume: stopped halfway
    // through a fade-in to 1, it falls from 0.5.
    if (fadeSeconds > 0 && !it->second.paused && !allPaused) {
        it->second.fade = Fade{it->second.volume, 0, fadeSeconds, 0, true};
        return;
    }
    Release(it);
}

void SoundManager::Pause(SoundHandle handle) {
    if (Sound* sound = Find(handle)) {
        sound->paused = true;
        ApplyPlayState(*sound);
    }
}

void SoundManager::Resume(SoundHandle handle) {
    if (Sound* sound = Find(handle)) {
        sound->paused = false;
        ApplyPlayState(*sound);
    }
}

void SoundManager::SetVolume(SoundHandle handle, float volume, float fadeSeconds) {
    Sound* sound = Find(handle);
    // A sound fading out to its stop keeps to it: a volume change must not bring it back.
    if (!sound || (sound->fade && sound->fade->stopAtEnd)) return;
    volume = Clamp01(volume);
    if (fadeSeconds > 0) {
        sound->fade = Fade{sound->volume, volume, fadeSeconds};
        return;
    }
    // A fade left running would overwrite the new volume at the next Update.
    sound->fade.reset();
    sound->volume = volume;
    ApplyGain(*sound);
}

void SoundManager::SetDistances(SoundHandle handle, float minDistance, float maxDistance) {
    if (Sound* sound = Find(handle); sound && sound->source) {
        alSourcef(sound->source, AL_REFERENCE_DISTANCE, std::max(minDistance, 0.001f));
        alSourcef(sound->source, AL_MAX_DISTANCE, std::max(maxDistance, minDistance));
    }
}

void SoundManager::StopKind(SoundKind kind, float fadeSeconds) {
    // Stop may erase from the map, which would break a loop over it, so the ids are collected
    // first. Pausing and resuming erase nothing and can loop directly.
    std::vector<int> ids;
    for (auto& [id, sound] : sounds)
        if (sound.kind == kind) ids.push_back(id);
    for (int id : ids) Stop({id}, fadeSeconds);
}

void SoundManager::PauseKind(SoundKind kind) {
    for (auto& [id, sound] : sounds)
        if (sound.kind == kind) Pause({id});
}

void SoundManager::ResumeKind(SoundKind kind) {
    for (auto& [id, sound] : sounds)
        if (sound.kind == kind) Resume({id});
}

void SoundManager::PauseAll() {
    allPaused = true;
    for (auto& [id, sound] : sounds) ApplyPlayState(sound);
}

void SoundManager::ResumeAll() {
    allPaused = false;
    for (auto& [id, sound] : sounds) ApplyPlayState(sound);
}

void SoundManager::StopAll() {
    while (!sounds.empty()) Release(sounds.begin());
}

void SoundManager::SetKindVolume(SoundKind kind, float volume) {
    // The kind's enum value is the index, so a new SoundKind also needs a larger kindVolumes.
    kindVolumes[int(kind)] = Clamp01(volume);
    for (auto& [id, sound] : sounds) ApplyGain(sound);
}

void SoundManager::SetGlobalVolume(float volume) {
    globalVolume = Clamp01(volume);
    for (auto& [id, sound] : sounds) ApplyGain(sound);
}

void SoundManager::SetListener(glm::vec3 position, glm::vec3 forward, glm::vec3 up) {
    if (!context) return;
    glm::vec3 at = ToMixer(position);
    glm::vec3 f = ToMixer(forward);
    glm::vec3 u = ToMixer(up);
    ALfloat orientation[6] = {f.x, f.y, f.z, u.x, u.y, u.z};
    alListener3f(AL_POSITION, at.x, at.y, at.z);
    alListenerfv(AL_ORIENTATION, orientation);
}

// Multiplies the three volumes: 0.5, 0.8 and 1 give 0.4. One second before the end of a clip with
// a two-second fade-out, that is halved to 0.2. The offset counts clip time, so at pitch 2 the
// fade-out takes half as long to hear.
void SoundManager::ApplyGain(const Sound& sound) const {
    if (!sound.source) return;
    float gain = sound.volume * kindVolumes[int(sound.kind)] * globalVolume;
    // A sound that does not loop fades over its last seconds.
    if (sound.fadeOutSeconds > 0 && !sound.loop && sound.clip) {
        ALfloat at = 0;
        alGetSourcef(sound.source, AL_SEC_OFFSET, &at);
        float left = sound.clip->seconds - at;
        gain *= std::clamp(left / sound.fadeOutSeconds, 0.f, 1.f);
    }
    alSourcef(sound.source, AL_GAIN, gain);
}

// Asks the mixer for the state first, since alSourcePlay on a playing source starts it over. A
// stopped source is left alone, or a finished sound would play again before Update retires it.
void SoundManager::ApplyPlayState(const Sound& sound) const {
    if (!sound.source) return;
    ALint state = 0;
    alGetSourcei(sound.source, AL_SOURCE_STATE, &state);
    bool hold = sound.paused || allPaused;
    if (hold && state == AL_PLAYING) alSourcePause(sound.source);
    if (!hold && (state == AL_PAUSED || state == AL_INITIAL)) alSourcePlay(sound.source);
}

// Frees the source before the erase, which may drop the last reference to the clip and so delete
// its buffer. The iterator is dead afterwards; loops pass it++ to step on first.
void SoundManager::Release(std::map<int, Sound>::iterator it) {
    if (ALuint source = it->second.source) {
        alSourceStop(source);
        alSourcei(source, AL_BUFFER, 0);
        alDeleteSources(1, &source);
    }
    sounds.erase(it);
}

void SoundManager::Update(float deltaSeconds) {
    float dt = std::isfinite(deltaSeconds) ? std::max(deltaSeconds, 0.f) : 0.f;
    for (auto it = sounds.begin(); it != sounds.end();) {
        Sound& sound = it->second;
        if (sound.follow) {
            // Copied first: the callback may be what holds the last reference to its own state.
            SoundFollow follow = sound.follow;
            // Stays empty when follow throws, so a failing callback ends its sound just as a
            // missing target does.
            std::optional<glm::vec3> position;
            try {
                position = follow();
            } catch (const std::exception& failure) {
                Log::Error("[Audio] an attached sound lost its position: {}", failure.what());
            }
            if (!position) {
                Release(it++);
                continue;
            }
            glm::vec3 at = ToMixer(*position);
            if (sound.source) alSource3f(sound.source, AL_POSITION, at.x, at.y, at.z);
        }
        // Counts clip time, not real time: a 0.1 s frame at pitch 2 adds 0.2.
        if (!sound.paused && !allPaused) sound.played += double(dt) * sound.pitch;
        if (sound.fade && !sound.paused && !allPaused) {
            Fade& fade = *sound.fade;
            fade.elapsed += dt;
            float t = fade.seconds > 0 ? std::min(fade.elapsed / fade.seconds, 1.f) : 1.f;
            sound.volume = fade.from + (fade.to - fade.from) * t;
            if (t >= 1) {
                // Copied before the reset, which destroys the Fade that the reference points to.
                bool stop = fade.stopAtEnd;
                sound.fade.reset();
                if (stop) {
                    Release(it++);
                    continue;
                }
            }
        }
        ApplyGain(sound);
        ++it;
    }
    // Runs between the two passes: gains and positions are set before mixing, and a source that
    // ends within this mix is retired in the same Update.
    Mix(dt);
    for (auto it = sounds.begin(); it != sounds.end();) {
        const Sound& sound = it->second;
        ALint state = 0;
        if (sound.source) alGetSourcei(sound.source, AL_SOURCE_STATE, &state);
        // The small margin covers frame times whose rounded sum lands just short of the length. It
        // decides only for sounds without a source; the others go by the mixer's state.
        bool timeUp = !sound.loop && sound.played >= double(sound.clip->seconds) - 1e-6;
        if (sound.source ? state == AL_STOPPED : timeUp)
            Release(it++);
        else
            ++it;
    }
}

void SoundManager::Mix(float deltaSeconds) {
    mix.clear();
    if (!memoryMix) return;
    // Carries the fraction of a frame over, so the mix does not drift from the clock. Two steps of
    // 0.0101 s are 484.8 frames each: the first renders 484, the second 485, and 0.6 remains.
    mixCarry += double(deltaSeconds) * MixRate;
    auto frames = static_cast<int64_t>(std::floor(mixCarry));
    mixCarry -= double(frames);
    std::vector<float> chunk(size_t(MixChunkFrames) * 2);
    while (frames > 0) {
        int count = int(std::min<int64_t>(frames, MixChunkFrames));
        render(device, chunk.data(), count);
        frames -= count;
        // Here frames is what is still to come after this chunk. Of 100000 frames, 95904 follow
        // the first chunk, so only its last 96 are kept, and the total comes to 96000.
        if (frames < MaxFramesKept) {
            size_t keep = size_t(std::min<int64_t>(count, MaxFramesKept - frames)) * 2;
            auto end = chunk.begin() + ptrdiff_t(count) * 2;
            mix.insert(mix.end(), end - ptrdiff_t(keep), end);
        }
    }
}
