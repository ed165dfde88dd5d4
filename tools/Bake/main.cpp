// dravik-bake: turns art/ into the files the game loads and copies assets/ beside them. Run by every build; does
// nothing for outputs that are up to date. Exits non-zero, with one line per broken source, when anything failed.
#include <CLI/CLI.hpp>
#include <fmt/format.h>

#include <cstdio>

#include "Bake/Baker.h"

int main(int argc, char** argv) try {
    CLI::App app{"Bakes the game's art sources and copies its assets"};
    BakeOptions options;
    bool quiet = false;
    app.add_option("--art", options.art, "Folder of model, icon and sound sources")->required();
    app.add_option("--assets", options.assets, "Folder of hand-written assets, copied as they are")->required();
    app.add_option("--out", options.out, "Folder the game loads its assets from")->required();
    app.add_option("--svg-converter", options.svgConverter, "Program that renders SVG to PNG");
    app.add_flag("--quiet", quiet, "Print only errors");
    CLI11_PARSE(app, argc, argv);

    std::error_code error;
    auto self = std::filesystem::read_symlink("/proc/self/exe", error);
    if (!error) options.alsoDependsOn.push_back(self);  // A new baker may bake differently.

    BakeSummary summary;
    try {
        summary = BakeAll(options);
    } catch (const std::exception& failure) {
        summary.errors.push_back(failure.what());
    }
    for (auto& line : summary.errors) fmt::print(stderr, "dravik-bake: {}\n", line);
    if (!quiet)
        fmt::print("Baked {}, copied {}, removed {}, {} up to date\n", summary.made, summary.copied, summary.removed,
                   summary.current);
    return summary.errors.empty() ? 0 : 1;
} catch (const std::exception& failure) {
    std::fprintf(stderr, "dravik-bake: %s\n", failure.what());
    return 1;
}
