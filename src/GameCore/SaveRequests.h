// How a view asks the running play session for a save (an accepted purchase asks with ProgressionChanged). The
// session plugs its save callback in when it starts and unplugs it when it ends; without one a request is skipped.
#pragma once

#include <functional>

#include "GameCore/PlayContracts.h"

namespace SaveRequests {

// Passes the trigger to the plugged-in callback, if any.
void Request(SaveTrigger trigger);
// An empty callback unplugs it.
void SetRequester(std::function<void(SaveTrigger)> requester);

}  // namespace SaveRequests
