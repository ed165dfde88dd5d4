#include "App/Features/AppFeatureProvider.h"

#include <algorithm>

#include "Engine/Core/Log.h"

std::vector<std::type_index>& AppFeatureProvider::KnownTypes() {
    static std::vector<std::type_index> types;
    return types;
}

std::vector<IAppFeature*> AppFeatureProvider::List() const {
    std::vector<IAppFeature*> live;
    for (const auto& entry : features)
        if (entry.component) live.push_back(entry.feature);
    return live;
}

UserProgressFeature* AppFeatureProvider::userProgress() const { return userProgressShortcut.Get(); }

CloudSaveService* AppFeatureProvider::cloudSave() const { return cloudSaveShortcut.Get(); }

void AppFeatureProvider::WarnUnlessKnown(std::type_index type, const std::string& name) {
    if (std::find(KnownTypes().begin(), KnownTypes().end(), type) == KnownTypes().end())
        Log::Warning("Unknown feature added {}", name);
}

void AppFeatureProvider::InitializeFeatures() {
    // By index: a feature may add another while it initialises.
    for (size_t i = 0; i < features.size(); ++i)
        if (features[i].component) features[i].feature->Initialize(*this);
}

void AppFeatureProvider::Dispose() {
    // Disposed features stay usable until the end of the frame, so later ones may still call earlier ones.
    AppFeature* shared = appShortcut.Get();
    for (const auto& entry : features)
        if (entry.component && entry.feature != shared) entry.feature->Dispose();
    if (shared) shared->Dispose();
    features.clear();
}
