/*
 * Converts between WAV bytes and interleaved 16-bit samples. ParseWav walks the chunks up to the
 * sound data and gives either a whole result or an error text; EncodeWav writes the plain PCM
 * layout that ParseWav reads. The small helpers work byte by byte, so neither alignment nor the
 * machine's byte order matters to them.
 */
#include "Engine/Audio/Wav.h"

#include <bit>
#include <cstring>

namespace {

// The top byte is made unsigned before the shift, as 0x80 << 24 does not fit an int. The caller
// makes sure that four bytes are there.
uint32_t Read32(const uint8_t* p) { return p[0] | p[1] << 8 | p[2] << 16 | uint32_t(p[3]) << 24; }
uint16_t Read16(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }

void Put32(std::vector<uint8_t>& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(uint8_t(v >> (8 * i)));
}
void Put16(std::vector<uint8_t>& out, uint16_t v) {
    out.push_back(uint8_t(v));
    out.push_back(uint8_t(v >> 8));
}

constexpr uint16_t FormatPcm = 1;
constexpr uint16_t FormatExtensible = 0xFFFE;

}  // namespace

// Stops at the first data chunk and ignores what follows it. A failure returns a fresh result, so
// no half-read format gets out.
WavResult ParseWav(std::span<const uint8_t> bytes) {
    auto fail = [](const char* why) { return WavResult{{}, why}; };
    if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0 || std::memcmp(bytes.data() + 8, "WAVE", 4) != 0)
        return fail("not a RIFF WAVE file");
    WavResult result;
    bool haveFormat = false;
    size_t at = 12;
    while (at + 8 <= bytes.size()) {
        const uint8_t* chunk = bytes.data() + at;
        uint32_t size = Read32(chunk + 4);
        // Subtracts instead of adding to at, so a huge size cannot wrap round; the loop condition
        // keeps the difference from going below zero.
        if (size > bytes.size() - at - 8) return fail("a chunk runs past the end of the file");
        const uint8_t* body = chunk + 8;
        if (std::memcmp(chunk, "fmt ", 4) == 0) {
            if (size < 16) return fail("the format chunk is too short");
            uint16_t format = Read16(body);
            if (format == FormatExtensible && size >= 40) format = Read16(body + 24);  // the sub-format's first field
            int channels = Read16(body + 2);
            int bits = Read16(body + 14);
            if (format != FormatPcm || bits != 16) return fail("only 16-bit PCM is supported");
            if (channels != 1 && channels != 2) return fail("only mono and stereo are supported");
            result.wav.channels = channels;
            // A rate above the int range turns negative here, and the check below rejects it.
            result.wav.sampleRate = int(Read32(body + 4));
            if (result.wav.sampleRate <= 0 || result.wav.sampleRate > 384000) return fail("bad sample rate");
            haveFormat = true;
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            if (!haveFormat) return fail("the data chunk comes before the format chunk");
            size_t frameBytes = 2 * size_t(result.wav.channels);
            // Rounds down to whole frames: 10 bytes of stereo give 2 frames, and the last 2 bytes
            // are dropped.
            size_t frames = size / frameBytes;
            result.wav.samples.resize(frames * size_t(result.wav.channels));
            // The file's samples are little-endian, as this machine's are: one copy for a whole track.
            if constexpr (std::endian::native == std::endian::little)
                std::memcpy(result.wav.samples.data(), body, result.wav.samples.size() * sizeof(int16_t));
            else
                for (size_t i = 0; i < result.wav.samples.size(); ++i)
                    result.wav.samples[i] = int16_t(Read16(body + 2 * i));
            return result;
        }
        // A 5-byte chunk moves on by 14.
        at += 8 + size + (size & 1);  // chunks are padded to an even length
    }
    return fail(haveFormat ? "no data chunk" : "no format chunk");
}

std::vector<uint8_t> EncodeWav(const WavData& wav) {
    std::vector<uint8_t> out;
    uint32_t dataBytes = uint32_t(wav.samples.size() * 2);
    out.insert(out.end(), {'R', 'I', 'F', 'F'});
    // Counts all that follows this field: 4 bytes for WAVE, 24 for the format chunk, 8 for the
    // data header, then the samples. 100 mono samples give 236. Samples take two bytes each, so no
    // padding is needed.
    Put32(out, 36 + dataBytes);
    out.insert(out.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    Put32(out, 16);
    Put16(out, FormatPcm);
    Put16(out, uint16_t(wav.channels));
    Put32(out, uint32_t(wav.sampleRate));
    // Bytes per second, then bytes per frame: 48000 Hz stereo gives 192000 and 4.
    Put32(out, uint32_t(wav.sampleRate * wav.channels * 2));
    Put16(out, uint16_t(wav.channels * 2));
    Put16(out, 16);
    out.insert(out.end(), {'d', 'a', 't', 'a'});
    Put32(out, dataBytes);
    for (int16_t sample : wav.samples) Put16(out, uint16_t(sample));
    return out;
}
