#include "GameCore/SaveRequests.h"

namespace {

std::function<void(SaveTrigger)>& Requester() {
    static std::function<void(SaveTrigger)> requester;
    return requester;
}

}  // namespace

namespace SaveRequests {

void Request(SaveTrigger trigger) {
    auto requester = Requester();  // a copy: a save may unplug it
    if (requester) requester(trigger);
}

void SetRequester(std::function<void(SaveTrigger)> requester) { Requester() = std::move(requester); }

}  // namespace SaveRequests
