// The store's in-app review flow: a request that hands back what the launch needs, then the launch. Each step
// completes later with an error code, 0 for none. The desktop has no store; its stand-in answers every request
// with the error code Unavailable, so asking for a review there only logs a warning.
// Rule: every callback is called exactly once, on the main thread (possibly before the call returns).
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

// What a granted request carries to the launch.
struct StoreReviewInfo {
    std::string token;
};

class IStoreReviewManager {
public:
    virtual ~IStoreReviewManager() = default;
    using RequestCallback = std::function<void(int errorCode, std::optional<StoreReviewInfo> info)>;
    using LaunchCallback = std::function<void(int errorCode)>;

    virtual void RequestReviewFlow(RequestCallback onDone) = 0;
    virtual void LaunchReviewFlow(const StoreReviewInfo& info, LaunchCallback onDone) = 0;
};

namespace StoreReview {

// The error code of a device without a store.
inline constexpr int Unavailable = -1;

// A new review manager: the desktop stand-in unless a factory was set.
std::unique_ptr<IStoreReviewManager> CreateManager();
void SetFactory(std::function<std::unique_ptr<IStoreReviewManager>()> factory);

}  // namespace StoreReview
