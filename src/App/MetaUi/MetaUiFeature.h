// The meta HUD: the row of buttons over the game screen that opens the meta layer (settings, market, vehicle
// modules, battle pass, notebook, bases, VIP), each with a small badge and count where something waits, the
// tracked story quest's portrait and progress, a slot for the timed ad-offer button, and a notice while saves keep
// failing. MetaUiFeature creates the panel and is the one address through which other features set its badges.
// Rules: buttons of features that are still locked are hidden; a badge changes only when its owner sets it.
// Features in folders that build on this one (market, battle pass, notebook, VIP) plug their actions and the VIP
// state into `hooks` when they initialise, and call RefreshVipButton when their VIP level or dividend changes.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "App/Features/AppFeature.h"
#include "Engine/Core/Ref.h"
#include "Engine/Ui/Control.h"
#include "Engine/Ui/Graphic.h"
#include "Engine/Ui/Label.h"
#include "Vantle/Engine/Ui/UiElement.h"

// What the buttons of other features do, and the VIP state the panel shows; each may be empty.
struct MetaUiHooks {
    std::function<void()> showMarket;
    std::function<void()> showBattlePass;
    std::function<void()> showNotebook;
    std::function<void()> showVip;
    std::function<int()> vipLevel;
    std::function<bool()> vipHasClaimableDividend;
};

class MetaUiPanel : public UiElement {
public:
    using UiElement::Initialize;

    void Describe(Fields& fields) override;
    // Keeps the registry and initialises: hooks the buttons, listens to unlocks and start-up, refreshes.
    bool Initialize(IAppFeatureProvider& features);
    bool Initialize() override;
    void Dispose() override;

    void SetQuestProgress(const std::string& portraitSprite, float progress, bool hasQuest, bool readyToSubmit);
    void SetModulesAlert(bool visible, int count) {
        SetBadge(upgradableModulesAlert, upgradableModulesCountText, visible, count);
    }
    void SetBasesAlert(bool visible, int count) {
        SetBadge(upgradableBasesAlert, upgradableBasesCountText, visible, count);
    }
    void SetBattlePassAlert(bool visible, int count) {
        SetBadge(battlePassRewardsAlert, battlePassRewardsCountText, visible, count);
    }
    void SetNotebookAlert(bool visible, int count) {
        SetBadge(notebookRewardsAlert, notebookRewardsCountText, visible, count);
    }
    void SetMarketAlert(bool visible, int count) {
        SetBadge(marketFreeOfferAlert, marketFreeOfferCountText, visible, count);
    }
    RectTransform* AdOfferSlot() const { return adOfferSlot.Get(); }

    // Shows the buttons of the unlocked features only.
    void RefreshGatedButtons();
    // The level label, the background of the level's band and the dividend badge.
    void RefreshVipButton();
    // Shows the save notice, with the reason, while the last writes failed; hides it once one succeeds.
    void RefreshSaveNotice();
    void OnFrame() override { RefreshSaveNotice(); }

    // The failed writes in a row after which the player is told: one can fail on a passing fault.
    static constexpr int SaveFailuresShown = 3;
    // The term for the player's words of a write's error text.
    static const char* SaveFailureReason(const std::string& error);

    Ref<Button> settingsButton, marketButton, modulesButton, battlePassButton, notebookButton, basesButton, vipButton;
    Ref<UiImage> questPortrait, questProgress;
    Ref<SceneObject> questProgressTrack, questReadyAlert;
    Ref<Label> vipLevelText;
    Ref<SceneObject> vipButtonBackgroundVip0, vipButtonBackgroundVip1To5, vipButtonBackgroundVip5To10;
    Ref<SceneObject> vipAlert;
    Ref<Label> vipAlertCountText;
    Ref<RectTransform> adOfferSlot;
    Ref<SceneObject> upgradableModulesAlert, battlePassRewardsAlert, notebookRewardsAlert, upgradableBasesAlert,
        marketFreeOfferAlert;
    Ref<Label> upgradableModulesCountText, battlePassRewardsCountText, notebookRewardsCountText,
        upgradableBasesCountText, marketFreeOfferCountText;
    Ref<SceneObject> saveNotice;
    Ref<Label> saveNoticeText;
    Ref<RectTransform> buttonRow;  // what the play session's stick stands over
    // The parts that lie over the world (the buttons' row, the quest's portrait, the ad offer, the save notice),
    // which the play session's world labels keep clear of.
    std::vector<Ref<RectTransform>> worldCover;

private:
    static void SetBadge(const Ref<SceneObject>& badge, const Ref<Label>& countText, bool visible, int count);
    const MetaUiHooks* Hooks() const;
    void Tap() const;
    void OnSettings();
    void OnMarket();
    void OnModules();
    void OnBattlePass();
    void OnNotebook();
    void OnBases();
    void OnVip();
    void OnUnlocked(const IEvent&);
    void OnAppInitialized(const IEvent&);

    IAppFeatureProvider* features = nullptr;
    std::string shownSaveFailure;
    EventMessenger* unlocksEvents = nullptr;
    EventMessenger* appEvents = nullptr;
};

class MetaUiFeature : public VantleBehaviour, public IAppFeature {
public:
    using VantleBehaviour::Initialize;

    // Creates the panel from the template of the key "MetaUiPanel" (once), then initialises the component.
    void Initialize(IAppFeatureProvider& features) override;
    void Dispose() override;

    void SetQuestProgress(const std::string& portraitSprite, float progress, bool hasQuest, bool readyToSubmit);
    void SetModulesAlert(bool visible, int count);
    void SetBasesAlert(bool visible, int count);
    void SetBattlePassAlert(bool visible, int count);
    void SetNotebookAlert(bool visible, int count);
    void SetMarketAlert(bool visible, int count);
    void RefreshVipButton();
    // Where the ad offers put their button; none without a panel.
    RectTransform* AdOfferSlot() const;

    MetaUiPanel* Panel() const { return panel.Get(); }
    MetaUiHooks hooks;

private:
    IAppFeatureProvider* features = nullptr;
    Ref<MetaUiPanel> panel;
};

// Opens the settings window from the template of the key "SettingsWindow"; none when it cannot be had.
class AppSettingsWindow;
AppSettingsWindow* OpenSettingsWindow(IAppFeatureProvider& features);
