// dravik-dev check-content: loads every shipped asset the way the game would and reports each one that fails.
// Exits non-zero when anything failed or an error was logged.
#include <CLI/CLI.hpp>

#include <algorithm>
#include <filesystem>

#include "Dev/Command.h"
#include "Dev/ContentChecks.h"
#include "Engine/Assets/AssetPaths.h"
#include "Engine/Core/Log.h"

namespace {

// Registers a command that points the asset root at a folder, runs the content checks and turns
// their report into printed lines and an exit status. Its setup binds the options and hands back a
// closure, which runs only after parsing. With the sound flag it first prints a table of
// measurements, in which a sound with an error gets just its address and that text.
void PrintSoundLevels() {
    fmt::print("{:<36} {:>7} {:>9} {:>9} {:>8} {:>8}  edges\n", "sound", "seconds", "peak dB", "loud dB", "seam",
               "largest");
    for (const SoundLevels& levels : MeasureBakedSounds()) {
        if (!levels.error.empty()) {
            fmt::print("{:<36} {}\n", levels.address, levels.error);
            continue;
        }
        // A one-shot has joins set as well, so oneShot is tested first; otherwise it would be
        // listed as a smooth loop.
        fmt::print("{:<36} {:>7.2f} {:>9.2f} {:>9.1f} {:>8.4f} {:>8.4f}  {}\n", levels.address, levels.seconds,
                   levels.peakDb, levels.loudnessDb, levels.seamStep, levels.largestStep,
                   levels.oneShot ? "silent" : (levels.joins ? "loops smoothly" : "CLICKS"));
    }
}

DevCommand command("check-content", "proves that every shipped asset loads and every reference resolves",
                   [](CLI::App& app) {
                       // Parsing writes the options after this setup function has returned, so
                       // their storage is shared with the closure instead of living on the stack.
                       auto assets = std::make_shared<std::string>(AssetPaths::DefaultRoot().string());
                       auto soundLevels = std::make_shared<bool>(false);
                       app.add_option("--assets", *assets, "the baked asset folder");
                       app.add_flag("--sound-levels", *soundLevels,
                                    "also prints each sound's length, peak, loudness and the jump at its seam");
                       return [assets, soundLevels] {
                           AssetPaths::SetRoot(*assets);
                           // The table is output only; the exit status comes from the report
                           // alone.
                           if (*soundLevels) PrintSoundLevels();
                           ContentReport report = CheckContent();
                           for (auto& note : report.notes) fmt::print(stderr, "note: {}\n", note);
                           for (auto& problem : report.problems) fmt::print(stderr, "{}\n", problem);
                           fmt::print("{} checked, {} problems, {} notes\n", report.checked, report.problems.size(),
                                      report.notes.size());
                           return report.problems.empty() ? 0 : 1;
                       };
                   });

}  // namespace
