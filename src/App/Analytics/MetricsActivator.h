// Activates the app-metrics SDK once per process, before the first scene loads and so before any feature exists.
// Rule: an SDK that is already activated is left alone.
#pragma once

#include <string>

namespace MetricsActivator {

// The SDK's API key: a setting, empty as shipped.
std::string ApiKey();
// Activates the SDK, counting the first activation as an update when a signed-in user is cached.
void Activate();
// No signed-in user id is cached.
bool IsFirstAppLaunch();

}  // namespace MetricsActivator
