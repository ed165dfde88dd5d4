/*
 * Builds the message, yes/no and wait windows and installs their builders in StandardWindows. A
 * request passes through a Show function, which loads the template and fills in default button
 * texts, then through Create, which instantiates the window and hands texts and actions to Init.
 * In the message and yes/no windows, buttons, keys, the back button and outside clicks all lead to
 * one closing method, where the fired flag lets a single answer through. The wait window has no
 * such flag, as its cancel action does not close it.
 */
#include "App/MetaUi/StandardWindowBuilders.h"

#include "Engine/Assets/AssetStore.h"
#include "Engine/Input/Input.h"
#include "GameCore/Loc.h"
#include "GameCore/UiSounds.h"
#include "Vantle/Engine/Ui/VantleUi.h"
#include "Vantle/Engine/Ui/Windows/ModalWindowsManager.h"
#include "Vantle/Engine/Ui/Windows/StandardWindows.h"

REGISTER_COMPONENT(MessageWindow);
REGISTER_COMPONENT(YesNoWindow);
REGISTER_COMPONENT(WaitWindow);

namespace {

// Puts the text into the label and hides the label when there is nothing to say.
void ShowText(Label* label, const std::string& text) {
    if (!label) return;
    label->SetText(text);
    // Switches the whole label object, so a later call with a text brings a hidden label back.
    label->Object().SetActive(!text.empty());
}

// Unlike ShowText, leaves the label's visibility alone; used for button captions.
void SetLabel(Label* label, const std::string& text) {
    if (label) label->SetText(text);
}

}  // namespace

namespace WindowKeys {

bool IsTop(const ModalWindow& window) {
    VantleUi* root = VantleUi::Instance();
    ModalWindowsManager* manager = root ? root->Windows() : nullptr;
    // Without a manager there is no order to compare, so the window counts as top and its keys
    // keep working.
    return !manager || manager->CurrentWindow() == &window;
}

namespace {

// Reports the release, not the press. Held readings of no, yes, yes, no return false, false,
// false, true, so one press gives one true however long it lasts. The gamepad button and the key
// count as one: letting go of one while the other is still held reports nothing yet.
bool Read(bool& state, const char* gamepadButton, const char* key) {
    // A key that is no longer held after a reading that saw it held was released since.
    bool held = Input::GamepadButtonHeld(gamepadButton) || Input::KeyHeld(key);
    if (state && !held) {
        state = false;
        return true;
    }
    state = held;
    return false;
}

}  // namespace

bool ReadConfirm(bool& state) { return Read(state, "a", "Return"); }
bool ReadCancel(bool& state) { return Read(state, "b", "Escape"); }

}  // namespace WindowKeys

void MessageWindow::Describe(Fields& fields) {
    fields("titleText", titleText)("descriptionText", descriptionText)("okButton", okButton)("okButtonText",
                                                                                             okButtonText);
}

MessageWindow* MessageWindow::Create(const Template* source, const std::string& title, const std::string& description,
                                     const std::string& okText, std::function<void()> onOk) {
    auto* window = ModalWindow::Create<MessageWindow>(source, true, true);
    if (window) window->Init(title, description, okText, std::move(onOk));
    return window;
}

bool MessageWindow::Initialize() {
    // When the base declines, nothing below runs, so this call attaches no handlers.
    if (!ModalWindow::Initialize()) return false;
    // A click outside counts as OK. The Ref is tested first, so a click that comes when the window
    // is gone does nothing.
    onOutsideClick = [self = Ref<MessageWindow>(this)] {
        if (self) self->Ok();
    };
    if (okButton) okButton->onClick.Subscribe(this, &MessageWindow::Ok);
    callLateTick = true;
    return true;
}

void MessageWindow::Init(const std::string& titleValue, const std::string& descriptionValue, const std::string& okText,
                         std::function<void()> onOk) {
    Initialize();
    onOkAction = std::move(onOk);
    SetTitle(titleValue);
    SetDescription(descriptionValue);
    SetLabel(okButtonText.Get(), okText);
}

void MessageWindow::SetTitle(const std::string& text) {
    title = text;
    ShowText(titleText.Get(), text);
}

void MessageWindow::SetDescription(const std::string& text) {
    description = text;
    ShowText(descriptionText.Get(), text);
}

void MessageWindow::OnEnable() {
    // Forgets a press seen before the window was disabled; otherwise a key let go in the meantime
    // would read as a release at the next late tick and confirm the window.
    okKeyState = false;
    ModalWindow::OnEnable();
}

void MessageWindow::LateTick() {
    if (fired || !WindowKeys::IsTop(*this)) return;
    if (WindowKeys::ReadConfirm(okKeyState)) Ok();
}

void MessageWindow::Ok() {
    if (fired || IsDisposed()) return;
    // Set before the action runs, so an action that leads back into Ok stops at the guard above
    // instead of firing twice.
    fired = true;
    UiSounds::Play(UiSounds::ButtonTap);
    // The action is moved to a local because it may dispose this window, and Dispose clears
    // onOkAction; the local keeps the running function alive.
    auto action = std::move(onOkAction);
    onOkAction = nullptr;
    if (action) action();
    // Comes after the action, so the window still exists while the action runs. If the action has
    // already disposed it, this call returns at once.
    Dispose();
}

void MessageWindow::Dispose() {
    if (IsDisposed()) return;
    // Unsubscribing needs the button, so it comes before the references are cleared.
    if (okButton) okButton->onClick.Unsubscribe(this, &MessageWindow::Ok);
    onOkAction = nullptr;
    titleText = {};
    descriptionText = {};
    okButton = {};
    okButtonText = {};
    ModalWindow::Dispose();
}

void YesNoWindow::Describe(Fields& fields) {
    fields("titleText", titleText)("descriptionText", descriptionText)("yesButton", yesButton)("noButton", noButton)(
        "yesButtonText", yesButtonText)("noButtonText", noButtonText);
}

YesNoWindow* YesNoWindow::Create(const Template* source, const std::string& title, const std::string& description,
                                 const std::string& yesText, const std::string& noText, std::function<void()> onYes,
                                 std::function<void()> onNo) {
    auto* window = ModalWindow::Create<YesNoWindow>(source, true, true);
    if (window) window->Init(title, description, yesText, noText, std::move(onYes), std::move(onNo));
    return window;
}

bool YesNoWindow::Initialize() {
    if (!ModalWindow::Initialize()) return false;
    // A click outside answers No, as the back button does.
    onOutsideClick = [self = Ref<YesNoWindow>(this)] {
        if (self) self->No();
    };
    if (yesButton) yesButton->onClick.Subscribe(this, &YesNoWindow::Yes);
    if (noButton) noButton->onClick.Subscribe(this, &YesNoWindow::No);
    callLateTick = true;
    return true;
}

void YesNoWindow::Init(const std::string& title, const std::string& description, const std::string& yesText,
                       const std::string& noText, std::function<void()> onYes, std::function<void()> onNo) {
    Initialize();
    onYesAction = std::move(onYes);
    onNoAction = std::move(onNo);
    ShowText(titleText.Get(), title);
    ShowText(descriptionText.Get(), description);
    SetLabel(yesButtonText.Get(), yesText);
    SetLabel(noButtonText.Get(), noText);
}

void YesNoWindow::OnEnable() {
    yesKeyState = noKeyState = false;
    ModalWindow::OnEnable();
}

void YesNoWindow::LateTick() {
    if (fired || !WindowKeys::IsTop(*this)) return;
    // Confirm is read first: if both keys are released in the same tick, Yes wins and cancel is
    // not read.
    if (WindowKeys::ReadConfirm(yesKeyState))
        Yes();
    else if (WindowKeys::ReadCancel(noKeyState))
        No();
}

void YesNoWindow::Yes() { Fire(onYesAction); }
void YesNoWindow::No() { Fire(onNoAction); }

// The argument refers to one of the window's own two members, onYesAction or onNoAction.
void YesNoWindow::Fire(std::function<void()>& chosen) {
    if (fired || IsDisposed()) return;
    fired = true;
    UiSounds::Play(UiSounds::ButtonTap);
    // Must come before the next line, which clears both members and with them the one that chosen
    // refers to. Clearing both also drops the answer not taken, with whatever it captured, before
    // the chosen action runs.
    auto action = std::move(chosen);
    onYesAction = onNoAction = nullptr;
    if (action) action();
    Dispose();
}

void YesNoWindow::Dispose() {
    if (IsDisposed()) return;
    if (yesButton) yesButton->onClick.Unsubscribe(this, &YesNoWindow::Yes);
    if (noButton) noButton->onClick.Unsubscribe(this, &YesNoWindow::No);
    onYesAction = onNoAction = nullptr;
    titleText = descriptionText = yesButtonText = noButtonText = {};
    yesButton = noButton = {};
    ModalWindow::Dispose();
}

void WaitWindow::Describe(Fields& fields) {
    fields("titleText", titleText)("descriptionText", descriptionText)("cancelButton", cancelButton);
}

WaitWindow* WaitWindow::Create(const Template* source, const std::string& title, const std::string& description,
                               std::function<void()> onCancelAction) {
    auto* window = ModalWindow::Create<WaitWindow>(source, true, true);
    if (window) window->Init(title, description, std::move(onCancelAction));
    return window;
}

void WaitWindow::Init(const std::string& title, const std::string& description, std::function<void()> cancel) {
    Initialize();
    ShowText(titleText.Get(), title);
    ShowText(descriptionText.Get(), description);
    onCancel = std::move(cancel);
    if (!cancelButton) return;
    // Init may be called again on the same window; removing the earlier subscription first keeps
    // one click from running Cancel twice.
    cancelButton->onClick.Unsubscribe(this, &WaitWindow::Cancel);
    // The button shows only while there is an action to run, so a later Init with an action brings
    // it back.
    cancelButton->Object().SetActive(bool(onCancel));
    if (onCancel) cancelButton->onClick.Subscribe(this, &WaitWindow::Cancel);
}

void WaitWindow::Cancel() {
    // Copied rather than moved, so a further click can run it again. The copy also outlives
    // onCancel if the action disposes the window, which clears that member.
    if (auto action = onCancel) action();
}

void WaitWindow::Dispose() {
    if (IsDisposed()) return;
    titleText = descriptionText = {};
    if (cancelButton) cancelButton->onClick.Unsubscribe(this, &WaitWindow::Cancel);
    cancelButton = {};
    onCancel = nullptr;
    ModalWindow::Dispose();
}

// One pointer shared by all the builders, returned by reference so that Setup can assign it. It is
// null until then and not owned.
ITemplateProvider*& StandardWindowBuilders::Provider() {
    static ITemplateProvider* provider = nullptr;
    return provider;
}

std::shared_ptr<const Template> StandardWindowBuilders::LoadTemplate(const char* path) {
    // Once a provider is set its answer is final: a null from it is not looked up in AssetStore.
    if (ITemplateProvider* provider = Provider()) return provider->GetTemplate(path);
    return AssetStore::Load<Template>(path);
}

void StandardWindowBuilders::Setup(ITemplateProvider* templateProvider) {
    // Stored before the singleton is checked, so direct calls to the Show functions use the
    // provider even when no factories could be installed.
    Provider() = templateProvider;
    StandardWindows* windows = StandardWindows::Instance();
    if (!windows) return;
    // Turns the factory's empty text into the null that the Show functions replace by a default:
    // "" becomes null and reads "common/ok", while "Retry" is passed on as it is. The pointer
    // refers to the caller's string, so it is good only during the call; the Show functions copy
    // or read the text before they return.
    auto orNone = [](const std::string& text) { return text.empty() ? nullptr : &text; };
    windows->SetCreateMessageWindowFunc([orNone](const std::string& caption, const std::string& description,
                                                 std::function<void()> ok, const std::string& okText) {
        return ShowMessageWindow(caption, description, std::move(ok), orNone(okText));
    });
    windows->SetCreateYesNoWindowFunc([orNone](const std::string& caption, const std::string& description,
                                               std::function<void()> yes, std::function<void()> no,
                                               const std::string& yesText, const std::string& noText) {
        return ShowYesNoWindow(caption, description, std::move(yes), std::move(no), orNone(yesText), orNone(noText));
    });
    windows->SetCreateWaitWindowFunc(
        [](const std::string& caption, const std::string& description, std::function<void()> cancel) {
            return ShowWaitWindow(caption, description, std::move(cancel));
        });
}

ModalWindow* StandardWindowBuilders::ShowMessageWindow(const std::string& caption, const std::string& description,
                                                       std::function<void()> onOk, const std::string* okText) {
    // The local shared pointer keeps the template alive while Create works with the raw pointer.
    auto source = LoadTemplate(MessageWindow::TemplatePath);
    return MessageWindow::Create(source.get(), caption, description, okText ? *okText : Loc::Get("common/ok"),
                                 std::move(onOk));
}

ModalWindow* StandardWindowBuilders::ShowYesNoWindow(const std::string& caption, const std::string& description,
                                                     std::function<void()> onYes, std::function<void()> onNo,
                                                     const std::string* yesText, const std::string* noText) {
    auto source = LoadTemplate(YesNoWindow::TemplatePath);
    // Create takes the texts before the actions, the reverse of this function's order. Both
    // actions have the same type, as do the texts, so a swapped pair would still compile.
    return YesNoWindow::Create(source.get(), caption, description, yesText ? *yesText : Loc::Get("common/ok"),
                               noText ? *noText : Loc::Get("common/cancel"), std::move(onYes), std::move(onNo));
}

ModalWindow* StandardWindowBuilders::ShowWaitWindow(const std::string& caption, const std::string& description,
                                                    std::function<void()> onCancel) {
    auto source = LoadTemplate(WaitWindow::TemplatePath);
    return WaitWindow::Create(source.get(), caption, description, std::move(onCancel));
}
