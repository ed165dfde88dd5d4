// The developer tool's commands. Each command lives in its own file and registers itself with a static
// DevCommand object, so adding one never touches the tool's main.
#pragma once

#include <functional>
#include <string>

namespace CLI {
class App;
}

struct DevCommand {
    // Adds its options to the sub-command and returns what runs it; the result is the exit status.
    using Setup = std::function<std::function<int()>(CLI::App& command)>;

    DevCommand(std::string name, std::string description, Setup setup);
};

// Parses the arguments and runs the chosen command.
int RunDevCommands(int argc, char** argv);
