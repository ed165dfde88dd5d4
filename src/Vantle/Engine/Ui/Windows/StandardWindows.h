// The three standard windows (message, yes/no, wait) raised without knowing their templates: the application
// installs a factory for each at start-up, and anyone may then show them.
// Rule: showing a window whose factory is not installed logs an error and returns null.
#pragma once

#include <functional>
#include <string>

#include "Vantle/Core/Utils.h"

class ModalWindow;

class StandardWindows : public IDisposable {
public:
    using MessageFunc = std::function<ModalWindow*(const std::string& caption, const std::string& description,
                                                   std::function<void()> ok, const std::string& okText)>;
    using YesNoFunc = std::function<ModalWindow*(const std::string& caption, const std::string& description,
                                                 std::function<void()> yes, std::function<void()> no,
                                                 const std::string& yesText, const std::string& noText)>;
    using WaitFunc = std::function<ModalWindow*(const std::string& caption, const std::string& description,
                                                std::function<void()> cancel)>;

    // Registers itself as the singleton.
    StandardWindows();
    ~StandardWindows() override;

    // The registered instance, or null.
    static StandardWindows* Instance();

    // Install a factory, replacing any earlier one.
    void SetCreateMessageWindowFunc(MessageFunc func) { createMessageWindowFunc = std::move(func); }
    void SetCreateYesNoWindowFunc(YesNoFunc func) { createYesNoWindowFunc = std::move(func); }
    void SetCreateWaitWindowFunc(WaitFunc func) { createWaitWindowFunc = std::move(func); }

    ModalWindow* ShowMessageWindow(const std::string& caption, const std::string& description, std::function<void()> ok,
                                   const std::string& okText);
    ModalWindow* ShowYesNoWindow(const std::string& caption, const std::string& description, std::function<void()> yes,
                                 std::function<void()> no, const std::string& yesText, const std::string& noText);
    ModalWindow* ShowWaitWindow(const std::string& caption, const std::string& description,
                                std::function<void()> cancel);

    // Runs once: drops the factories and unregisters.
    void Dispose() override;

private:
    MessageFunc createMessageWindowFunc;
    YesNoFunc createYesNoWindowFunc;
    WaitFunc createWaitWindowFunc;
    bool isDisposed = false;
};
