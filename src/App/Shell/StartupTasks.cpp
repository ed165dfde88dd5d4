/*
 * Runs the steps that bring the application up: asset preloads, feature registration, sign-in,
 * progress load and debug tools. StartupTask::Start wraps each task's Work, turning a thrown
 * std::exception into a logged failure. Synchronous work calls Complete before it returns, while
 * asynchronous work passes on a callback that holds the task weakly. Most tasks share the feature
 * registry and look up what earlier passes added, so the progress feature has to be registered
 * before sign-in or loading runs.
 */
#include "App/Shell/StartupTasks.h"

#include "App/Ads/AdOffersFeature.h"
#include "App/Ads/AdsFeature.h"
#include "App/Analytics/AnalyticsFeature.h"
#include "App/Analytics/CloudSdkFeature.h"
#include "App/Analytics/SocialSdkFeature.h"
#include "App/BattlePass/BattlePassFeature.h"
#include "App/CloudSave/CloudSaveService.h"
#include "App/Common/AudioFeature.h"
#include "App/Common/GameInventoryFeature.h"
#include "App/Common/ResourcesFeature.h"
#include "App/Common/StaticDataFeature.h"
#include "App/Common/UnlocksFeature.h"
#include "App/Common/UserStatsFeature.h"
#include "App/Features/AppFeatureProvider.h"
#include "App/Market/MarketFeature.h"
#include "App/MetaUi/MetaUiFeature.h"
#include "App/MetaUi/SettingsFeature.h"
#include "App/Notebook/NotebookFeature.h"
#include "App/RateUs/RateUsFeature.h"
#include "App/Rewards/GameResourceResolver.h"
#include "App/Rewards/RewardsFeature.h"
#include "App/Shell/GameFeature.h"
#include "App/Shell/LoadingSplashFeature.h"
#include "App/Shell/TheApp.h"
#include "App/Story/StoryQuestFeature.h"
#include "App/User/UserProgressFeature.h"
#include "App/Vip/VipFeature.h"
#include "Engine/Assets/AssetPaths.h"
#include "Engine/Core/Log.h"
#include "Engine/Ui/Label.h"
#include "Engine/Ui/Layout.h"
#include "Game/Common/GameAssetPaths.h"
#include "Game/WorldGen/ZoneCatalog.h"
#include "GameCore/AddressedTemplateLoader.h"
#include "GameCore/BalanceResources.h"
#include "GameCore/GameConfig.h"
#include "Vantle/Engine/IAssetProvider.h"
#include "Vantle/Engine/Ui/ScreenComponents.h"
#include "Vantle/Engine/Ui/VantleUi.h"

SaveConditions ShellSaveConditions(const IAppFeatureProvider& features) {
    SaveConditions conditions;
    // Looks the game feature up at every call, because these conditions are installed in the
    // middle pass and GameFeature is added in the last one. Until then the answer is false.
    conditions.savingDisabled = [&features] {
        auto* game = features.GetAppFeature<GameFeature>();
        return game && game->IsSavingDisabled();
    };
    conditions.applicationQuitting = [] { return VantleApplication::IsApplicationQuit(); };
    // An application object that does not exist yet counts as not initialised.
    conditions.appInitialized = [] {
        TheApp* app = TheApp::instance();
        return app && app->isAppInitialized();
    };
    return conditions;
}

namespace MetaContentComposition {

// Gives the notebook's condition evaluator and the rewards' resolver the same inventory pointer,
// so it has to run after all three features are registered. A missing notebook or rewards feature
// is skipped.
void Compose(IAppFeatureProvider& features) {
    auto* inventory = features.GetAppFeature<IGameInventoryFeature>();
    if (auto* notebook = features.GetAppFeature<NotebookFeature>())
        notebook->SetConditionEvaluator(std::make_shared<DravikQuestConditionEvaluator>(inventory));
    if (auto* rewards = features.GetAppFeature<RewardsFeature>())
        rewards->SetResourceResolver(std::make_shared<DravikGameResourceResolver>(inventory));
}

}  // namespace MetaContentComposition

// --- The guarded start ---

void StartupTask::Start() {
    // A task that has left Init is not started again, so a repeated call does not run Work twice.
    if (State() != TaskState::Init) return;
    auto pin = Pin();  // completing may drop the queue's hold on this task
    // Comes before Work because FailWith acts only on a Running task; an error thrown before that
    // state would go unreported.
    TaskBase::Start();
    try {
        Work();
    } catch (const std::exception& e) {
        FailWith(e.what());
    }
}

void StartupTask::FailWith(const std::string& reason) {
    // An error raised after the task has completed or been disposed is dropped without a log line,
    // so an ended task keeps its outcome.
    if (IsDisposed() || State() != TaskState::Running) return;
    Log::Error("[{}] Failed: {}", Name(), reason);
    Fail();
}

void StartupStep::Work() {
    // An empty action is allowed, and the step then simply completes.
    if (action) action();
    Complete();
}

// --- Preloads ---

void PreloadAppAssetsTask::Work() {
    // Start catches this and fails the task with the text as its reason.
    if (!assetProvider) throw std::runtime_error("no asset provider");
    // A weak reference, so a pending preload does not keep the task alive once the queue has let
    // it go.
    std::weak_ptr<TaskBase> self = weak_from_this();
    assetProvider->PreloadAsync(addresses, [self] { CompleteIfAlive(self); });
}

void PreloadAppAssetsTask::Dispose() {
    if (IsDisposed()) return;
    TaskBase::Dispose();
    assetProvider = nullptr;
    addresses.clear();
}

std::vector<std::string> PreloadGameCriticalAssetsTask::CollectConstructionStageTemplates(
    const GameConfig* gameConfig) {
    std::vector<std::string> addresses;
    FolderBalanceResources resources(AssetPaths::Root());
    auto catalog = ZoneCatalogJsonLoader().LoadOrDefault(
        resources, GameConfigExtensions::BalancePath(gameConfig, "ZoneCatalog"), std::nullopt);
    // Without a catalog or a zone list the result is empty, which is no error: the caller goes on
    // with nothing to preload.
    if (!catalog || !catalog->zoneTypes) return addresses;
    for (const auto& zone : *catalog->zoneTypes) {
        if (!zone || !zone->construction) continue;
        for (const auto& stage : zone->construction->stages)
            if (stage.stagePrefab && !stage.stagePrefab->empty()) addresses.push_back(*stage.stagePrefab);
    }
    return addresses;
}

// Works in two stages: the critical assets first, then, from their callback, the construction
// templates. The task completes only when the second stage calls back.
void PreloadGameCriticalAssetsTask::Work() {
    if (!assetProvider) throw std::runtime_error("no asset provider");
    std::weak_ptr<TaskBase> self = weak_from_this();
    // Copied to a local so that the callback captures no this, which might be gone by the time it
    // runs.
    const GameConfig* config = gameConfig;
    assetProvider->PreloadAsync(GameAssetPaths::BuildCriticalPreload(registry), [self, config] {
        // The lock keeps the task alive for the length of the callback, and the state test stops
        // the second stage from reading the config for a task that has already ended.
        auto task = self.lock();
        if (!task || task->State() != TaskState::Running) return;
        // This callback may run after Start has returned, outside its try block, so errors from
        // reading the catalog have to be turned into a failure here.
        try {
            AddressedTemplateLoader::PreloadAllAsync(CollectConstructionStageTemplates(config),
                                                     [self] { CompleteIfAlive(self); });
        } catch (const std::exception& e) {
            static_cast<PreloadGameCriticalAssetsTask&>(*task).FailWith(e.what());
        }
    });
}

void PreloadGameCriticalAssetsTask::Dispose() {
    if (IsDisposed()) return;
    TaskBase::Dispose();
    assetProvider = nullptr;
    gameConfig = nullptr;
    registry = nullptr;
}

// --- Feature passes ---

void InitFeaturesFirstPassTask::Work() {
    // The whole group is registered before InitializeFeatures runs, so a feature can find the
    // others of its pass while it initialises.
    features->AddFeature<StaticDataFeature>(false);
    features->AddFeature<LoadingSplashFeature>(false);
    features->AddFeature<AudioFeature>(false);
    // The SDK features belong to this early pass because the SDK start-up steps look them up in
    // the registry.
    features->AddFeature<SocialSdkFeature>(false);
    features->AddFeature<CloudSdkFeature>(false);
    features->InitializeFeatures();
    Complete();
}

void InitFeaturesFirstPassTask::Dispose() {
    if (IsDisposed()) return;
    TaskBase::Dispose();
    features = nullptr;
}

void InitFeaturesMidPassTask::Work() {
    UserProgressFeature& progress = features->AddFeature<UserProgressFeature>(false);
    // Set before InitializeFeatures, so the progress feature already has its save conditions when
    // it initialises.
    progress.conditions = ShellSaveConditions(*features);
    features->AddFeature<SettingsFeature>(false);
    features->AddFeature<GameInventoryFeature>(false);
    features->AddFeature<ResourcesFeature>(false);
    features->AddFeature<RewardsFeature>(false);
    features->AddFeature<UnlocksFeature>(false);
    features->AddFeature<UserStatsFeature>(false);
    features->AddFeature<BattlePassFeature>(false);
    features->AddFeature<VipFeature>(false);
    features->AddFeature<NotebookFeature>(false);
    features->AddFeature<StoryQuestFeature>(false);
    features->InitializeFeatures();
    // Comes last because it looks up the inventory, notebook and rewards features registered
    // above.
    MetaContentComposition::Compose(*features);
    Complete();
}

void InitFeaturesMidPassTask::Dispose() {
    if (IsDisposed()) return;
    TaskBase::Dispose();
    features = nullptr;
}

namespace {

// The meta HUD's buttons open the features of the folders that build on the shell, and its VIP button follows the
// VIP level and dividend.
void HookMetaUi(AppFeatureProvider* registry) {
    auto* metaUi = registry->GetAppFeature<MetaUiFeature>();
    if (!metaUi) return;
    MetaUiHooks& hooks = metaUi->hooks;
    // Each hook captures the registry and finds its feature when called, so a button whose feature
    // is absent does nothing. The registry has to outlive the panel's hooks.
    hooks.showMarket = [registry] {
        if (auto* market = registry->GetAppFeature<MarketFeature>()) market->ShowMarketPopup();
    };
    hooks.showBattlePass = [registry] {
        if (auto* pass = registry->GetAppFeature<BattlePassFeature>()) pass->Show();
    };
    hooks.showNotebook = [registry] {
        if (auto* notebook = registry->GetAppFeature<NotebookFeature>()) notebook->Show();
    };
    hooks.showVip = [registry] {
        if (auto* vip = registry->GetAppFeature<VipFeature>()) vip->Show();
    };
    hooks.vipLevel = [registry] {
        auto* vip = registry->GetAppFeature<VipFeature>();
        // Level 0 stands for a missing VIP feature.
        return vip ? vip->Level() : 0;
    };
    hooks.vipHasClaimableDividend = [registry] {
        auto* vip = registry->GetAppFeature<VipFeature>();
        return vip && vip->HasClaimableDividend();
    };
    auto* vip = registry->GetAppFeature<VipFeature>();
    if (EventMessenger* events = vip ? vip->Events() : nullptr) {
        // The listener can still be called after the panel is gone; this reference then yields
        // null and the refresh is skipped, where a raw pointer would dangle.
        Ref<MetaUiFeature> target(metaUi);
        for (VipEventType type : {VipEventType::LevelUp, VipEventType::DividendChanged})
            events->AddListener(
                static_cast<int32_t>(type),
                EventDelegate(metaUi, reinterpret_cast<const void*>(&HookMetaUi), [target](const IEvent&) {
                    if (MetaUiFeature* alive = target.Get()) alive->RefreshVipButton();
                }));
    }
    // The listeners react only to later events, so the present level and dividend are shown by
    // this one direct call.
    metaUi->RefreshVipButton();
}

}  // namespace

void InitFeaturesLastPassTask::Work() {
    features->AddFeature<MarketFeature>(false);
    features->AddFeature<MetaUiFeature>(false);
    features->AddFeature<AdsFeature>(false);
    features->AddFeature<AdOffersFeature>(false);
    features->AddFeature<AnalyticsFeature>(false);
    features->AddFeature<RateUsFeature>(false);
    features->AddFeature<GameFeature>(false);
    features->InitializeFeatures();
    // Needs the panel added and initialised in this pass, as well as the VIP feature from the
    // middle pass.
    HookMetaUi(features);
    Complete();
}

void InitFeaturesLastPassTask::Dispose() {
    if (IsDisposed()) return;
    TaskBase::Dispose();
    features = nullptr;
}

// --- Sign-in and progress ---

void AuthenticateUserTask::Work() {
    UserProgressFeature* progress = features->userProgress();
    // Sign-in cannot go on without the progress feature, so a missing one fails the task through
    // Start.
    if (!progress) throw std::runtime_error("Can't find feature UserProgressFeature");
    std::weak_ptr<TaskBase> self = weak_from_this();
    progress->AuthenticateUser([self] { CompleteIfAlive(self); });
}

void AuthenticateUserTask::Dispose() {
    if (IsDisposed()) return;
    TaskBase::Dispose();
    features = nullptr;
}

void LoadUserProgressTask::Work() {
    UserProgressFeature* progress = features->userProgress();
    if (!progress) throw std::runtime_error("Can't find feature UserProgressFeature");
    progress->LoadUserProgress();  // a failed read is logged there, and that run writes nothing
    // Reached after a failed read as well, as long as nothing is thrown, so the queue goes on.
    Complete();
}

void LoadUserProgressTask::Dispose() {
    if (IsDisposed()) return;
    TaskBase::Dispose();
    features = nullptr;
}

void InitDebugFeaturesTask::Work() {
    std::vector<SceneObject*> made;  // the console, then the counter
    for (const char* address : {DebugConsoleTemplate, FpsCounterTemplate}) {
        // A missing provider is treated like a missing template: both fail the task with the
        // address in the message.
        std::shared_ptr<const Template> found = templateProvider ? templateProvider->GetTemplate(address) : nullptr;
        if (!found) throw std::runtime_error(std::string("no template ") + address);
        made.push_back(found->Instantiate(appObject));
    }
    // The console's button and the counter stand in the corner the deal slot rises into as the bottom bar wraps onto
    // a second row.
    auto* meta = features ? features->GetAppFeature<MetaUiFeature>() : nullptr;
    // Without a meta panel the stands get a null target instead of a slot.
    for (SceneObject* tree : made)
        for (StandAbove* stand : tree ? tree->GetComponentsInChildren<StandAbove>(true) : std::vector<StandAbove*>{})
            stand->below = meta ? meta->AdOfferSlot() : nullptr;
    // The frame counter lies over the HUD and under every window, as the version label and the console's button
    // do: it never hides what a window shows.
    if (RectTransform* screens = VantleUi::Instance() ? VantleUi::Instance()->GetLayer(UiLayerId::Screens) : nullptr) {
        // Index 1 is the counter, following the order of the address list. It exists because a
        // missing template has thrown above, but the instance itself may still be null.
        auto* counter = made[1] ? made[1]->GetComponent<SimpeFpsCounter>() : nullptr;
        // Only the label moves to the Screens layer; the counter component stays where it was
        // created. If any lookup on the way gives null, the label keeps its place too.
        if (Label* text = counter ? counter->counterText.Get() : nullptr)
            text->Object().SetParent(&screens->Object(), false);
    }
    SceneObject* screenshot = SceneObject::Create("TakeScreenshot", appObject);
    // The component is created by its registered name, so a name that yields no component shows up
    // here, at run time, and fails the task.
    if (!screenshot->AddComponent("TakeScreenshotScript")) throw std::runtime_error("no screenshot key component");
    Complete();
}

void InitDebugFeaturesTask::Dispose() {
    StartupTask::Dispose();
    templateProvider = nullptr;
    appObject = nullptr;
}

void CloudSaveResolveTask::Work() {
    CloudSaveService* cloud = features ? features->cloudSave() : nullptr;
    // Having no cloud-save service is a normal case that completes the step, unlike the sign-in
    // and load tasks, which throw when their feature is missing.
    if (!cloud) {
        Complete();
        return;
    }
    std::weak_ptr<TaskBase> self = weak_from_this();
    cloud->ResolveAtStartup([self] { CompleteIfAlive(self); });
}

void CloudSaveResolveTask::Dispose() {
    if (IsDisposed()) return;
    TaskBase::Dispose();
    features = nullptr;
}
