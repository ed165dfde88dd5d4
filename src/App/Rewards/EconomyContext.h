// What the economy's features read of the running application besides the feature registry: the registry of
// interface templates, the balance documents and the folder of the content documents. The application root fills
// it at start-up; a test fills its own. Also the few lookups every economy feature shares.
// Rule: every field may be empty; a feature without templates works without its windows.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "Engine/Assets/Template.h"

class IAppFeatureProvider;
class IBalanceResources;
class IViewsPool;
class UiTemplateConfig;
struct GameConfig;
struct RequirementData;

struct EconomyContext {
    const UiTemplateConfig* uiTemplates = nullptr;
    const GameConfig* gameConfig = nullptr;
    IBalanceResources* balanceResources = nullptr;
    std::string contentRoot = "Content";

    static EconomyContext& Current();

    // The template of a UI key through the application's template provider; none without either.
    static std::shared_ptr<const Template> UiTemplate(const IAppFeatureProvider& features, std::string_view key);
    // The template at an address; none without a provider.
    static std::shared_ptr<const Template> TemplateAt(const IAppFeatureProvider& features, std::string_view address);
    static IViewsPool* ViewsPool(const IAppFeatureProvider& features);
    // The content root + "/" + name ("Content" when the root is empty).
    static std::string ContentPath(std::string_view name);
    // Whether a requirement holds now through the unlock rules; none, and every requirement without the rules,
    // holds.
    static bool CheckRequirement(const IAppFeatureProvider& features, const RequirementData* requirement);
    // Plays a UI sound by name when the audio feature exists.
    static void PlaySound(const IAppFeatureProvider& features, const std::string& name);
    // Marks the user's progress changed; nothing without the progress feature.
    static void MarkChanged(const IAppFeatureProvider& features, bool important);
};
