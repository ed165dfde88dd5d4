// Which cameras draw the world and the interface. Created with the application object and registered as a
// singleton; the touch routing asks it for the cameras to look through.
// Rule: the list holds the interface camera first, then the world camera, each once.
#pragma once

#include <vector>

#include "Engine/Render/SceneRendering.h"
#include "Vantle/Engine/VantleBehaviour.h"

class CameraManager : public VantleBehaviour {
public:
    // The registered manager, or null.
    static CameraManager* Instance();

    CameraView* WorldCamera() const { return worldCamera.Get(); }
    // The cameras to look through, interface camera first; none twice.
    std::vector<CameraView*> ActiveCameraList() const;

    void SetWorldCamera(CameraView* camera);
    void SetUiCamera(CameraView* camera);

    // Runs once: unregisters; only the component goes.
    void Dispose() override;

protected:
    // Registers and takes the scene's main camera for both roles.
    void OnCreate() override;

private:
    void RebuildList();

    std::vector<Ref<CameraView>> activeCameraList;
    Ref<CameraView> worldCamera;
    Ref<CameraView> uiCamera;
};
