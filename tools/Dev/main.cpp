/*
 * Passes the command line to RunDevCommands and returns its exit code.
 */
#include "Dev/Command.h"

int main(int argc, char** argv) { return RunDevCommands(argc, argv); }
