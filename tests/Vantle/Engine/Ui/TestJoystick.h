// A real on-screen joystick for tests that steer: held at a direction through its own pointer handlers. It is made
// on first use, so a fixture may hold one as a member and use it after the scene is reset.
#pragma once

#include "Engine/Scene/SceneObject.h"
#include "Engine/Ui/Canvas.h"
#include "Engine/Ui/RectTransform.h"
#include "Vantle/Engine/Ui/CommonControls.h"

struct TestJoystick {
    UiJoystick* Get() {
        if (stick) return stick;
        SceneObject* object = SceneObject::Create("Joystick");
        object->AddComponent<RectTransform>();
        SceneObject* background = SceneObject::Create("Background", object);
        RectTransform& rect = background->AddComponent<RectTransform>();
        rect.SetSizeDelta({200, 200});
        stick = &object->AddComponent<UiJoystick>();
        stick->joystickBackground = &rect;
        return stick;
    }
    // Holds the stick toward the direction (at most its full length); a zero direction lets go.
    void Hold(Vec2 direction) {
        Get();
        UiPointerEvent event;
        if (glm::dot(direction, direction) == 0) {
            if (stick->IsPressed()) stick->OnPointerUp(event);
            return;
        }
        if (!stick->IsPressed()) {
            event.position = {0, 0};
            stick->OnPointerDown(event);
        }
        event.position = direction * 100.0f * Canvas::ScaleFactor();  // from where it was pressed, the origin
        stick->OnDrag(event);
    }
    UiJoystick* stick = nullptr;
};
