#include "Services/AnalyticsSdks.h"

#include <utility>

const char* CloudDependencyStatusName(CloudDependencyStatus status) {
    switch (status) {
        case CloudDependencyStatus::Available: return "Available";
        case CloudDependencyStatus::Missing: return "Missing";
        case CloudDependencyStatus::Disabled: return "Disabled";
        case CloudDependencyStatus::Invalid: return "Invalid";
        case CloudDependencyStatus::UpdateRequired: return "UpdateRequired";
        case CloudDependencyStatus::Other: return "Other";
    }
    // Reached only by a number cast to the enum that matches none of its values.
    return "Unknown";
}

void DesktopCloudAnalyticsSdk::CheckAndFixDependencies(std::function<void(CloudDependencyStatus)> onDone) {
    if (onDone) onDone(CloudDependencyStatus::Available);
}

void DesktopSocialSdk::Init(std::function<void()> onInitialized) {
    // The flag is set before the callback runs, so a callback that asks IsInitialized() already
    // gets true.
    initialized = true;
    if (onInitialized) onInitialized();
}

void DesktopAttributionSdk::RequestAttribution(std::function<void(const std::optional<AttributionInfo>&)> onAnswer) {
    if (onAnswer) onAnswer(std::nullopt);
}

namespace AnalyticsSdks {

namespace {

template <class Interface, class Desktop>
std::shared_ptr<Interface>& Slot() {
    static std::shared_ptr<Interface> sdk;
    if (!sdk) sdk = std::make_shared<Desktop>();
    return sdk;
}

}  // namespace

ICloudAnalyticsSdk& Cloud() { return *Slot<ICloudAnalyticsSdk, DesktopCloudAnalyticsSdk>(); }
IMetricsSdk& Metrics() { return *Slot<IMetricsSdk, DesktopMetricsSdk>(); }
ISocialSdk& Social() { return *Slot<ISocialSdk, DesktopSocialSdk>(); }
IAttributionSdk& Attribution() { return *Slot<IAttributionSdk, DesktopAttributionSdk>(); }

void SetCloud(std::shared_ptr<ICloudAnalyticsSdk> sdk) {
    Slot<ICloudAnalyticsSdk, DesktopCloudAnalyticsSdk>() = std::move(sdk);
}
void SetMetrics(std::shared_ptr<IMetricsSdk> sdk) { Slot<IMetricsSdk, DesktopMetricsSdk>() = std::move(sdk); }
void SetSocial(std::shared_ptr<ISocialSdk> sdk) { Slot<ISocialSdk, DesktopSocialSdk>() = std::move(sdk); }
void SetAttribution(std::shared_ptr<IAttributionSdk> sdk) {
    Slot<IAttributionSdk, DesktopAttributionSdk>() = std::move(sdk);
}

}  // namespace AnalyticsSdks
