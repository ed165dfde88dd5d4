#include "App/Features/AppFeature.h"

#include <stdexcept>

void AppFeature::Initialize(const Services& services) {
    if (initialized) return;
    shared = services;
    messenger = std::make_unique<EventMessenger>();
    initialized = true;
}

void AppFeature::Initialize(IAppFeatureProvider&) {
    if (!initialized) throw std::logic_error("");
}

void AppFeature::Dispose() {
    if (disposed) return;
    disposed = true;
    shared.assetProvider = Utils::SafeDispose(std::move(shared.assetProvider));
    shared.templateProvider = Utils::SafeDispose(std::move(shared.templateProvider));
    shared.viewsPool = Utils::SafeDispose(std::move(shared.viewsPool));
    shared.routineHost = nullptr;
    messenger = Utils::SafeDispose(std::move(messenger));
}
