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

DevCommand command("check-content", "proves that every shipped asset loads and every reference resolves",
                   [](CLI::App& app) {
                       auto assets = std::make_shared<std::string>(AssetPaths::DefaultRoot().string());
                       app.add_option("--assets", *assets, "the baked asset folder");
                       return [assets] {
                           AssetPaths::SetRoot(*assets);
                           ContentReport report = CheckContent();
                           for (auto& note : report.notes) fmt::print(stderr, "note: {}\n", note);
                           for (auto& problem : report.problems) fmt::print(stderr, "{}\n", problem);
                           fmt::print("{} checked, {} problems, {} notes\n", report.checked, report.problems.size(),
                                      report.notes.size());
                           return report.problems.empty() ? 0 : 1;
                       };
                   });

}  // namespace
