#include "Vantle/Engine/Ui/Windows/ModalWindow.h"

#include "Vantle/Engine/Ui/VantleUi.h"
#include "Vantle/Engine/Ui/Windows/ModalWindowsManager.h"

namespace {

// The stack to join or leave; none while the root or its stack is gone or being taken down (at quit).
ModalWindowsManager* Stack() {
    VantleUi* root = VantleUi::Instance();
    ModalWindowsManager* manager = root ? root->Windows() : nullptr;
    if (!manager || manager->IsDisposed() || manager->IsDisposing()) return nullptr;
    return manager;
}

}  // namespace

RectTransform* ModalWindow::WindowsLayer() {
    VantleUi* root = VantleUi::Instance();
    return root ? root->GetLayer(UiLayerId::Windows) : nullptr;
}

void ModalWindow::OnEnable() {
    if (!IsInitialized()) return;
    UiElement::OnEnable();
    if (ModalWindowsManager* manager = Stack()) manager->AddItem(this);
}

void ModalWindow::OnDisable() {
    if (!IsInitialized()) return;
    if (ModalWindowsManager* manager = Stack()) manager->RemoveItem(this);
    UiElement::OnDisable();
}

void ModalWindow::Dispose() {
    if (IsDisposed()) return;
    onOutsideClick = nullptr;
    UiElement::Dispose();
}
