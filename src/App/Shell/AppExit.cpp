/*
 * Holds one exit status for the process: after Quit(1), a later Quit(2) leaves 1.
 */
#include "App/Shell/AppExit.h"

#include "Engine/Runtime/Engine.h"

namespace AppExit {

namespace {
int status = 0;
}  // namespace

void Quit(int code) {
    if (status == 0) status = code;
    Engine::RequestQuit();
}

int Status() { return status; }

void Reset() { status = 0; }

}  // namespace AppExit
