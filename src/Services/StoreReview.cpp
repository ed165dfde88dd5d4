#include "Services/StoreReview.h"

namespace {

// The desktop has no store: every request fails at once.
class DesktopStoreReviewManager : public IStoreReviewManager {
public:
    void RequestReviewFlow(RequestCallback onDone) override {
        if (onDone) onDone(StoreReview::Unavailable, std::nullopt);
    }
    void LaunchReviewFlow(const StoreReviewInfo&, LaunchCallback onDone) override {
        if (onDone) onDone(StoreReview::Unavailable);
    }
};

std::function<std::unique_ptr<IStoreReviewManager>()>& Factory() {
    static std::function<std::unique_ptr<IStoreReviewManager>()> factory;
    return factory;
}

}  // namespace

namespace StoreReview {

std::unique_ptr<IStoreReviewManager> CreateManager() {
    if (Factory())
        if (auto manager = Factory()()) return manager;
    return std::make_unique<DesktopStoreReviewManager>();
}

void SetFactory(std::function<std::unique_ptr<IStoreReviewManager>()> factory) { Factory() = std::move(factory); }

}  // namespace StoreReview
