// The application root: the one running application object of the main scene. It chooses the configuration,
// creates the process-wide services (save cipher, asset and template providers, views pool), the feature registry
// with its shared first feature and the version label, and fills the start-up queue: preloads, three feature passes,
// sign-in, the progress load and the splash's progress steps. When the queue completes it marks the application
// initialised and tells the features that asked; at quit it flushes the game save before anything counts as quitting.
// Rules: everything else reaches the services through TheApp::instance(), the folders below the root through
// IAppRoot::Running(). A start-up that fails, or throws, shows the load-error window; when even that cannot be shown
// the program quits with a non-zero status.
#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "App/Features/IAppRoot.h"
#include "Vantle/Engine/VantleApplication.h"

class AppFeatureProvider;
class Localization;
class IAssetProvider;
class ITemplateProvider;
class IViewsPool;
class SimplerAES;
struct AppConfig;

class TheApp : public VantleApplication, public IAppRoot {
public:
    static constexpr const char* ProductName = "Dravik";

    TheApp();
    ~TheApp() override;

    // The running root, or none.
    static TheApp* instance();
    // Where saves, preferences and the cache go; the program calls it before the engine starts.
    static void UseDataFolder(const std::filesystem::path& folder);
    // With the program's --debug switch the start-up also puts up the debug console; off by default.
    static void SetDebugFeatures(bool enabled);
    static bool DebugFeatures();

    bool Initialize() override;
    void Dispose() override;

    // Covers the screen with the start splash until the queue has finished, completed or failed.
    void ShowStartLoadingSplash();
    // The start splash's bar and text.
    void SetLoadingProgress(float progress, const std::string& text);
    // The platform warns that memory runs low: the assets that nothing references any more are let go.
    void OnLowMemory();

    AppFeatureProvider* features() const { return featureProvider.get(); }
    IViewsPool* viewsPool() const override { return pool.get(); }
    const AppConfig* activeAppConfig() const override { return config.get(); }
    const std::shared_ptr<const AppConfig>& sharedAppConfig() const { return config; }
    bool isAppInitialized() const { return appInitialized; }

protected:
    void OnInitializationComplete() override;
    // Flushes the game save, then the framework's own quit.
    void OnQuit() override;

private:
    void QueueStartupTasks();
    void CreateVersionLabel();
    void OnInitializationFailed(const IEvent& event);
    void ShowStartupError();

    std::shared_ptr<const AppConfig> config;
    std::unique_ptr<Localization> localization;
    std::shared_ptr<IAssetProvider> assets;
    std::shared_ptr<ITemplateProvider> templates;
    std::shared_ptr<IViewsPool> pool;
    std::shared_ptr<AppFeatureProvider> featureProvider;
    bool appInitialized = false;
    bool failed = false;
    int lowMemoryHandler = 0;
};
