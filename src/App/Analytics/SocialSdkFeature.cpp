/*
 * Both ways of starting, the SDK already up or its callback arriving later, end in CompleteInit,
 * which sets the flag that OnPause needs before it activates the application again.
 */
#include "App/Analytics/SocialSdkFeature.h"

#include "App/Features/AppFeatureProvider.h"
#include "Services/AnalyticsSdks.h"

REGISTER_COMPONENT(SocialSdkFeature);
[[maybe_unused]] static const bool SocialSdkFeatureKnown =
    (AppFeatureProvider::RegisterKnownType<SocialSdkFeature>(), true);

void SocialSdkFeature::Initialize(IAppFeatureProvider&) { Initialize(); }

void SocialSdkFeature::Dispose() {
    if (IsDisposed()) return;
    onInitializationComplete.clear();
    VantleBehaviour::Dispose();
}

void SocialSdkFeature::InitializeAsync(std::function<void()> callback) {
    onInitializationComplete.push_back(std::move(callback));
    if (AnalyticsSdks::Social().IsInitialized()) {
        CompleteInit();
        return;
    }
    // The Ref is asked again when the SDK answers, so an answer that finds no component does
    // nothing.
    Ref<SocialSdkFeature> self(this);
    AnalyticsSdks::Social().Init([self] {
        if (SocialSdkFeature* alive = self.Get()) alive->OnSocialSdkInitialized();
    });
}

void SocialSdkFeature::OnSocialSdkInitialized() { CompleteInit(); }

void SocialSdkFeature::CompleteInit() {
    socialInitialized = true;
    AnalyticsSdks::Social().ActivateApp();
    // Moved out before the calls, so a callback that queues another does not change the list being
    // walked.
    auto taken = std::move(onInitializationComplete);
    onInitializationComplete.clear();
    for (auto& callback : taken)
        if (callback) callback();
}

void SocialSdkFeature::OnPause(bool paused) {
    if (!paused && socialInitialized) AnalyticsSdks::Social().ActivateApp();
}
