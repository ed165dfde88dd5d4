// Sounds and music made from text: layers of oscillators or noise, shaped by envelopes, sweeps and filters, played
// once or as note patterns, mixed, normalised and written as 16-bit PCM WAV at 44100 Hz.
// Rule: whatever a source asks for, the result peaks at -1 dBFS or below, starts and ends without a click, and a
// loop runs from its end into its start seamlessly.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

struct Audio {
    int channels = 1;
    int sampleRate = 44100;
    std::vector<float> samples;  // Interleaved, in [-1, 1].

    size_t Frames() const { return channels ? samples.size() / static_cast<size_t>(channels) : 0; }
};

// Renders a sound source (JSON text); throws BakeError naming the key at fault.
Audio SynthesizeSound(std::string_view source);

// The WAV file of the audio, 16-bit PCM; samples are rounded half to even and clamped.
std::vector<uint8_t> EncodeWav(const Audio& audio);
// Reads a 16-bit PCM WAV file back; none for anything else.
std::optional<Audio> DecodeWav(std::span<const uint8_t> bytes);

// The loudest sample and the root mean square over all samples, in dB of full scale.
float PeakDb(const Audio& audio);
float RmsDb(const Audio& audio);
// What a listener hears as loudness: the RMS of the loudest 400 ms, in dBFS (the whole sound when shorter).
float LoudnessDb(const Audio& audio);
// The largest jump between neighbouring samples of the first channel, also across the end back to the start.
float LargestStep(const Audio& audio, bool acrossTheSeam);
// How far the last frame of the first channel lies from the first: what a loop jumps by where it starts again.
float SeamStep(const Audio& audio);
// Whether every channel's first and last samples are silent, as a one-shot's are.
bool StartsAndEndsInSilence(const Audio& audio);
// Whether the sound can be played without a click at its edges: either it starts and ends in silence, or, as a
// loop must, its end runs into its start with no larger jump than it makes anywhere else.
bool JoinsWithoutAClick(const Audio& audio);
