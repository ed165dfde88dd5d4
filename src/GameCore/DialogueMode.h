// Whether a story dialogue runs. While one does the vehicle does not steer and enemies and turrets hold still. The
// story layer plugs its answer in at start-up; without it no dialogue runs.
// Rule: the answer is asked afresh on every call, so it is never stale within a frame.
#pragma once

#include <functional>

namespace DialogueMode {

bool Active();
// Sets where the answer comes from; an empty function means no dialogue.
void SetActiveQuery(std::function<bool()> query);

}  // namespace DialogueMode
