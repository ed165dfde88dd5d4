// The developer's console: a small corner button that opens a full-screen sheet hosting the debug tabs (the cheats
// panel and the debug saves). Present only when the program starts with --debug. The button lies on the layer over
// the HUD and under the windows; the sheet over everything.
// Rule: the sheet closes through its close button's click, which is what the cheats panel raises to get out of the
// way of a message.
#pragma once

#include "Engine/Core/Ref.h"
#include "Engine/Scene/Component.h"

class Button;
class SceneObject;

class DebugConsole : public Component {
public:
    void Describe(Fields& fields) override {
        fields("openButton", openButton)("closeButton", closeButton)("sheet", sheet);
    }

    void Open();
    void Close();

    Ref<Button> openButton;
    Ref<Button> closeButton;
    Ref<SceneObject> sheet;

protected:
    void OnStart() override;
    void OnDestroy() override;
};
