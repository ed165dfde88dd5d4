// The interface root: the one component on the application's root canvas. It owns the sorted layers every view is
// placed in, the full-screen input blocker, the screen manager and the modal window stack.
// Rules: layers are ordered by id whatever order they are first asked for in; disposing the root never destroys the
// canvas object or the layers.
#pragma once

#include <map>
#include <optional>

#include "Engine/Render/SceneRendering.h"
#include "Engine/Ui/Canvas.h"
#include "Engine/Ui/RectTransform.h"
#include "Vantle/Engine/Ui/UiLayerId.h"
#include "Vantle/Engine/VantleBehaviour.h"

class UiBlocker;
class ScreenManager;
class ModalWindowsManager;

class VantleUi : public VantleBehaviour {
public:
    static constexpr const char* uiLayerName = "UI";

    // The registered root, or null.
    static VantleUi* Instance();

    UiBlocker* Blocker() const { return uiBlocker.Get(); }
    ScreenManager* Screens() const { return screens.Get(); }
    ModalWindowsManager* Windows() const { return windows.Get(); }

    // The rect of the layer's container, created on first use.
    RectTransform* GetLayer(UiLayerId id);

    // A world position as seen through the camera, relative to the canvas centre, in canvas units.
    Vec2 WorldToCanvasPoint(Vec3 world, const CameraView& camera) const;
    // Whether the pointer lies inside the rect.
    bool IsRectTransformUnderMouse(RectTransform& rect) const;

    // Runs once: disposes the blocker, the screen manager and the window stack, keeps the canvas object.
    void Dispose() override;

protected:
    // Registers as the singleton and builds the blocker, the screen manager and the window stack.
    void OnCreate() override;

private:
    int uiLayerIndex = 0;
    Ref<Canvas> canvas;
    Ref<RectTransform> rectTransform;
    Ref<UiBlocker> uiBlocker;
    Ref<ScreenManager> screens;
    Ref<ModalWindowsManager> windows;
    std::map<UiLayerId, Ref<RectTransform>> layers;
};
