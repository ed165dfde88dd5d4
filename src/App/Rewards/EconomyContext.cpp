/*
 * Gives the economy features one place to ask for configuration, templates, balance documents and
 * session facts. The configuration lookups try the field of the shared context first and then the
 * running application, asking anew at each call, so a changed override or application takes effect
 * at once. The lookups that take a feature provider hold no state and turn a missing feature into
 * a neutral answer such as null, false or level 1.
 */
#include "App/Rewards/EconomyContext.h"

#include "App/Common/AudioFeature.h"
#include "App/Common/RequirementChecker.h"
#include "App/Data/AppConfig.h"
#include "App/Features/AppFeatureProvider.h"
#include "App/Features/IAppRoot.h"
#include "App/Features/IGameFeature.h"
#include "App/User/UserProgressFeature.h"
#include "Engine/Assets/AssetPaths.h"
#include "GameCore/BalanceResources.h"
#include "GameCore/GameConfig.h"
#include "GameCore/UiTemplateConfig.h"
#include "Vantle/Engine/IAssetProvider.h"
#include "Vantle/Engine/ViewsPool.h"

// One mutable instance, built at first use, serves the whole process. A field set by one caller
// stays in force for all others until it is reset.
EconomyContext& EconomyContext::Current() {
    static EconomyContext context;
    return context;
}

namespace {

const AppConfig* RunningConfig() {
    IAppRoot* app = IAppRoot::Running();
    return app ? app->activeAppConfig() : nullptr;
}

}  // namespace

// The result is borrowed: it points either at the override or into the application's
// configuration, and the caller must not delete it.
const UiTemplateConfig* EconomyContext::UiTemplates() {
    if (Current().uiTemplates) return Current().uiTemplates;
    const AppConfig* config = RunningConfig();
    return config ? &config->uiTemplateConfig : nullptr;
}

const GameConfig* EconomyContext::Game() {
    if (Current().gameConfig) return Current().gameConfig;
    const AppConfig* config = RunningConfig();
    return config ? &config->gameConfig : nullptr;
}

IBalanceResources& EconomyContext::Resources() {
    if (Current().balanceResources) return *Current().balanceResources;
    // Built again when the asset folder moves (tests give every case its own).
    static std::unique_ptr<FolderBalanceResources> assets;
    static std::filesystem::path root;
    // A moved folder replaces the whole object and destroys the former one, so callers should ask
    // again instead of keeping the reference across a change of root.
    if (!assets || root != AssetPaths::Root()) {
        root = AssetPaths::Root();
        assets = std::make_unique<FolderBalanceResources>(root);
    }
    return *assets;
}

std::string EconomyContext::BalancePath(std::string_view name) {
    return GameConfigExtensions::BalancePath(Game(), name);
}

std::string EconomyContext::UiAddress(std::string_view key) {
    const UiTemplateConfig* templates = UiTemplates();
    // A missing registry and an unresolved key look the same to the caller: both give an empty
    // string.
    return templates ? templates->Resolve(key).value_or("") : std::string();
}

std::shared_ptr<const Template> EconomyContext::UiTemplate(const IAppFeatureProvider& features, std::string_view key) {
    const UiTemplateConfig* templates = UiTemplates();
    auto address = templates ? templates->Resolve(key) : std::nullopt;
    // An unresolved key ends here, so the template provider is never asked for an address that
    // does not exist.
    if (!address) return nullptr;
    return TemplateAt(features, *address);
}

std::shared_ptr<const Template> EconomyContext::TemplateAt(const IAppFeatureProvider& features,
                                                           std::string_view address) {
    AppFeature* app = features.app();
    // The service is held under another type. The cast gives null both when no provider is set and
    // when the one set does not offer ITemplateProvider.
    auto* provider = app ? dynamic_cast<ITemplateProvider*>(app->services().templateProvider.get()) : nullptr;
    return provider ? provider->GetTemplate(address) : nullptr;
}

IViewsPool* EconomyContext::ViewsPool(const IAppFeatureProvider& features) {
    AppFeature* app = features.app();
    return app ? dynamic_cast<IViewsPool*>(app->services().viewsPool.get()) : nullptr;
}

std::string EconomyContext::ContentPath(std::string_view name) {
    // A content root of "data" and the name "a.json" give "data/a.json"; the root is expected
    // without a trailing slash.
    if (!Current().contentRoot.empty()) return Current().contentRoot + "/" + std::string(name);
    return AppConfigExtensions::ContentPath(RunningConfig(), name);
}

bool EconomyContext::CheckRequirement(const IAppFeatureProvider& features, const RequirementData* requirement) {
    return RequirementChecker::Check(requirement, features);
}

bool EconomyContext::IsGameReady(const IAppFeatureProvider& features) {
    auto* game = features.GetAppFeature<IGameFeature>();
    return game && game->IsGameReady();
}

int EconomyContext::DravikLevel(const IAppFeatureProvider& features) {
    auto* game = features.GetAppFeature<IGameFeature>();
    return game ? game->GetDravikLevel() : 1;
}

bool EconomyContext::IsResourceAvailable(const IAppFeatureProvider& features, const std::string& resourceId) {
    auto* game = features.GetAppFeature<IGameFeature>();
    return game && game->IsEconomicResourceAvailable(resourceId);
}

void EconomyContext::PlaySound(const IAppFeatureProvider& features, const std::string& name) {
    if (auto* audio = features.GetAppFeature<AudioFeature>()) audio->PlaySound(name, false, false);
}

void EconomyContext::MarkChanged(const IAppFeatureProvider& features, bool important) {
    if (UserProgressFeature* progress = features.userProgress()) progress->SetChangedFlag(important);
}
