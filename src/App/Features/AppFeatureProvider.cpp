#include "App/Features/AppFeatureProvider.h"

#include <algorithm>

#include "App/CloudSave/CloudSaveService.h"
#include "App/User/UserProgressFeature.h"
#include "Engine/Core/Log.h"

std::vector<std::type_index>& AppFeatureProvider::KnownTypes() {
    static std::vector<std::type_index> types;
    return types;
}

void AppFeatureProvider::SetShortcut(IAppFeature* feature, const std::string& name) {
    if (auto* shared = dynamic_cast<AppFeature*>(feature))
        appShortcut = shared;
    else if (auto* progress = dynamic_cast<UserProgressFeature*>(feature))
        userProgressShortcut = progress;
    else if (auto* cloud = dynamic_cast<CloudSaveService*>(feature))
        cloudSaveShortcut = cloud;
    else if (std::find(KnownTypes().begin(), KnownTypes().end(), std::type_index(typeid(*feature))) ==
             KnownTypes().end())
        Log::Warning("Unknown feature added {}", name);
}

void AppFeatureProvider::InitializeFeatures() {
    // By index: a feature may add another while it initialises.
    for (size_t i = 0; i < features.size(); ++i) features[i]->Initialize(*this);
}

void AppFeatureProvider::Dispose() {
    for (auto& feature : features)
        if (feature.get() != appShortcut) feature->Dispose();
    if (appShortcut) appShortcut->Dispose();
    for (auto& feature : features) disposedFeatures.push_back(std::move(feature));
    features.clear();
}
