/*
 * Covers the manager's list of cameras and the shake that is put on a camera as a component. The
 * list follows the world and interface cameras as they are set or cleared. The shake tests compare
 * component pointers to see whether a running shake was kept or replaced, and step time in fixed
 * frames to see it end.
 */
#include <gtest/gtest.h>

#include "../../Engine/Scene/SceneFixture.h"
#include "Vantle/Engine/CameraManager.h"
#include "Vantle/Engine/CameraUtils.h"
#include "Vantle/Engine/Singleton.h"

using Cameras = SceneTest;

TEST_F(Cameras, TheCameraListHoldsTheInterfaceCameraFirstAndNoneTwice) {
    auto& main = SceneObject::Create("Main")->AddComponent<CameraView>();
    auto& manager = SceneObject::Create("App")->AddComponent<CameraManager>();
    // The manager finds the existing camera by itself when it is added, so Main has to be created
    // before it.
    EXPECT_EQ(manager.ActiveCameraList(), std::vector<CameraView*>{&main});
    auto& ui = SceneObject::Create("UiCamera")->AddComponent<CameraView>();
    manager.SetUiCamera(&ui);
    EXPECT_EQ(manager.ActiveCameraList(), (std::vector<CameraView*>{&ui, &main}));
    manager.SetWorldCamera(nullptr);
    EXPECT_EQ(manager.ActiveCameraList(), std::vector<CameraView*>{&ui});
    manager.SetUiCamera(nullptr);
    EXPECT_TRUE(manager.ActiveCameraList().empty());
    EXPECT_EQ(CameraManager::Instance(), &manager);
    manager.Dispose();
    EXPECT_EQ(CameraManager::Instance(), nullptr);
}

TEST_F(Cameras, AWeakerShakeLeavesTheRunningOneAndAnEqualOneReplacesIt) {
    auto& camera = SceneObject::Create("Camera")->AddComponent<CameraView>();
    CameraUtils::Shake(camera, 1.0f, 1.0f);
    CameraShake* first = camera.Object().GetComponent<CameraShake>();
    CameraUtils::Shake(camera, 0.5f, 1.0f);
    EXPECT_EQ(camera.Object().GetComponent<CameraShake>(), first);
    // An equal amount is enough to take over, so a repeated shake starts anew with its own
    // duration, here 2 seconds in place of 1.
    CameraUtils::Shake(camera, 1.0f, 2.0f);
    CameraShake* second = camera.Object().GetComponent<CameraShake>();
    EXPECT_NE(second, first);
    EXPECT_EQ(second->shakeDuration, 2.0f);
}

TEST_F(Cameras, AShakeKeepsItsAmountWithDecreaseFactorOneAndPutsTheCameraBackWhenDone) {
    SceneObject* object = SceneObject::Create("Camera");
    object->SetLocalPosition({1, 2, 3});
    auto& camera = object->AddComponent<CameraView>();
    CameraUtils::Shake(camera, 0.5f, 0.2f);
    // Three frames of 0.05 make 0.15 seconds, short of the 0.2 asked for; the four below bring it
    // to 0.35, past the end.
    Frames(3, 0.05f);
    ASSERT_NE(object->GetComponent<CameraShake>(), nullptr);
    EXPECT_EQ(object->GetComponent<CameraShake>()->shakeAmount, 0.5f);
    // The offset is measured from the starting position and may not exceed the amount; the small
    // extra allows for float rounding.
    EXPECT_LE(glm::length(object->LocalPosition() - Vec3(1, 2, 3)), 0.5f + 1e-5f);
    Frames(4, 0.05f);
    EXPECT_EQ(object->GetComponent<CameraShake>(), nullptr);
    EXPECT_EQ(object->LocalPosition(), Vec3(1, 2, 3));
}
