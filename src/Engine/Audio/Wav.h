// Reading WAV files: 16-bit PCM, mono or stereo, as the baker writes them.
// Rule: anything else (other sample formats, damaged or truncated chunks) is refused with a reason, never guessed.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

struct WavData {
    int channels = 1;
    int sampleRate = 44100;
    std::vector<int16_t> samples;  // interleaved when stereo

    int Frames() const { return channels > 0 ? int(samples.size()) / channels : 0; }
    float Seconds() const { return sampleRate > 0 ? float(Frames()) / float(sampleRate) : 0.f; }
};

struct WavResult {
    WavData wav;
    std::string error;  // empty when the file was read
};

WavResult ParseWav(std::span<const uint8_t> bytes);

// A WAV file of the samples, for tools and tests.
std::vector<uint8_t> EncodeWav(const WavData& wav);
