/*
 * Turns a JSON description of layered notes into normalised samples, converts samples to and from
 * 16-bit WAV, and measures levels and loop seams. Synthesis reads and checks the layers first,
 * since their notes, releases and echoes decide how many frames to render. Layers are then
 * rendered one by one, mixed, folded or faded, and scaled to the wanted peak as the last step.
 * Noise comes from a seeded generator, so a source does not depend on outside randomness. Samples
 * are interleaved by channel, and the measuring functions read that same layout.
 */
#include "Bake/Sound.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "Bake/BakeError.h"
#include "Bake/SourceFields.h"

using Json = nlohmann::ordered_json;

namespace {

constexpr int sampleRate = 44100;
constexpr float pi = 3.14159265358979f;
// Serves both as the default peak and as the highest one a source may ask for.
constexpr float maxPeakDb = -1;
constexpr float fadeIn = 0.002f;   // Seconds; short enough to keep a hit's attack, long enough to stop a click.
constexpr float fadeOut = 0.010f;  // Seconds.
constexpr float maxSeconds = 600;

enum class Wave { Sine, Square, Saw, Triangle, Noise };

struct Envelope {
    float attack = 0.005f, decay = 0, sustain = 1, release = 0.02f;

    // The level at a time since the note began, for a note held for `gate` seconds.
    float Level(float t, float gate) const {
        // The level while the key is down. It is also asked for the moment of release, so the fall
        // starts from the level reached: with an attack of 0.1 s and a gate of 0.05 s, it starts
        // from 0.5 and not from `sustain`.
        auto held = [&](float at) {
            if (at < attack) return at / attack;
            // With a decay of 0 this branch cannot be entered, which keeps the division from
            // seeing 0.
            if (at < attack + decay) return 1 - (1 - sustain) * (at - attack) / decay;
            return sustain;
        };
        if (t < gate) return held(t);
        float fromRelease = t - gate;
        if (fromRelease >= release) return 0.0f;
        return held(gate) * (1 - fromRelease / release);
    }
};

// Times are in seconds. Equal frequencies give a steady pitch, different ones a glide over the
// gate.
struct Note {
    float start = 0, gate = 0;
    float fromHz = 440, toHz = 440;
};

struct Layer {
    Wave wave = Wave::Sine;
    float volume = 1, pan = 0, detuneCents = 0;
    Envelope envelope;
    std::optional<float> lowpass, highpass;
    float vibratoRate = 0, vibratoDepth = 0;  // Hz, semitones.
    float echoDelay = 0, echoFeedback = 0, echoMix = 0;
    std::vector<Note> notes;

    float EchoTail() const {
        if (echoDelay <= 0 || echoMix <= 0) return 0;
        // Until the repeats have fallen by 60 dB.
        float repeats = echoFeedback > 0 ? std::ceil(std::log(0.001f) / std::log(echoFeedback)) : 1;
        // With feedback 0.3 the ratio of logarithms is about 5.7, so 6 repeats count, and a delay
        // of 0.25 s adds 1.5 s. Feedback 0.9 would need 66, which the cap cuts to 64.
        return echoDelay * std::min(repeats, 64.0f);
    }
};

// The frequency of a note name such as "A4", "C#3" or "Eb5"; A4 is 440 Hz.
std::optional<float> NoteFrequency(std::string_view name) {
    static constexpr int semitones[] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G from C.
    if (name.size() < 2 || name[0] < 'A' || name[0] > 'G') return std::nullopt;
    int semitone = semitones[name[0] - 'A'];
    size_t at = 1;
    if (name[at] == '#')
        semitone++, at++;
    else if (name[at] == 'b')
        semitone--, at++;
    // One digit must be left and nothing after it. The length is tested first, so "C#" is refused
    // before name[at] could read past its end.
    if (at + 1 != name.size() || !std::isdigit(static_cast<unsigned char>(name[at]))) return std::nullopt;
    int octave = name[at] - '0';
    // C4 gives 0 - 9 + 0 = -9 semitones, about 261.6 Hz. A flat on C gives -1, which lands on the
    // B of the octave below.
    int fromA4 = semitone - 9 + (octave - 4) * 12;
    return 440.0f * std::pow(2.0f, static_cast<float>(fromA4) / 12.0f);
}

Wave ReadWave(const SourceFields& layer) {
    auto name = layer.Text("wave");
    if (name == "sine") return Wave::Sine;
    if (name == "square") return Wave::Square;
    if (name == "saw") return Wave::Saw;
    if (name == "triangle") return Wave::Triangle;
    if (name == "noise") return Wave::Noise;
    layer.Fail("wave", fmt::format("unknown wave \"{}\" (sine, square, saw, triangle, noise)", name));
}

// Notes from a pattern: note names or chords ("C4+E4+G4") start notes, "-" holds the last one a step longer, "." rests
// and "|" only marks bars for the reader.
std::vector<Note> ReadPattern(const SourceFields& layer, float start) {
    float tempo = layer.Number("tempo", std::nullopt, 1, 6000);
    // "step" is in beats and becomes seconds: half a beat at tempo 120 is 0.5 * 60 / 120 = 0.25 s.
    float step = layer.Number("step", 1, 0.001f, 64) * 60 / tempo;
    int repeat = layer.Integer("repeat", 1, 1, 1000);
    float gateFraction = layer.Number("gate", 1, 0.01f, 1);
    std::string pattern = layer.Text("notes");
    int position = 0;
    std::vector<Note> notes;
    // Indexes of the notes that "-" would lengthen. Indexes stay valid while `notes` grows, where
    // pointers would not.
    std::vector<size_t> sounding;
    auto words = [&] {
        std::vector<std::string> list;
        std::string word;
        // The added space flushes the last word, so no extra step is needed after the loop.
        for (char c : pattern + " ") {
            if (std::isspace(static_cast<unsigned char>(c))) {
                if (!word.empty()) list.push_back(word);
                word.clear();
            } else {
                word += c;
            }
        }
        return list;
    }();
    for (int round = 0; round < repeat; ++round) {
        for (auto& word : words) {
            // Skips the position increment as well, so a bar mark takes no time.
            if (word == "|") continue;
            // Worked out from the step count instead of summed up, so rounding errors do not pile
            // up over a long pattern.
            float time = start + static_cast<float>(position) * step;
            if (word == "-") {
                // After a rest the list is empty and this is one more silent step. The list
                // outlives a round, so a pattern that opens with "-" holds the previous round's
                // last notes when it repeats.
                for (size_t i : sounding) notes[i].gate += step;
            } else if (word == ".") {
                sounding.clear();
            } else {
                sounding.clear();
                size_t from = 0;
                // The bound includes the word's length so that "C4+" yields an empty last name,
                // which is refused, instead of passing as "C4".
                while (from <= word.size()) {
                    size_t plus = std::min(word.find('+', from), word.size());
                    auto name = std::string_view(word).substr(from, plus - from);
                    auto hz = NoteFrequency(name);
                    // The frequency is dereferenced right below, so this relies on Fail not
                    // returning.
                    if (!hz) layer.Fail("notes", fmt::format("\"{}\" is no note (like C4, F#3 or Bb2)", name));
                    sounding.push_back(notes.size());
                    notes.push_back({time, step, *hz, *hz});
                    from = plus + 1;
                }
            }
            ++position;
        }
    }
    // Applied after the holds, so it shortens the whole held length: two steps of 0.25 s at a gate
    // of 0.5 sound for 0.25 s.
    for (auto& note : notes) note.gate *= gateFraction;
    return notes;
}

Layer ReadLayer(const SourceFields& fields, bool stereo) {
    fields.AllowOnly({"wave", "volume", "pan", "detune", "start", "frequency", "to", "duration", "notes", "tempo",
                      "step", "repeat", "gate", "envelope", "lowpass", "highpass", "vibrato", "echo"});
    Layer layer;
    layer.wave = ReadWave(fields);
    layer.volume = fields.Number("volume", 1, 0, 10);
    layer.pan = fields.Number("pan", 0, -1, 1);
    if (layer.pan != 0 && !stereo) fields.Fail("pan", "needs \"channels\": 2");
    layer.detuneCents = fields.Number("detune", 0, 0, 100);
    float start = fields.Number("start", 0, 0, maxSeconds);
    if (fields.Has("envelope")) {
        auto e = fields.Object("envelope");
        e.AllowOnly({"attack", "decay", "sustain", "release"});
        // The lower limits on attack and release keep them above 0, as Envelope::Level divides by
        // both.
        layer.envelope = {e.Number("attack", 0.005f, 0.001f, 60), e.Number("decay", 0, 0, 60),
                          e.Number("sustain", 1, 0, 1), e.Number("release", 0.02f, 0.001f, 60)};
    }
    if (fields.Has("lowpass")) layer.lowpass = fields.Number("lowpass", std::nullopt, 20, 20000);
    if (fields.Has("highpass")) layer.highpass = fields.Number("highpass", std::nullopt, 20, 20000);
    if (fields.Has("vibrato")) {
        auto v = fields.Object("vibrato");
        v.AllowOnly({"rate", "depth"});
        layer.vibratoRate = v.Number("rate", std::nullopt, 0, 50);
        layer.vibratoDepth = v.Number("depth", std::nullopt, 0, 12);
    }
    if (fields.Has("echo")) {
        auto e = fields.Object("echo");
        e.AllowOnly({"delay", "feedback", "mix"});
        layer.echoDelay = e.Number("delay", std::nullopt, 0.01f, 4);
        layer.echoFeedback = e.Number("feedback", 0.3f, 0, 0.9f);
        layer.echoMix = e.Number("mix", 0.3f, 0, 1);
    }
    bool pattern = fields.Has("notes");
    // Equal flags mean both keys or neither. Noise is let through because it has no pitch and may
    // give neither; if it gives both, the key check below refuses "frequency".
    if (pattern == fields.Has("frequency") && layer.wave != Wave::Noise)
        fields.Fail("", "needs either \"frequency\" or \"notes\"");
    static constexpr std::string_view toneKeys[] = {"frequency", "to", "duration"};
    static constexpr std::string_view patternKeys[] = {"tempo", "step", "repeat", "gate"};
    // Goes through the keys of the kind of layer this is not, so a stray key is reported instead
    // of ignored.
    for (auto key :
         pattern ? std::span<const std::string_view>(toneKeys) : std::span<const std::string_view>(patternKeys)) {
        if (fields.Has(key)) fields.Fail(key, pattern ? "does not go with \"notes\"" : "needs \"notes\"");
    }
    if (pattern) {
        layer.notes = ReadPattern(fields, start);
    } else {
        float hz = fields.Number("frequency", 440, 1, 20000);
        layer.notes.push_back({start, fields.Number("duration", std::nullopt, 0.001f, maxSeconds), hz,
                               fields.Number("to", hz, 1, 20000)});
    }
    return layer;
}

// A naive ramp's jump smoothed over one sample either side, which keeps square and saw waves from aliasing.
float PolyBlep(float phase, float increment) {
    // Just after the wrap this gives -1 and climbs to 0 one sample later; just before the wrap it
    // rises towards +1. Subtracted from a saw, it makes both sides of the jump meet at 0. An
    // increment of at most 0.5 keeps the two ranges from overlapping.
    if (phase < increment) {
        float t = phase / increment;
        return t + t - t * t - 1;
    }
    if (phase > 1 - increment) {
        float t = (phase - 1) / increment;
        return t * t + t + t + 1;
    }
    return 0;
}

class Noise {
public:
    // A xorshift state of 0 would stay 0 for good; the added 1 keeps seed 0 from starting there.
    explicit Noise(uint32_t seed) : state(seed * 2654435761u + 1u) {}
    float Next() {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        // The top 24 bits divided by 2^23 give [0, 2), shifted to [-1, 1).
        return static_cast<float>(state >> 8) / static_cast<float>(1u << 23) - 1;
    }

private:
    uint32_t state;
};

// A second-order low- or high-pass filter, flat in its pass band.
void Filter(std::vector<float>& signal, float cutoff, bool high) {
    // The cutoff is held at 45% of the sample rate, 19845 Hz, because the formulas break down
    // towards half the rate. A source asking for 20000 Hz gets this value.
    float w = 2 * pi * std::min(cutoff, sampleRate * 0.45f) / sampleRate;
    float alpha = std::sin(w) / (2 * 0.7071f), c = std::cos(w);
    // At zero frequency the low-pass gain is the sum of the b terms over the sum of the a terms,
    // (2 - 2c) / (2 - 2c) = 1; for the high-pass the b terms cancel to 0.
    float b0 = high ? (1 + c) / 2 : (1 - c) / 2, b1 = high ? -(1 + c) : 1 - c, b2 = b0;
    float a0 = 1 + alpha, a1 = -2 * c, a2 = 1 - alpha;
    float x1 = 0, x2 = 0, y1 = 0, y2 = 0;
    for (auto& sample : signal) {
        float x = sample;
        float y = (b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2) / a0;
        // The older values have to be shifted before the newer ones overwrite them. The signal is
        // filtered in place, so the raw input survives only in `x`.
        x2 = x1, x1 = x, y2 = y1, y1 = y;
        sample = y;
    }
}

void RenderNote(const Layer& layer, const Note& note, float detune, Noise& noise, std::vector<float>& out) {
    // The envelope is 0 once the release is over, so nothing beyond this needs rendering.
    float length = note.gate + layer.envelope.release;
    auto first = static_cast<size_t>(std::nearbyint(note.start * sampleRate));
    auto count = static_cast<size_t>(std::ceil(length * sampleRate));
    float ratio = note.toHz / note.fromHz;
    float phase = 0;
    // The second bound cuts a note that runs past the end of the buffer and skips one that starts
    // behind it.
    for (size_t i = 0; i < count && first + i < out.size(); ++i) {
        float t = static_cast<float>(i) / sampleRate;
        float sweep = std::min(t / note.gate, 1.0f);
        // The glide is even in pitch, not in hertz: from 220 to 880 it passes 440 halfway through
        // the gate. The sweep stops at 1, so the release stays on the final pitch.
        float hz = note.fromHz * std::pow(ratio, sweep) * detune;
        if (layer.vibratoDepth > 0)
            hz *= std::pow(2.0f, layer.vibratoDepth / 12 * std::sin(2 * pi * layer.vibratoRate * t));
        // Limiting a step to half a cycle keeps the phase below 2, so the single subtraction at
        // the end of the loop is enough to wrap it.
        float increment = std::min(hz / sampleRate, 0.5f);
        float value = 0;
        switch (layer.wave) {
            case Wave::Sine: value = std::sin(2 * pi * phase); break;
            case Wave::Square:
                // A square jumps up at phase 0 and down at 0.5, so the smoothing is applied twice,
                // the second time half a cycle along and with the opposite sign.
                value = (phase < 0.5f ? 1.0f : -1.0f) + PolyBlep(phase, increment) -
                        PolyBlep(std::fmod(phase + 0.5f, 1.0f), increment);
                break;
            case Wave::Saw: value = 2 * phase - 1 - PolyBlep(phase, increment); break;
            // Runs from -1 at phase 0 to +1 at 0.5 and back. It has no jump, so it needs no
            // smoothing.
            case Wave::Triangle: value = 1 - 4 * std::abs(phase - 0.5f); break;
            case Wave::Noise: value = noise.Next(); break;
        }
        // Added rather than assigned, so chords, overlapping releases and detuned voices sum up.
        out[first + i] += value * layer.envelope.Level(t, note.gate);
        phase += increment;
        if (phase >= 1) phase -= 1;
    }
}

std::vector<float> RenderLayer(const Layer& layer, size_t frames, uint32_t seed) {
    std::vector<float> signal(frames, 0.0f);
    // One generator serves the whole layer, so successive notes get different stretches of noise.
    // Their order therefore affects the result.
    Noise noise(seed);
    std::vector<float> detunes{1};
    // The detune is the distance between two voices, each moved by half of it: 10 cents gives
    // 2^(-10/2400) and 2^(10/2400), 5 cents down and 5 up.
    if (layer.detuneCents > 0)
        detunes = {std::pow(2.0f, -layer.detuneCents / 2400), std::pow(2.0f, layer.detuneCents / 2400)};
    for (auto& note : layer.notes) {
        for (float detune : detunes) RenderNote(layer, note, detune, noise, signal);
    }
    // Two voices were summed, so halving brings the layer back to the level of one.
    if (detunes.size() > 1)
        for (auto& sample : signal) sample /= 2;
    // The filters run before the echo, so the repeats are made from the filtered sound.
    if (layer.lowpass) Filter(signal, *layer.lowpass, false);
    if (layer.highpass) Filter(signal, *layer.highpass, true);
    if (layer.echoMix > 0) {
        auto delay = static_cast<size_t>(layer.echoDelay * sampleRate);
        std::vector<float> wet(frames, 0.0f);
        // Reads its own earlier output, which must already be filled in, hence the ascending
        // order. An impulse of 1 with feedback 0.3 returns as 1, 0.3, 0.09 and so on, before the
        // mix level is applied.
        for (size_t i = delay; i < frames; ++i) wet[i] = signal[i - delay] + layer.echoFeedback * wet[i - delay];
        for (size_t i = 0; i < frames; ++i) signal[i] += layer.echoMix * wet[i];
    }
    for (auto& sample : signal) sample *= layer.volume;
    return signal;
}

}  // namespace

Audio SynthesizeSound(std::string_view source) {
    auto json = Json::parse(source, nullptr, false);
    if (json.is_discarded()) throw BakeError("not valid JSON");
    SourceFields top(json, "");
    top.AllowOnly({"channels", "loop", "length", "peak", "seed", "layers"});
    Audio audio;
    audio.channels = top.Integer("channels", 1, 1, 2);
    bool loop = top.Flag("loop", false);
    float peakDb = top.Number("peak", maxPeakDb, -60, 0);
    // The range above lets values up to 0 through, so that one between -1 and 0 gets this clearer
    // message.
    if (peakDb > maxPeakDb) top.Fail("peak", "must be -1 dBFS or below, so that nothing clips");
    auto seed = static_cast<uint32_t>(top.Integer("seed", 1, 0, 1 << 30));
    std::vector<Layer> layers;
    // The channel count has to be known by now, because a layer refuses a pan when the sound is
    // mono.
    for (auto& fields : top.Objects("layers")) layers.push_back(ReadLayer(fields, audio.channels == 2));
    if (layers.empty()) top.Fail("layers", "needs at least one layer");

    float end = 0;
    for (auto& layer : layers) {
        for (auto& note : layer.notes)
            end = std::max(end, note.start + note.gate + layer.envelope.release + layer.EchoTail());
    }
    // The computed end includes releases and echoes, so it does not tell how long one round of the
    // loop should be.
    if (loop && !top.Has("length")) top.Fail("length", "a loop needs its length in seconds");
    float length = top.Number("length", end, 0.01f, maxSeconds);
    if (end > maxSeconds) top.Fail("layers", fmt::format("the sound would last over {} s", maxSeconds));
    // A loop renders its overhang too and folds it back onto the start, so a note ringing past the end rings on
    // into the next round instead of being cut.
    auto loopFrames = static_cast<size_t>(std::nearbyint(length * sampleRate));
    // A loop of 2 s whose last echo ends at 2.5 s is rendered for 2.5 s; a one-shot gets exactly
    // its length, and whatever rings longer is cut.
    auto renderFrames = loop ? std::max(loopFrames, static_cast<size_t>(std::ceil(end * sampleRate))) : loopFrames;

    std::vector<float> mix(renderFrames * static_cast<size_t>(audio.channels), 0.0f);
    for (size_t index = 0; index < layers.size(); ++index) {
        // A different seed per layer keeps two noise layers from producing identical samples.
        auto signal = RenderLayer(layers[index], renderFrames, seed + static_cast<uint32_t>(index) * 7919u);
        if (audio.channels == 1) {
            for (size_t i = 0; i < renderFrames; ++i) mix[i] += signal[i];
        } else {
            float angle = (layers[index].pan + 1) * pi / 4;  // Constant power across the field.
            // The factor brings the centre to 1 on both sides, cos(pi / 4) * sqrt(2). Panned fully
            // left, the left side gets about 1.41 and the right 0.
            float left = std::cos(angle) * std::sqrt(2.0f), right = std::sin(angle) * std::sqrt(2.0f);
            for (size_t i = 0; i < renderFrames; ++i) {
                mix[2 * i] += signal[i] * left;
                mix[2 * i + 1] += signal[i] * right;
            }
        }
    }

    auto channels = static_cast<size_t>(audio.channels);
    audio.samples.assign(loopFrames * channels, 0.0f);
    for (size_t i = 0; i < renderFrames * channels; ++i) {
        // Frames past the loop's end wrap round to its start and are added there. For a one-shot
        // both frame counts are equal, so this is a plain copy.
        size_t frame = (i / channels) % loopFrames;
        audio.samples[frame * channels + i % channels] += mix[i];
    }
    // A loop is left unfaded, as a fade would make a dip at every repeat.
    if (!loop) {
        auto inFrames = std::min(loopFrames, static_cast<size_t>(fadeIn * sampleRate));
        auto outFrames = std::min(loopFrames, static_cast<size_t>(fadeOut * sampleRate));
        for (size_t f = 0; f < loopFrames; ++f) {
            float gain = 1;
            if (f < inFrames) gain = static_cast<float>(f) / static_cast<float>(inFrames);
            // The last frame gets gain 0, as does the first when there is a fade-in. In a very
            // short sound the two fades overlap and the smaller gain wins.
            if (f + outFrames >= loopFrames)
                gain = std::min(gain, static_cast<float>(loopFrames - 1 - f) / static_cast<float>(outFrames));
            for (size_t c = 0; c < channels; ++c) audio.samples[f * channels + c] *= gain;
        }
    }

    float peak = 0;
    for (float sample : audio.samples) peak = std::max(peak, std::abs(sample));
    // Refusing a near-zero or infinite peak also protects the division below.
    if (!(peak > 1e-6f) || !std::isfinite(peak)) top.Fail("layers", "the sound is silent");
    // Measured after folding and fading, so the finished samples reach the peak: -1 dB makes it
    // about 0.891. Quiet mixes are raised too, so layer volumes matter only relative to one
    // another.
    float gain = std::pow(10.0f, peakDb / 20) / peak;
    for (auto& sample : audio.samples) sample *= gain;
    return audio;
}

std::vector<uint8_t> EncodeWav(const Audio& audio) {
    auto dataBytes = static_cast<uint32_t>(audio.samples.size() * 2);
    auto channels = static_cast<uint32_t>(audio.channels);
    std::vector<uint8_t> bytes(44 + dataBytes);
    size_t at = 0;
    auto put = [&](uint32_t value, int size) {
        // Low byte first, as WAV requires: 44100 is 0xAC44 and is written as 44 AC.
        for (int i = 0; i < size; ++i) bytes[at++] = static_cast<uint8_t>(value >> (8 * i));
    };
    // The array size makes the compiler insist on exactly four letters and the terminator, which
    // is not written.
    auto tag = [&](const char(&text)[5]) {
        for (int i = 0; i < 4; ++i) bytes[at++] = static_cast<uint8_t>(text[i]);
    };
    tag("RIFF");
    // Counts the bytes after this field: the 44-byte header less its first 8, plus the data.
    put(36 + dataBytes, 4);
    tag("WAVE");
    tag("fmt ");
    put(16, 4);
    put(1, 2);  // PCM
    put(channels, 2);
    put(static_cast<uint32_t>(audio.sampleRate), 4);
    // Bytes per second: 44100 stereo frames of 4 bytes make 176400. The next field is the size of
    // one frame.
    put(static_cast<uint32_t>(audio.sampleRate) * channels * 2, 4);
    put(channels * 2, 2);
    put(16, 2);
    tag("data");
    put(dataBytes, 4);
    for (float sample : audio.samples) {
        // Scaling by 32767 both ways keeps the range symmetric, so full scale is -32767 or 32767
        // and the cast to 16 bits cannot overflow.
        float scaled = std::nearbyint(std::clamp(sample, -1.0f, 1.0f) * 32767.0f);
        put(static_cast<uint16_t>(static_cast<int16_t>(scaled)), 2);
    }
    return bytes;
}

std::optional<Audio> DecodeWav(std::span<const uint8_t> bytes) {
    auto get = [&](size_t at, int size) {
        uint32_t value = 0;
        for (int i = 0; i < size; ++i) value |= static_cast<uint32_t>(bytes[at + static_cast<size_t>(i)]) << (8 * i);
        return value;
    };
    auto is = [&](size_t at, const char* text) { return std::memcmp(bytes.data() + at, text, 4) == 0; };
    // The length is tested first, because the tag comparisons read up to byte 12 without a check
    // of their own.
    if (bytes.size() < 12 || !is(0, "RIFF") || !is(8, "WAVE")) return std::nullopt;
    Audio audio;
    bool format = false;
    for (size_t at = 12; at + 8 <= bytes.size();) {
        uint32_t size = get(at + 4, 4);
        // A chunk claiming more bytes than remain ends the decoding. The subtraction cannot wrap,
        // as the loop condition guarantees the 8 header bytes.
        if (size > bytes.size() - at - 8) return std::nullopt;
        if (is(at, "fmt ") && size >= 16) {
            // Accepts format code 1 with 16 bits per sample and nothing else; the fields lie 0 and
            // 14 bytes into the chunk's body.
            if (get(at + 8, 2) != 1 || get(at + 22, 2) != 16) return std::nullopt;
            audio.channels = static_cast<int>(get(at + 10, 2));
            audio.sampleRate = static_cast<int>(get(at + 12, 4));
            // A data chunk met before this flag is set is passed over like an unknown one.
            format = audio.channels > 0;
        } else if (is(at, "data") && format) {
            // An odd last byte is left out, since it is half a sample.
            for (size_t i = 0; i + 1 < size; i += 2)
                audio.samples.push_back(static_cast<int16_t>(get(at + 8 + i, 2)) / 32767.0f);
            return audio;
        }
        // Chunks are padded to an even length and the size field leaves the padding out: a body of
        // 5 bytes moves on by 8 + 5 + 1 = 14.
        at += 8 + size + (size & 1);
    }
    return std::nullopt;
}

float PeakDb(const Audio& audio) {
    float peak = 0;
    for (float sample : audio.samples) peak = std::max(peak, std::abs(sample));
    // The floor keeps the logarithm finite, so silence or an empty sound reads as -200 dB.
    return 20 * std::log10(std::max(peak, 1e-10f));
}

float RmsDb(const Audio& audio) {
    double sum = 0;
    for (float sample : audio.samples) sum += static_cast<double>(sample) * sample;
    double mean = audio.samples.empty() ? 0 : sum / static_cast<double>(audio.samples.size());
    // Ten times the logarithm of the mean square equals twenty times that of its root, so no
    // square root is needed. The floor again stands for -200 dB.
    return static_cast<float>(10 * std::log10(std::max(mean, 1e-20)));
}

float LoudnessDb(const Audio& audio) {
    size_t channels = static_cast<size_t>(std::max(audio.channels, 1)), frames = audio.Frames();
    // Two fifths of a second, 17640 frames at 44100 Hz, or the whole sound if it is shorter.
    size_t window = std::min(frames, static_cast<size_t>(audio.sampleRate) * 2 / 5);
    // Running totals: entry f holds the energy of the frames before f, so a window's sum is one
    // subtraction however long it is.
    std::vector<double> energy(frames + 1, 0.0);
    for (size_t f = 0; f < frames; ++f) {
        double sum = 0;
        for (size_t c = 0; c < channels; ++c)
            sum += double(audio.samples[f * channels + c]) * audio.samples[f * channels + c];
        energy[f + 1] = energy[f] + sum / double(channels);
    }
    double loudest = 0;
    // Windows advance by an eighth of their length. The lower bounds of 1 make an empty sound end
    // the loop after one pass and avoid dividing by 0.
    for (size_t start = 0; start + window <= frames; start += std::max<size_t>(1, window / 8))
        loudest = std::max(loudest, (energy[start + window] - energy[start]) / double(std::max<size_t>(window, 1)));
    return static_cast<float>(10 * std::log10(std::max(loudest, 1e-20)));
}

float LargestStep(const Audio& audio, bool acrossTheSeam) {
    float step = 0;
    size_t frames = audio.Frames(), channels = static_cast<size_t>(audio.channels);
    // Compares neighbouring frames of the first channel; other channels are not looked at.
    for (size_t f = 1; f < frames; ++f)
        step = std::max(step, std::abs(audio.samples[f * channels] - audio.samples[(f - 1) * channels]));
    if (acrossTheSeam) step = std::max(step, SeamStep(audio));
    return step;
}

float SeamStep(const Audio& audio) {
    size_t frames = audio.Frames();
    if (frames == 0) return 0;
    // The jump heard when playback returns from the last frame to the first, again in the first
    // channel.
    return std::abs(audio.samples[0] - audio.samples[(frames - 1) * static_cast<size_t>(audio.channels)]);
}

bool StartsAndEndsInSilence(const Audio& audio) {
    constexpr float silence = 1.0f / 2048;  // a few steps of 16 bits
    size_t frames = audio.Frames(), channels = static_cast<size_t>(audio.channels);
    // Looks at the first and last frame of every channel, not at what lies between. An empty sound
    // counts as silent.
    for (size_t c = 0; c < channels && frames > 0; ++c)
        if (std::abs(audio.samples[c]) > silence || std::abs(audio.samples[(frames - 1) * channels + c]) > silence)
            return false;
    return true;
}

bool JoinsWithoutAClick(const Audio& audio) {
    // A seam passes if it jumps no further than the sound already does inside. The false matters:
    // with the seam counted in the largest step, this comparison would hold for any sound.
    return StartsAndEndsInSilence(audio) || SeamStep(audio) <= LargestStep(audio, false);
}
