#include "App/Rewards/EconomyContext.h"

#include "App/Features/AppFeatureProvider.h"
#include "App/Shell/UnlocksFeature.h"
#include "App/User/UserProgressFeature.h"
#include "GameCore/UiTemplateConfig.h"
#include "Vantle/Engine/IAssetProvider.h"
#include "Vantle/Engine/ViewsPool.h"

EconomyContext& EconomyContext::Current() {
    static EconomyContext context;
    return context;
}

std::shared_ptr<const Template> EconomyContext::UiTemplate(const IAppFeatureProvider& features, std::string_view key) {
    const UiTemplateConfig* templates = Current().uiTemplates;
    auto address = templates ? templates->Resolve(key) : std::nullopt;
    if (!address) return nullptr;
    return TemplateAt(features, *address);
}

std::shared_ptr<const Template> EconomyContext::TemplateAt(const IAppFeatureProvider& features,
                                                           std::string_view address) {
    AppFeature* app = features.app();
    auto* provider = app ? dynamic_cast<ITemplateProvider*>(app->services().templateProvider.get()) : nullptr;
    return provider ? provider->GetTemplate(address) : nullptr;
}

IViewsPool* EconomyContext::ViewsPool(const IAppFeatureProvider& features) {
    AppFeature* app = features.app();
    return app ? dynamic_cast<IViewsPool*>(app->services().viewsPool.get()) : nullptr;
}

std::string EconomyContext::ContentPath(std::string_view name) {
    const std::string& root = Current().contentRoot;
    return (root.empty() ? std::string("Content") : root) + "/" + std::string(name);
}

bool EconomyContext::CheckRequirement(const IAppFeatureProvider& features, const RequirementData* requirement) {
    if (!requirement) return true;
    auto* unlocks = features.GetAppFeature<UnlocksFeature>();
    return !unlocks || unlocks->Check(requirement);
}

void EconomyContext::PlaySound(const IAppFeatureProvider&, const std::string&) {}

void EconomyContext::MarkChanged(const IAppFeatureProvider& features, bool important) {
    if (UserProgressFeature* progress = features.userProgress()) progress->SetChangedFlag(important);
}
