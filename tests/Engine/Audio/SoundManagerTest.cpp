/*
 * Plays short generated tones through a mixer that renders into memory, so the tests can measure
 * loudness and timing without a sound device. Each fixture test starts sounds, steps the mixer
 * with Run at a fixed frame length, and then checks the handles, the volumes or the level that
 * Measure finds in the collected samples. A handle's state changes as Update is called, so the
 * number of frames run before a check is part of what is tested. The last test uses the silent
 * output instead, where there is no mix and time comes from the frame clock alone.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <stdexcept>

#include "Engine/Audio/SoundManager.h"
#include "LogGuard.h"
#include "SoundManagerProbe.h"

namespace {

// Durations below are chosen against this step: 0.1 s is 3 frames, 0.5 s is 15.
constexpr float Frame = 1.f / 30;

// A soft tone with short ramps at both ends, as the baker makes them.
WavData Tone(float seconds, int channels = 1, float amplitude = 0.5f, int rate = 44100) {
    WavData wav;
    wav.channels = channels;
    wav.sampleRate = rate;
    // Rounded, not cut, so 0.1 s at 44100 gives 4410 frames even if the float product falls just
    // short.
    int frames = int(std::lround(seconds * float(rate)));
    for (int i = 0; i < frames; ++i) {
        // Rises from 0 over the first 200 frames and falls over the last 200, about 4.5 ms each at
        // 44100. Frame 100 has a ramp of 0.5. A tone under 400 frames would not reach its full
        // amplitude.
        float ramp = std::min({1.f, float(i) / 200, float(frames - i) / 200});
        float value = amplitude * ramp * std::sin(2 * std::numbers::pi_v<float> * 440 * float(i) / float(rate));
        // Channels are interleaved and carry the same value. An amplitude of 0.5 peaks near 16384
        // of 32767.
        for (int c = 0; c < channels; ++c) wav.samples.push_back(int16_t(std::lround(value * 32767)));
    }
    return wav;
}

// A world sound standing still, as an attach point that never moves reports it.
SoundFollow At(glm::vec3 position) {
    // The position is captured by value, so the follower may outlive the argument. It never
    // returns an empty optional, so a sound started with it is not ended by a lost target.
    return [position] { return std::optional(position); };
}

// Both values are on the scale where 1 is full, so a peak below 1 means the mix was not clipped.
struct Level {
    float rms = 0;
    float peak = 0;
};

// Takes all samples together, whatever their channel. An empty span gives 0 for both values, where
// dividing by its size would give NaN.
Level Measure(std::span<const float> samples) {
    Level level;
    double sum = 0;
    for (float s : samples) {
        sum += double(s) * s;
        level.peak = std::max(level.peak, std::abs(s));
    }
    level.rms = samples.empty() ? 0.f : float(std::sqrt(sum / double(samples.size())));
    return level;
}

// GoogleTest builds a new fixture for each test, so sounds, volumes and pauses do not carry over
// from one test to the next.
class SoundManagerTest : public testing::Test {
protected:
    // Runs frames and keeps what was mixed.
    std::vector<float> Run(float seconds) {
        std::vector<float> mixed;
        // The small margin keeps rounding in t from adding a frame: 0.4 s runs 12 frames, not 13.
        // A length between frames rounds up, so 0.35 s runs 11 frames, about 0.367 s.
        for (float t = 0; t < seconds - 1e-4f; t += Frame) {
            audio.Update(Frame);
            // The span views the mix of the last Update, so it is copied out before the next one
            // replaces it.
            std::span<const float> last = SoundManagerProbe::LastMix(audio);
            mixed.insert(mixed.end(), last.begin(), last.end());
        }
        return mixed;
    }

    SoundManager audio{SoundManager::Output::Memory};
};

TEST(Wav, ReadsWhatItWritesAndRefusesOtherFormats) {
    WavData stereo = Tone(0.1f, 2);
    WavResult back = ParseWav(EncodeWav(stereo));
    ASSERT_EQ(back.error, "");
    EXPECT_EQ(back.wav.channels, 2);
    EXPECT_EQ(back.wav.sampleRate, 44100);
    EXPECT_EQ(back.wav.samples, stereo.samples);
    EXPECT_NEAR(back.wav.Seconds(), 0.1f, 1e-4f);

    std::vector<uint8_t> bytes = EncodeWav(stereo);
    std::vector<uint8_t> eightBit = bytes;
    eightBit[34] = 8;  // bits per sample
    EXPECT_NE(ParseWav(eightBit).error, "");
    // The samples take 4410 * 2 channels * 2 bytes = 17640 bytes, so the cut falls inside them and
    // the header still promises the full length.
    std::vector<uint8_t> cut(bytes.begin(), bytes.end() - 100);
    EXPECT_NE(ParseWav(cut).error, "") << "a data chunk longer than the file";
    EXPECT_NE(ParseWav(std::vector<uint8_t>{'R', 'I', 'F', 'F'}).error, "");
}

TEST_F(SoundManagerTest, AClipMixedInMemoryIsAudibleUnclippedAndFinishesOnTime) {
    ASSERT_TRUE(SoundManagerProbe::Mixing(audio));
    ASSERT_TRUE(SoundManagerProbe::MixesToMemory(audio));
    auto clip = audio.LoadClip(EncodeWav(Tone(0.5f)));
    ASSERT_TRUE(clip);
    EXPECT_NEAR(clip->seconds, 0.5f, 1e-4f);

    SoundHandle handle = audio.PlayUi(clip);
    ASSERT_TRUE(handle.Valid());
    EXPECT_TRUE(audio.IsPlaying(handle));
    std::vector<float> mixed = Run(0.4f);
    EXPECT_TRUE(audio.IsPlaying(handle)) << "still playing before its length";
    Level level = Measure(mixed);
    EXPECT_GT(level.rms, 0.05f);
    EXPECT_LT(level.peak, 1.f);
    // MixRate counts sample frames per second; the factor 2 is for left and right.
    EXPECT_EQ(mixed.size(), size_t(SoundManager::MixRate * 0.4) * 2) << "the mix keeps pace with the frames";

    // Four more frames make 16 in all, about 0.533 s. The clip's 0.5 s ends with frame 15, which
    // leaves one Update to notice it.
    Run(0.1f + Frame);
    EXPECT_FALSE(audio.IsPlaying(handle)) << "finished by the first frame after its length";
    EXPECT_FALSE(audio.Exists(handle)) << "finished sounds are retired";
    EXPECT_LT(Measure(Run(0.2f)).peak, 1e-6f) << "silence after the end";
}

TEST_F(SoundManagerTest, VolumesOfKindAndGlobalScaleTheMix) {
    auto clip = audio.CreateClip(Tone(1.f));
    // It has to loop: the five measurements below take 0.3 s each, 1.5 s in all, and the clip
    // lasts 1 s.
    SoundHandle music = audio.PlayMusic(clip, {.loop = true});
    // The mixer glides to a new gain (no clicks), so each level is measured once it has settled.
    auto settled = [&] {
        Run(0.1f);
        return Measure(Run(0.2f)).rms;
    };
    float full = settled();
    audio.SetKindVolume(SoundKind::Music, 0.5f);
    // Dividing by the first level cancels the tone's own loudness and leaves the gain. Kind and
    // global volume multiply, so the next step expects 0.5 * 0.5 = 0.25.
    EXPECT_NEAR(settled() / full, 0.5f, 0.02f);
    audio.SetGlobalVolume(0.5f);
    EXPECT_NEAR(settled() / full, 0.25f, 0.02f);
    audio.SetKindVolume(SoundKind::Sound, 0);  // another kind leaves music alone
    EXPECT_NEAR(settled() / full, 0.25f, 0.02f);
    audio.SetKindVolume(SoundKind::Music, 0);
    EXPECT_LT(settled(), 1e-6f);
    EXPECT_TRUE(audio.IsPlaying(music)) << "silent is not stopped";
}

TEST_F(SoundManagerTest, LoopsPlayOnUntilStoppedAndPauseAllHoldsEverything) {
    auto clip = audio.CreateClip(Tone(0.2f));
    SoundHandle loop = audio.PlayAttached(clip, At({0, 0, 2}), {.loop = true});
    SoundHandle once = audio.PlayUi(clip);
    Run(0.5f);
    EXPECT_TRUE(audio.IsPlaying(loop));
    EXPECT_FALSE(audio.Exists(once));

    // Paused on its own before PauseAll, and before any Update, so its whole 0.3 s is still to
    // play. ResumeAll must tell this pause from its own.
    SoundHandle paused = audio.PlayUi(audio.CreateClip(Tone(0.3f)));
    audio.Pause(paused);
    audio.PauseAll();
    EXPECT_FALSE(audio.IsPlaying(loop));
    EXPECT_TRUE(audio.IsPaused(loop));
    // The second spent here is longer than both clips. Had time run on during the pause, the
    // paused sound would be gone at the checks below.
    EXPECT_LT(Measure(Run(1.f)).peak, 1e-6f);
    audio.ResumeAll();
    EXPECT_TRUE(audio.IsPlaying(loop));
    EXPECT_TRUE(audio.IsPaused(paused)) << "paused one by one, it stays paused";
    audio.Resume(paused);
    Run(0.35f);
    EXPECT_FALSE(audio.Exists(paused)) << "it kept its place and then finished";

    audio.Stop(loop);
    EXPECT_FALSE(audio.Exists(loop));
    audio.Stop(loop);  // a stale handle does nothing
    audio.SetVolume(loop, 1);
    EXPECT_FALSE(audio.IsPlaying(SoundHandle{}));
}

TEST_F(SoundManagerTest, MusicCrossFadesAndFadedStopsEndTheTrack) {
    auto clip = audio.CreateClip(Tone(3.f));
    SoundHandle first = audio.PlayMusic(clip, {.loop = true});
    Run(0.2f);
    // The last argument fades the old track out over 1 s while the new one fades in over the same
    // second, so both stand near 0.5 halfway. The tolerance of 0.05 is wider than one frame's step
    // of 1/30.
    SoundHandle second = audio.PlayMusic(clip, {.fadeInSeconds = 1}, 1);
    Run(0.5f);
    EXPECT_TRUE(audio.IsPlaying(first)) << "still fading out";
    EXPECT_NEAR(SoundManagerProbe::Volume(audio, first), 0.5f, 0.05f);
    EXPECT_NEAR(SoundManagerProbe::Volume(audio, second), 0.5f, 0.05f);
    audio.SetVolume(first, 1);  // does not undo the fade-out
    Run(0.6f);
    EXPECT_FALSE(audio.Exists(first));
    EXPECT_FLOAT_EQ(SoundManagerProbe::Volume(audio, second), 1);
    // By the end of this fade the second track has played about 1.7 s of its 3 s clip, so it is
    // the stop that ends it and not the clip's end.
    audio.StopKind(SoundKind::Music, 0.5f);
    Run(0.6f);
    EXPECT_FALSE(audio.Exists(second));
}

TEST_F(SoundManagerTest, AttachedSoundsFollowAndStopWhenTheirTargetGoes) {
    auto clip = audio.CreateClip(Tone(1.f));
    std::optional<glm::vec3> target = glm::vec3(1, 0, 0);
    // Captures target by reference, so the reset below reaches the mixer at the next Update.
    SoundHandle handle = audio.PlayAttached(clip, [&] { return target; }, {.loop = true});
    ASSERT_TRUE(handle.Valid());
    Run(0.1f);
    EXPECT_TRUE(audio.IsPlaying(handle));
    target.reset();
    Run(Frame);
    EXPECT_FALSE(audio.Exists(handle));
    // A target already gone at the start gives no sound at all: the handle is invalid.
    EXPECT_FALSE(audio.PlayAttached(clip, [] { return std::optional<glm::vec3>(); }).Valid());

    // Switched on after the sound has started, so the throw happens during Update and not inside
    // PlayAttached.
    bool fail = false;
    SoundHandle throwing = audio.PlayAttached(clip, [&]() -> std::optional<glm::vec3> {
        if (fail) throw std::runtime_error("target destroyed");
        return glm::vec3(0);
    });
    SoundHandle other = audio.PlayUi(clip, {.loop = true});
    fail = true;
    ExpectLoggedError("target destroyed");
    Run(Frame);
    EXPECT_FALSE(audio.Exists(throwing)) << "a failing position ends its sound only";
    EXPECT_TRUE(audio.IsPlaying(other));
}

// The game is left-handed: with the listener facing +z, a sound at +x is on the right.
TEST_F(SoundManagerTest, PositionalSoundsPanTowardTheirSide) {
    // The clip has to be mono: OpenAL does not place buffers with several channels in space.
    auto clip = audio.CreateClip(Tone(1.f));
    // OpenAL's own axes are right-handed, where a listener facing +z has +x on the left. Without a
    // conversion the two sums below would change places.
    audio.SetListener({0, 0, 0}, {0, 0, 1});
    audio.PlayAttached(clip, At({3, 0, 0}), {.loop = true, .minDistance = 1, .maxDistance = 50});
    std::vector<float> mixed = Run(0.2f);
    double left = 0, right = 0;
    // Samples come in left, right pairs. The sums are energies, so each side is compared over the
    // whole run and not at one moment.
    for (size_t i = 0; i + 1 < mixed.size(); i += 2) {
        left += double(mixed[i]) * mixed[i];
        right += double(mixed[i + 1]) * mixed[i + 1];
    }
    EXPECT_GT(right, left * 2);
}

TEST_F(SoundManagerTest, PitchShortensAClipAndALoopPlaysOn) {
    auto clip = audio.CreateClip(Tone(0.5f));
    // At pitch 2 the 0.5 s clip lasts 0.25 s: still playing after 0.2 s, gone after 0.3 s.
    SoundHandle fast = audio.PlayUi(clip, {.pitch = 2});
    SoundHandle loop = audio.PlayUi(clip, {.loop = true});
    Run(0.2f);
    EXPECT_TRUE(audio.IsPlaying(fast));
    Run(0.1f);
    EXPECT_FALSE(audio.Exists(fast)) << "twice the pitch, half the length";
    Run(0.5f);
    EXPECT_TRUE(audio.IsPlaying(loop)) << "past its clip's end";
}

TEST_F(SoundManagerTest, FarSoundsAreQuieterAndTracksFadeOverTheirEnd) {
    auto clip = audio.CreateClip(Tone(2.f));
    // Each sound is stopped before the next is measured, or their levels would add up. The first
    // 0.1 s is left out so the gain can settle.
    auto levelAt = [&](float distance) {
        SoundHandle handle =
            audio.PlayAttached(clip, At({0, 0, distance}), {.loop = true, .minDistance = 1, .maxDistance = 50});
        Run(0.1f);
        float rms = Measure(Run(0.2f)).rms;
        audio.Stop(handle);
        return rms;
    };
    float near = levelAt(1), far = levelAt(8);
    EXPECT_NEAR(far / near, 1.f / 8, 0.03f) << "inverse distance beyond the minimum";
    // Distance is clamped to maxDistance, so 80 counts as 50 and the gain is 1/50, not 1/80.
    EXPECT_NEAR(levelAt(80) / near, 1.f / 50, 0.01f) << "no quieter than at the maximum";

    // The fade covers the last second of a 2 s clip. The first reading (0 to 0.5 s) is at full
    // volume. The second (1.5 to 1.9 s) runs from about 0.5 down to 0.1, an RMS near 0.32 of the
    // first and so under the 0.4 limit.
    audio.PlayMusic(clip, {.fadeOutSeconds = 1});
    float start = Measure(Run(0.5f)).rms;
    Run(1.f);
    float end = Measure(Run(0.4f)).rms;
    EXPECT_LT(end, start * 0.4f);
}

// With no mixer at all, sounds still keep time: play, pause and finish by the frame clock.
TEST(SilentSoundManager, SoundsLastTheirLengthWithoutAMixer) {
    SoundManager audio{SoundManager::Output::Silent};
    EXPECT_FALSE(SoundManagerProbe::Mixing(audio));
    auto clip = audio.CreateClip(Tone(0.5f));
    SoundHandle once = audio.PlayAttached(clip, At({1, 2, 3}));
    SoundHandle loop = audio.PlayMusic(clip, {.loop = true});
    ASSERT_TRUE(once.Valid());
    for (int i = 0; i < 6; ++i) audio.Update(Frame);
    audio.PauseAll();
    // A full second passes while paused. It must not count, so the position below is still the 0.2
    // s of the first six frames.
    for (int i = 0; i < 30; ++i) audio.Update(Frame);
    EXPECT_TRUE(audio.IsPaused(once));
    audio.ResumeAll();
    EXPECT_TRUE(audio.IsPlaying(once));
    EXPECT_NEAR(SoundManagerProbe::PlaybackSeconds(audio, once), 0.2f, 1e-4f);
    // Six and nine frames make 15, which is 0.5 s. The float nearest 1/30 lies slightly above it,
    // so the clip's end is reached and the loop's position wraps to about 0.
    for (int i = 0; i < 9; ++i) audio.Update(Frame);
    EXPECT_FALSE(audio.Exists(once)) << "finished at 0.5 s of play";
    EXPECT_TRUE(audio.IsPlaying(loop));
    EXPECT_NEAR(SoundManagerProbe::PlaybackSeconds(audio, loop), 0.0f, 1e-3f);
    // The half-second fade takes 15 frames; the sixteenth leaves room for rounding.
    audio.Stop(loop, 0.5f);
    for (int i = 0; i < 16; ++i) audio.Update(Frame);
    EXPECT_FALSE(audio.Exists(loop));
}

}  // namespace
