/*
 * Passes requests for the standard windows on to factories installed from outside, so callers need
 * not know how a window is built. The object registers itself on construction and leaves the
 * registry once, either in Dispose or in the destructor. After Dispose the factories are empty,
 * and a request ends in the logged error and null.
 */
#include "Vantle/Engine/Ui/Windows/StandardWindows.h"

#include "Vantle/Core/DebugUtils.h"
#include "Vantle/Engine/Singleton.h"

StandardWindows::StandardWindows() { Singleton::RegisterInstance<StandardWindows>(this); }

StandardWindows::~StandardWindows() {
    // One that is destroyed without Dispose must not stay behind in the registry.
    if (!isDisposed) Singleton::Leave(this);
}

StandardWindows* StandardWindows::Instance() { return Singleton::Get<StandardWindows>(); }

ModalWindow* StandardWindows::ShowMessageWindow(const std::string& caption, const std::string& description,
                                                std::function<void()> ok, const std::string& okText) {
    // Checked first because calling an empty std::function throws.
    if (!createMessageWindowFunc) {
        DebugUtils::LogError("createMessageWindowFunc is not set");
        return nullptr;
    }
    // The call runs on a copy, so a factory may replace its own slot, or cause Dispose, without
    // destroying the function that is still running.
    auto factory = createMessageWindowFunc;
    return factory(caption, description, std::move(ok), okText);
}

ModalWindow* StandardWindows::ShowYesNoWindow(const std::string& caption, const std::string& description,
                                              std::function<void()> yes, std::function<void()> no,
                                              const std::string& yesText, const std::string& noText) {
    if (!createYesNoWindowFunc) {
        DebugUtils::LogError("createYesNoWindowFunc is not set");
        return nullptr;
    }
    auto factory = createYesNoWindowFunc;
    // Both callbacks are handed over to the factory, and its result is returned as it is, null
    // included.
    return factory(caption, description, std::move(yes), std::move(no), yesText, noText);
}

ModalWindow* StandardWindows::ShowWaitWindow(const std::string& caption, const std::string& description,
                                             std::function<void()> cancel) {
    if (!createWaitWindowFunc) {
        DebugUtils::LogError("createWaitWindowFunc is not set");
        return nullptr;
    }
    // Copied for the same reason as in ShowMessageWindow.
    auto factory = createWaitWindowFunc;
    return factory(caption, description, std::move(cancel));
}

void StandardWindows::Dispose() {
    if (isDisposed) return;
    // The flag makes a second Dispose return early and tells the destructor that the registry has
    // already been left.
    isDisposed = true;
    createMessageWindowFunc = nullptr;
    createYesNoWindowFunc = nullptr;
    createWaitWindowFunc = nullptr;
    Singleton::Leave(this);
}
