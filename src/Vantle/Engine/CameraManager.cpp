/*
 * Keeps one camera for the world and one for the interface, and derives from them the ordered list
 * handed to callers. Each change of a role ends in RebuildList, so the list follows the two
 * fields. The cameras are held by Ref, and one that has gone is left out when the list is read.
 */
#include "Vantle/Engine/CameraManager.h"

#include "Vantle/Engine/Singleton.h"

CameraManager* CameraManager::Instance() { return Singleton::Get<CameraManager>(); }

void CameraManager::OnCreate() {
    VantleBehaviour::OnCreate();
    DontDestroyOnDispose();
    Singleton::RegisterInstance<CameraManager>(this);
    worldCamera = CameraView::Main();
    uiCamera = worldCamera;
    RebuildList();
}

std::vector<CameraView*> CameraManager::ActiveCameraList() const {
    std::vector<CameraView*> cameras;
    for (auto& camera : activeCameraList)
        if (camera) cameras.push_back(camera.Get());
    return cameras;
}

void CameraManager::SetWorldCamera(CameraView* camera) {
    worldCamera = camera;
    RebuildList();
}

void CameraManager::SetUiCamera(CameraView* camera) {
    uiCamera = camera;
    RebuildList();
}

void CameraManager::RebuildList() {
    activeCameraList.clear();
    if (uiCamera) activeCameraList.push_back(uiCamera);
    // After OnCreate both roles name the same camera, so the list then has one entry instead of
    // two.
    if (worldCamera && worldCamera != uiCamera) activeCameraList.push_back(worldCamera);
}

void CameraManager::Dispose() {
    if (IsDisposed()) return;
    VantleBehaviour::Dispose();
    Singleton::Leave(this);
}
