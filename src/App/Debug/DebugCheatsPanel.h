// The developer's control sheet: grants resources and meta currencies, sets the vehicle's level outright or by
// simulated play, sets the VIP level and the population, forces ad flows, toggles no-ads and the frame-rate
// monitor, hides the interface for clean captures, and wipes the local progress or the world.
// Rules: every target (the session, a feature) is looked up at the moment of the tap and a step whose target is
// missing is skipped; controls that need the session stay greyed out until it is fully started. Both wipes end the
// application, so nothing writes the old state back.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "App/Debug/DebugUiVisibility.h"
#include "Engine/Core/Ref.h"
#include "Engine/Scene/Component.h"

class AppFeatureProvider;
class Button;
class Dropdown;
struct GameConfig;

class DebugCheatsPanel : public Component {
public:
    DebugCheatsPanel();
    ~DebugCheatsPanel() override;

    void Describe(Fields& fields) override;

    static const std::vector<int>& dravikLevelOptions();
    static const std::vector<int>& levelOptions() { return dravikLevelOptions(); }
    static const std::vector<int>& vipLevelOptions();
    static constexpr int InventoryAmount1K = 1000, InventoryAmount10K = 10000;
    // The registry of the running application, which the debug tools reach into; null before it starts.
    static AppFeatureProvider* features();

    // Raises the close button's click; what that does is wired in the template.
    void ClosePanel();
    // Rebuilds the option lists when the game config changed and sets what can be tapped.
    void RefreshPanel();
    // A cheat was used; nothing is recorded.
    void TrackCheatUsed(const std::string& /*cheatId*/) {}

    std::optional<std::string> SelectedInventoryItem() const;
    int SelectedDravikLevel() const;
    int SelectedVipLevel() const;

    // The handlers of the buttons, in the order of the controls.
    void OnAddInventoryItem1KTap();
    void OnAddInventoryItem10KTap();
    void OnResetInventoryItemTap();
    void OnAddBits100Tap();
    void OnAddBits1KTap();
    void OnAddBits10KTap();
    void OnResetBitsTap();
    void OnInstantLevelUpTap();
    void OnSimulateProgressionTap();
    void OnVipSetTap();
    void OnVipResetTap();
    void OnAddPopulation1Tap();
    void OnAddPopulation10Tap();
    void OnAddPopulation100Tap();
    void OnResetPopulationTap();
    void OnForceAdOfferTap();
    void OnForceInterstitialTap();
    void OnToggleNoAdsTap();
    void OnLaunchTestSuiteTap();
    void OnShowHideUiTap();
    void OnShowHideFpsTap();
    void OnUserProgressResetButtonTap();
    void OnUserProgressWorldResetButtonTap();

    Ref<Dropdown> inventoryItemDropdown;
    Ref<Button> addInventoryItem1KButton, addInventoryItem10KButton, resetInventoryItemButton;
    Ref<Button> addBits100Button, addBits1KButton, addBits10KButton, resetBitsButton;
    Ref<Dropdown> dravikLevelDropdown;
    Ref<Button> instantLevelUpButton, simulateProgressionButton;
    Ref<Button> userProgressResetButton, userProgressWorldResetButton;
    Ref<Dropdown> vipLevelDropdown;
    Ref<Button> vipSetButton, vipResetButton;
    Ref<Button> populationAdd1Button, populationAdd10Button, populationAdd100Button, populationResetButton;
    Ref<Button> showHideFpsButton, showHideUiButton;
    Ref<Button> forceAdOfferButton, forceInterstitialButton, toggleNoAdsButton, launchTestSuiteButton;
    Ref<Button> closeButton;

protected:
    void OnEnable() override;
    void OnStart() override;
    void OnFrame() override;
    void OnDestroy() override;

private:
    static const GameConfig* currentGameConfig();
    static bool gameReady();
    void SetupInventoryItemsDropdown();
    void SetupDravikLevelDropdown();
    void SetupVipLevelDropdown();
    void AddInventory(int amount, const char* cheatPrefix);
    void AddBits(int amount);
    void RequestSave();
    void MarkProgress();
    std::vector<Ref<Button>> WiredButtons() const;

    std::unique_ptr<DebugUiVisibility> visibility;
    std::vector<std::string> inventoryItemIds;
    const GameConfig* displayedGameConfig = nullptr;
    bool gameWasReady = false;
    bool appWasReady = false;
};
