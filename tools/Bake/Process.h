// Runs another program directly, with an argument vector and no shell, so that no file name is ever parsed as a
// command.
#pragma once

#include <string>
#include <vector>

struct ProcessResult {
    int exitCode = -1;      // -1 when the program could not be started or died of a signal.
    std::string errorText;  // What it wrote to standard error, or why it could not run.
};

// Starts arguments[0] (searched on PATH when it has no slash) and waits for it.
ProcessResult RunProcess(const std::vector<std::string>& arguments);
