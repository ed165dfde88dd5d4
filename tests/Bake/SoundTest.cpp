/*
 * Synthesises sounds from JSON descriptions and measures the resulting samples: peak, silence at
 * the edges, timing and the seam of a loop. Other tests take audio through EncodeWav and
 * DecodeWav, checking the header bytes on the way. The last two read the baked .wav files from
 * disk, so the assets must be baked before they run; the final one also walks the source
 * descriptions to pair each with its output.
 */
#include <gmock/gmock.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>

#include "Bake/BakeError.h"
#include "Bake/Sound.h"
#include "nlohmann/json.hpp"

namespace {

std::string ErrorOf(const std::string& source) {
    try {
        SynthesizeSound(source);
    } catch (const BakeError& error) {
        return error.what();
    }
    return "no error";
}

uint32_t Read32(const std::vector<uint8_t>& bytes, size_t at) {
    // Little-endian: 44 AC 00 00 reads as 0xAC44, which is 44100. The top byte is cast before its
    // shift because a byte promotes to int, where 128 or more shifted by 24 does not fit. The
    // caller must make sure that at + 3 is in range.
    return bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 | static_cast<uint32_t>(bytes[at + 3]) << 24;
}

std::optional<Audio> ReadBaked(const std::filesystem::path& file) {
    std::ifstream stream(file, std::ios::binary);
    // A file that cannot be opened gives no bytes here, and DecodeWav gets the empty list.
    std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>()};
    return DecodeWav(bytes);
}

}  // namespace

TEST(Sound, TheWavHeaderDescribes16BitPcmAt44100Hz) {
    for (int channels : {1, 2}) {
        Audio audio{channels, 44100, std::vector<float>(static_cast<size_t>(10 * channels), 0.5f)};
        auto bytes = EncodeWav(audio);
        // A 44-byte header, then 10 frames of 2 bytes for each channel: 64 bytes for mono, 84 for
        // stereo.
        ASSERT_EQ(bytes.size(), 44u + 20u * static_cast<size_t>(channels));
        EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 4), "RIFF");
        // The RIFF size leaves out its own tag and size field, so the mono file stores 64 - 8 =
        // 56.
        EXPECT_EQ(Read32(bytes, 4), bytes.size() - 8);
        EXPECT_EQ(std::string(bytes.begin() + 8, bytes.begin() + 16), "WAVEfmt ");
        // Format, channels and bit depth are two-byte fields; reading the low byte is enough for
        // these small values.
        EXPECT_EQ(bytes[20], 1);  // PCM
        EXPECT_EQ(bytes[22], channels);
        EXPECT_EQ(Read32(bytes, 24), 44100u);
        // Bytes per second: 88200 for mono, 176400 for stereo.
        EXPECT_EQ(Read32(bytes, 28), 44100u * 2 * static_cast<uint32_t>(channels));
        EXPECT_EQ(bytes[34], 16);
        EXPECT_EQ(std::string(bytes.begin() + 36, bytes.begin() + 40), "data");
        EXPECT_EQ(Read32(bytes, 40), 20u * static_cast<uint32_t>(channels));
        auto decoded = DecodeWav(bytes);
        ASSERT_TRUE(decoded);
        EXPECT_EQ(decoded->channels, channels);
        // One 16-bit step is about 0.00003, so the tolerance leaves room for the rounding.
        EXPECT_NEAR(decoded->samples[3], 0.5f, 1e-4f);
    }
}

TEST(Sound, LoudLayersAreNormalisedToTheRequestedPeakAndNeverAboveMinusOneDb) {
    auto loud = SynthesizeSound(R"({"layers": [
        {"wave": "square", "frequency": 220, "duration": 0.3, "volume": 10},
        {"wave": "saw", "frequency": 330, "duration": 0.3, "volume": 10}]})");
    // This source names no peak, so -1 dB is the default level.
    EXPECT_NEAR(PeakDb(loud), -1, 0.01f);
    auto quiet = SynthesizeSound(
        R"({"peak": -12, "layers": [{"wave": "sine", "frequency": 440, "duration": 0.3, "volume": 0.01}]})");
    // Normalising also raises a sound: a layer at volume 0.01 comes up to the requested level.
    EXPECT_NEAR(PeakDb(quiet), -12, 0.01f);
    // Rounding to 16 bits must not push it over either.
    EXPECT_LE(PeakDb(*DecodeWav(EncodeWav(loud))), -0.99f);
    EXPECT_THAT(ErrorOf(R"({"peak": 0, "layers": [{"wave": "sine", "frequency": 440, "duration": 0.1}]})"),
                testing::HasSubstr("peak: must be -1 dBFS or below"));
}

TEST(Sound, AOneShotStartsAndEndsInSilence) {
    // No envelope to speak of: the fades alone must keep the edges from clicking.
    auto audio = SynthesizeSound(R"({"layers": [{"wave": "square", "frequency": 300, "duration": 0.2,
        "envelope": {"attack": 0.001, "release": 0.001}}]})");
    EXPECT_NEAR(audio.samples.front(), 0, 1e-4f);
    EXPECT_NEAR(audio.samples.back(), 0, 1e-4f);
}

TEST(Sound, ALoopRunsFromItsEndIntoItsStartWithoutAJump) {
    // A long note rings past the end of the loop, a pattern plays on top and an echo trails: all of it must fold back.
    auto audio = SynthesizeSound(R"({"loop": true, "length": 2, "channels": 2, "layers": [
        {"wave": "triangle", "notes": "A3 - - E4", "tempo": 120, "pan": -0.5, "envelope": {"attack": 0.2, "release": 0.6}},
        {"wave": "sine", "notes": ". C5 . G5", "tempo": 120, "echo": {"delay": 0.3, "feedback": 0.5}},
        {"wave": "noise", "duration": 2, "lowpass": 500, "volume": 0.2, "envelope": {"attack": 0.5, "release": 0.5}}]})");
    // Four steps of half a second fill the 2 s exactly, 2 * 44100 frames; the release and echo
    // must not lengthen the loop.
    ASSERT_EQ(audio.Frames(), 88200u);
    EXPECT_EQ(audio.channels, 2);
    float inside = LargestStep(audio, false);
    // Samples are interleaved, so (Frames - 1) * 2 is the left channel of the last frame, compared
    // with the left channel of the first.
    EXPECT_LE(std::abs(audio.samples[0] - audio.samples[(audio.Frames() - 1) * 2]), inside);
    // With attacks of 0.2 s and 0.5 s and a pattern that opens with a rest, the first sample would
    // be close to zero without the folded tail.
    EXPECT_GT(std::abs(audio.samples[0]), 1e-3f);  // The overhang really was folded onto the start.
}

TEST(Sound, ASoundClicksUnlessItsEdgesAreSilentOrItsEndRunsIntoItsStart) {
    // A quarter of a 441 Hz sine a period: 25 periods end exactly where they began, 24.5 end mid-wave.
    auto sine = [](float periods, float phase) {
        Audio audio;
        // One period is 100 frames, so 24.5 periods make 2450. Started at a crest, that wave ends
        // near -0.5 and would jump to 0.5, while 25 periods end just short of the crest they began
        // on.
        auto frames = static_cast<size_t>(periods * 100);
        for (size_t f = 0; f < frames; ++f)
            audio.samples.push_back(0.5f * std::sin(phase + 2 * 3.14159265f * static_cast<float>(f) / 100));
        return audio;
    };
    struct Case {
        const char* what;
        Audio audio;
        bool joins;
    };
    const Case cases[] = {
        {"a baked one-shot", SynthesizeSound(R"({"layers": [{"wave": "square", "frequency": 300, "duration": 0.2}]})"),
         true},
        {"a baked loop", SynthesizeSound(R"({"loop": true, "length": 1, "layers": [
            {"wave": "saw", "frequency": 110, "duration": 1, "envelope": {"attack": 0.3, "release": 0.3}}]})"),
         true},
        {"whole periods starting at a crest", sine(25, 1.5707963f), true},
        {"a wave cut off half a period early", sine(24.5f, 1.5707963f), false},
        {"silence into a wave cut at its crest", sine(24.25f, 0), false},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        EXPECT_EQ(JoinsWithoutAClick(test.audio), test.joins);
    }
}

TEST(Sound, PatternsPlayTheirNotesOnTheBeat) {
    // Steps of half a beat at 120 beats a minute: a quarter second each, so the rest spans 0.25 s to 0.5 s.
    auto audio = SynthesizeSound(R"({"layers": [{"wave": "sine", "notes": "A4 . A4", "tempo": 120, "step": 0.5,
        "envelope": {"attack": 0.001, "release": 0.01}}]})");
    // The time converts straight to a sample index because the sound has one channel: 0.26 s is
    // sample 11466.
    auto at = [&](float seconds) { return std::abs(audio.samples[static_cast<size_t>(seconds * 44100)]); };
    float loudest = 0;
    // Starts 10 ms into the rest, leaving the first note its 0.01 s release, and stops before the
    // second note begins.
    for (float t = 0.26f; t < 0.49f; t += 0.001f) loudest = std::max(loudest, at(t));
    EXPECT_LT(loudest, 1e-3f);  // The rest is silent.
    // Steps of 1 ms are about 0.44 of a 440 Hz period, so the samples land on varying phases and
    // some come near a crest.
    for (float t = 0.51f; t < 0.7f; t += 0.001f) loudest = std::max(loudest, at(t));
    EXPECT_GT(loudest, 0.5f);
}

TEST(Sound, ErrorsNameTheKeyAtFault) {
    struct Case {
        const char* source;
        const char* error;
    };
    // Each message must contain the path of the key, with the layer's index where the fault lies
    // in a layer. A source that is accepted returns "no error" and fails the match.
    const Case cases[] = {
        {R"({"layers": [{"wave": "hum", "frequency": 1, "duration": 1}]})", "layers[0].wave: unknown wave \"hum\""},
        {R"({"layers": [{"wave": "sine", "notes": "C4 H4", "tempo": 60}]})", "layers[0].notes: \"H4\" is no note"},
        {R"({"layers": [{"wave": "sine", "frequency": 440}]})", "layers[0].duration: missing"},
        {R"({"layers": [{"wave": "sine", "frequency": 440, "duration": 1, "pan": 1}]})",
         "layers[0].pan: needs \"channels\": 2"},
        {R"({"loop": true, "layers": [{"wave": "sine", "frequency": 440, "duration": 1}]})", "length: a loop needs"},
        {R"({"layers": [{"wave": "sine", "frequency": 440, "duration": 1, "volume": 0}]})",
         "layers: the sound is silent"},
        {R"({"layers": []})", "layers: needs at least one layer"},
        {R"({"layer": []})", "layer: unknown key"},
        {R"({"layers": [{"wave": "sine", "frequency": 440, "duration": 1, "tempo": 90}]})",
         "layers[0].tempo: needs \"notes\""},
    };
    for (auto& test : cases) {
        SCOPED_TRACE(test.source);
        EXPECT_THAT(ErrorOf(test.source), testing::HasSubstr(test.error));
    }
}

TEST(Sound, BakedSoundsAreAudibleUnclippedAndTheMusicLoopsForAMinute) {
    namespace fs = std::filesystem;
    fs::path folder = fs::path(DRAVIK_BAKED_ASSETS) / "Audio";
    // Stops the test here, since the directory iterator below throws when the folder does not
    // exist.
    ASSERT_TRUE(fs::is_directory(folder));
    int checked = 0;
    for (auto& entry : fs::recursive_directory_iterator(folder)) {
        if (entry.path().extension() != ".wav") continue;
        SCOPED_TRACE(entry.path().filename().string());
        std::ifstream stream(entry.path(), std::ios::binary);
        std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>()};
        auto audio = DecodeWav(bytes);
        ASSERT_TRUE(audio);
        EXPECT_EQ(audio->sampleRate, 44100);
        // Slightly above -1 dB, to allow for rounding to 16 bits.
        EXPECT_LE(PeakDb(*audio), -0.99f);
        EXPECT_GT(RmsDb(*audio), -40);
        EXPECT_TRUE(JoinsWithoutAClick(*audio));
        // Applies to files directly inside a folder named Music; a minute is 2,646,000 frames. Any
        // other sound must be mono.
        if (entry.path().parent_path().filename() == "Music") {
            EXPECT_GE(audio->Frames(), 60u * 44100u);
            // Size minus channels is the first channel of the last frame, whether the file is mono
            // or stereo.
            EXPECT_LE(std::abs(audio->samples[0] -
                               audio->samples[audio->samples.size() - static_cast<size_t>(audio->channels)]),
                      LargestStep(*audio, false));
        } else {
            EXPECT_EQ(audio->channels, 1);
        }
        ++checked;
    }
    // Without a count, a folder holding no .wav files would pass with nothing checked.
    EXPECT_GE(checked, 5);
}

TEST(Sound, BakedSoundsOfOneKindAreEvenlyLoudAndEveryLoopJoinsWithoutAClick) {
    // Sounds of one folder (effects, interface, voices, music) play side by side, so the loudest and the quietest
    // of them may differ by no more than this; a loop's seam may jump no further than its largest step elsewhere.
    constexpr float allowedDb = 6;
    namespace fs = std::filesystem;
    fs::path art = fs::path(DRAVIK_SOURCE_ART) / "Audio", baked = fs::path(DRAVIK_BAKED_ASSETS) / "Audio";
    std::map<std::string, std::vector<std::pair<std::string, float>>> loudnessByFolder;
    for (auto& entry : fs::recursive_directory_iterator(art)) {
        std::string name = entry.path().filename().string();
        if (!name.ends_with(".sound.json")) continue;
        fs::path relative = fs::relative(entry.path(), art);
        SCOPED_TRACE(relative.generic_string());
        // The 11 characters cut off are ".sound.json", so UI/click.sound.json is looked up as
        // UI/click.wav below the baked folder. A description without its baked file fails at the
        // assertion that follows.
        auto audio = ReadBaked((baked / relative).replace_filename(name.substr(0, name.size() - 11) + ".wav"));
        ASSERT_TRUE(audio);
        // Keyed by the folder relative to the art root, so a subfolder forms a group of its own.
        loudnessByFolder[relative.parent_path().generic_string()].emplace_back(name, LoudnessDb(*audio));
        std::ifstream stream(entry.path());
        // A description without a loop key counts as a one-shot and skips the seam check.
        if (nlohmann::json::parse(stream).value("loop", false)) {
            EXPECT_LE(std::abs(audio->samples[0] - audio->samples[audio->samples.size() - size_t(audio->channels)]),
                      LargestStep(*audio, false));
        }
    }
    ASSERT_GE(loudnessByFolder.size(), 4u);
    for (auto& [folder, sounds] : loudnessByFolder) {
        // Neither iterator can be the end, because a folder enters the map only together with its
        // first sound. Levels of -20 and -15 dB differ by 5 and pass; a folder with one sound
        // differs by 0.
        auto [quietest, loudest] =
            std::minmax_element(sounds.begin(), sounds.end(), [](auto& a, auto& b) { return a.second < b.second; });
        EXPECT_LE(loudest->second - quietest->second, allowedDb)
            << folder << ": " << loudest->first << " against " << quietest->first;
    }
}
