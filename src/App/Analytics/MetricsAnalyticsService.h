// The back-end over the app-metrics SDK: every event with its parameters as one compact JSON object text, and
// user-profile attributes in place of user properties. It reports no ad impressions and no attribution.
// Rule: it is ready only when the SDK was activated before it was initialised; otherwise it drops every call.
#pragma once

#include <string>

#include "App/Analytics/AppEventAnalyticsService.h"

class MetricsAnalyticsService : public AppEventAnalyticsService {
public:
    // Stores the registry and asks the SDK whether it is activated.
    void Initialize(IAppFeatureProvider& features) override;
    void SetUserProperty(const AnalyticsText& name, const AnalyticsText& value) override;
    void SetUserLevel(int32_t level, bool isLevelUp) override;
    void SendAdImpression(const AnalyticsText&, const AnalyticsText&, const AnalyticsText&, const AnalyticsText&,
                          double) override {}
    void SendAttribution(const AnalyticsText&, const AnalyticsText&, const AnalyticsText&,
                         const AnalyticsText&) override {}

    // Reports the event with its pairs followed by the common two, as JSON.
    void Report(const std::string& eventName, AnalyticsParameters parameters);
    // A user-profile update with one custom text attribute.
    static void SetCustomStringProperty(const std::string& name, const std::string& value);
    // The pairs as one JSON object, without spaces; {} for none.
    static std::string BuildJson(const AnalyticsParameters& parameters);
    // The text with JSON's escapes; other characters unchanged.
    static void AppendEscaped(std::string& builder, const std::string& text);
    static void AppendJsonValue(std::string& builder, const AnalyticsValue& value);

protected:
    void SendEvent(const std::string& eventName, AnalyticsParameters parameters) override;
};
