// How the application ends on its own: a quit request with the process's exit status, which the program returns
// once the engine loop has stopped.
// Rule: the first non-zero status asked for wins; a plain quit keeps 0.
#pragma once

namespace AppExit {

// Asks the engine to quit; status is the program's exit status.
void Quit(int status = 0);
// The status asked for so far; 0 when none.
int Status();
// Back to 0, for a new run in the same process.
void Reset();

}  // namespace AppExit
