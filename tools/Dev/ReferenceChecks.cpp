// Content checks of what code looks up by name: every key of the interface registries that code resolves is
// registered once and names a template that exists, and every asset address that a balance or content document
// hands to the game (prefabs, models, portraits) exists.
#include <nlohmann/json.hpp>

#include <algorithm>
#include <filesystem>
#include <set>

#include "App/Data/AppConfig.h"
#include "Dev/ContentChecks.h"
#include "Engine/Assets/AssetPaths.h"
#include "GameCore/UiTemplateConfig.h"
#include "fmt/format.h"

namespace {

// The cloud save's cover card and choice window are built by code when no template is registered.
const std::vector<const char*> AppKeys{UiKeys::MetaUiPanel,     UiKeys::SettingsWindow,       UiKeys::RewardPopup,
                                       UiKeys::MarketPopup,     UiKeys::ConfirmPurchasePopup, UiKeys::AdOfferButton,
                                       UiKeys::BattlePassPopup, UiKeys::NotebookWindow,       UiKeys::VipPopup,
                                       UiKeys::RateUsWindow};
const std::vector<const char*> GameKeys{GameUiKeys::GameUI,
                                        GameUiKeys::UpgradeFxPopup,
                                        GameUiKeys::ConstructionWindow,
                                        GameUiKeys::DravikSetupWindow,
                                        GameUiKeys::BaseSetupWindow,
                                        GameUiKeys::WorldMapWindow};

void CheckRegistry(ContentReport& report, const std::string& where, const UiTemplateConfig& registry,
                   const std::vector<const char*>& keys) {
    std::set<std::string> seen;
    for (const auto& entry : registry.entries) {
        ++report.checked;
        if (!seen.insert(entry.key).second)
            report.problems.push_back(fmt::format("{}: the key \"{}\" is registered twice", where, entry.key));
        if (!AssetPaths::Exists(entry.address))
            report.problems.push_back(
                fmt::format("{}: \"{}\" names the missing template {}", where, entry.key, entry.address));
    }
    for (const char* key : keys)
        if (!seen.contains(key)) report.problems.push_back(fmt::format("{}: lacks the key \"{}\"", where, key));
}

ContentCheckRegistration interfaceKeys("interface keys", [](ContentReport& report) {
    ++report.checked;
    std::string where = fmt::format("Resources/{}", AppConfig::DefaultAssetPath);
    auto config = AppConfig::Load(AppConfig::DefaultAssetPath);
    if (!config) {
        report.problems.push_back(fmt::format("{}: is missing", where));
        return;
    }
    CheckRegistry(report, where, config->uiTemplateConfig, AppKeys);
    CheckRegistry(report, fmt::format("Resources/{}", config->gameUiTemplates), config->gameUiTemplateConfig, GameKeys);
});

// A key whose text the game loads as an asset: "model", "portrait" and any key ending in "Prefab", "PrefabPath" or
// "prefabId". A construction zone's "spawnPrefab" is never spawned (its site builds itself), so it is not one.
bool IsAddressKey(const std::string& key, const nlohmann::ordered_json& owner) {
    if (key == "spawnPrefab" && owner.contains("construction")) return false;
    auto endsWith = [&](std::string_view end) { return key.size() >= end.size() && key.ends_with(end); };
    return key == "model" || key == "portrait" || endsWith("Prefab") || endsWith("PrefabPath") ||
           endsWith("prefabId") || key == "prefabId";
}

void CollectAddresses(const nlohmann::ordered_json& node, std::set<std::string>& addresses) {
    if (node.is_object()) {
        for (const auto& [key, value] : node.items()) {
            if (value.is_string() && !value.get<std::string>().empty() && IsAddressKey(key, node))
                addresses.insert(value.get<std::string>());
            CollectAddresses(value, addresses);
        }
    } else if (node.is_array()) {
        for (const auto& value : node) CollectAddresses(value, addresses);
    }
}

ContentCheckRegistration documentAddresses("document addresses", [](ContentReport& report) {
    std::vector<std::string> documents;
    std::error_code error;
    const auto& root = AssetPaths::Root();
    for (const char* folder : {"Balance", "Content"})
        for (auto it = std::filesystem::recursive_directory_iterator(root / folder, error);
             it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
            if (error) break;
            if (it->is_regular_file() && it->path().extension() == ".json")
                documents.push_back(std::filesystem::relative(it->path(), root).generic_string());
        }
    std::sort(documents.begin(), documents.end());
    for (const std::string& document : documents) {
        std::set<std::string> addresses;
        CollectAddresses(nlohmann::ordered_json::parse(AssetPaths::ReadText(document).value_or(""), nullptr, false),
                         addresses);
        for (const std::string& address : addresses) {
            ++report.checked;
            if (!AssetPaths::Exists(address))
                report.problems.push_back(fmt::format("{}: names the missing asset {}", document, address));
        }
    }
});

}  // namespace
