/*
 * Passes the running game's reports on to the analytics feature. A null registry and a registry
 * without the feature end the same way: the report is dropped with no error.
 */
#include "App/Analytics/GameAnalyticsSink.h"

#include "App/Analytics/AnalyticsFeature.h"
#include "App/Features/AppFeatureProvider.h"

namespace {
AnalyticsFeature* Analytics(const IAppFeatureProvider* features) {
    return features ? features->GetAppFeature<AnalyticsFeature>() : nullptr;
}
}  // namespace

void GameAnalyticsSink::OnConstructionSiteCompleted(const std::string& siteId, bool becomesActiveBase) {
    if (auto* analytics = Analytics(features)) analytics->SendConstructionSiteCompleted(siteId, becomesActiveBase);
}

void GameAnalyticsSink::OnModuleUpgraded(const std::string& lineId, int newTier, int dravikLevel) {
    auto* analytics = Analytics(features);
    if (!analytics) return;
    analytics->SendModuleUpgraded(lineId, newTier, dravikLevel);
    // The upgrade event goes out before the level it led to, and both calls use the one pointer
    // fetched above.
    analytics->ReportDravikLevel(dravikLevel);
}

void GameAnalyticsSink::OnDravikDied(int dravikLevel, int worldTier) {
    if (auto* analytics = Analytics(features)) analytics->SendDravikDied(dravikLevel, worldTier);
}
