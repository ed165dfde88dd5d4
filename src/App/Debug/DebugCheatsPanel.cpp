/*
 * Turns taps on a sheet of debug controls into direct calls on the running session and the app's
 * features. RefreshPanel fills the pick lists and greys out controls whose target is not there
 * yet; OnFrame repeats it until the session is ready, and later when the config or readiness
 * changes. OnStart connects the buttons to their handlers and OnDestroy disconnects them. A
 * handler looks its target up again at the tap and skips a missing one. Inventory changes end in
 * RequestSave on the session, while changes to bits and no-ads end in MarkProgress on the user
 * progress.
 */
#include "App/Debug/DebugCheatsPanel.h"

#include <algorithm>

#include "App/Ads/AdOffersFeature.h"
#include "App/Ads/AdsFeature.h"
#include "App/Common/ResourcesFeature.h"
#include "App/Data/AppConfig.h"
#include "App/Data/CloudSavePaths.h"
#include "App/Debug/DebugSaveService.h"
#include "App/Features/AppFeatureProvider.h"
#include "App/Shell/GameFeature.h"
#include "App/Shell/TheApp.h"
#include "App/User/UserProgressFeature.h"
#include "App/Vip/VipFeature.h"
#include "Engine/Core/Log.h"
#include "Engine/Scene/Scene.h"
#include "Engine/Scene/SceneObject.h"
#include "Engine/Storage/Preferences/Preferences.h"
#include "Engine/Ui/Control.h"
#include "Engine/Ui/Dropdown.h"
#include "Game/TheGame.h"
#include "GameCore/GameInventory.h"
#include "GameCore/ResourceCatalog.h"
#include "Vantle/Engine/Ui/ScreenComponents.h"
#include "Vantle/Engine/Ui/Windows/StandardWindows.h"

REGISTER_COMPONENT(DebugCheatsPanel);

namespace {

constexpr const char* Bits = "Bits";
constexpr const char* NoAds = "NoAds";

// Gives null both when the application is not running and when the registry has no such feature,
// so callers need a single test for the two cases.
template <class T>
T* Feature() {
    AppFeatureProvider* registry = DebugCheatsPanel::features();
    return registry ? registry->GetAppFeature<T>() : nullptr;
}

// An unwired control is skipped, which lets RefreshPanel list its controls without testing each
// one.
void SetInteractable(const Ref<Button>& button, bool value) {
    if (Button* b = button.Get()) b->SetInteractable(value);
}
void SetInteractable(const Ref<Dropdown>& dropdown, bool value) {
    if (Dropdown* d = dropdown.Get()) d->SetInteractable(value);
}

// Maps the dropdown's position to the value at the same position in the list. A position past the
// end takes the last entry: 12 in a list of nine becomes 8. The list must not be empty, since the
// upper bound would then be -1, below the lower one. The fallback is used only when no dropdown is
// wired.
int ClampedPick(const Ref<Dropdown>& dropdown, const std::vector<int>& options, int fallback) {
    Dropdown* d = dropdown.Get();
    if (!d) return fallback;
    return options[std::clamp(d->Value(), 0, static_cast<int>(options.size()) - 1)];
}

// Keeps the order of the values, so the position picked in the dropdown is also the index into the
// number list that ClampedPick reads.
std::vector<std::string> AsTexts(const std::vector<int>& values) {
    std::vector<std::string> texts;
    texts.reserve(values.size());
    for (int value : values) texts.push_back(std::to_string(value));
    return texts;
}

}  // namespace

// The visibility helper lives as long as the panel, so OnShowHideUiTap and OnDestroy use it
// without a null test.
DebugCheatsPanel::DebugCheatsPanel() : visibility(std::make_unique<DebugUiVisibility>()) {}
DebugCheatsPanel::~DebugCheatsPanel() = default;

// Each control is listed under a string equal to its member name. The code that uses these
// references tests them first, so a control left unwired drops out without stopping the rest.
void DebugCheatsPanel::Describe(Fields& fields) {
    fields("inventoryItemDropdown", inventoryItemDropdown)("addInventoryItem1KButton", addInventoryItem1KButton)(
        "addInventoryItem10KButton", addInventoryItem10KButton)("resetInventoryItemButton", resetInventoryItemButton)(
        "addBits100Button", addBits100Button)("addBits1KButton", addBits1KButton)("addBits10KButton", addBits10KButton)(
        "resetBitsButton", resetBitsButton)("dravikLevelDropdown", dravikLevelDropdown)(
        "instantLevelUpButton", instantLevelUpButton)("simulateProgressionButton", simulateProgressionButton)(
        "userProgressResetButton", userProgressResetButton)(
        "userProgressWorldResetButton", userProgressWorldResetButton)("vipLevelDropdown", vipLevelDropdown)(
        "vipSetButton", vipSetButton)("vipResetButton", vipResetButton)("populationAdd1Button", populationAdd1Button)(
        "populationAdd10Button", populationAdd10Button)("populationAdd100Button", populationAdd100Button)(
        "populationResetButton", populationResetButton)("showHideFpsButton", showHideFpsButton)(
        "showHideUiButton", showHideUiButton)("forceAdOfferButton", forceAdOfferButton)(
        "forceInterstitialButton", forceInterstitialButton)("toggleNoAdsButton", toggleNoAdsButton)(
        "launchTestSuiteButton", launchTestSuiteButton)("closeButton", closeButton);
}

// The steps are not even: position 7 is level 80 but position 8 is level 100. Read the level from
// this list rather than computing it from the position.
const std::vector<int>& DebugCheatsPanel::dravikLevelOptions() {
    static const std::vector<int> options{10, 20, 30, 40, 50, 60, 70, 80, 100};
    return options;
}

// Here the position equals the level, from 0 to 10, but SelectedVipLevel still goes through the
// list, so the entries can change without touching it.
const std::vector<int>& DebugCheatsPanel::vipLevelOptions() {
    static const std::vector<int> options{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    return options;
}

AppFeatureProvider* DebugCheatsPanel::features() {
    TheApp* app = TheApp::instance();
    return app ? app->features() : nullptr;
}

// The address is used as an identity: RefreshPanel and OnFrame compare it with the one shown last
// and do not read the config through it. A change of values inside the same config object is
// therefore not noticed.
const GameConfig* DebugCheatsPanel::currentGameConfig() {
    TheApp* app = TheApp::instance();
    const AppConfig* config = app ? app->activeAppConfig() : nullptr;
    return config ? &config->gameConfig : nullptr;
}

// The session object can exist before it has finished starting, so its presence alone is not
// enough to enable the controls.
bool DebugCheatsPanel::gameReady() {
    TheGame* game = TheGame::instance();
    return game && game->IsFullyInitialized();
}

// --- Life cycle ---

void DebugCheatsPanel::OnEnable() { RefreshPanel(); }

// Must name the same buttons as the table in OnStart, because OnDestroy walks this list to remove
// the subscriptions. A button added only to the table would keep a subscription to a destroyed
// panel. The close button is in neither, as the panel only raises its click.
std::vector<Ref<Button>> DebugCheatsPanel::WiredButtons() const {
    return {addInventoryItem1KButton,
            addInventoryItem10KButton,
            resetInventoryItemButton,
            addBits100Button,
            addBits1KButton,
            addBits10KButton,
            resetBitsButton,
            instantLevelUpButton,
            simulateProgressionButton,
            vipSetButton,
            vipResetButton,
            populationAdd1Button,
            populationAdd10Button,
            populationAdd100Button,
            populationResetButton,
            forceAdOfferButton,
            forceInterstitialButton,
            toggleNoAdsButton,
            launchTestSuiteButton,
            showHideUiButton,
            showHideFpsButton,
            userProgressResetButton,
            userProgressWorldResetButton};
}

void DebugCheatsPanel::OnStart() {
    RefreshPanel();
    // Filled once here and not in RefreshPanel: the VIP levels are a fixed list that does not
    // depend on the game config, so a refresh leaves the picked level alone.
    SetupVipLevelDropdown();
    using Handler = void (DebugCheatsPanel::*)();
    // Pairs each button with its handler. The table holds pointers to the member references, which
    // is enough because it is used up before this method returns.
    const std::pair<const Ref<Button>*, Handler> wiring[] = {
        {&addInventoryItem1KButton, &DebugCheatsPanel::OnAddInventoryItem1KTap},
        {&addInventoryItem10KButton, &DebugCheatsPanel::OnAddInventoryItem10KTap},
        {&resetInventoryItemButton, &DebugCheatsPanel::OnResetInventoryItemTap},
        {&addBits100Button, &DebugCheatsPanel::OnAddBits100Tap},
        {&addBits1KButton, &DebugCheatsPanel::OnAddBits1KTap},
        {&addBits10KButton, &DebugCheatsPanel::OnAddBits10KTap},
        {&resetBitsButton, &DebugCheatsPanel::OnResetBitsTap},
        {&instantLevelUpButton, &DebugCheatsPanel::OnInstantLevelUpTap},
        {&simulateProgressionButton, &DebugCheatsPanel::OnSimulateProgressionTap},
        {&vipSetButton, &DebugCheatsPanel::OnVipSetTap},
        {&vipResetButton, &DebugCheatsPanel::OnVipResetTap},
        {&populationAdd1Button, &DebugCheatsPanel::OnAddPopulation1Tap},
        {&populationAdd10Button, &DebugCheatsPanel::OnAddPopulation10Tap},
        {&populationAdd100Button, &DebugCheatsPanel::OnAddPopulation100Tap},
        {&populationResetButton, &DebugCheatsPanel::OnResetPopulationTap},
        {&forceAdOfferButton, &DebugCheatsPanel::OnForceAdOfferTap},
        {&forceInterstitialButton, &DebugCheatsPanel::OnForceInterstitialTap},
        {&toggleNoAdsButton, &DebugCheatsPanel::OnToggleNoAdsTap},
        {&launchTestSuiteButton, &DebugCheatsPanel::OnLaunchTestSuiteTap},
        {&showHideUiButton, &DebugCheatsPanel::OnShowHideUiTap},
        {&showHideFpsButton, &DebugCheatsPanel::OnShowHideFpsTap},
        {&userProgressResetButton, &DebugCheatsPanel::OnUserProgressResetButtonTap},
        {&userProgressWorldResetButton, &DebugCheatsPanel::OnUserProgressWorldResetButtonTap},
    };
    for (const auto& [button, handler] : wiring)
        if (Button* b = button->Get()) b->onClick.Subscribe(this, handler);
}

void DebugCheatsPanel::OnFrame() {
    // While the session is not ready the first test alone forces a refresh each frame, so controls
    // wake up as soon as their targets appear. Once it is ready, only a different config object, a
    // change of readiness, or the application's registry appearing or vanishing triggers one.
    if (!gameWasReady || currentGameConfig() != displayedGameConfig || gameReady() != gameWasReady ||
        (features() != nullptr) != appWasReady)
        RefreshPanel();
}

void DebugCheatsPanel::OnDestroy() {
    // The interface toggle is released together with the panel that drives it, before the button
    // subscriptions are removed.
    visibility->Dispose();
    for (const auto& button : WiredButtons())
        if (Button* b = button.Get()) b->onClick.UnsubscribeAll(this);
}

void DebugCheatsPanel::ClosePanel() {
    if (Button* close = closeButton.Get()) close->onClick.Raise();
}

// --- Readiness and option lists ---

void DebugCheatsPanel::RefreshPanel() {
    const GameConfig* config = currentGameConfig();
    // The empty test is needed for the first pass: with no config yet, both pointers are null and
    // compare equal, and the lists would stay unfilled. The condition also protects the user's
    // pick, since filling a list puts it back to position 0 and refreshes can come every frame.
    if (config != displayedGameConfig || inventoryItemIds.empty()) {
        displayedGameConfig = config;
        SetupInventoryItemsDropdown();
        SetupDravikLevelDropdown();
    }
    // Population and level controls are shown through the parent object that holds them, the
    // simulation button through its own object. An unwired button or a missing parent gives null
    // and is passed over.
    for (SceneObject* shown : {populationAdd1Button ? populationAdd1Button->Object().Parent() : nullptr,
                               dravikLevelDropdown ? dravikLevelDropdown->Object().Parent() : nullptr,
                               simulateProgressionButton ? &simulateProgressionButton->Object() : nullptr})
        if (shown) shown->SetActive(true);

    bool ready = gameReady();
    // These two flags are what OnFrame compares against, so they must be stored on each refresh.
    // Otherwise it would go on refreshing or miss a change.
    gameWasReady = ready;
    appWasReady = features() != nullptr;
    TheGame* game = TheGame::instance();
    // A ready session may still return no inventory, so it is tested separately; AddInventory and
    // the reset handler repeat the test when tapped.
    bool inventory = ready && game && game->Inventory();
    for (const auto& b : {addInventoryItem1KButton, addInventoryItem10KButton, resetInventoryItemButton})
        SetInteractable(b, inventory);
    SetInteractable(inventoryItemDropdown, inventory);
    SetInteractable(dravikLevelDropdown, ready);
    for (const auto& b : {instantLevelUpButton, simulateProgressionButton, populationAdd1Button, populationAdd10Button,
                          populationAdd100Button, populationResetButton})
        SetInteractable(b, ready);
    // The no-ads toggle belongs to this group because its state is kept as an amount in the
    // resources feature, just like the bits.
    bool resources = ready && Feature<ResourcesFeature>();
    for (const auto& b : {addBits100Button, addBits1KButton, addBits10KButton, resetBitsButton, toggleNoAdsButton})
        SetInteractable(b, resources);
    bool vip = ready && Feature<VipFeature>();
    SetInteractable(vipLevelDropdown, vip);
    SetInteractable(vipSetButton, vip);
    SetInteractable(vipResetButton, vip);
    SetInteractable(forceAdOfferButton, ready && Feature<AdOffersFeature>());
    bool ads = ready && Feature<AdsFeature>();
    SetInteractable(forceInterstitialButton, ads);
    SetInteractable(launchTestSuiteButton, ads);
    SetInteractable(userProgressResetButton, ready && Feature<UserProgressFeature>());
    SetInteractable(userProgressWorldResetButton, ready && Feature<GameFeature>());
}

void DebugCheatsPanel::SetupInventoryItemsDropdown() {
    inventoryItemIds.clear();
    std::vector<std::string> options;
    // Walks the enum from 0 up to and including Food, so the values must be contiguous and a type
    // placed after Food would not be listed. A type without a name still gets an empty entry,
    // which keeps the dropdown positions and inventoryItemIds in step.
    for (int i = 0; i <= static_cast<int>(GameResourceType::Food); ++i) {
        std::string name(ResourceTypeName(static_cast<GameResourceType>(i)).value_or(""));
        inventoryItemIds.push_back(name);
        options.push_back(name);
    }
    if (Dropdown* d = inventoryItemDropdown.Get()) {
        d->SetOptions(std::move(options));
        d->SetValue(0, false);
    }
}

void DebugCheatsPanel::SetupDravikLevelDropdown() {
    if (Dropdown* d = dravikLevelDropdown.Get()) {
        d->SetOptions(AsTexts(dravikLevelOptions()));
        d->SetValue(0, false);
    }
}

void DebugCheatsPanel::SetupVipLevelDropdown() {
    if (Dropdown* d = vipLevelDropdown.Get()) {
        d->SetOptions(AsTexts(vipLevelOptions()));
        d->SetValue(0, false);
    }
}

// Returns nothing only while the id list is unfilled. Without a dropdown the first item is taken,
// and a position outside the list is moved to its nearest end.
std::optional<std::string> DebugCheatsPanel::SelectedInventoryItem() const {
    if (inventoryItemIds.empty()) return std::nullopt;
    int index = inventoryItemDropdown ? inventoryItemDropdown->Value() : 0;
    return inventoryItemIds[std::clamp(index, 0, static_cast<int>(inventoryItemIds.size()) - 1)];
}

// Without a dropdown this gives the first option, level 10.
int DebugCheatsPanel::SelectedDravikLevel() const {
    return ClampedPick(dravikLevelDropdown, dravikLevelOptions(), dravikLevelOptions().front());
}

int DebugCheatsPanel::SelectedVipLevel() const { return ClampedPick(vipLevelDropdown, vipLevelOptions(), 0); }

// --- Actions ---

void DebugCheatsPanel::RequestSave() {
    if (TheGame* game = TheGame::instance()) game->RequestSave(SaveTrigger::ProgressionChanged);
}

// Flags the user progress as changed; without that feature the call does nothing. Bits and no-ads
// use this path because they live in the resources feature and not in the session's inventory.
void DebugCheatsPanel::MarkProgress() {
    if (auto* progress = Feature<UserProgressFeature>()) progress->SetChangedFlag(true);
}

// Both targets are tested before anything is done, so a tap either adds the amount and requests a
// save or leaves no trace. The cheat id is the prefix followed by the item's name, which is why
// the prefixes end in an underscore.
void DebugCheatsPanel::AddInventory(int amount, const char* cheatPrefix) {
    auto item = SelectedInventoryItem();
    TheGame* game = TheGame::instance();
    IGameInventory* inventory = game ? game->Inventory() : nullptr;
    if (!item || !inventory) return;
    TrackCheatUsed(cheatPrefix + *item);
    inventory->Add(*item, amount);
    RequestSave();
}

void DebugCheatsPanel::OnAddInventoryItem1KTap() { AddInventory(InventoryAmount1K, "add_inventory_item_1k_"); }
void DebugCheatsPanel::OnAddInventoryItem10KTap() { AddInventory(InventoryAmount10K, "add_inventory_item_10k_"); }

void DebugCheatsPanel::OnResetInventoryItemTap() {
    auto item = SelectedInventoryItem();
    TheGame* game = TheGame::instance();
    IGameInventory* inventory = game ? game->Inventory() : nullptr;
    if (!item || !inventory) return;
    TrackCheatUsed("reset_inventory_item_" + *item);
    inventory->Reset(*item);
    // The reset has to be followed by a save request just like an addition, since it too changes
    // the session's inventory.
    RequestSave();
}

void DebugCheatsPanel::AddBits(int amount) {
    auto* resources = Feature<ResourcesFeature>();
    if (!resources) return;
    resources->Add(Bits, amount);
    MarkProgress();
}

void DebugCheatsPanel::OnAddBits100Tap() { AddBits(100); }
void DebugCheatsPanel::OnAddBits1KTap() { AddBits(1000); }
void DebugCheatsPanel::OnAddBits10KTap() { AddBits(10000); }

void DebugCheatsPanel::OnResetBitsTap() {
    auto* resources = Feature<ResourcesFeature>();
    if (!resources) return;
    resources->Reset(Bits);
    MarkProgress();
}

void DebugCheatsPanel::OnInstantLevelUpTap() {
    int level = SelectedDravikLevel();
    TrackCheatUsed("instant_level_up_" + std::to_string(level));
    if (TheGame* game = TheGame::instance()) game->DebugSetDravikLevel(level);
}

void DebugCheatsPanel::OnSimulateProgressionTap() {
    int level = SelectedDravikLevel();
    TrackCheatUsed("simulate_progression_" + std::to_string(level));
    TheGame* game = TheGame::instance();
    if (!game) return;
    // An absent or empty text counts as success and leaves the panel open. Only a real text is
    // treated as a refusal and shown.
    std::optional<std::string> refusal = game->DebugSimulateProgressionToLevel(level);
    if (!refusal || refusal->empty()) return;
    // Logged before the window is tried, so the reason is kept even when there is no window
    // service. The panel closes first because its sheet lies over everything and would cover the
    // message.
    Log::Info("[DebugSimulation] {}", *refusal);
    ClosePanel();
    if (StandardWindows* windows = StandardWindows::Instance())
        windows->ShowMessageWindow("Simulation", *refusal, {}, "");
}

void DebugCheatsPanel::OnVipSetTap() {
    int level = SelectedVipLevel();
    TrackCheatUsed("vip_set_level_" + std::to_string(level));
    if (auto* vip = Feature<VipFeature>()) vip->DebugSetLevel(level);
}

void DebugCheatsPanel::OnVipResetTap() {
    if (auto* vip = Feature<VipFeature>()) vip->DebugResetProgress();
}

void DebugCheatsPanel::OnAddPopulation1Tap() {
    if (TheGame* game = TheGame::instance()) game->DebugAddPopulation(1.0f);
}
void DebugCheatsPanel::OnAddPopulation10Tap() {
    if (TheGame* game = TheGame::instance()) game->DebugAddPopulation(10.0f);
}
void DebugCheatsPanel::OnAddPopulation100Tap() {
    if (TheGame* game = TheGame::instance()) game->DebugAddPopulation(100.0f);
}
void DebugCheatsPanel::OnResetPopulationTap() {
    if (TheGame* game = TheGame::instance()) game->DebugResetPopulation();
}

// The panel closes even if the offers feature is missing, so the tap gives the same visible
// response either way.
void DebugCheatsPanel::OnForceAdOfferTap() {
    if (auto* offers = Feature<AdOffersFeature>()) offers->ForceShowOffer();
    ClosePanel();
}

void DebugCheatsPanel::OnForceInterstitialTap() {
    if (auto* ads = Feature<AdsFeature>()) ads->ForceShowInterstitial();
}

void DebugCheatsPanel::OnToggleNoAdsTap() {
    auto* resources = Feature<ResourcesFeature>();
    if (!resources) return;
    // Any amount above zero means no-ads is on: at 0 one unit is added, while at 1 or 3 the whole
    // amount is reset, so one tap is enough to switch it off.
    if (resources->GetAmount(NoAds) <= 0)
        resources->Add(NoAds, 1);
    else
        resources->Reset(NoAds);
    MarkProgress();
}

void DebugCheatsPanel::OnLaunchTestSuiteTap() {
    if (auto* ads = Feature<AdsFeature>()) ads->LaunchTestSuite();
    ClosePanel();
}

void DebugCheatsPanel::OnShowHideUiTap() {
    visibility->Toggle();
    ClosePanel();
}

void DebugCheatsPanel::OnShowHideFpsTap() {
    auto* monitor = Scene::FindObjectOfType<SimpeFpsCounter>(true);
    // Without a monitor in the scene the panel stays open, as there is nothing to show or hide.
    if (!monitor) return;
    SceneObject& object = monitor->Object();
    // Flips the object's own active flag, so no separate shown state has to be kept here.
    object.SetActive(!object.ActiveSelf());
    ClosePanel();
}

void DebugCheatsPanel::OnUserProgressResetButtonTap() {
    // Saving goes off before anything is deleted; a save that ran in between would write the old
    // progress back. Nothing here turns it on again, since the application quits at the end.
    if (auto* game = Feature<GameFeature>()) game->DisableSaving();
    // There is no cloud copy to delete first: the cloud-save service is not registered here.
    DebugSaveService::ClearLocalProgressFiles(CloudSavePaths::UsersRoot());
    Preferences::Shared().DeleteAll();
    // The emptied preferences are saved explicitly before quitting. A failure is only logged and
    // the application still quits, because the progress files have been cleared by then.
    if (auto status = Preferences::Shared().Save(); !status)
        Log::Warning("[Debug] The preferences were not written: {}", status.error);
    DebugSaveService::QuitApp();
}

void DebugCheatsPanel::OnUserProgressWorldResetButtonTap() {
    // Saving is disabled before the chunks are deleted, for the same reason as in the full reset.
    // Preferences and the local progress files are not touched by this method, and it quits even
    // when the game feature is missing.
    if (auto* game = Feature<GameFeature>()) {
        game->DisableSaving();
        game->DeleteWorldChunks();
    }
    DebugSaveService::QuitApp();
}
