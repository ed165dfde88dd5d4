#include "App/Shell/TheApp.h"

#include "App/AppVersion.h"
#include "App/CloudSave/CloudSaveCover.h"
#include "App/Common/AudioFeature.h"
#include "App/Data/AppConfig.h"
#include "App/Data/CloudSavePaths.h"
#include "App/Data/JsonParserRegister.h"
#include "App/Features/AppFeatureProvider.h"
#include "App/MetaUi/StandardWindowBuilders.h"
#include "App/Shell/AppExit.h"
#include "App/Shell/GameFeature.h"
#include "App/Shell/LoadingSplashFeature.h"
#include "App/Shell/SdkStartupTasks.h"
#include "App/Shell/StartupTasks.h"
#include "App/Shell/TemplatePathApp.h"
#include "App/Shell/WorldLoadDiagnostics.h"
#include "App/User/SimplerAES.h"
#include "Engine/Assets/AssetPaths.h"
#include "Engine/Assets/AssetStore.h"
#include "Engine/Core/Log.h"
#include "Engine/Localization/Localization.h"
#include "Engine/Runtime/Engine.h"
#include "Engine/Scene/SceneObject.h"
#include "Engine/Storage/Preferences/Preferences.h"
#include "Engine/Storage/WriteQueue.h"
#include "Engine/Ui/RectTransform.h"
#include "GameCore/Loc.h"
#include "Vantle/Core/Events/SimpleEvent.h"
#include "Vantle/Engine/AddressedAssetProvider.h"
#include "Vantle/Engine/Ui/VantleUi.h"
#include "Vantle/Engine/ViewsPool.h"
#include "Vantle/Engine/WaitTask.h"

REGISTER_COMPONENT(TheApp);

namespace {

constexpr float StepWaitSeconds = 0.1f;

// The services of a disposed root, kept until the next root starts.
std::vector<std::shared_ptr<void>>& RetiredServices() {
    static std::vector<std::shared_ptr<void>> retired;
    return retired;
}

// The cipher of the setting file; without it nothing may touch a save.
bool InstallSaveCipher() {
    std::string error;
    auto cipher = SimplerAES::FromSettingFile(AssetPaths::Root() / SimplerAES::SettingPath, error);
    if (!cipher) {
        Log::Error("[TheApp] No save cipher ({}); the saves stay untouched", error);
        return false;
    }
    SimplerAES::SetInstance(std::make_shared<SimplerAES>(std::move(*cipher)));
    return true;
}

}  // namespace

TheApp::TheApp() = default;
TheApp::~TheApp() = default;

TheApp* TheApp::instance() { return dynamic_cast<TheApp*>(VantleApplication::Instance()); }

void TheApp::UseDataFolder(const std::filesystem::path& folder) {
    CloudSavePaths::SetDataFolder(folder);
    CloudSavePaths::SetCacheFolder({});
    // A damaged preferences file starts empty and is replaced at the next change; it never keeps the game out.
    if (IoStatus status = Preferences::Shared().Open(folder / "Preferences.json"); !status.Ok())
        Log::Warning("[TheApp] The preferences start empty: {}", status.error);
}

bool TheApp::Initialize() {
    if (!VantleApplication::Initialize()) return false;
    RetiredServices().clear();  // the previous root's scene is gone by now
    initTasks->Events()->AddListener(static_cast<int32_t>(TaskEventType::TaskFailed), this,
                                     &TheApp::OnInitializationFailed);

    config = ActiveGameConfigOverride::value ? ActiveGameConfigOverride::value : AppConfig::LoadDefault();
    if (!config)
        Log::Error(
            "TheApp: no AppConfig resolved (no override was set and Resources/DefaultAppConfig was not "
            "found).");
    Log::Info("{} {}", ProductName, AppVersion);
    lowMemoryHandler = Engine::AddLowMemoryHandler([this] { OnLowMemory(); });
    WorldLoadDiagnostics::StartCapturing();

    JsonParserRegister::RegisterClasses();
    localization = std::make_unique<Localization>();
    localization->Load(AssetPaths::Root() / "Localization", Preferences::Shared());
    Loc::SetService(localization.get());
    if (!InstallSaveCipher()) {
        // Stopping here keeps every save as it is; the queue never runs.
        initTasks->Dispose();
        AppExit::Quit(1);
        return true;
    }

    auto addressed = std::make_shared<AddressedAssetProvider>();
    assets = addressed;
    templates = std::make_shared<AssetProviderTemplateAdapter>(assets.get());
    pool = std::make_shared<ViewsPool>(assets.get(), &Object());
    StandardWindowBuilders::Setup(templates.get());

    initTasks->AddTask(std::make_shared<PreloadAppAssetsTask>(
        assets.get(), TemplatePathApp::BuildPreloadCritical(config ? &config->uiTemplateConfig : nullptr)));
    initTasks->AddTask(std::make_shared<PreloadGameCriticalAssetsTask>(
        assets.get(), config ? &config->gameConfig : nullptr, config ? &config->gameUiTemplateConfig : nullptr));

    CreateVersionLabel();
    if (auto card = config ? config->uiTemplateConfig.Resolve(UiKeys::CloudSaveCoverCard) : std::nullopt)
        CloudSaveCoverRenderer::UseCardTemplate(templates->GetTemplate(*card));

    featureProvider = std::make_shared<AppFeatureProvider>(&Object());
    AppFeature& shared = featureProvider->AddFeature<AppFeature>(false);
    shared.Initialize(AppFeature::Services{assets, templates, pool, this, std::make_shared<WriteQueue>()});

    QueueStartupTasks();
    return true;
}

void TheApp::CreateVersionLabel() {
    auto source = assets->Load<Template>(TemplatePathApp::appVersionPanel);
    VantleUi* ui = VantleUi::Instance();
    if (!source || !ui) return;
    SceneObject* label = source->Instantiate(nullptr);
    if (!label) return;
    // Over the HUD, under every window: a window's frame is never crossed by it.
    label->SetParent(&ui->GetLayer(UiLayerId::Screens)->Object(), false);
    label->SetName(TemplatePathApp::appVersionPanel);
}

namespace {
bool& DebugFeaturesFlag() {
    static bool enabled = false;
    return enabled;
}
}  // namespace

void TheApp::SetDebugFeatures(bool enabled) { DebugFeaturesFlag() = enabled; }
bool TheApp::DebugFeatures() { return DebugFeaturesFlag(); }

void TheApp::QueueStartupTasks() {
    AppFeatureProvider* registry = featureProvider.get();
    auto step = [this](std::string name, std::function<void()> action) {
        initTasks->AddTask(std::make_shared<StartupStep>(std::move(name), std::move(action)));
    };
    auto progress = [this, &step](float value, const char* text) {
        step(std::string("Progress ") + text, [this, value, text] { SetLoadingProgress(value, text); });
    };
    auto wait = [this] { initTasks->AddTask(std::make_shared<WaitTask>(StepWaitSeconds)); };

    initTasks->AddTask(std::make_shared<InitFeaturesFirstPassTask>(registry));
    step("ShowStartLoadingSplash", [this] { ShowStartLoadingSplash(); });
    progress(0.1f, "10%");
    wait();
    initTasks->AddTask(std::make_shared<InitCloudSdkTask>(registry));
    initTasks->AddTask(std::make_shared<InitSocialSdkTask>(registry));
    progress(0.3f, "30%");
    wait();
    initTasks->AddTask(std::make_shared<InitFeaturesMidPassTask>(registry));
    progress(0.5f, "50%");
    initTasks->AddTask(std::make_shared<InitFeaturesLastPassTask>(registry));
    if (DebugFeatures())
        initTasks->AddTask(std::make_shared<InitDebugFeaturesTask>(templates.get(), &Object(), registry));
    progress(0.8f, "70%");
    wait();
    initTasks->AddTask(std::make_shared<AuthenticateUserTask>(registry));
    initTasks->AddTask(std::make_shared<LoadUserProgressTask>(registry));
    step("SetMusicTheme", [registry] {
        if (auto* audio = registry->GetAppFeature<AudioFeature>()) audio->SetMusicTheme("Default");
    });
    progress(1.0f, "90%");
    wait();
}

void TheApp::ShowStartLoadingSplash() {
    auto* splash = featureProvider ? featureProvider->GetAppFeature<LoadingSplashFeature>() : nullptr;
    StartLoadingSplashAnimation* start = splash ? splash->startLoadingSplashAnimation() : nullptr;
    if (!start) return;
    std::weak_ptr<TaskQueue> queue = initTasks;
    splash->ShowSplash(
        start, nullptr,
        [queue] {
            auto tasks = queue.lock();
            return !tasks || tasks->State() > TaskState::Running;
        },
        true);
    start->SetProgress(0, "0%");
}

void TheApp::SetLoadingProgress(float value, const std::string& text) {
    auto* splash = featureProvider ? featureProvider->GetAppFeature<LoadingSplashFeature>() : nullptr;
    if (StartLoadingSplashAnimation* start = splash ? splash->startLoadingSplashAnimation() : nullptr)
        start->SetProgress(value, text);
}

void TheApp::OnInitializationComplete() {
    appInitialized = true;
    try {
        for (auto* feature : featureProvider->GetAppFeatures<IAppFeatureOnAppInitialized>())
            feature->OnAppInitialized();
        if (AppFeature* shared = featureProvider->app(); shared && shared->events())
            shared->events()->Raise(SimpleEvent(AppInitializedEvent));
    } catch (const std::exception& e) {
        Log::Error("[TheApp] Start-up failed after the queue: {}", e.what());
        ShowStartupError();
    }
    // The splash's fade begins in this frame, over the session's first: its own look for the queue's end may have
    // come earlier in the frame, and waiting for the next would hold the covered screen a frame longer.
    if (auto* splash = featureProvider->GetAppFeature<LoadingSplashFeature>()) splash->CloseIfAllowed();
}

void TheApp::OnInitializationFailed(const IEvent&) {
    // Quitting while the start-up runs ends its tasks: that is no failure, and no window is shown for it.
    if (Engine::QuitRequested()) {
        Log::Info("[TheApp] Start-up stopped: the program is quitting");
        return;
    }
    Log::Error("[TheApp] Start-up failed");
    ShowStartupError();
}

void TheApp::ShowStartupError() {
    if (failed) return;
    failed = true;
    if (!GameFeature::ShowLoadErrorWindow()) {
        Log::Error("[TheApp] The load-error window cannot be shown; quitting");
        AppExit::Quit(1);
    }
}

void TheApp::OnLowMemory() { AssetStore::ReleaseUnreferenced(); }

void TheApp::OnQuit() {
    // The save first, and nothing written after it. Then the play session and the features go, in list order, and
    // hand their views back while the pool still takes them (it refuses them once the application counts as
    // quitting); the shared feature, last, disposes the pool. Only then is the application marked as quitting.
    if (auto* game = featureProvider ? featureProvider->GetAppFeature<GameFeature>() : nullptr) {
        game->FlushOnQuit();
        game->DisableSaving();
        game->EndSession();
    }
    Utils::SafeDispose(initTasks);
    if (featureProvider) featureProvider->Dispose();
    VantleApplication::OnQuit();
}

void TheApp::Dispose() {
    if (IsDisposed()) return;
    appInitialized = false;
    isApplicationQuit = true;
    Engine::RemoveLowMemoryHandler(lowMemoryHandler);
    lowMemoryHandler = 0;
    Utils::SafeDispose(initTasks);
    if (featureProvider) featureProvider->Dispose();
    featureProvider.reset();
    // Disposed now, freed only when the next root starts: the play session's objects are destroyed after this
    // root and still hand their views back to the pool and their assets to the provider on the way out.
    for (IDisposable* service : {static_cast<IDisposable*>(pool.get()), static_cast<IDisposable*>(templates.get()),
                                 static_cast<IDisposable*>(assets.get())})
        if (service) service->Dispose();
    RetiredServices().push_back(std::move(pool));
    RetiredServices().push_back(std::move(templates));
    RetiredServices().push_back(std::move(assets));
    if (Loc::Service() == localization.get()) Loc::SetService(nullptr);
    Log::Info("[TheApp] Disposed");
    VantleApplication::Dispose();
}
