/*
 * Switches between pages by index, with one click listener per tab button, subscribed at start and
 * removed on destroy.
 */
#include "App/Debug/DebugTabsPanel.h"

#include "Engine/Scene/SceneObject.h"
#include "Engine/Ui/Control.h"

REGISTER_COMPONENT(DebugTabsPanel);

void DebugTabsPanel::OnStart() {
    // The index is captured by value, so each button keeps its own.
    for (size_t i = 0; i < tabButtons.size(); ++i)
        if (Button* button = tabButtons[i].Get())
            button->onClick.Subscribe(this, [this, i] { SetCurrentTab(static_cast<int>(i)); });
    SetCurrentTab(1);
}

void DebugTabsPanel::OnDestroy() {
    for (const auto& ref : tabButtons)
        if (Button* button = ref.Get()) button->onClick.UnsubscribeAll(this);
}

void DebugTabsPanel::SetCurrentTab(int index) {
    // The two lists are walked separately, so they may differ in length, and empty references are
    // skipped.
    for (size_t i = 0; i < tabButtons.size(); ++i)
        if (Button* button = tabButtons[i].Get()) button->SetInteractable(static_cast<int>(i) != index);
    for (size_t i = 0; i < tabContents.size(); ++i)
        if (SceneObject* page = tabContents[i].Get()) page->SetActive(static_cast<int>(i) == index);
}
