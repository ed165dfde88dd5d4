/*
 * Builds the meta HUD panel from a configured template, keeps its buttons, badges and save notice
 * up to date, and opens the settings window. MetaUiFeature owns the panel and forwards outside
 * updates to it; without a panel those updates are dropped. Button taps go the other way, from the
 * panel to the game feature or to the callbacks in the feature's hooks, which are looked up at
 * each tap. The panel needs its provider before it subscribes, and it is disposed before the
 * feature clears the hooks and its own provider.
 */
#include "App/MetaUi/MetaUiFeature.h"

#include <algorithm>

#include "App/Common/AudioFeature.h"
#include "App/Common/UnlocksFeature.h"
#include "App/Data/AppConfig.h"
#include "App/Features/AppFeatureProvider.h"
#include "App/Features/IAppRoot.h"
#include "App/Features/IGameFeature.h"
#include "App/MetaUi/AppSettingsWindow.h"
#include "App/User/UserProgressFeature.h"
#include "Engine/Assets/AssetStore.h"
#include "Engine/Core/Log.h"
#include "Engine/Ui/Layout.h"
#include "Engine/Ui/RectTransform.h"
#include "GameCore/Loc.h"
#include "Vantle/Engine/IAssetProvider.h"
#include "Vantle/Engine/SceneObjectUtils.h"
#include "Vantle/Engine/Ui/VantleUi.h"

REGISTER_COMPONENT(MetaUiPanel);
REGISTER_COMPONENT(MetaUiFeature);
// The comma expression registers the type during static initialisation and yields true only to
// give the constant a value; nothing reads it.
[[maybe_unused]] static const bool MetaUiFeatureKnown = (AppFeatureProvider::RegisterKnownType<MetaUiFeature>(), true);

namespace {

// The template registered for a key in the active application configuration, through the shared template
// provider; none without a configuration, an entry or a template.
std::shared_ptr<const Template> UiTemplate(IAppFeatureProvider& features, const char* key) {
    // The override serves only when no application root is running. A running root without an
    // active configuration gives null here and does not fall back to the override.
    const AppConfig* config =
        IAppRoot::Running() ? IAppRoot::Running()->activeAppConfig() : ActiveGameConfigOverride::value.get();
    std::optional<std::string> address = config ? config->uiTemplateConfig.Resolve(key) : std::nullopt;
    if (!address) {
        Log::Warning("[MetaUi] No template is registered for the key {}", key);
        return nullptr;
    }
    AppFeature* app = features.app();
    auto* provider = app ? dynamic_cast<ITemplateProvider*>(app->services().templateProvider.get()) : nullptr;
    // Without a template provider among the application's services, the template is loaded
    // straight from the asset store.
    return provider ? provider->GetTemplate(*address) : AssetStore::Load<Template>(*address);
}

// An empty reference is skipped, so a template may leave out such objects.
void Show(const Ref<SceneObject>& object, bool shown) {
    if (object) object->SetActive(shown);
}

void ShowButton(const Ref<Button>& button, bool shown) {
    if (button) button->Object().SetActive(shown);
}

}  // namespace

AppSettingsWindow* OpenSettingsWindow(IAppFeatureProvider& features) {
    auto source = UiTemplate(features, UiKeys::SettingsWindow);
    // The source may be null when no template was found; the result is therefore tested before
    // use. Initialize precedes Show so that the controls hold their values when the window is
    // activated.
    auto* window = ModalWindow::Create<AppSettingsWindow>(source.get(), true, true);
    if (!window) return nullptr;
    window->Initialize(features);
    window->Show();
    return window;
}

void MetaUiPanel::Describe(Fields& fields) {
    fields("settingsButton", settingsButton)("marketButton", marketButton)("modulesButton", modulesButton)(
        "battlePassButton", battlePassButton)("notebookButton", notebookButton)("basesButton", basesButton)(
        "vipButton", vipButton)("questPortrait", questPortrait)("questProgress", questProgress)(
        "questProgressTrack", questProgressTrack)("questReadyAlert", questReadyAlert)("vipLevelText", vipLevelText)(
        "vipButtonBackgroundVip0", vipButtonBackgroundVip0)("vipButtonBackgroundVip1To5", vipButtonBackgroundVip1To5)(
        "vipButtonBackgroundVip5To10", vipButtonBackgroundVip5To10)("vipAlert", vipAlert)(
        "vipAlertCountText", vipAlertCountText)("adOfferSlot", adOfferSlot)(
        "upgradableModulesAlert", upgradableModulesAlert)("upgradableModulesCountText", upgradableModulesCountText)(
        "battlePassRewardsAlert", battlePassRewardsAlert)("battlePassRewardsCountText", battlePassRewardsCountText)(
        "notebookRewardsAlert", notebookRewardsAlert)("notebookRewardsCountText", notebookRewardsCountText)(
        "upgradableBasesAlert", upgradableBasesAlert)("upgradableBasesCountText", upgradableBasesCountText)(
        "marketFreeOfferAlert", marketFreeOfferAlert)("marketFreeOfferCountText", marketFreeOfferCountText)(
        "saveNotice", saveNotice)("saveNoticeText", saveNoticeText)("buttonRow", buttonRow)("worldCover", worldCover);
}

void MetaUiPanel::RefreshSaveNotice() {
    // The profile's writes and the world's are counted apart, and the longer run of failures is shown: a profile
    // that saves must not hide a world folder that cannot be written.
    UserProgressFeature* progress = features ? features->userProgress() : nullptr;
    UserSaveLoad* saver = progress ? progress->saver() : nullptr;
    IGameFeature* game = features ? features->GetAppFeature<IGameFeature>() : nullptr;
    const SaveStreak* worst = nullptr;
    // The comparison is strict, so a tie keeps the profile's streak, which comes first. With 2
    // profile failures and 5 world failures the world's is taken; with 3 and 3 the profile's is. A
    // missing source is skipped.
    for (const SaveStreak* streak : {saver ? &saver->Failures() : nullptr, game ? game->WorldSaveFailures() : nullptr})
        if (streak && (!worst || streak->failuresInARow > worst->failuresInARow)) worst = streak;
    bool failing = worst && worst->failuresInARow >= SaveFailuresShown;
    // The object is switched only when its state differs, so repeated refreshes leave a visible
    // notice alone.
    if (saveNotice && saveNotice->ActiveSelf() != failing) saveNotice->SetActive(failing);
    if (!failing) {
        // Forgetting the last error lets the text be applied again if the same error returns after
        // a recovery.
        shownSaveFailure.clear();
        return;
    }
    // The text is rebuilt only when the error changes, not at each further failure with the same
    // message.
    if (!saveNoticeText || worst->lastFailure == shownSaveFailure) return;
    shownSaveFailure = worst->lastFailure;
    // The function holds the reason's key, not its translated text, so each run looks the text up
    // anew. The key is a string literal, so the captured pointer stays valid after this call.
    Loc::Apply(saveNoticeText.Get(), [reason = SaveFailureReason(shownSaveFailure)] {
        return Loc::Format("ui/save/failing_format", Loc::Get(reason));
    });
}

// Sorts an error message by the phrases found in it, matching case exactly. The groups are tried
// in order and the first match wins: "write: No space left on device" gives the disk-full key, and
// a message with no known phrase gives the general one.
const char* MetaUiPanel::SaveFailureReason(const std::string& error) {
    auto says = [&error](std::initializer_list<const char*> texts) {
        return std::ranges::any_of(texts, [&error](const char* text) { return error.find(text) != std::string::npos; });
    };
    if (says({"No space left", "Disk quota", "bytes stored"})) return "ui/save/reason_disk_full";
    if (says({"Permission denied", "Read-only file system", "Operation not permitted"}))
        return "ui/save/reason_no_access";
    if (says({"No such file or directory", "Not a directory"})) return "ui/save/reason_folder_missing";
    return "ui/save/reason_other";
}

// The provider is stored first because the overload without arguments uses it to find the unlocks,
// the hooks and the application events.
bool MetaUiPanel::Initialize(IAppFeatureProvider& provider) {
    features = &provider;
    return Initialize();
}

bool MetaUiPanel::Initialize() {
    // When the base refuses to initialise, nothing is subscribed and no event source is
    // remembered.
    if (!UiElement::Initialize()) return false;
    if (settingsButton) settingsButton->onClick.Subscribe(this, &MetaUiPanel::OnSettings);
    if (marketButton) marketButton->onClick.Subscribe(this, &MetaUiPanel::OnMarket);
    if (modulesButton) modulesButton->onClick.Subscribe(this, &MetaUiPanel::OnModules);
    if (battlePassButton) battlePassButton->onClick.Subscribe(this, &MetaUiPanel::OnBattlePass);
    if (notebookButton) notebookButton->onClick.Subscribe(this, &MetaUiPanel::OnNotebook);
    if (basesButton) basesButton->onClick.Subscribe(this, &MetaUiPanel::OnBases);
    if (vipButton) vipButton->onClick.Subscribe(this, &MetaUiPanel::OnVip);
    // The event source is remembered so that Dispose can check that it is still the current one
    // before removing the listener.
    if (UnlocksFeature* unlocks = features ? features->GetAppFeature<UnlocksFeature>() : nullptr)
        if ((unlocksEvents = unlocks->Events()))
            unlocksEvents->AddListener(int32_t(UnlocksEventType::FeatureUnlocked), this, &MetaUiPanel::OnUnlocked);
    // The events report only later changes, so the present state is shown at once.
    RefreshGatedButtons();
    RefreshVipButton();
    // Unlocks and hooks may not be ready while the panel is being built, so both refreshes are
    // repeated when the application reports that it is initialised.
    if (AppFeature* app = features ? features->app() : nullptr)
        if ((appEvents = app->events()))
            appEvents->AddListener(AppInitializedEvent, this, &MetaUiPanel::OnAppInitialized);
    return true;
}

// The result points into the feature itself, so callers use it at once and do not keep it. It is
// null when the feature cannot be found.
const MetaUiHooks* MetaUiPanel::Hooks() const {
    MetaUiFeature* feature = features ? features->GetAppFeature<MetaUiFeature>() : nullptr;
    return feature ? &feature->hooks : nullptr;
}

// Without an unlocks feature these four buttons are hidden. The settings, modules and notebook
// buttons are not gated here.
void MetaUiPanel::RefreshGatedButtons() {
    UnlocksFeature* unlocks = features ? features->GetAppFeature<UnlocksFeature>() : nullptr;
    auto open = [unlocks](const char* id) { return unlocks && unlocks->IsFeatureUnlocked(id); };
    ShowButton(marketButton, open(FeatureUnlockId::Market));
    ShowButton(battlePassButton, open(FeatureUnlockId::BattlePass));
    ShowButton(basesButton, open(FeatureUnlockId::Bases));
    ShowButton(vipButton, open(FeatureUnlockId::Vip));
}

void MetaUiPanel::RefreshVipButton() {
    const MetaUiHooks* hooks = Hooks();
    // An unset hook counts as level 0, so the panel can be refreshed before the hooks are filled.
    int level = hooks && hooks->vipLevel ? hooks->vipLevel() : 0;
    if (vipLevelText) vipLevelText->SetText(std::to_string(level));
    // Exactly one range holds for a level: 0 shows the first background, 4 the second and 5 the
    // third. Level 5 belongs to the upper range although both names mention it.
    Show(vipButtonBackgroundVip0, level < 1);
    Show(vipButtonBackgroundVip1To5, level >= 1 && level < 5);
    Show(vipButtonBackgroundVip5To10, level >= 5);
    bool dividend = hooks && hooks->vipHasClaimableDividend && hooks->vipHasClaimableDividend();
    Show(vipAlert, dividend);
    // The hook answers only yes or no, so the badge shows a fixed count of one.
    if (dividend && vipAlertCountText) vipAlertCountText->SetText("1");
}

// A hidden badge keeps its old number; the text is written only when the badge is to be seen.
void MetaUiPanel::SetBadge(const Ref<SceneObject>& badge, const Ref<Label>& countText, bool visible, int count) {
    Show(badge, visible);
    if (visible && countText) countText->SetText(std::to_string(count));
}

void MetaUiPanel::SetQuestProgress(const std::string& portraitSprite, float progress, bool hasQuest,
                                   bool readyToSubmit) {
    Show(questReadyAlert, readyToSubmit);
    if (questPortrait) {
        // The template keeps the portrait transparent until there is a picture to show.
        questPortrait->color.a = portraitSprite.empty() ? 0.f : 1.f;
        questPortrait->SetSprite(portraitSprite);
    }
    // The track under the bar shows only with the bar: an empty one under the portrait reads as a broken bar.
    Show(questProgressTrack, hasQuest);
    if (questProgress) {
        questProgress->Object().SetActive(hasQuest);
        // Keeps the bar within its track: a progress of 1.3 fills it to 1, and -0.2 leaves it
        // empty.
        questProgress->fillAmount = std::clamp(progress, 0.f, 1.f);
    }
}

void MetaUiPanel::Tap() const {
    if (AudioFeature* audio = features ? features->GetAppFeature<AudioFeature>() : nullptr)
        audio->PlaySound(SoundIds::ButtonTap);
}

void MetaUiPanel::OnSettings() {
    Tap();
    // The window's creation may fail and return null; the result is not needed here, as the window
    // looks after its own closing.
    if (features) OpenSettingsWindow(*features);
}

void MetaUiPanel::OnMarket() {
    Tap();
    // A hook that is not set leaves the tap with its sound and no other effect. The other hook
    // buttons follow the same rule.
    if (const MetaUiHooks* hooks = Hooks(); hooks && hooks->showMarket) hooks->showMarket();
}

void MetaUiPanel::OnModules() {
    Tap();
    // Modules and bases are opened by the game feature directly, not through the hooks, so these
    // taps need that feature to be registered.
    if (IGameFeature* game = features ? features->GetAppFeature<IGameFeature>() : nullptr) game->OpenModulesWindow();
}

void MetaUiPanel::OnBattlePass() {
    Tap();
    if (const MetaUiHooks* hooks = Hooks(); hooks && hooks->showBattlePass) hooks->showBattlePass();
}

void MetaUiPanel::OnNotebook() {
    Tap();
    if (const MetaUiHooks* hooks = Hooks(); hooks && hooks->showNotebook) hooks->showNotebook();
}

void MetaUiPanel::OnBases() {
    Tap();
    if (IGameFeature* game = features ? features->GetAppFeature<IGameFeature>() : nullptr) game->OpenBaseSetupWindow();
}

void MetaUiPanel::OnVip() {
    Tap();
    if (const MetaUiHooks* hooks = Hooks(); hooks && hooks->showVip) hooks->showVip();
}

// The event's content is not read; the gated buttons are all checked again, so one handler serves
// whichever feature was unlocked.
void MetaUiPanel::OnUnlocked(const IEvent&) { RefreshGatedButtons(); }

void MetaUiPanel::OnAppInitialized(const IEvent&) {
    RefreshGatedButtons();
    RefreshVipButton();
}

void MetaUiPanel::Dispose() {
    if (IsDisposed()) return;
    // A panel that never initialised has no subscriptions to undo. The provider must still be set
    // here, because the event sources are looked up through it.
    if (IsInitialized()) {
        // These pairs mirror the subscriptions in Initialize; a button added there needs its pair
        // here, or its handler stays subscribed after the panel is disposed.
        for (auto [button, handler] :
             {std::pair{&settingsButton, &MetaUiPanel::OnSettings}, std::pair{&marketButton, &MetaUiPanel::OnMarket},
              std::pair{&modulesButton, &MetaUiPanel::OnModules},
              std::pair{&battlePassButton, &MetaUiPanel::OnBattlePass},
              std::pair{&notebookButton, &MetaUiPanel::OnNotebook}, std::pair{&basesButton, &MetaUiPanel::OnBases},
              std::pair{&vipButton, &MetaUiPanel::OnVip}})
            if (*button) (*button)->onClick.Unsubscribe(this, handler);
        UnlocksFeature* unlocks = features ? features->GetAppFeature<UnlocksFeature>() : nullptr;
        // The remembered pointer is compared with the current source before it is used. If the
        // feature is gone or has another source, the old pointer is not followed and is simply
        // cleared below.
        if (unlocks && unlocks->Events() == unlocksEvents && unlocksEvents)
            unlocksEvents->RemoveListener(int32_t(UnlocksEventType::FeatureUnlocked), this, &MetaUiPanel::OnUnlocked);
        AppFeature* app = features ? features->app() : nullptr;
        if (app && app->events() == appEvents && appEvents)
            appEvents->RemoveListener(AppInitializedEvent, this, &MetaUiPanel::OnAppInitialized);
    }
    unlocksEvents = appEvents = nullptr;
    features = nullptr;
    UiElement::Dispose();
}

void MetaUiFeature::Initialize(IAppFeatureProvider& provider) {
    features = &provider;
    // A repeated call renews the stored provider but does not build a second panel.
    if (IsInitialized()) return;
    if (auto source = UiTemplate(provider, UiKeys::MetaUiPanel)) {
        // With no template or a failed creation the panel stays empty, and the feature still
        // completes its initialisation.
        panel = UiElement::Create<MetaUiPanel>(source.get(), nullptr, false, true);
        if (panel) panel->Initialize(provider);
    }
    // The windows end above the bottom bar, whose rows depend on the canvas's width, so its buttons stay in view.
    RectTransform* windows = VantleUi::Instance() ? VantleUi::Instance()->GetLayer(UiLayerId::Windows) : nullptr;
    // The bar is found by its object name, so the template must keep a child called "Buttons";
    // otherwise the windows layer gets no lower limit from here.
    SceneObject* bar = panel ? panel->Object().Find("Buttons") : nullptr;
    if (windows && bar) {
        // An existing component on the windows layer is reused, so initialising again points it at
        // the new bar and does not add another.
        KeepAbove& keep = SceneObjectUtils::GetOrAddComponent<KeepAbove>(windows->Object());
        keep.below = bar->GetComponent<RectTransform>();
        // The shortest canvas (1280 x 720, 1440 units high) leaves about 1230 above the bar, where every window
        // fits with all it holds inside its frame: the VIP window's list of bonuses and the vehicle window's tiles
        // scroll in less room.
        keep.leastRoom = 1200;
    }
    VantleBehaviour::Initialize();
}

void MetaUiFeature::Dispose() {
    if (IsDisposed()) return;
    // The panel goes first, while the provider is still there for removing its listeners. Clearing
    // the hooks then releases the callbacks and whatever they captured.
    if (panel) panel->Dispose();
    panel = {};
    hooks = {};
    VantleBehaviour::Dispose();
    features = nullptr;
}

void MetaUiFeature::SetQuestProgress(const std::string& portraitSprite, float progress, bool hasQuest,
                                     bool readyToSubmit) {
    // The values are not stored, so an update sent while there is no panel is lost and must be
    // sent again. The alert setters below behave the same way.
    if (panel) panel->SetQuestProgress(portraitSprite, progress, hasQuest, readyToSubmit);
}
void MetaUiFeature::SetModulesAlert(bool visible, int count) {
    if (panel) panel->SetModulesAlert(visible, count);
}
void MetaUiFeature::SetBasesAlert(bool visible, int count) {
    if (panel) panel->SetBasesAlert(visible, count);
}
void MetaUiFeature::SetBattlePassAlert(bool visible, int count) {
    if (panel) panel->SetBattlePassAlert(visible, count);
}
void MetaUiFeature::SetNotebookAlert(bool visible, int count) {
    if (panel) panel->SetNotebookAlert(visible, count);
}
void MetaUiFeature::SetMarketAlert(bool visible, int count) {
    if (panel) panel->SetMarketAlert(visible, count);
}
void MetaUiFeature::RefreshVipButton() {
    if (panel) panel->RefreshVipButton();
}
// The slot belongs to the panel, so a caller must expect null without one and must not keep the
// pointer past Dispose.
RectTransform* MetaUiFeature::AdOfferSlot() const { return panel ? panel->AdOfferSlot() : nullptr; }
