// The analytics SDKs' keys, tokens and ids, from the settings file "Settings/Analytics.json". All are empty as
// shipped, so that a build sends nothing until its owner fills them in.
// Rule: a missing or broken file counts as all empty; nothing here is ever logged.
#pragma once

#include <string>

struct AnalyticsSettings {
    static constexpr const char* SettingPath = "Settings/Analytics.json";

    // The app-metrics SDK's API key.
    std::string metricsApiKey;
    // The attribution SDK's app token; without it the attribution back-end never starts.
    std::string attributionAppToken;
    // The attribution SDK's event tokens of the first session and of the first active base; empty: not tracked.
    std::string firstSessionEventToken;
    std::string activeBaseEstablishedEventToken;
    // The attribution SDK's source name of the second mediation provider's ad revenue.
    std::string adRevenueSourceSecondMediation;
    // The social network's app id, when the social SDK's own settings have none.
    std::string socialFallbackAppId;

    // The settings of the file under the asset folder, read now; whoever uses them reads them once, when it starts.
    static AnalyticsSettings Read();
};
