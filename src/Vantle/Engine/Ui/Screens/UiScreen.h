// Full-screen views that the screen manager switches between; the back key reaches the current screen when no
// window is open.
#pragma once

#include "Vantle/Engine/Ui/UiElement.h"

class UiScreen : public UiElement {
public:
    // An instance of the template in the layer Screens.
    template <class T>
    static T* Create(const Template* source, bool initialize, bool setActive) {
        return UiElement::Create<T>(source, LayerRect(UiLayerId::Screens), initialize, setActive);
    }

    // What the back key does on this screen; nothing by default.
    virtual void OnNativeBackButton() {}

private:
    static RectTransform* LayerRect(UiLayerId id) {
        SceneObject* layer = LayerObject(id);
        return layer ? layer->GetComponent<RectTransform>() : nullptr;
    }
};
