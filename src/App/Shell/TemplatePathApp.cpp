/*
 * Builds the preload list in a fixed order, with the registry's optional address at the end.
 */
#include "App/Shell/TemplatePathApp.h"

#include "GameCore/UiTemplateConfig.h"

namespace TemplatePathApp {

std::vector<std::string> BuildPreloadCritical(const UiTemplateConfig* registry) {
    std::vector<std::string> addresses{debugPanel,        fpsCounter,         appVersionPanel,    standardMessagePopup,
                                       standardWaitPopup, standardYesNoPopup, startLoadingSplash, loadingSplash};
    // TheApp passes null when it resolved no configuration; the fixed addresses are still
    // preloaded then.
    if (registry)
        if (auto popup = registry->Resolve(UiKeys::RewardPopup)) addresses.push_back(*popup);
    return addresses;
}

}  // namespace TemplatePathApp
