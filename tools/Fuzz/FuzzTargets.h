// The readers of bytes that come from outside the program (a profile, a chunk file, the chunk index, a save
// snapshot, the save cipher and rich text), each wrapped as a function that takes any input. A target may log and
// reject, but never crash, leak, read out of bounds or let an exception escape; the fuzzers and the test of the
// kept cases call the same functions.
// Rule: call Setup once before the first input; it points the saves at a private temporary folder.
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string_view>

namespace FuzzTargets {

struct Target {
    std::string_view name;  // also the folder of its seeds and kept cases
    void (*run)(std::span<const uint8_t> input);
};

// Every target, in a fixed order.
std::span<const Target> All();
// The target of that name; null when there is none.
const Target* Find(std::string_view name);

// A fresh data folder, the parsers, a fixed cipher and a virtual clock; the log is kept off standard error.
void Setup();
// The folder below which the kept inputs live: seeds/NAME and crashes/NAME.
std::filesystem::path CasesFolder();

// The cipher's key and vector: 32 bytes of 7 and 16 bytes of 3, as the seeds were enciphered with.
inline constexpr uint8_t KeyByte = 7;
inline constexpr uint8_t VectorByte = 3;

}  // namespace FuzzTargets
