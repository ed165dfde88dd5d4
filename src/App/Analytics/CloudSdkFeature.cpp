/*
 * Runs the cloud SDK's dependency check and calls the waiting callbacks once it has ended. The
 * check's thread only sets two atomic flags; Tick polls them and runs the callbacks on its own
 * caller's thread.
 */
#include "App/Analytics/CloudSdkFeature.h"

#include "App/Features/AppFeatureProvider.h"
#include "Engine/Core/Log.h"
#include "Services/AnalyticsSdks.h"

REGISTER_COMPONENT(CloudSdkFeature);
// The comma expression registers the type during static initialization and then yields true for
// the constant.
[[maybe_unused]] static const bool CloudSdkFeatureKnown =
    (AppFeatureProvider::RegisterKnownType<CloudSdkFeature>(), true);

void CloudSdkFeature::Initialize(IAppFeatureProvider&) { Initialize(); }

void CloudSdkFeature::Dispose() {
    if (IsDisposed()) return;
    // Callbacks still waiting are dropped without being called.
    onInitializationComplete.clear();
    callTick = false;
    VantleBehaviour::Dispose();
}

void CloudSdkFeature::InitializeAsync(std::function<void()> callback) {
    onInitializationComplete.push_back(std::move(callback));
    // A call made during a running check only joins the queue.
    if (initializing.load(std::memory_order_acquire)) return;
    initializing.store(true, std::memory_order_release);
    // The SDK owns the check's thread; the flags below are all it touches, the result first.
    std::weak_ptr<int> alive = lifeToken;
    AnalyticsSdks::Cloud().CheckAndFixDependencies([this, alive](CloudDependencyStatus status) {
        if (alive.expired()) return;
        if (status != CloudDependencyStatus::Available)
            Log::Error("[CloudSdk] Could not resolve all of the analytics SDK's dependencies: {}",
                       CloudDependencyStatusName(status));
        else
            cloudInitialized.store(true, std::memory_order_release);
        // Cleared on failure too, so waiters are called either way and must ask
        // isCloudInitialized. The release pairs with the acquire in Tick, making the result
        // visible first.
        initializing.store(false, std::memory_order_release);
    });
    // InitCheckRoutine: looks at once, then once per frame.
    callTick = true;
    Tick();
}

void CloudSdkFeature::Tick() {
    if (initializing.load(std::memory_order_acquire)) return;
    callTick = false;
    FireCallbacks();
}

void CloudSdkFeature::FireCallbacks() {
    // The list is taken out first, so a callback may call InitializeAsync and add to it without
    // disturbing this loop.
    auto taken = std::move(onInitializationComplete);
    onInitializationComplete.clear();
    for (auto& callback : taken)
        if (callback) callback();
}
