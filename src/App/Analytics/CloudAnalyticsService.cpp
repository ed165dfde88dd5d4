/*
 * Converts events into the cloud analytics SDK's parameter type and logs them. Events of the base
 * class arrive through SendEvent, while the level, ad and attribution reports build SDK parameters
 * directly; both paths meet in LogEvent, which appends the common parameters. User properties go
 * to the SDK on their own, without them. Initialize must run after the start-up check has
 * finished, because readiness is copied once.
 */
#include "App/Analytics/CloudAnalyticsService.h"

#include "App/Analytics/AnalyticsFeature.h"
#include "App/Analytics/AnalyticsTextCut.h"
#include "App/Analytics/CloudSdkFeature.h"
#include "App/Features/AppFeatureProvider.h"

void CloudAnalyticsService::Initialize(IAppFeatureProvider& provider) {
    features = &provider;
    // This is a copy: a check that succeeds later does not make this back-end ready.
    isInitialized = provider.GetAppFeature<CloudSdkFeature>(true)->isCloudInitialized();
}

CloudAnalyticsParameter CloudAnalyticsService::ToSdk(const AnalyticsParameter& parameter) {
    // Starts as a text with no value, which is also what monostate maps to, so an absent text
    // keeps its parameter name in the list.
    CloudAnalyticsParameter sdk{parameter.name, std::optional<std::string>()};
    std::visit(
        [&sdk](const auto& value) {
            using V = std::decay_t<decltype(value)>;
            // The branches are chosen at compile time for each alternative: int32_t 3 becomes
            // int64_t 3, and float 0.5 becomes double 0.5.
            if constexpr (std::is_same_v<V, std::monostate>)
                sdk.value = std::optional<std::string>();
            else if constexpr (std::is_same_v<V, std::string>)
                sdk.value = std::optional<std::string>(value);
            else if constexpr (std::is_same_v<V, bool>)
                sdk.value = int64_t(value ? 1 : 0);
            else if constexpr (std::is_integral_v<V>)
                sdk.value = int64_t(value);
            else
                sdk.value = double(value);
        },
        parameter.value);
    return sdk;
}

// Only converts, keeping the order. Calling WithCommon here would send the common parameters
// twice, as LogEvent adds them.
void CloudAnalyticsService::SendEvent(const std::string& eventName, AnalyticsParameters parameters) {
    std::vector<CloudAnalyticsParameter> sdk;
    sdk.reserve(parameters.size());
    for (const auto& parameter : parameters) sdk.push_back(ToSdk(parameter));
    LogEvent(eventName, std::move(sdk));
}

void CloudAnalyticsService::LogEvent(const std::string& eventName, std::vector<CloudAnalyticsParameter> parameters) {
    // Checked again here because this method is public and can be called without passing through
    // Event.
    if (!isInitialized) return;
    for (const auto& common : WithCommon({})) parameters.push_back(ToSdk(common));
    AnalyticsSdks::Cloud().LogEvent(eventName, parameters);
}

std::string CloudAnalyticsService::TrimAnalyticsValue(const AnalyticsText& value, size_t maxLength) {
    // With a limit of 100, a text of 120 ASCII letters keeps its first 100.
    return AnalyticsTextCut::ToUtf16Units(value, maxLength);
}

void CloudAnalyticsService::SetUserProperty(const AnalyticsText& name, const AnalyticsText& value) {
    // A property without a name is dropped, whereas an absent value is sent as empty text.
    if (!isInitialized || !name || name->empty()) return;
    AnalyticsSdks::Cloud().SetUserProperty(*name, value.value_or(""));
}

void CloudAnalyticsService::SetUserLevel(int32_t level, bool isLevelUp) {
    if (!isInitialized) return;
    // The property is set before the event is logged. The event's own level comes from the
    // features through WithCommon, not from this argument.
    AnalyticsSdks::Cloud().SetUserProperty(AnalyticsFeature::analyticsDravikLevelParam, std::to_string(level));
    if (isLevelUp) LogEvent("DravikLevelUp", {});
}

void CloudAnalyticsService::SendAdImpression(const AnalyticsText& adPlatform, const AnalyticsText& adSource,
                                             const AnalyticsText& adUnitName, const AnalyticsText& adFormat,
                                             double revenueUsd) {
    if (!isInitialized) return;
    // Absent texts go out as empty ones, so all six parameters are always present, followed by the
    // common ones.
    LogEvent("ad_impression", {{"ad_platform", adPlatform.value_or("")},
                               {"ad_source", adSource.value_or("")},
                               {"ad_unit_name", adUnitName.value_or("")},
                               {"ad_format", adFormat.value_or("")},
                               {"value", revenueUsd},
                               {"currency", std::optional<std::string>("USD")}});
}

void CloudAnalyticsService::SendAttribution(const AnalyticsText& network, const AnalyticsText& campaign,
                                            const AnalyticsText& adgroup, const AnalyticsText& creative) {
    if (!isInitialized) return;
    // The network is cut separately for each use: a name of 50 ASCII letters is set as a property
    // of 36 and sent whole in the event.
    AnalyticsSdks::Cloud().SetUserProperty(AnalyticsFeature::analyticsAttrNetworkProperty,
                                           TrimAnalyticsValue(network, UserPropertyMaxLength));
    LogEvent("InstallAttribution", {{"network", TrimAnalyticsValue(network, EventValueMaxLength)},
                                    {"campaign", TrimAnalyticsValue(campaign, EventValueMaxLength)},
                                    {"adgroup", TrimAnalyticsValue(adgroup, EventValueMaxLength)},
                                    {"creative", TrimAnalyticsValue(creative, EventValueMaxLength)}});
}
