/*
 * Collects commands during static initialisation, then turns each into a CLI11 sub-command and
 * runs the one the arguments select.
 */
#include "Dev/Command.h"

#include <CLI/CLI.hpp>

#include <vector>

namespace {

struct Entry {
    std::string name;
    std::string description;
    DevCommand::Setup setup;
};

// A function-local static is built on first use, whichever file's DevCommand is constructed first.
std::vector<Entry>& Entries() {
    static std::vector<Entry> entries;
    return entries;
}

}  // namespace

DevCommand::DevCommand(std::string name, std::string description, Setup setup) {
    Entries().push_back({std::move(name), std::move(description), std::move(setup)});
}

int RunDevCommands(int argc, char** argv) {
    CLI::App app{"Dravik's developer tool"};
    app.require_subcommand(1);
    std::function<int()> chosen;
    for (auto& entry : Entries()) {
        CLI::App* command = app.add_subcommand(entry.name, entry.description);
        auto run = entry.setup(*command);
        // Only remembers the choice, so the command itself runs after parsing, outside the try.
        command->callback([&chosen, run] { chosen = run; });
    }
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& error) {
        return app.exit(error);
    }
    return chosen ? chosen() : 1;
}
