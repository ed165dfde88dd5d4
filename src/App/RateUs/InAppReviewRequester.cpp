/*
 * Turns the store's two callback calls into one coroutine: each callback fills a shared Step, and
 * the routine waits for its done flag before going on.
 */
#include "App/RateUs/InAppReviewRequester.h"

#include <memory>

#include "Engine/Core/Log.h"
#include "Services/StoreReview.h"

namespace InAppReviewRequester {

namespace {
struct Step {
    bool done = false;
    int errorCode = 0;
    std::optional<StoreReviewInfo> info;
};
}  // namespace

Routine RequestReview() {
    std::shared_ptr<IStoreReviewManager> manager = StoreReview::CreateManager();
    auto request = std::make_shared<Step>();
    // The callback shares ownership of the Step, so an answer arriving after the routine was
    // destroyed still writes to live memory.
    manager->RequestReviewFlow([request](int errorCode, std::optional<StoreReviewInfo> info) {
        request->errorCode = errorCode;
        request->info = std::move(info);
        request->done = true;
    });
    WaitUntil requested{[request] { return request->done; }};
    co_await requested;
    // Missing info ends the flow even with error code 0, because the launch needs it.
    if (request->errorCode != 0 || !request->info) {
        Log::Warning("In-App Review request failed: {}", request->errorCode);
        co_return;
    }
    auto launch = std::make_shared<Step>();
    manager->LaunchReviewFlow(*request->info, [launch](int errorCode) {
        launch->errorCode = errorCode;
        launch->done = true;
    });
    WaitUntil launched{[launch] { return launch->done; }};
    co_await launched;
    if (launch->errorCode != 0) Log::Warning("In-App Review launch failed: {}", launch->errorCode);
}

}  // namespace InAppReviewRequester
