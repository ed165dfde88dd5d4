// The registry of interface templates: a settings asset that maps a short key ("GameUI", "VipPopup") to the address
// of its template. Code never writes a template address; it resolves a key and hands the address to the provider.
// Rule: the lookup is built on the first Resolve and never rebuilt, and of two entries with one key the later wins.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Engine/Scene/Fields.h"

struct UiTemplateEntry {
    std::string key;
    std::string address;

    void Describe(Fields& fields) { fields("key", key)("address", address); }
};

class UiTemplateConfig {
public:
    std::vector<UiTemplateEntry> entries;

    void Describe(Fields& fields) { fields("entries", entries); }

    // The address registered for the key, or none.
    std::optional<std::string> Resolve(std::string_view key) const;

private:
    mutable std::optional<std::map<std::string, std::string, std::less<>>> lookup;
};

// The keys that the play session resolves through the game configuration.
namespace GameUiKeys {
inline constexpr const char* GameUI = "GameUI";
inline constexpr const char* UpgradeFxPopup = "UpgradeFxPopup";
inline constexpr const char* ConstructionWindow = "ConstructionWindow";
inline constexpr const char* DravikSetupWindow = "DravikSetupWindow";
inline constexpr const char* BaseSetupWindow = "BaseSetupWindow";
inline constexpr const char* WorldMapWindow = "WorldMapWindow";
}  // namespace GameUiKeys

// The keys that the meta features resolve through the application configuration.
namespace UiKeys {
inline constexpr const char* MetaUiPanel = "MetaUiPanel";
inline constexpr const char* SettingsWindow = "SettingsWindow";
inline constexpr const char* CloudSaveCoverCard = "CloudSaveCoverCard";
inline constexpr const char* CloudSaveChoiceWindow = "CloudSaveChoiceWindow";
inline constexpr const char* RewardPopup = "RewardPopup";
inline constexpr const char* MarketPopup = "MarketPopup";
inline constexpr const char* ConfirmPurchasePopup = "ConfirmPurchasePopup";
inline constexpr const char* AdOfferButton = "AdOfferButton";
inline constexpr const char* BattlePassPopup = "BattlePassPopup";
inline constexpr const char* NotebookWindow = "NotebookWindow";
inline constexpr const char* VipPopup = "VipPopup";
inline constexpr const char* RateUsWindow = "RateUsWindow";
}  // namespace UiKeys
