#include "App/Debug/DebugConsole.h"

#include "Engine/Scene/SceneObject.h"
#include "Engine/Ui/Control.h"

REGISTER_COMPONENT(DebugConsole);

void DebugConsole::OnStart() {
    if (Button* open = openButton.Get()) open->onClick.Subscribe(this, &DebugConsole::Open);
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

bool DebugConsole::IsOpen() const {
    SceneObject* panel = sheet.Get();
    return panel && panel->ActiveSelf();
}
