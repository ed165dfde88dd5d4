/*
 * Opens the demo windows one after another from a single template once start-up completes. Each
 * window is filled by Show, which also routes its close button, Ok button and outside click to
 * Dispose, where the back button ends too.
 */
#include "App/DemoApp.h"

#include "Engine/Assets/AssetStore.h"
#include "Engine/Core/Log.h"
#include "Engine/Ui/Control.h"
#include "Engine/Ui/Label.h"

REGISTER_COMPONENT(DemoWindow);
REGISTER_COMPONENT(DemoApp);

namespace {

// A path without an object, or an object without a Label, is skipped silently.
void SetText(SceneObject& root, std::string_view path, const std::string& text) {
    if (SceneObject* object = root.Find(path))
        if (auto* label = object->GetComponent<Label>()) label->SetText(text);
}

// The window is both the subscriber and the captured target, so each button closes its own window.
void OnClick(SceneObject& root, std::string_view path, DemoWindow* window) {
    if (SceneObject* object = root.Find(path))
        if (auto* button = object->GetComponent<Button>())
            button->onClick.Subscribe(window, [window] { window->Dispose(); });
}

}  // namespace

void DemoWindow::Show(std::string windowTitle, std::string text) {
    title = std::move(windowTitle);
    // Reads the member, since windowTitle has just been moved from.
    SetText(Object(), "Panel/Title", title);
    SetText(Object(), "Panel/Content/Text", text);
    SetText(Object(), "Panel/Content/Ok/Label", "OK");
    OnClick(Object(), "Panel/Close", this);
    OnClick(Object(), "Panel/Content/Ok", this);
    onOutsideClick = [this] { Dispose(); };
}

void DemoWindow::OnNativeBackButton() { Dispose(); }

void DemoWindow::Dispose() {
    // Several routes lead here; a repeated call neither logs nor disposes again.
    if (isDisposed) return;
    Log::Info("[Demo] closed {}", title);
    ModalWindow::Dispose();
}

void DemoApp::OnInitializationComplete() {
    auto source = AssetStore::Load<Template>("Demo/Window");
    struct Page {
        const char* title;
        const char* text;
    };
    // The first opens below the second.
    for (Page page : {Page{"Dravik", "A mining vehicle on a planet that wraps around.\nВездеход на планете без края."},
                      Page{"Modules · Модули", "Drill, saw, magnet, radar.\nБур, пила, магнит, радар."},
                      Page{"Привет · Hello", "Tap outside, press Escape or OK.\nНажмите снаружи, Escape или OK."}}) {
        auto* window = ModalWindow::Create<DemoWindow>(source.get(), true, false);
        // A failed creation ends the loop but leaves the windows already opened.
        if (!window) return;
        window->Object().SetName(page.title);
        window->Show(page.title, page.text);
        window->Object().SetActive(true);
        Log::Info("[Demo] opened {}", page.title);
    }
}
