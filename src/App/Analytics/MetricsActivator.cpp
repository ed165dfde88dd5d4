/*
 * Fills the metrics SDK's configuration from the settings and the cached sign-in, then activates
 * it; an SDK already active returns early, before either is read.
 */
#include "App/Analytics/MetricsActivator.h"

#include "App/Analytics/AnalyticsSettings.h"
#include "App/Auth/AuthProviders.h"
#include "Services/AnalyticsSdks.h"

namespace MetricsActivator {

std::string ApiKey() { return AnalyticsSettings::Read().metricsApiKey; }

void Activate() {
    IMetricsSdk& sdk = AnalyticsSdks::Metrics();
    if (sdk.IsActivated()) return;
    MetricsActivationConfig config;
    config.apiKey = ApiKey();
    // An empty cached user id gives false here.
    config.firstActivationAsUpdate = !IsFirstAppLaunch();
    config.locationTracking = false;
    config.revenueAutoTracking = false;
    sdk.Activate(config);
}

bool IsFirstAppLaunch() { return AuthCache::Load().authUserId.empty(); }

}  // namespace MetricsActivator
