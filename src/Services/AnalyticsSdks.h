// The four analytics SDKs of a phone build, each behind a small interface: the app-analytics SDK (typed event
// parameters, user properties), the app-metrics SDK (events as one JSON text, profile attributes), the
// social-network SDK (app events) and the attribution SDK (install attribution, tracked events, ad revenue). The
// desktop has none of them: each stand-in accepts every call and sends nothing anywhere.
// Rule: callbacks are called on the main thread, except the app-analytics dependency check's, which may end on a
// worker thread.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

// --- App-analytics SDK ---

// The outcome of the dependency check: Available, or what is wrong.
enum class CloudDependencyStatus { Available = 0, Missing, Disabled, Invalid, UpdateRequired, Other };
const char* CloudDependencyStatusName(CloudDependencyStatus status);

// An event parameter: a text (none passes an absent one on), a 64-bit integer or a 64-bit floating value.
struct CloudAnalyticsParameter {
    std::string name;
    std::variant<std::optional<std::string>, int64_t, double> value;
};

class ICloudAnalyticsSdk {
public:
    virtual ~ICloudAnalyticsSdk() = default;
    // Checks and fixes the SDK's dependencies; the callback may run on a worker thread.
    virtual void CheckAndFixDependencies(std::function<void(CloudDependencyStatus)> onDone) = 0;
    virtual void LogEvent(const std::string& name, const std::vector<CloudAnalyticsParameter>& parameters) = 0;
    virtual void SetUserProperty(const std::string& name, const std::string& value) = 0;
};

// --- App-metrics SDK ---

struct MetricsActivationConfig {
    std::string apiKey;
    bool firstActivationAsUpdate = false;
    bool locationTracking = false;
    bool revenueAutoTracking = false;
};

class IMetricsSdk {
public:
    virtual ~IMetricsSdk() = default;
    virtual bool IsActivated() const = 0;
    virtual void Activate(const MetricsActivationConfig& config) = 0;
    // The parameters as one JSON object text.
    virtual void ReportEvent(const std::string& name, const std::string& json) = 0;
    // A user-profile update with one custom attribute.
    virtual void ReportProfileText(const std::string& name, const std::string& value) = 0;
    virtual void ReportProfileNumber(const std::string& name, double value) = 0;
};

// --- Social-network SDK ---

// An app event parameter: a number or a text.
struct SocialEventParameter {
    std::string name;
    std::variant<int64_t, std::string> value;
};

class ISocialSdk {
public:
    virtual ~ISocialSdk() = default;
    // The SDK's own names of its standard events.
    static constexpr const char* LevelAchievedEvent = "standard_level_achieved";
    static constexpr const char* TutorialCompletedEvent = "standard_tutorial_completed";

    virtual bool IsInitialized() const = 0;
    virtual void Init(std::function<void()> onInitialized) = 0;
    // Tells the SDK that the application is active.
    virtual void ActivateApp() = 0;
    // No dictionary when parameters is none.
    virtual void LogAppEvent(const std::string& name, std::optional<double> valueToSum,
                             const std::optional<std::vector<SocialEventParameter>>& parameters) = 0;
    // The app id of the SDK's settings; none when not set.
    virtual std::optional<std::string> AppId() const = 0;
};

// --- Attribution SDK ---

struct AttributionInfo {
    std::optional<std::string> network;
    std::optional<std::string> campaign;
    std::optional<std::string> adgroup;
    std::optional<std::string> creative;
    // The social network's install referrer: a JSON object, possibly wrapped in a JSON string.
    std::optional<std::string> socialInstallReferrer;
};

struct AttributionConfig {
    std::string appToken;
    bool sandbox = false;
    std::function<void(const std::optional<AttributionInfo>&)> onAttributionChanged;
    std::string socialAppId;
};

struct AttributionAdRevenue {
    std::string source;
    double revenue = 0;
    std::string currency;
    std::optional<std::string> adNetwork;
    std::optional<std::string> adUnit;
    std::optional<std::string> placement;
};

class IAttributionSdk {
public:
    virtual ~IAttributionSdk() = default;
    virtual void Start(const AttributionConfig& config) = 0;
    // The current attribution, through the callback (none when the SDK has none).
    virtual void RequestAttribution(std::function<void(const std::optional<AttributionInfo>&)> onAnswer) = 0;
    virtual void TrackEvent(const std::string& eventToken) = 0;
    virtual void TrackAdRevenue(const AttributionAdRevenue& revenue) = 0;
};

// --- The desktop stand-ins ---

// Dependencies available at once; events and properties go nowhere.
class DesktopCloudAnalyticsSdk : public ICloudAnalyticsSdk {
public:
    void CheckAndFixDependencies(std::function<void(CloudDependencyStatus)> onDone) override;
    void LogEvent(const std::string&, const std::vector<CloudAnalyticsParameter>&) override {}
    void SetUserProperty(const std::string&, const std::string&) override {}
};

// Activated when asked; reports go nowhere.
class DesktopMetricsSdk : public IMetricsSdk {
public:
    bool IsActivated() const override { return activated; }
    void Activate(const MetricsActivationConfig&) override { activated = true; }
    void ReportEvent(const std::string&, const std::string&) override {}
    void ReportProfileText(const std::string&, const std::string&) override {}
    void ReportProfileNumber(const std::string&, double) override {}

private:
    bool activated = false;
};

// Initialised at once when asked; events go nowhere, and no app id is set.
class DesktopSocialSdk : public ISocialSdk {
public:
    bool IsInitialized() const override { return initialized; }
    void Init(std::function<void()> onInitialized) override;
    void ActivateApp() override {}
    void LogAppEvent(const std::string&, std::optional<double>,
                     const std::optional<std::vector<SocialEventParameter>>&) override {}
    std::optional<std::string> AppId() const override { return std::nullopt; }

private:
    bool initialized = false;
};

// Knows no attribution; tracks nothing.
class DesktopAttributionSdk : public IAttributionSdk {
public:
    void Start(const AttributionConfig&) override {}
    void RequestAttribution(std::function<void(const std::optional<AttributionInfo>&)> onAnswer) override;
    void TrackEvent(const std::string&) override {}
    void TrackAdRevenue(const AttributionAdRevenue&) override {}
};

// The process-wide SDKs: the desktop stand-ins unless others were set.
namespace AnalyticsSdks {

ICloudAnalyticsSdk& Cloud();
IMetricsSdk& Metrics();
ISocialSdk& Social();
IAttributionSdk& Attribution();
void SetCloud(std::shared_ptr<ICloudAnalyticsSdk> sdk);
void SetMetrics(std::shared_ptr<IMetricsSdk> sdk);
void SetSocial(std::shared_ptr<ISocialSdk> sdk);
void SetAttribution(std::shared_ptr<IAttributionSdk> sdk);

}  // namespace AnalyticsSdks
