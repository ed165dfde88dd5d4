/*
 * Builds the interface root and hands out its layers. Creation registers the root, caches its rect
 * and then adds the blocker, the screen manager and the window stack, two of which need a layer at
 * once. Layers are made on demand and slotted among their siblings by id. Disposal takes the three
 * helpers down before the root leaves the registry.
 */
#include "Vantle/Engine/Ui/VantleUi.h"

#include <algorithm>

#include "Engine/Scene/Layers.h"
#include "Engine/Ui/UiEvents.h"
#include "Vantle/Engine/Singleton.h"
#include "Vantle/Engine/Ui/Screens/ScreenManager.h"
#include "Vantle/Engine/Ui/UiSplash.h"
#include "Vantle/Engine/Ui/Windows/ModalWindowsManager.h"

VantleUi* VantleUi::Instance() { return Singleton::Get<VantleUi>(); }

void VantleUi::OnCreate() {
    VantleBehaviour::OnCreate();
    DontDestroyOnDispose();
    Singleton::RegisterInstance<VantleUi>(this);
    // A negative index is raised to 0, so the layers get a usable render layer.
    uiLayerIndex = std::max(0, Layers::NameToLayer(uiLayerName));
    canvas = Object().GetComponent<Canvas>();
    // Must be set before the first GetLayer below, which returns null without it.
    rectTransform = Object().GetComponent<RectTransform>();

    UiBlocker* blocker = UiBlocker::Create(GetLayer(UiLayerId::Overlay));
    blocker->DontDestroyOnDispose();
    uiBlocker = blocker;

    auto& screenManager = Object().AddComponent<ScreenManager>();
    screenManager.DontDestroyOnDispose();
    screens = &screenManager;

    auto& windowManager = Object().AddComponent<ModalWindowsManager>();
    windowManager.Initialize(*this);
    windowManager.DontDestroyOnDispose();
    windows = &windowManager;
}

RectTransform* VantleUi::GetLayer(UiLayerId id) {
    // An entry whose rect is gone does not count; the layer is built again and the entry
    // overwritten.
    if (auto it = layers.find(id); it != layers.end() && it->second) return it->second.Get();
    if (!rectTransform) return nullptr;

    SceneObject* object = SceneObject::Create(UiLayerName(id));
    object->SetLayer(uiLayerIndex);
    auto& rect = object->AddComponent<RectTransform>();
    object->SetParent(&Object(), false);
    rect.Stretch();
    object->AddComponent<Canvas>();  // each layer is a nested canvas of its own
    layers[id] = &rect;

    // Just before the first layer with a higher id: the new layer itself is among the candidates, at the end.
    int index = object->SiblingIndex();
    for (auto& [other, layer] : layers)
        if (other >= id && layer) index = std::min(index, layer->Object().SiblingIndex());
    // With Overlay (200) alone at index 0, a new Windows (100) starts at 1, takes the minimum 0
    // and pushes Overlay to 1. A layer with the highest id finds only itself and stays last.
    object->SetSiblingIndex(index);
    return &rect;
}

Vec2 VantleUi::WorldToCanvasPoint(Vec3 world, const CameraView& camera) const {
    Vec2 screen = Ui::ScreenSize();
    Vec3 point = camera.WorldToScreen(world, screen);
    // Moves the origin from the corner to the centre, then turns pixels into canvas units: on a
    // 1920 by 1080 screen at scale 2, the pixel (1440, 540) becomes (240, 0).
    return (Vec2(point) - screen * 0.5f) / Canvas::ScaleFactor();
}

bool VantleUi::IsRectTransformUnderMouse(RectTransform& rect) const {
    auto pointer = UiEvents::PointerPosition(UiEvents::MousePointer);
    // Without a pointer position the answer is false.
    return pointer && rect.ContainsScreenPoint(*pointer);
}

void VantleUi::Dispose() {
    if (IsDisposed()) return;
    if (auto* blocker = uiBlocker.Get()) blocker->Dispose();
    uiBlocker.Reset();
    if (auto* manager = screens.Get()) manager->Dispose();
    screens.Reset();
    // The windows reference is reset only after this call, so closing windows can still find the
    // stack and see that it is being disposed.
    if (auto* manager = windows.Get()) manager->Dispose();
    windows.Reset();
    canvas.Reset();
    rectTransform.Reset();
    VantleBehaviour::Dispose();
    Singleton::Leave(this);
}
