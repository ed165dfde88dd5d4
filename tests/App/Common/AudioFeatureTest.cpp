/*
 * Plays interface sounds, world sounds and music through AudioFeature on a silent mixer and checks
 * volumes, ducking, track order and loops. The fixture writes short clips and three catalogs as
 * assets, then Make builds the feature on them. Time passes only through Step, which moves the
 * frames, the mixer and the late tick together, so clip lengths can be counted in steps. Probes
 * read the state that the public methods do not show.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

#include "App/Common/AudioFeature.h"
#include "App/Shell/ShellFixture.h"
#include "Engine/Audio/SoundManagerProbe.h"
#include "Engine/Core/Log.h"
#include "Game/Common/PlayContracts.h"

// The tests' view of the music: the theme, its track and the sound that plays it.
struct AudioFeatureProbe {
    static const std::string& ThemeId(const AudioFeature& audio) { return audio.currentThemeId; }
    static int TrackIndex(const AudioFeature& audio) { return audio.currentTrackIndex; }
    static SoundHandle Track(const AudioFeature& audio) { return audio.currentMusicTrack; }
};

namespace {

class Audio : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        WriteClip("Audio/Tap.wav", 0.2f);
        WriteClip("Audio/Shot.wav", 0.5f);
        WriteClip("Audio/Loop.wav", 1.0f);
        for (const char* track : {"Audio/T0.wav", "Audio/T1.wav", "Audio/T2.wav"}) WriteClip(track, 3.0f);
        // ButtonTap is listed twice on purpose: the 0.2 s clip first and the 0.5 s clip after it,
        // which is the one expected to be played.
        Write("Resources/Audio/UiSoundCatalog.json", R"({"entries": [
            {"id": "ButtonTap", "address": "Audio/Tap.wav", "volume": 0.8},
            {"id": "ButtonTap", "address": "Audio/Shot.wav"}]})");
        Write("Resources/Audio/GameSoundCatalog.json", R"({"entries": [
            {"id": "LaserShot", "address": "Audio/Shot.wav", "minDistance": 0, "maxDistance": 80},
            {"id": "Crushing", "address": "Audio/Loop.wav"}]})");
        // The Broken theme names a clip that is not written, so loading it yields no track.
        Write("Resources/Audio/MusicCatalog.json", R"({"themes": [
            {"themeId": "Default", "trackAddresses": ["Audio/T0.wav", "Audio/T1.wav", "Audio/T2.wav"]},
            {"themeId": "Broken", "trackAddresses": ["Audio/Missing.wav"]}]})");
    }

    // Initialize reads the stored preferences, so a test that needs certain values must set them
    // before calling this.
    AudioFeature& Make() {
        auto& audio = registry->AddFeature<AudioFeature>(false);
        audio.soundManager = &mixer;
        audio.Initialize(*registry);
        Frames();  // the sound preload completes
        return audio;
    }
    void Step(int frames = 1, float seconds = 1.0f / 30) {
        // The late tick comes after the mixer has moved on, so the feature can react to a sound
        // that ended in the same step.
        for (int i = 0; i < frames; ++i) {
            Frames(1, seconds);
            mixer.Update(seconds);
            VantleBehaviour::CallLateTick();
        }
    }
    // The sounds the mixer plays now; handles count up from 0 and are never reused.
    std::vector<SoundHandle> Playing() const {
        std::vector<SoundHandle> playing;
        // Looks at the first 256 handles, which is plenty here; a test that starts more sounds
        // would need a higher bound.
        for (int id = 0; id < 256; ++id)
            if (mixer.IsPlaying(SoundHandle{id})) playing.push_back(SoundHandle{id});
        return playing;
    }
    // Reads the file itself, so a value that was only changed in memory would not be found.
    std::string PrefsFile() {
        std::ifstream in(folder / "prefs.json");
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    SoundManager mixer{SoundManager::Output::Silent};
};

}  // namespace

TEST_F(Audio, StoredVolumesAreClampedAndEverySetterWritesThePreferencesAtOnce) {
    Preferences::Shared().SetFloat("SfxVolume", 1.7f);
    Preferences::Shared().SetFloat("MusicVolume", -0.2f);
    auto& audio = Make();
    EXPECT_EQ(audio.SfxVolume(), 1);
    EXPECT_EQ(audio.MusicVolume(), 0);
    EXPECT_TRUE(audio.IsSfxOn());

    audio.SetSfxVolume(0.5f);
    EXPECT_NE(PrefsFile().find("\"SfxVolume\": 0.5"), std::string::npos) << PrefsFile();
    EXPECT_EQ(SoundManagerProbe::KindVolume(mixer, SoundKind::Sound), 0.5f);
    audio.SetSfxOn(false);
    EXPECT_NE(PrefsFile().find("\"SfxOn\": 0"), std::string::npos);
    EXPECT_EQ(SoundManagerProbe::KindVolume(mixer, SoundKind::UiSound), 0);
}

TEST_F(Audio, AnInterfaceSoundPlaysTheLastEntryOfItsIdAndDucksTheMusicWhileItLasts) {
    auto& audio = Make();
    audio.SetMusicVolume(0.5f);
    audio.PlayUiSound("NoSuchSound");
    audio.PlayUiSound("ButtonTap", true);
    Step();
    EXPECT_FLOAT_EQ(SoundManagerProbe::KindVolume(mixer, SoundKind::Music), 0.1f);
    // 20 steps of 1/30 s make about 0.67 s, longer than the clip, so the music is back from 0.1 at
    // its 0.5.
    Step(20);  // the later entry's 0.5 s clip is over
    EXPECT_FLOAT_EQ(SoundManagerProbe::KindVolume(mixer, SoundKind::Music), 0.5f);

    // Ducking must not raise the music: from 0 it stays at 0 and does not go to 0.1.
    audio.SetMusicVolume(0);
    audio.PlayUiSound("ButtonTap", true);
    Step();
    EXPECT_EQ(SoundManagerProbe::KindVolume(mixer, SoundKind::Music), 0);

    audio.SetMusicVolume(0.5f);
    audio.SetSfxOn(false);
    audio.PlayUiSound("ButtonTap", true);
    // Lets the sound started before effects went off run out. Otherwise its ducking could be
    // mistaken for that of the muted one.
    Step(20);
    audio.PlayUiSound("ButtonTap", true);
    Step();
    EXPECT_FLOAT_EQ(SoundManagerProbe::KindVolume(mixer, SoundKind::Music),
                    0.5f);  // with effects off nothing plays, so nothing ducks
}

TEST_F(Audio, AThemeStartsAtTheClampedTrackAndAStopDropsALoadInFlight) {
    auto& audio = Make();
    audio.SetMusicTheme("Default", 5);
    Step();
    EXPECT_EQ(AudioFeatureProbe::TrackIndex(audio), 2);  // the last of its three
    EXPECT_TRUE(mixer.IsPlaying(AudioFeatureProbe::Track(audio)));
    // 31 steps of 0.1 s are 3.1 s, just past the track's end. After index 2 of three tracks comes
    // index 0.
    Step(31, 0.1f);  // the 3 s track ends and the next one, wrapping round, follows
    EXPECT_EQ(AudioFeatureProbe::TrackIndex(audio), 0);

    audio.SetMusicTheme("Missing");  // warns; the music goes on
    EXPECT_EQ(AudioFeatureProbe::ThemeId(audio), "Default");

    // Releasing the clip makes the theme load again, so the load is still under way when the music
    // is turned off. Once it completes, nothing may start playing.
    assets->Release("Audio/T0.wav");
    audio.SetMusicTheme("Default", 0);
    audio.SetMusicOn(false);  // before the load completes
    Step();
    EXPECT_FALSE(AudioFeatureProbe::Track(audio).Valid());
    audio.SetMusicOn(true);
    // No step is needed here, as the theme's clips are at hand and the next track starts within
    // the call.
    EXPECT_EQ(AudioFeatureProbe::TrackIndex(audio), 1);  // the next track of the theme already loaded
    EXPECT_TRUE(mixer.IsPlaying(AudioFeatureProbe::Track(audio)));

    std::vector<std::string> warnings;
    int sink = Log::AddSink([&](LogLevel level, std::string_view text) {
        if (level == LogLevel::Warning) warnings.emplace_back(text);
    });
    audio.SetMusicTheme("Broken");
    Step();
    // The sink writes into a local list, so it is removed before that list goes away.
    Log::RemoveSink(sink);
    EXPECT_NE(std::find(warnings.begin(), warnings.end(), "[Audio] Music theme 'Broken' loaded zero clips."),
              warnings.end());
}

TEST_F(Audio, LoopsPlaySilentlyWithEffectsOffOnlyOncePerIdAndFadeInAndOut) {
    auto& audio = Make();
    audio.SetSfxOn(false);
    SceneObject* vehicle = SceneObject::Create("Vehicle");
    audio.PlayWorldSound("LaserShot", Vec3{1, 0, 1});
    EXPECT_EQ(audio.Object().Find("GameSfx_LaserShot"), nullptr);

    // Unlike the one-shot above, a loop does start with effects off. It runs at volume 0, and a
    // second start for the same id leaves the first one playing.
    audio.StartLoopingWorldSound("Crushing", vehicle);
    ASSERT_EQ(Playing().size(), 1u);
    SoundHandle loop = Playing()[0];
    EXPECT_EQ(SoundManagerProbe::Volume(mixer, loop), 0);  // it rises from silence, wherever its wave begins
    audio.StartLoopingWorldSound("Crushing", vehicle);
    EXPECT_EQ(Playing(), std::vector<SoundHandle>{loop});
    // 40 steps are about 1.33 s, longer than the 1 s clip.
    Step(40);
    EXPECT_TRUE(mixer.IsPlaying(loop));  // it loops
    audio.StopLoopingWorldSound("Crushing");
    Step(3);  // it fades out rather than stopping mid-wave with a click
    EXPECT_FALSE(mixer.Exists(loop));
    audio.StartLoopingWorldSound("Crushing", vehicle);
    ASSERT_EQ(Playing().size(), 1u);
    // The stop freed the id, so this start gets a new sound.
    EXPECT_NE(Playing()[0], loop);
}

TEST_F(Audio, AOneShotAtAPointOutlastsAPauseAndTheBasesWorldSoundsReachIt) {
    auto& audio = Make();
    Time::SetScale(0);
    WorldSounds::Play("LaserShot", Vec3{3, 0, 4});
    SceneObject* holder = audio.Object().Find("GameSfx_LaserShot");
    ASSERT_NE(holder, nullptr);
    EXPECT_EQ(holder->Position(), (Vec3{3, 0, 4}));
    // The holder is destroyed later, so a Ref is used to watch it. After 30 s it is still within
    // its 50.25 s, and after 55 s it is gone, although the game's time stands still.
    Ref<SceneObject> alive(holder);
    Step(30, 1.0f);  // 30 s: a 0.5 s clip at a time scale of 0 keeps its object for 50.25 s
    EXPECT_TRUE(alive);
    Step(25, 1.0f);
    EXPECT_FALSE(alive);

    audio.Dispose();
    Frames();
    WorldSounds::Play("LaserShot", Vec3{});  // unplugged with the feature: nothing happens
}
