/*
 * Gives views their cached rect and a way to find the layer they are placed in. The layer lookup
 * goes through the registered interface root, so it yields null while there is none.
 */
#include "Vantle/Engine/Ui/UiElement.h"

#include "Vantle/Engine/Ui/VantleUi.h"

std::string UiLayerName(UiLayerId id) {
    switch (id) {
        case UiLayerId::PoolContainer: return "PoolContainer";
        case UiLayerId::SceneUI: return "SceneUI";
        case UiLayerId::Default: return "Default";
        case UiLayerId::Screens: return "Screens";
        case UiLayerId::Windows: return "Windows";
        case UiLayerId::Drag: return "Drag";
        case UiLayerId::Tutorial: return "Tutorial";
        case UiLayerId::Overlay: return "Overlay";
        case UiLayerId::Overlay2: return "Overlay2";
    }
    // A value outside the enum has no case and is named by its number: 12 gives "12".
    return std::to_string(static_cast<int>(id));
}

bool UiElement::Initialize() {
    // The base refuses a repeated call, and the rect is then not looked up again.
    if (!VantleBehaviour::Initialize()) return false;
    rectTransform = Object().GetComponent<RectTransform>();
    return true;
}

void UiElement::Dispose() {
    if (IsDisposed()) return;
    rectTransform.Reset();
    VantleBehaviour::Dispose();
}

SceneObject* UiElement::LayerObject(UiLayerId id) {
    VantleUi* root = VantleUi::Instance();
    RectTransform* layer = root ? root->GetLayer(id) : nullptr;
    return layer ? &layer->Object() : nullptr;
}
