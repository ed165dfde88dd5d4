// Turns SIGTERM, SIGINT and SIGHUP into a quit request that the main loop reads, so that the program ends as
// closing its window does: hooks run and saves are written.
// Rule: install once, early in main, before the window opens.
#pragma once

namespace Signals {

// Installs the handlers; a second call does nothing.
void InstallQuitHandlers();
// True once one of the signals has arrived.
bool QuitRequested();

}  // namespace Signals
