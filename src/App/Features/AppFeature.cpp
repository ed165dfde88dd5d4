/*
 * Sets up the shared services once and releases them once; the guards make repeated calls
 * harmless.
 */
#include "App/Features/AppFeature.h"

#include <stdexcept>

void AppFeature::Initialize(const Services& services) {
    if (IsInitialized()) return;
    shared = services;
    messenger = std::make_unique<EventMessenger>();
    VantleBehaviour::Initialize();
}

// A registry pass carries no services, so it can only confirm the earlier set-up.
void AppFeature::Initialize(IAppFeatureProvider&) {
    if (!IsInitialized()) throw std::logic_error("");
}

void AppFeature::Dispose() {
    if (IsDisposed()) return;
    shared.assetProvider = Utils::SafeDispose(std::move(shared.assetProvider));
    shared.templateProvider = Utils::SafeDispose(std::move(shared.templateProvider));
    shared.viewsPool = Utils::SafeDispose(std::move(shared.viewsPool));
    // A raw pointer, not owned here: cleared, not disposed.
    shared.routineHost = nullptr;
    messenger = Utils::SafeDispose(std::move(messenger));
    VantleBehaviour::Dispose();
}
