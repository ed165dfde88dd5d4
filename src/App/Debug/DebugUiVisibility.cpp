/*
 * Turns interface graphics off while keeping a few roots visible, and remembers which ones it
 * turned off. Toggle starts a scene system that repeats HideUi before each layout; Dispose ends it
 * and turns the remembered graphics on again. Each pass first collects the roots, then releases
 * entries that are gone or now preserved, then looks for new graphics to hide.
 */
#include "App/Debug/DebugUiVisibility.h"

#include <algorithm>

#include "App/Debug/DebugConsole.h"
#include "Engine/Scene/Scene.h"
#include "Engine/Scene/SceneObject.h"
#include "Engine/Ui/Control.h"
#include "Engine/Ui/Graphic.h"
#include "Engine/Ui/RectTransform.h"
#include "Game/UI/GameUIView.h"
#include "Vantle/Engine/Ui/CommonControls.h"

void DebugUiVisibility::Toggle() {
    if (hidden) {
        Dispose();
        return;
    }
    hidden = true;
    // Just before the interface lays itself out and draws.
    system = Scene::AddSystem(FrameStage::Layout, -100, [this] { HideUi(); });
    HideUi();
}

void DebugUiVisibility::Dispose() {
    // Zero means that no system is registered, which makes a repeated Dispose harmless.
    if (system) Scene::RemoveSystem(system);
    system = 0;
    hidden = false;
    for (const auto& graphic : hiddenGraphics)
        if (Graphic* alive = graphic.Get()) alive->SetEnabled(true);
    hiddenGraphics.clear();
    restoredGraphics.clear();
    visibleRoots.clear();
}

// Walks from the object up through its parents, so a root preserves itself and everything below
// it.
bool DebugUiVisibility::IsPreserved(const SceneObject& object) const {
    for (const SceneObject* at = &object; at; at = at->Parent())
        if (std::find(visibleRoots.begin(), visibleRoots.end(), at) != visibleRoots.end()) return true;
    return false;
}

void DebugUiVisibility::HideUi() {
    // The roots are plain pointers, so they are gathered anew on each pass instead of being
    // trusted across frames.
    visibleRoots.clear();
    for (UiJoystick* joystick : Scene::FindObjectsOfType<UiJoystick>(true)) visibleRoots.push_back(&joystick->Object());
    for (GameUIView* hud : Scene::FindObjectsOfType<GameUIView>(true))
        if (RectTransform* container = hud->HudContainer()) visibleRoots.push_back(&container->Object());
    for (DebugConsole* console : Scene::FindObjectsOfType<DebugConsole>(true)) {
        visibleRoots.push_back(&console->Object());
        // Its button may lie on a layer of its own.
        if (Button* open = console->openButton.Get()) visibleRoots.push_back(&open->Object());
    }

    // Entries to drop are collected first and erased afterwards, because the list must not change
    // while it is being walked. A graphic moved under a preserved root is turned on again here; a
    // destroyed one is just forgotten.
    restoredGraphics.clear();
    for (const auto& entry : hiddenGraphics) {
        Graphic* graphic = entry.Get();
        if (!graphic || IsPreserved(graphic->Object())) {
            if (graphic) graphic->SetEnabled(true);
            restoredGraphics.push_back(entry);
        }
    }
    std::erase_if(hiddenGraphics, [&](const Ref<Graphic>& entry) {
        return std::any_of(restoredGraphics.begin(), restoredGraphics.end(),
                           [&](const Ref<Graphic>& restored) { return restored.Identity() == entry.Identity(); });
    });

    for (Graphic* graphic : Scene::FindObjectsOfType<Graphic>(true)) {
        // Graphics that are already off are not recorded, so Dispose won't switch on something
        // that was off before.
        if (!graphic->Enabled() || IsPreserved(graphic->Object())) continue;
        hiddenGraphics.emplace_back(graphic);
        graphic->SetEnabled(false);
    }
}
