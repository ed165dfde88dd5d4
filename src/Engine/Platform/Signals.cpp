#include "Engine/Platform/Signals.h"

#include <atomic>
#include <csignal>

namespace {

std::atomic<bool> quitRequested{false};
std::atomic<bool> installed{false};

extern "C" void OnQuitSignal(int) { quitRequested.store(true); }

}  // namespace

namespace Signals {

void InstallQuitHandlers() {
    if (installed.exchange(true)) return;
    struct sigaction action {};
    action.sa_handler = OnQuitSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;  // a read or sleep interrupted by the signal carries on; the loop sees the flag
    for (int signal : {SIGTERM, SIGINT, SIGHUP}) sigaction(signal, &action, nullptr);
}

bool QuitRequested() { return quitRequested.load(); }

}  // namespace Signals
