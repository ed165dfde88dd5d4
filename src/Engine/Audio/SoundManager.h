// The sound manager: interface sounds, sounds in the world (at a point, or following a position), loops and music
// with cross-fades, mixed by the sound device. Without a device it mixes into memory as fast as the frame clock
// moves, so sounds still last their length and finish on time: no device means silence, not failure.
// Rule: Update(deltaSeconds) must run every frame; it advances fades, moves attached sounds and retires finished
// ones. A handle of a finished or stopped sound simply stops existing; every call on it then does nothing.
// There is one manager per process: the mixer's state is global.
#pragma once

#include <glm/vec3.hpp>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "Engine/Audio/Wav.h"

// The three groups whose volumes the player sets apart.
enum class SoundKind { UiSound, Sound, Music };

// A loaded sound, shared by every sound that plays it.
struct AudioClip {
    float seconds = 0;
    int channels = 1;
    int sampleRate = 44100;
    unsigned buffer = 0;  // the mixer's buffer; 0 once the manager is gone

    AudioClip() = default;
    AudioClip(const AudioClip&) = delete;
    AudioClip& operator=(const AudioClip&) = delete;
    ~AudioClip();
};

// A playing sound. The id is never reused; -1 is "no sound".
struct SoundHandle {
    int id = -1;

    bool Valid() const { return id >= 0; }
    bool operator==(const SoundHandle&) const = default;
};

struct PlayOptions {
    float volume = 1;  // 0 to 1, the sound's own volume before its kind's and the global one
    float pitch = 1;
    bool loop = false;
    float fadeInSeconds = 0;   // rises from silence to the volume
    float fadeOutSeconds = 0;  // a sound that does not loop fades over its last seconds
    float minDistance = 5;     // sounds in the world: full volume up to here...
    float maxDistance = 50;    // ...falling off until here
};

// Where an attached sound is now; none when what it follows is gone, which stops the sound.
using SoundFollow = std::function<std::optional<glm::vec3>()>;

class SoundManager {
public:
    // Device: the default sound device, else Memory. Memory: mixed into memory at the pace of Update. Silent: no
    // mixer at all (also the last resort); sounds only keep time, so they still last their length.
    enum class Output { Device, Memory, Silent };

    // Opens the output asked for, falling back down the list when it cannot.
    explicit SoundManager(Output output = Output::Device);
    ~SoundManager();
    SoundManager(const SoundManager&) = delete;
    SoundManager& operator=(const SoundManager&) = delete;

    // A clip from WAV bytes; none, with the reason in error, for a file that cannot be read.
    std::shared_ptr<AudioClip> LoadClip(std::span<const uint8_t> wavBytes, std::string* error = nullptr);
    std::shared_ptr<AudioClip> CreateClip(const WavData& wav);

    // An interface sound: not placed in the world.
    SoundHandle PlayUi(const std::shared_ptr<AudioClip>& clip, const PlayOptions& options = {});
    // A world sound that moves with whatever follow reports at every Update.
    SoundHandle PlayAttached(const std::shared_ptr<AudioClip>& clip, SoundFollow follow,
                             const PlayOptions& options = {});
    // A music track; the music already playing fades out over fadeOthersSeconds.
    SoundHandle PlayMusic(const std::shared_ptr<AudioClip>& clip, const PlayOptions& options = {},
                          float fadeOthersSeconds = 0);

    bool Exists(SoundHandle handle) const;
    // Playing: started, not finished, stopped or paused.
    bool IsPlaying(SoundHandle handle) const;
    bool IsPaused(SoundHandle handle) const;

    // Ends the sound at once, or after fading to silence.
    void Stop(SoundHandle handle, float fadeSeconds = 0);
    void Pause(SoundHandle handle);
    void Resume(SoundHandle handle);
    // The sound's own volume, at once or faded from its current one.
    void SetVolume(SoundHandle handle, float volume, float fadeSeconds = 0);
    void SetDistances(SoundHandle handle, float minDistance, float maxDistance);

    // Every sound of a kind at once (music: StopKind(Music, 1) fades all tracks out).
    void StopKind(SoundKind kind, float fadeSeconds = 0);
    void PauseKind(SoundKind kind);
    void ResumeKind(SoundKind kind);
    // Holds every sound of every kind until ResumeAll; sounds paused one by one stay paused after it.
    void PauseAll();
    void ResumeAll();
    bool AllPaused() const { return allPaused; }
    void StopAll();

    // The volume of a kind and the global one that scales all three, each 0 to 1.
    void SetKindVolume(SoundKind kind, float volume);
    void SetGlobalVolume(float volume);

    // The listener, in the game's space (left-handed, y up, +z forward).
    void SetListener(glm::vec3 position, glm::vec3 forward, glm::vec3 up = {0, 1, 0});

    // Runs fades and attached sounds, mixes the time that passed when mixing to memory, and retires finished sounds.
    // Takes the unscaled frame time: sounds go on while play is paused, unless PauseAll holds them.
    void Update(float deltaSeconds);

    // The rate of the memory mix: interleaved stereo floats, full scale 1.
    static constexpr int MixRate = 48000;

private:
    // The tests' view of the mixer: whether one runs, whether it mixes to memory, the last Update's mix, and a sound's
    // own volume and position in its clip.
    friend struct SoundManagerProbe;

    struct Fade {
        float from = 0;
        float to = 0;
        float seconds = 0;
        float elapsed = 0;
        bool stopAtEnd = false;
    };

    struct Sound {
        SoundKind kind = SoundKind::Sound;
        std::shared_ptr<AudioClip> clip;
        unsigned source = 0;
        float volume = 1;
        float pitch = 1;
        double played = 0;  // seconds of the clip played, by the frame clock
        float fadeOutSeconds = 0;
        bool loop = false;
        bool paused = false;
        std::optional<Fade> fade;
        SoundFollow follow;
    };

    SoundHandle Start(SoundKind kind, const std::shared_ptr<AudioClip>& clip, const PlayOptions& options,
                      std::optional<glm::vec3> position);
    Sound* Find(SoundHandle handle);
    const Sound* Find(SoundHandle handle) const;
    void ApplyGain(const Sound& sound) const;
    void ApplyPlayState(const Sound& sound) const;
    void Release(std::map<int, Sound>::iterator it);
    void Mix(float deltaSeconds);

    void* device = nullptr;
    void* context = nullptr;
    bool memoryMix = false;
    void (*render)(void*, void*, int) = nullptr;
    double mixCarry = 0;
    std::vector<float> mix;

    std::map<int, Sound> sounds;  // by id, so that passes go in start order
    int nextId = 0;
    bool allPaused = false;
    float kindVolumes[3] = {1, 1, 1};
    float globalVolume = 1;
    std::vector<std::weak_ptr<AudioClip>> clips;
};
