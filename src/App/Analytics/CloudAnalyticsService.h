// The back-end over the app-analytics SDK: every event with typed parameters (texts, 64-bit integers, 64-bit
// floating values; a flag as 1 or 0), user properties, the paid ad impressions and the install attribution.
// Rule: it is ready only when the SDK's start-up check succeeded; otherwise it drops every call for the whole run.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "App/Analytics/AppEventAnalyticsService.h"
#include "Services/AnalyticsSdks.h"

class CloudAnalyticsService : public AppEventAnalyticsService {
public:
    static constexpr size_t EventValueMaxLength = 100;
    static constexpr size_t UserPropertyMaxLength = 36;

    // Stores the registry and takes the start-up feature's outcome; throws without the start-up feature.
    void Initialize(IAppFeatureProvider& features) override;
    void SetUserProperty(const AnalyticsText& name, const AnalyticsText& value) override;
    void SetUserLevel(int32_t level, bool isLevelUp) override;
    void SendAdImpression(const AnalyticsText& adPlatform, const AnalyticsText& adSource,
                          const AnalyticsText& adUnitName, const AnalyticsText& adFormat, double revenueUsd) override;
    void SendAttribution(const AnalyticsText& network, const AnalyticsText& campaign, const AnalyticsText& adgroup,
                         const AnalyticsText& creative) override;

    // Logs the event with its parameters followed by the common two.
    void LogEvent(const std::string& eventName, std::vector<CloudAnalyticsParameter> parameters);
    // Empty for none or empty; the first maxLength UTF-16 code units when longer; otherwise unchanged.
    static std::string TrimAnalyticsValue(const AnalyticsText& value, size_t maxLength);
    // A parameter in the SDK's kinds: integers and flags as 64-bit integers, floats widened.
    static CloudAnalyticsParameter ToSdk(const AnalyticsParameter& parameter);

protected:
    void SendEvent(const std::string& eventName, AnalyticsParameters parameters) override;
};
