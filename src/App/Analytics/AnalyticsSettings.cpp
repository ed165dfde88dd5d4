/*
 * Loads the analytics keys from a JSON file under the asset root into a fresh value on each call,
 * keeping no cache.
 */
#include "App/Analytics/AnalyticsSettings.h"

#include <nlohmann/json.hpp>

#include "Engine/Assets/AssetPaths.h"
#include "Engine/Storage/Storage.h"
#include "Vantle/Json/JsonUtils.h"

namespace {}  // namespace

AnalyticsSettings AnalyticsSettings::Read() {
    AnalyticsSettings settings;
    auto text = Storage::ReadText(AssetPaths::Root() / AnalyticsSettings::SettingPath);
    if (!text) return settings;
    auto json = JsonUtils::Parse(*text);
    // Text that does not parse leaves a null node and still runs through the lookups, so the
    // all-empty rule relies on GetString giving an empty string for a null node.
    const JsonNode* node = json ? &*json : nullptr;
    settings.metricsApiKey = JsonUtils::GetString(node, "metricsApiKey");
    settings.attributionAppToken = JsonUtils::GetString(node, "attributionAppToken");
    settings.firstSessionEventToken = JsonUtils::GetString(node, "firstSessionEventToken");
    settings.activeBaseEstablishedEventToken = JsonUtils::GetString(node, "activeBaseEstablishedEventToken");
    settings.adRevenueSourceSecondMediation = JsonUtils::GetString(node, "adRevenueSourceSecondMediation");
    settings.socialFallbackAppId = JsonUtils::GetString(node, "socialFallbackAppId");
    return settings;
}
