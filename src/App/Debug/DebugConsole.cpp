#include "App/Debug/DebugConsole.h"

#include "Engine/Scene/SceneObject.h"
#include "Engine/Ui/Control.h"
#include "Engine/Ui/RectTransform.h"
#include "Vantle/Engine/Ui/VantleUi.h"

REGISTER_COMPONENT(DebugConsole);

void DebugConsole::OnStart() {
    if (Button* open = openButton.Get()) {
        // The button lies over the HUD and under every window, as the version label does: it never hides what a
        // window shows, and the sheet it opens still lies over everything.
        VantleUi* ui = VantleUi::Instance();
        if (RectTransform* screens = ui ? ui->GetLayer(UiLayerId::Screens) : nullptr)
            open->Object().SetParent(&screens->Object(), false);
        open->onClick.Subscribe(this, &DebugConsole::Open);
    }
    if (Button* close = closeButton.Get()) close->onClick.Subscribe(this, &DebugConsole::Close);
    Close();
}

void DebugConsole::OnDestroy() {
    if (Button* open = openButton.Get()) open->onClick.Unsubscribe(this, &DebugConsole::Open);
    if (Button* close = closeButton.Get()) close->onClick.Unsubscribe(this, &DebugConsole::Close);
}

void DebugConsole::Open() {
    if (SceneObject* panel = sheet.Get()) panel->SetActive(true);
}

void DebugConsole::Close() {
    if (SceneObject* panel = sheet.Get()) panel->SetActive(false);
}
