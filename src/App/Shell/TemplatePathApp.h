// The template addresses of the application layer, and the list of those loaded before anything is shown.
// Rule: these name files under the asset folder; a renamed template is renamed here in the same change.
#pragma once

#include <string>
#include <vector>

class UiTemplateConfig;

namespace TemplatePathApp {

inline constexpr const char* debugPanel = "DebugConsole";
inline constexpr const char* fpsCounter = "FpsCounter";
inline constexpr const char* appVersionPanel = "AppVersionPanel";
inline constexpr const char* standardMessagePopup = "App/UI/Windows/MessageWindow";
inline constexpr const char* standardWaitPopup = "App/UI/Windows/WaitWindow";
inline constexpr const char* standardYesNoPopup = "App/UI/Windows/YesNoWindow";
inline constexpr const char* startLoadingSplash = "App/UI/StartLoadingSplash";
inline constexpr const char* loadingSplash = "App/UI/LoadingSplash";
inline constexpr const char* marketOfferItemDefault = "App/Market/MarketOfferItem";
inline constexpr const char* marketOfferItemFolder = "App/Market/";
inline constexpr const char* rewardItem = "App/Market/RewardItem";
inline constexpr const char* rewardItemSmall = "App/Market/RewardItemSmall";
inline constexpr const char* rewardItemBattlePassPremium = "App/Market/RewardItemBattlePassPremium";
inline constexpr const char* noAdsIcon = "App/Market/NoAds";
inline constexpr const char* battlePassTierItem = "App/BattlePass/BattlePassTierItem";
inline constexpr const char* notebookQuestItem = "App/Notebook/QuestItem";
inline constexpr const char* vipBonusRow = "App/Vip/VipBonusRow";

// The eight fixed addresses from the debug panel to the default splash, then the reward pop-up's address when the
// registry resolves "RewardPopup".
std::vector<std::string> BuildPreloadCritical(const UiTemplateConfig* registry);

}  // namespace TemplatePathApp
