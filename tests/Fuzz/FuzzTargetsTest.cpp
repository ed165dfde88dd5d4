// The short form of the fuzzers: every target reads its seeds, every input kept from a crash, and a bounded number
// of mutations of them. Under the sanitize preset a memory or undefined-behaviour fault ends the run.
#include <gtest/gtest.h>

#include <fstream>

#include "App/SaveFixture.h"
#include "Engine/Core/Log.h"
#include "Engine/Core/Random.h"
#include "Fuzz/FuzzTargets.h"
#include "LogGuard.h"

namespace {

namespace fs = std::filesystem;

// Mutations of each kept input per target; enough to leave the seeds' paths, few enough for every build.
constexpr int MutationsPerTarget = 2000;

std::vector<Bytes> KeptInputs(std::string_view target) {
    std::vector<Bytes> inputs;
    for (const char* kind : {"seeds", "crashes"}) {
        fs::path folder = FuzzTargets::CasesFolder() / kind / target;
        if (!fs::is_directory(folder)) continue;
        std::vector<fs::path> files;
        for (const auto& entry : fs::directory_iterator(folder)) files.push_back(entry.path());
        std::sort(files.begin(), files.end());
        for (const auto& file : files) {
            std::ifstream in(file, std::ios::binary);
            inputs.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        }
    }
    return inputs;
}

// One random edit of the kind a fuzzer makes: flip a bit, set a byte to an edge value, insert, cut, or splice in a
// piece of another input.
Bytes Mutate(Bytes input, const std::vector<Bytes>& others, Random& random) {
    static constexpr uint8_t Edges[] = {0, 0x7f, 0x80, 0xff, '"', '{', '}', '[', ']', '<', '>', '-', '9', '/'};
    int edits = random.Range(1, 4);
    for (int i = 0; i < edits; ++i) {
        size_t at = input.empty() ? 0 : random.NextUInt() % input.size();
        switch (random.Range(0, 5)) {
            case 0:
                if (!input.empty()) input[at] ^= uint8_t(1u << random.Range(0, 8));
                break;
            case 1:
                if (!input.empty()) input[at] = Edges[random.NextUInt() % std::size(Edges)];
                break;
            case 2: input.insert(input.begin() + at, Edges[random.NextUInt() % std::size(Edges)]); break;
            case 3:
                input.erase(input.begin() + at, input.begin() + std::min(input.size(), at + random.Range(1, 16)));
                break;
            default: {
                const Bytes& other = others[random.NextUInt() % others.size()];
                if (other.empty()) break;
                size_t from = random.NextUInt() % other.size();
                size_t length = std::min<size_t>(other.size() - from, random.Range(1, 64));
                input.insert(input.begin() + at, other.begin() + from, other.begin() + from + length);
            }
        }
    }
    return input;
}

class FuzzTargetsTest : public SaveFixture {
protected:
    void SetUp() override {
        SaveFixture::SetUp();
        FuzzTargets::Setup();
        EchoLogged(false);
        AllowLoggedErrors(true);
    }
    void TearDown() override {
        EchoLogged(true);
        SaveFixture::TearDown();
    }
};

}  // namespace

TEST_F(FuzzTargetsTest, EveryReaderTakesItsKeptInputsAndTheirMutations) {
    for (const FuzzTargets::Target& target : FuzzTargets::All()) {
        SCOPED_TRACE(target.name);
        std::vector<Bytes> kept = KeptInputs(target.name);
        ASSERT_FALSE(kept.empty()) << "every target keeps seeds";
        for (const Bytes& input : kept) target.run(input);
        Random random(17);
        for (int i = 0; i < MutationsPerTarget; ++i) target.run(Mutate(kept[i % kept.size()], kept, random));
    }
}
