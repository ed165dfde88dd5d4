// The running game's analytics reports, passed to the analytics feature. The game feature builds one with the
// registry and hands it to the session at start.
// Rule: each report fetches the feature anew and skips itself when the registry has none.
#pragma once

#include <string>

#include "GameCore/PlayContracts.h"

class IAppFeatureProvider;

class GameAnalyticsSink : public IGameAnalyticsSink {
public:
    explicit GameAnalyticsSink(const IAppFeatureProvider* features) : features(features) {}

    void OnConstructionSiteCompleted(const std::string& siteId, bool becomesActiveBase) override;
    // The upgrade, then the vehicle level as user level.
    void OnModuleUpgraded(const std::string& lineId, int newTier, int dravikLevel) override;
    void OnDravikDied(int dravikLevel, int worldTier) override;

private:
    const IAppFeatureProvider* const features;
};
