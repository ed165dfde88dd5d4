/*
 * Listens for install attribution from the attribution SDK and passes it on to the other
 * analytics, and sends that SDK a few milestones and ad revenue. Initialize hands over one
 * callback that leads to OnAttributionChanged, which resolves the record, drops a repeated network
 * and reports the rest through AnalyticsFeature. The resolving steps are static and keep no state,
 * while the settings, the readiness flag and the last network are shared by the instance methods.
 * Initialize has to run first, since the sending methods return early until it has set the flag.
 */
#include "App/Analytics/AttributionAnalyticsService.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>

#include "App/Analytics/AnalyticsFeature.h"
#include "App/Analytics/AnalyticsSettings.h"
#include "App/Features/AppFeatureProvider.h"
#include "Engine/Core/Log.h"

namespace {

bool EqualsIgnoringCase(const std::string& a, const std::string& b) {
    // The sizes are compared first, so std::equal cannot read past the end of b. The casts are
    // needed because std::tolower is undefined for negative char values.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

// True for an empty text as well, since all_of holds on an empty range.
bool IsBlank(const std::string& text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return std::isspace(static_cast<unsigned char>(c)); });
}

#ifdef NDEBUG
constexpr bool DebugBuild = false;
#else
constexpr bool DebugBuild = true;
#endif

}  // namespace

void AttributionAnalyticsService::Initialize(IAppFeatureProvider& provider) {
    features = &provider;
    // Must come before AppToken(), which only returns a reference into these settings.
    settings = AnalyticsSettings::Read();
    if (AppToken().empty()) {
        Log::Warning("[Attribution] App token missing - init skipped");
        return;
    }
    AttributionConfig config;
    config.appToken = AppToken();
    config.sandbox = DebugBuild;
    std::weak_ptr<int> alive = lifeToken;
    auto callback = [this, alive](const std::optional<AttributionInfo>& info) {
        if (!alive.expired()) OnAttributionChanged(info);
    };
    // The same callback serves the change notice and the request below, so one attribution may
    // arrive twice; the network check in OnAttributionChanged drops the second.
    config.onAttributionChanged = callback;
    config.socialAppId = ResolveSocialAppId();
    AnalyticsSdks::Attribution().Start(config);
    // Set before the request, because OnAttributionChanged ignores everything while the flag is
    // false: an answer delivered during the request would otherwise be lost. One delivered during
    // Start is ignored, and the request asks for it again.
    isInitialized = true;
    AnalyticsSdks::Attribution().RequestAttribution(callback);
}

std::string AttributionAnalyticsService::ResolveSocialAppId() const {
    std::optional<std::string> id = AnalyticsSdks::Social().AppId();
    if (!id || id->empty() || *id == "0") return settings.socialFallbackAppId;
    return *id;
}

void AttributionAnalyticsService::OnAttributionChanged(const std::optional<AttributionInfo>& attribution) {
    if (!attribution || !isInitialized) return;
    auto resolved = TryResolveReportedAttribution(*attribution);
    if (!resolved) return;
    // Only the network is compared: a new campaign on the same network is not reported.
    if (lastReportedNetwork && *lastReportedNetwork == resolved->network) return;
    // Stored before the report goes out, so a nested callback with the same network stops at the
    // check above.
    lastReportedNetwork = resolved->network;
    if (auto* analytics = features ? features->GetAppFeature<AnalyticsFeature>() : nullptr)
        analytics->SendAttribution(resolved->network, resolved->campaign, resolved->adgroup, resolved->creative);
}

// A usable network of its own wins and the referrer is not read. Otherwise the network comes from
// the referrer, and the other fields only fill gaps: "unattributed" with campaign "A" and a
// referrer with campaign "B" give the referrer's network and campaign "A".
std::optional<AttributionAnalyticsService::ResolvedAttribution>
AttributionAnalyticsService::TryResolveReportedAttribution(const AttributionInfo& attribution) {
    ResolvedAttribution own{attribution.network.value_or(""), attribution.campaign.value_or(""),
                            attribution.adgroup.value_or(""), attribution.creative.value_or("")};
    if (!own.network.empty() && !EqualsIgnoringCase(own.network, UnattributedNetwork)) return own;
    auto referrer = TryReadSocialInstallReferrer(attribution.socialInstallReferrer);
    if (!referrer) return std::nullopt;
    ResolvedAttribution merged{referrer->network, own.campaign.empty() ? referrer->campaign : own.campaign,
                               own.adgroup.empty() ? referrer->adgroup : own.adgroup,
                               own.creative.empty() ? referrer->creative : own.creative};
    // The referrer reader fills in one of its two network names, so this only upholds the rule
    // that a resolved attribution has a network.
    if (merged.network.empty()) return std::nullopt;
    return merged;
}

std::optional<AttributionAnalyticsService::ResolvedAttribution>
AttributionAnalyticsService::TryReadSocialInstallReferrer(const std::optional<std::string>& referrer) {
    if (!referrer || IsBlank(*referrer)) return std::nullopt;
    auto object = TryParseReferrerObject(*referrer);
    if (!object) return std::nullopt;
    ResolvedAttribution read;
    // Any other platform, and a missing key too, counts as the social network.
    read.network = EqualsIgnoringCase(JsonString(*object, "publisher_platform"), PhotoPlatformNetworkName)
                       ? PhotoPlatformNetworkName
                       : SocialNetworkName;
    read.campaign = JsonString(*object, "campaign_name");
    read.adgroup = JsonString(*object, "adgroup_name");
    read.creative = JsonString(*object, "ad_id");
    // The ad's id is preferred; the campaign group's name stands in when it is missing or empty.
    if (read.creative.empty()) read.creative = JsonString(*object, "campaign_group_name");
    return read;
}

std::optional<nlohmann::ordered_json> AttributionAnalyticsService::TryParseReferrerObject(const std::string& referrer) {
    // The last argument turns exceptions off, so malformed text yields a discarded value, which is
    // tested next.
    auto parsed = nlohmann::ordered_json::parse(referrer, nullptr, false);
    if (parsed.is_discarded()) return std::nullopt;
    if (parsed.is_string()) {
        std::string inner = parsed.get<std::string>();
        if (IsBlank(inner)) return std::nullopt;
        // Unwraps one level only: a string inside the string fails the object check below.
        parsed = nlohmann::ordered_json::parse(inner, nullptr, false);
        if (parsed.is_discarded()) return std::nullopt;
    }
    if (!parsed.is_object()) return std::nullopt;
    return parsed;
}

std::string AttributionAnalyticsService::JsonString(const nlohmann::ordered_json& object, const std::string& key) {
    auto found = object.find(key);
    if (found == object.end() || found->is_null()) return {};
    if (found->is_string()) return found->get<std::string>();
    // A number or flag is written as JSON text, so an id given as 42 becomes "42".
    return found->dump();
}

void AttributionAnalyticsService::SendAppInitialized(const AnalyticsText&, int32_t sessionCount) {
    const std::string& token = FirstSessionEventToken();
    if (!isInitialized || token.empty()) return;
    // Tracks the first session once per run of equal counts: 1 followed by 1 sends one event, and
    // a count of 2 sends none.
    if (sessionCount == 1 && lastSessionCount != 1) AnalyticsSdks::Attribution().TrackEvent(token);
    lastSessionCount = sessionCount;
}

void AttributionAnalyticsService::SendConstructionSiteCompleted(const AnalyticsText&, bool becomesActiveBase) {
    const std::string& token = ActiveBaseEstablishedEventToken();
    if (isInitialized && !token.empty() && becomesActiveBase) AnalyticsSdks::Attribution().TrackEvent(token);
}

void AttributionAnalyticsService::SendAdImpression(const AnalyticsText&, const AnalyticsText& adSource,
                                                   const AnalyticsText& adUnitName, const AnalyticsText& adFormat,
                                                   double revenueUsd) {
    if (!isInitialized) return;
    AttributionAdRevenue revenue;
    revenue.source = AdRevenueSourceSecondMediation();
    revenue.revenue = revenueUsd;
    revenue.currency = "USD";
    // Absent and empty names are both left unset in the record, so no empty text is passed to the
    // SDK.
    if (adSource && !adSource->empty()) revenue.adNetwork = adSource;
    if (adUnitName && !adUnitName->empty()) revenue.adUnit = adUnitName;
    if (adFormat && !adFormat->empty()) revenue.placement = adFormat;
    AnalyticsSdks::Attribution().TrackAdRevenue(revenue);
}
