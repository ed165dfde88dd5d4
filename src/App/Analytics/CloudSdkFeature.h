// Starts the app-analytics SDK during the start-up queue: runs its dependency check and tells the waiting callers
// when it has ended, on the main thread, whether it succeeded or not (so the queue never stalls on a failure).
// Rule: the check may end on a worker thread; it writes the result flag before it clears the running flag, and the
// main thread reads the result only after it has seen the running flag clear.
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <vector>

#include "App/Features/AppFeature.h"

class CloudSdkFeature : public VantleBehaviour, public IAppFeature {
public:
    using VantleBehaviour::Initialize;

    // Only the first-call test; nothing is kept from the registry.
    void Initialize(IAppFeatureProvider& features) override;
    void Dispose() override;

    // Queues the callback and starts the check unless one runs; the callbacks fire once, in queue order, on the
    // first frame that finds the check ended.
    void InitializeAsync(std::function<void()> callback);

    // The check ended with the SDK available.
    bool isCloudInitialized() const { return cloudInitialized.load(std::memory_order_acquire); }

protected:
    // InitCheckRoutine: once the check has ended, fires what is queued.
    void Tick() override;

private:
    void FireCallbacks();

    std::atomic<bool> cloudInitialized{false};
    std::atomic<bool> initializing{false};
    std::vector<std::function<void()>> onInitializationComplete;
    // The check's callback holds this weakly: a feature disposed before the check ends is not touched.
    std::shared_ptr<int> lifeToken = std::make_shared<int>(0);
};
