// What the economy's features read of the running application besides the feature registry: the registry of
// interface templates, the balance documents and the folder of the content documents, and the few lookups every
// economy feature shares. Unset fields fall back to the running application's configuration and the asset folder;
// a test or tool sets its own.
// Rule: a feature without templates works without its windows.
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
    std::string contentRoot;  // empty: the application configuration's

    static EconomyContext& Current();
    // The effective values: the field, else the running application's, else the defaults.
    static const UiTemplateConfig* UiTemplates();
    static const GameConfig* Game();
    static IBalanceResources& Resources();
    // The balance root + "/" + name.
    static std::string BalancePath(std::string_view name);

    // The address a UI key resolves to; empty when it resolves to none.
    static std::string UiAddress(std::string_view key);
    // The template of a UI key through the application's template provider; none without either.
    static std::shared_ptr<const Template> UiTemplate(const IAppFeatureProvider& features, std::string_view key);
    // The template at an address; none without a provider.
    static std::shared_ptr<const Template> TemplateAt(const IAppFeatureProvider& features, std::string_view address);
    static IViewsPool* ViewsPool(const IAppFeatureProvider& features);
    // The content root + "/" + name.
    static std::string ContentPath(std::string_view name);
    // Whether a requirement holds now; none holds.
    static bool CheckRequirement(const IAppFeatureProvider& features, const RequirementData* requirement);
    // The session's answers: ready, the vehicle's level (1 without a session), whether a resource is offered at
    // the economic stage (false without a session).
    static bool IsGameReady(const IAppFeatureProvider& features);
    static int DravikLevel(const IAppFeatureProvider& features);
    static bool IsResourceAvailable(const IAppFeatureProvider& features, const std::string& resourceId);
    // Plays a UI sound by name when the audio feature exists.
    static void PlaySound(const IAppFeatureProvider& features, const std::string& name);
    // Marks the user's progress changed; nothing without the progress feature.
    static void MarkChanged(const IAppFeatureProvider& features, bool important);
};
