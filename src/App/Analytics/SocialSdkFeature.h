// Starts the social-network SDK during the start-up queue and tells it again that the application is active
// whenever the application comes back to the front.
// Rule: the SDK's completion callback counts as success; there is no failure path, the queue waits for it.
#pragma once

#include <functional>
#include <vector>

#include "App/Features/AppFeature.h"

class SocialSdkFeature : public VantleBehaviour, public IAppFeature {
public:
    using VantleBehaviour::Initialize;

    // Only the first-call test; nothing is kept from the registry.
    void Initialize(IAppFeatureProvider& features) override;
    void Dispose() override;

    // Queues the callback and asks the SDK to initialise, or finishes at once when it already is.
    void InitializeAsync(std::function<void()> callback);
    // Marks initialised, activates the application, fires the queued callbacks.
    void CompleteInit();
    // The SDK's completion callback.
    void OnSocialSdkInitialized();

    bool isSocialInitialized() const { return socialInitialized; }

protected:
    // On resume, once initialised, the application is activated again.
    void OnPause(bool paused) override;

private:
    bool socialInitialized = false;
    std::vector<std::function<void()>> onInitializationComplete;
};
