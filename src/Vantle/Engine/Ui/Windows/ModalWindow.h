// The base of every window and pop-up. A window needs no registration: it joins the modal stack of the interface
// root when it becomes active after initialisation and leaves it when it becomes inactive or is destroyed.
// Rules: create windows inactive, initialise them, then activate them (the Create factory does); close one with
// Dispose, which is safe inside its own click handler.
#pragma once

#include <functional>

#include "Vantle/Engine/Ui/UiElement.h"

class ModalWindow : public UiElement {
public:
    // A window of the template in the layer Windows.
    template <class T>
    static T* Create(const Template* source, bool initialize, bool setActive);

    // What a click outside the window does; nothing when empty.
    std::function<void()> onOutsideClick;

    // What the back key does while this window is on top; nothing by default.
    virtual void OnNativeBackButton() {}

    // Runs once: drops the outside-click action and destroys the window, which takes it off the stack.
    void Dispose() override;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    static RectTransform* WindowsLayer();
};

template <class T>
T* ModalWindow::Create(const Template* source, bool initialize, bool setActive) {
    return UiElement::Create<T>(source, WindowsLayer(), initialize, setActive);
}
