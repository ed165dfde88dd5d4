/*
 * Keeps the open windows in a list whose last entry is the top one. Adding or removing a window
 * reorders the siblings first and raises the change event afterwards, so listeners already see the
 * new top. Clicks on the catcher go to the top window's action.
 */
#include "Vantle/Engine/Ui/Windows/ModalWindowsManager.h"

#include <algorithm>
#include <stdexcept>

#include "Vantle/Engine/Ui/VantleUi.h"

bool ModalWindowsManager::Initialize(VantleUi& root) {
    if (!VantleBehaviour::Initialize()) return false;
    UiSplash* splash = UiSplash::Create(root.GetLayer(UiLayerId::Windows));
    splash->Object().SetActive(false);
    if (Button* button = splash->GetButton()) button->onClick.Subscribe(this, &ModalWindowsManager::OnBackgroundClick);
    backgroundSplash = splash;
    return true;
}

ModalWindow* ModalWindowsManager::CurrentWindow() const { return items.empty() ? nullptr : items.back().Get(); }

void ModalWindowsManager::Refront() {
    UiSplash* splash = backgroundSplash.Get();
    if (items.empty()) {
        if (splash) splash->Object().SetActive(false);
        return;
    }
    if (splash) {
        splash->Object().SetActive(true);
        // The order of the two moves matters: catcher last, then the top window after it. With A
        // and B open, adding C turns A, catcher, B, C into A, B, catcher, C.
        splash->Object().SetAsLastSibling();
    }
    if (ModalWindow* top = items.back().Get()) top->Object().SetAsLastSibling();
}

void ModalWindowsManager::AddItem(ModalWindow* window) {
    if (std::find(items.begin(), items.end(), Ref<ModalWindow>(window)) != items.end()) throw std::logic_error("");
    items.push_back(window);
    Refront();
    onModalWindowChanged.Raise();
}

void ModalWindowsManager::RemoveItem(ModalWindow* window) {
    auto it = std::find(items.begin(), items.end(), Ref<ModalWindow>(window));
    if (it == items.end()) throw std::logic_error("");
    items.erase(it);
    Refront();
    onModalWindowChanged.Raise();
}

void ModalWindowsManager::OnBackgroundClick() {
    ModalWindow* top = CurrentWindow();
    // A top window without an action still absorbs the click.
    if (!top || !top->onOutsideClick) return;
    auto action = top->onOutsideClick;  // the action may close the window, which drops it
    action();
}

void ModalWindowsManager::Dispose() {
    if (IsDisposed()) return;
    // Set before any window closes: their disable hook then skips RemoveItem, which would throw
    // because the list is already emptied. No change event is raised for these windows either.
    isDisposing = true;
    auto open = std::move(items);
    items.clear();
    for (auto& window : open)
        if (ModalWindow* w = window.Get()) w->Dispose();
    if (UiSplash* splash = backgroundSplash.Get()) splash->Dispose();
    backgroundSplash.Reset();
    VantleBehaviour::Dispose();
}
