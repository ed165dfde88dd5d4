// The tasks of the application's start-up queue: the two asset preloads, the three feature passes, the sign-in
// and the progress load, plus the dormant cloud-save, debug and template tasks.
// Rule: a task that throws while it works is failed with its error logged, never left running; a failed task fails
// the whole queue, and the application then shows its load-error window.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "App/Shell/TemplatePathApp.h"
#include "Vantle/Core/Tasks/TaskBase.h"

class AppFeatureProvider;
class IAppFeatureProvider;
class IAssetProvider;
class ITemplateProvider;
class SceneObject;
struct GameConfig;
class UiTemplateConfig;

struct SaveConditions;

// When the progress saver may write: once the application is initialised, not while the game feature holds saves
// back, and never once the application quits. The registry must outlive the answers.
SaveConditions ShellSaveConditions(const IAppFeatureProvider& features);

// What follows the second pass: the rewards read and grant game resources through the inventory feature.
namespace MetaContentComposition {
void Compose(IAppFeatureProvider& features);
}  // namespace MetaContentComposition

// A task whose work runs inside Start; a thrown error logs "[Name] Failed: reason" and fails the task.
class StartupTask : public TaskBase {
public:
    void Start() final;

protected:
    // The task's name in its error line.
    virtual std::string Name() const = 0;
    // Does the work; calls Complete itself, now or later through CompleteIfAlive.
    virtual void Work() = 0;
    // Logs the failure and fails the task, unless it has already ended.
    void FailWith(const std::string& reason);
};

// A step of the queue around a plain action; it completes when the action returns.
class StartupStep : public StartupTask {
public:
    StartupStep(std::string name, std::function<void()> action) : name(std::move(name)), action(std::move(action)) {}

protected:
    std::string Name() const override { return name; }
    void Work() override;

private:
    std::string name;
    std::function<void()> action;
};

class PreloadAppAssetsTask : public StartupTask {
public:
    PreloadAppAssetsTask(IAssetProvider* assetProvider, std::vector<std::string> addresses)
        : assetProvider(assetProvider), addresses(std::move(addresses)) {}
    void Dispose() override;

protected:
    std::string Name() const override { return "PreloadAppAssetsTask"; }
    void Work() override;

private:
    IAssetProvider* assetProvider;
    std::vector<std::string> addresses;
};

class PreloadGameCriticalAssetsTask : public StartupTask {
public:
    // The registry is the game's interface registry (none: the two interface entries are left out).
    PreloadGameCriticalAssetsTask(IAssetProvider* assetProvider, const GameConfig* gameConfig,
                                  const UiTemplateConfig* registry)
        : assetProvider(assetProvider), gameConfig(gameConfig), registry(registry) {}
    void Dispose() override;

    // The stage templates of every zone type's construction, in catalog order (duplicates kept).
    static std::vector<std::string> CollectConstructionStageTemplates(const GameConfig* gameConfig);

protected:
    std::string Name() const override { return "PreloadGameCriticalAssetsTask"; }
    void Work() override;

private:
    IAssetProvider* assetProvider;
    const GameConfig* gameConfig;
    const UiTemplateConfig* registry;
};

// The three feature passes: each adds its features uninitialised, then initialises the whole list once.
class InitFeaturesFirstPassTask : public StartupTask {
public:
    explicit InitFeaturesFirstPassTask(AppFeatureProvider* features) : features(features) {}
    void Dispose() override;

protected:
    std::string Name() const override { return "InitFeaturesFirstPassTask"; }
    void Work() override;

private:
    AppFeatureProvider* features;
};

class InitFeaturesMidPassTask : public StartupTask {
public:
    explicit InitFeaturesMidPassTask(AppFeatureProvider* features) : features(features) {}
    void Dispose() override;

protected:
    std::string Name() const override { return "InitFeaturesMidPassTask"; }
    void Work() override;

private:
    AppFeatureProvider* features;
};

class InitFeaturesLastPassTask : public StartupTask {
public:
    explicit InitFeaturesLastPassTask(AppFeatureProvider* features) : features(features) {}
    void Dispose() override;

protected:
    std::string Name() const override { return "InitFeaturesLastPassTask"; }
    void Work() override;

private:
    AppFeatureProvider* features;
};

// Signs the user in; completes when the sign-in calls back (also when the player stays a guest).
class AuthenticateUserTask : public StartupTask {
public:
    explicit AuthenticateUserTask(AppFeatureProvider* features) : features(features) {}
    void Dispose() override;

protected:
    std::string Name() const override { return "AuthenticateUserTask"; }
    void Work() override;

private:
    AppFeatureProvider* features;
};

// Loads the user's record and hands each storable feature its section.
class LoadUserProgressTask : public StartupTask {
public:
    explicit LoadUserProgressTask(AppFeatureProvider* features) : features(features) {}
    void Dispose() override;

protected:
    std::string Name() const override { return "LoadUserProgressTask"; }
    void Work() override;

private:
    AppFeatureProvider* features;
};

// Not queued: settles a cloud conflict at start; completes at once without a cloud-save service.
class CloudSaveResolveTask : public StartupTask {
public:
    explicit CloudSaveResolveTask(AppFeatureProvider* features) : features(features) {}
    void Dispose() override;

protected:
    std::string Name() const override { return "CloudSaveResolveTask"; }
    void Work() override;

private:
    AppFeatureProvider* features;
};

// Queued only with the program's --debug switch: puts the debug console, the frame-rate monitor and the screenshot
// key under the application's object, then completes. The console's button and the counter stand above the meta
// layer's deal slot: the deal is the player's, and the developer's corner gives way to it.
class InitDebugFeaturesTask : public StartupTask {
public:
    static constexpr const char* DebugConsoleTemplate = TemplatePathApp::debugPanel;
    static constexpr const char* FpsCounterTemplate = TemplatePathApp::fpsCounter;

    InitDebugFeaturesTask(ITemplateProvider* templateProvider, SceneObject* appObject, IAppFeatureProvider* features)
        : templateProvider(templateProvider), appObject(appObject), features(features) {}
    void Dispose() override;

protected:
    std::string Name() const override { return "InitDebugFeaturesTask"; }
    void Work() override;

private:
    ITemplateProvider* templateProvider;
    SceneObject* appObject;
    IAppFeatureProvider* features;
};

// Not queued: completes at once; its template preload does nothing.
class PreloadTemplatesTask : public StartupTask {
public:
    explicit PreloadTemplatesTask(ITemplateProvider* templateProvider) : templateProvider(templateProvider) {}
    static void PreloadTemplates() {}

protected:
    std::string Name() const override { return "PreloadTemplatesTask"; }
    void Work() override { Complete(); }

private:
    // The provider a preload would go through; kept with the task, though nothing is preloaded yet.
    [[maybe_unused]] ITemplateProvider* templateProvider;
};
