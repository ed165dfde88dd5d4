/*
 * Sends events and profile attributes to the metrics SDK. An event enters through SendEvent and
 * goes to Report, which drops it unless the back-end is ready, adds the common pairs and has
 * BuildJson write them all as text. User properties and the level skip the JSON and become profile
 * updates.
 */
#include "App/Analytics/MetricsAnalyticsService.h"

#include <fmt/format.h>

#include "App/Analytics/AnalyticsFeature.h"
#include "Services/AnalyticsSdks.h"

void MetricsAnalyticsService::Initialize(IAppFeatureProvider& provider) {
    features = &provider;
    // Readiness is read once, here. An SDK activated later does not turn this back-end on unless
    // Initialize runs again.
    isInitialized = AnalyticsSdks::Metrics().IsActivated();
}

void MetricsAnalyticsService::SendEvent(const std::string& eventName, AnalyticsParameters parameters) {
    Report(eventName, std::move(parameters));
}

void MetricsAnalyticsService::Report(const std::string& eventName, AnalyticsParameters parameters) {
    if (!isInitialized) return;
    AnalyticsSdks::Metrics().ReportEvent(eventName, BuildJson(WithCommon(std::move(parameters))));
}

// Makes no readiness test of its own; SetUserProperty tests before it calls.
void MetricsAnalyticsService::SetCustomStringProperty(const std::string& name, const std::string& value) {
    AnalyticsSdks::Metrics().ReportProfileText(name, value);
}

void MetricsAnalyticsService::SetUserProperty(const AnalyticsText& name, const AnalyticsText& value) {
    // The test for an absent name must come before name->empty(), which reads the text.
    if (!isInitialized || !name || name->empty()) return;
    SetCustomStringProperty(*name, value.value_or(""));
}

void MetricsAnalyticsService::SetUserLevel(int32_t level, bool isLevelUp) {
    if (!isInitialized) return;
    // The profile number is updated for any reported level, the event below follows only a rise.
    AnalyticsSdks::Metrics().ReportProfileNumber(AnalyticsFeature::analyticsDravikLevelParam, level);
    if (isLevelUp) Report("DravikLevelUp", {});
}

// Pairs keep their order, and names are not checked for duplicates. A tier of 3 and a lineId of
// "a" give {"tier":3,"lineId":"a"}.
std::string MetricsAnalyticsService::BuildJson(const AnalyticsParameters& parameters) {
    std::string builder;
    builder.reserve(64);
    builder += '{';
    bool first = true;
    for (const auto& parameter : parameters) {
        if (!first) builder += ',';
        first = false;
        builder += '"';
        AppendEscaped(builder, parameter.name);
        builder += "\":";
        AppendJsonValue(builder, parameter.value);
    }
    builder += '}';
    return builder;
}

void MetricsAnalyticsService::AppendEscaped(std::string& builder, const std::string& text) {
    for (char c : text) {
        switch (c) {
            case '\t': builder += "\\t"; break;
            case '\n': builder += "\\n"; break;
            case '\r': builder += "\\r"; break;
            case '"': builder += "\\\""; break;
            case '\\': builder += "\\\\"; break;
            default:
                if (static_cast<unsigned char>(c) < 0x20)
                    builder += fmt::format("\\u{:04x}", static_cast<unsigned>(static_cast<unsigned char>(c)));
                else
                    builder += c;  // bytes of characters beyond ASCII pass unchanged
        }
    }
}

void MetricsAnalyticsService::AppendJsonValue(std::string& builder, const AnalyticsValue& value) {
    std::visit(
        [&builder](const auto& v) {
            using V = std::decay_t<decltype(v)>;
            // The bool case must stand before the integral one, since bool is an integral type too
            // and would otherwise print as 1 or 0.
            if constexpr (std::is_same_v<V, std::monostate>)
                builder += "null";
            else if constexpr (std::is_same_v<V, bool>)
                builder += v ? "true" : "false";
            else if constexpr (std::is_integral_v<V>)
                builder += std::to_string(v);
            else if constexpr (std::is_floating_point_v<V>)
                builder += fmt::format("{}", v);  // the shortest text that reads back, with '.' always
            else {
                builder += '"';
                AppendEscaped(builder, v);
                builder += '"';
            }
        },
        value);
}
