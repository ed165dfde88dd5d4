/*
 * Reads the custom clock if one is set and the engine's otherwise; the choice is made anew at each
 * call, so a replaced clock counts from the next reading.
 */
#include "Vantle/Engine/Time/VantleTime.h"

#include "Engine/Scene/Time.h"

namespace VantleTime {

namespace {

ITime* custom = nullptr;

}  // namespace

float time() { return custom ? custom->time() : static_cast<float>(Time::Now()); }
float timeScale() { return custom ? custom->timeScale() : Time::Scale(); }
float deltaTime() { return custom ? custom->deltaTime() : Time::Delta(); }
float fixedDeltaTime() { return custom ? custom->fixedDeltaTime() : Time::FixedDelta(); }

void SetCustomTime(ITime* customTime) { custom = customTime; }

}  // namespace VantleTime
