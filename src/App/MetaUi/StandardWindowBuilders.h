// The application's standard windows (message, yes/no, wait) and the builders that plug them into the framework's
// StandardWindows factory, through which every part of the game shows them.
// Rules: a message or yes/no window fires at most once and then disposes itself; a wait window stays until its
// owner disposes it. Keys act only on the top window: confirm is the gamepad's "a" or Enter, held at one late
// update and released at a later one; the yes/no window's cancel is "b" or Escape the same way.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "Engine/Ui/Control.h"
#include "Engine/Ui/Label.h"
#include "Vantle/Engine/IAssetProvider.h"
#include "Vantle/Engine/Ui/Windows/ModalWindow.h"

// The confirm and cancel keys of a modal window, read once a frame while it is on top.
namespace WindowKeys {

// Whether the window is the top modal window, or there is no window manager.
bool IsTop(const ModalWindow& window);
// True when the key seen held at the last reading is released now; keeps state up to date.
bool ReadConfirm(bool& state);
bool ReadCancel(bool& state);

}  // namespace WindowKeys

class MessageWindow : public ModalWindow {
public:
    static constexpr const char* TemplatePath = "App/UI/Windows/MessageWindow";

    void Describe(Fields& fields) override;
    // An instance of the template on the windows layer, shown at once and on top.
    static MessageWindow* Create(const Template* source, const std::string& title, const std::string& description,
                                 const std::string& okText, std::function<void()> onOk);

    bool Initialize() override;
    void Init(const std::string& title, const std::string& description, const std::string& okText,
              std::function<void()> onOk);
    void SetTitle(const std::string& text);
    void SetDescription(const std::string& text);
    // Runs the action once and closes the window.
    void Ok();
    void OnNativeBackButton() override { Ok(); }
    void Dispose() override;

    std::string title;
    std::string description;
    Ref<Label> titleText;
    Ref<Label> descriptionText;
    Ref<Button> okButton;
    Ref<Label> okButtonText;

protected:
    void OnEnable() override;
    void LateTick() override;

private:
    std::function<void()> onOkAction;
    bool okKeyState = false;
    bool fired = false;
};

class YesNoWindow : public ModalWindow {
public:
    static constexpr const char* TemplatePath = "App/UI/Windows/YesNoWindow";

    void Describe(Fields& fields) override;
    static YesNoWindow* Create(const Template* source, const std::string& title, const std::string& description,
                               const std::string& yesText, const std::string& noText, std::function<void()> onYes,
                               std::function<void()> onNo);

    bool Initialize() override;
    void Init(const std::string& title, const std::string& description, const std::string& yesText,
              const std::string& noText, std::function<void()> onYes, std::function<void()> onNo);
    void Yes();
    void No();
    void OnNativeBackButton() override { No(); }
    void Dispose() override;

    Ref<Label> titleText;
    Ref<Label> descriptionText;
    Ref<Button> yesButton;
    Ref<Button> noButton;
    Ref<Label> yesButtonText;
    Ref<Label> noButtonText;

protected:
    void OnEnable() override;
    void LateTick() override;

private:
    void Fire(std::function<void()>& action);

    std::function<void()> onYesAction;
    std::function<void()> onNoAction;
    bool yesKeyState = false;
    bool noKeyState = false;
    bool fired = false;
};

class WaitWindow : public ModalWindow {
public:
    static constexpr const char* TemplatePath = "App/UI/Windows/WaitWindow";

    void Describe(Fields& fields) override;
    static WaitWindow* Create(const Template* source, const std::string& title, const std::string& description,
                              std::function<void()> onCancel);

    // Without onCancel the cancel button is hidden.
    void Init(const std::string& title, const std::string& description, std::function<void()> onCancel);
    // Runs the cancel action; the window stays until its owner disposes it.
    void Cancel();
    void Dispose() override;

    Ref<Label> titleText;
    Ref<Label> descriptionText;
    Ref<Button> cancelButton;

private:
    std::function<void()> onCancel;
};

class StandardWindowBuilders {
public:
    // Keeps the provider (which must outlive the windows' use; none loads from the address store) and installs the
    // three factories into the StandardWindows singleton. An empty text passed through the factory counts as none.
    static void Setup(ITemplateProvider* templateProvider);

    // A null okText reads "common/ok"; a null yes/no text "common/ok" and "common/cancel".
    static ModalWindow* ShowMessageWindow(const std::string& caption, const std::string& description,
                                          std::function<void()> onOk, const std::string* okText = nullptr);
    static ModalWindow* ShowYesNoWindow(const std::string& caption, const std::string& description,
                                        std::function<void()> onYes, std::function<void()> onNo,
                                        const std::string* yesText = nullptr, const std::string* noText = nullptr);
    static ModalWindow* ShowWaitWindow(const std::string& caption, const std::string& description,
                                       std::function<void()> onCancel);

private:
    static std::shared_ptr<const Template> LoadTemplate(const char* path);
    static ITemplateProvider*& Provider();
};
