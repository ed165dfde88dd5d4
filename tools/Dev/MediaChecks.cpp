// Content checks of the baked media: every model, picture and sound loads the way the game loads it.

#include <fmt/format.h>

#include "Dev/ContentChecks.h"
#include "Engine/Assets/AssetPaths.h"
#include "Engine/Audio/Wav.h"
#include "Engine/Render/Image.h"
#include "Engine/Render/ModelData.h"

namespace {

// The span owns nothing: it points into the string passed in, which must outlive it. CheckEach
// meets this by keeping the read text in a local until the reader has returned.
std::span<const uint8_t> BytesOf(const std::string& text) {
    return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}

// Runs one kind of file through its reader; the reader says why it failed, or nothing.
void CheckEach(ContentReport& report, const std::string& extension,
               const std::function<std::string(std::span<const uint8_t>)>& read) {
    // An extension that matches no files adds neither a count nor a problem.
    for (const std::string& address : AssetAddressesWith({extension})) {
        // Counted before the read, so a file that cannot be opened is still part of the total.
        ++report.checked;
        auto bytes = AssetPaths::ReadText(address);
        if (!bytes) {
            report.problems.push_back(fmt::format("{}: cannot be read", address));
            continue;
        }
        // An empty answer means the file passed, so a file adds at most one problem.
        if (std::string why = read(BytesOf(*bytes)); !why.empty())
            report.problems.push_back(fmt::format("{}: {}", address, why));
    }
}

ContentCheckRegistration models("models", [](ContentReport& report) {
    CheckEach(report, ".glb", [](std::span<const uint8_t> bytes) {
        std::string error;
        auto model = LoadModel(bytes, error);
        if (!model) return error;
        // The lambda's return type is deduced, so each return must be a std::string; a bare
        // literal here would not compile beside the return of error.
        if (model->nodes.empty()) return std::string("has no nodes");
        return std::string();
    });
});

ContentCheckRegistration pictures("pictures", [](ContentReport& report) {
    CheckEach(report, ".png", [](std::span<const uint8_t> bytes) {
        std::string error;
        // Only success matters here: the decoded picture is dropped at once.
        return Image::Decode(bytes, error) ? std::string() : error;
    });
});

ContentCheckRegistration sounds("sounds", [](ContentReport& report) {
    CheckEach(report, ".wav", [](std::span<const uint8_t> bytes) {
        WavResult result = ParseWav(bytes);
        if (!result.error.empty()) return result.error;
        // Tested after the parse error, so this message is kept for a file that parses yet holds
        // zero frames.
        if (result.wav.Frames() == 0) return std::string("is silent: it has no samples");
        return std::string();
    });
});

}  // namespace
