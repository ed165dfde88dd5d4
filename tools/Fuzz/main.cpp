// The libFuzzer entry of one fuzz target, chosen when it is built (DRAVIK_FUZZ_TARGET is the target's name).
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "Fuzz/FuzzTargets.h"

namespace {

const FuzzTargets::Target* target = nullptr;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    target = FuzzTargets::Find(DRAVIK_FUZZ_TARGET);
    if (!target) {
        std::fprintf(stderr, "no fuzz target named %s\n", DRAVIK_FUZZ_TARGET);
        std::exit(2);
    }
    FuzzTargets::Setup();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    target->run({data, size});
    return 0;
}
