/*
 * Builds two invisible, full-area views that take pointer input. The blocker turns a running count
 * of blocks into its object's active state, and keeps a second count per object so that one
 * caller's blocks can be withdrawn together. The splash puts a button over the same kind of
 * graphic, and others subscribe to its click.
 */
#include "Vantle/Engine/Ui/UiSplash.h"

#include <fmt/format.h>

#include "Engine/Scene/Layers.h"
#include "Vantle/Core/DebugUtils.h"

REGISTER_COMPONENT(NonRenderingGraphic);

UiBlocker* UiBlocker::Create(RectTransform* parent) {
    SceneObject* object = SceneObject::Create("UI Blocker", parent ? &parent->Object() : nullptr);
    object->SetLayer(Layers::Ui);
    SceneObjectUtils::StretchRectTransform(object->AddComponent<RectTransform>());
    object->AddComponent<NonRenderingGraphic>();
    // Deactivated before the blocker is added, because a count of 0 means hidden.
    object->SetActive(false);
    auto* blocker = &object->AddComponent<UiBlocker>();
    blocker->Initialize();
    return blocker;
}

void UiBlocker::Refresh() {
    if (!IsDisposed()) Object().SetActive(blockCounter > 0);
}

void UiBlocker::Block(const void* blocker) {
    if (blocker) ++blockObjects[blocker];
    // The total includes anonymous blocks. Block(a), Block(a) and Block() give a total of 3 with 2
    // for a; UnblockAll(a) then leaves 1, and the blocker stays shown.
    ++blockCounter;
    Refresh();
}

void UiBlocker::Unblock(const void* blocker) {
    if (blocker)
        if (auto it = blockObjects.find(blocker); it != blockObjects.end()) --it->second;
    // The total drops even for an object with no entry.
    --blockCounter;
    Refresh();
}

void UiBlocker::UnblockAll(const void* blocker) {
    if (!blocker) return;
    auto it = blockObjects.find(blocker);
    if (it == blockObjects.end()) return;
    // An entry below 0 gives back its surplus releases: one Block(a) and two Unblock(a) leave both
    // counts at -1, and this brings the total to 0.
    blockCounter -= it->second;
    blockObjects.erase(it);
    Refresh();
}

void UiBlocker::Dispose() {
    if (IsDisposed()) return;
    if (blockCounter > 0) DebugUtils::LogWarning(fmt::format("UI blocked by {} objects", blockCounter));
    blockCounter = 0;
    blockObjects.clear();
    UiElement::Dispose();
}

UiSplash* UiSplash::Create(RectTransform* parent) {
    SceneObject* object = SceneObject::Create("UI Splash");
    object->SetLayer(Layers::Ui);
    object->AddComponent<RectTransform>();
    object->SetParent(parent ? &parent->Object() : LayerObject(UiLayerId::Default), false);
    auto* splash = &object->AddComponent<UiSplash>();
    splash->Initialize();
    return splash;
}

bool UiSplash::Initialize() {
    // The base call must come first, since it fills the rect that is stretched next.
    if (!UiElement::Initialize()) return false;
    if (auto* rect = Rect()) SceneObjectUtils::StretchRectTransform(*rect);
    Object().AddComponent<NonRenderingGraphic>();
    auto& added = Object().AddComponent<Button>();
    added.transition = ControlTransition::None;
    button = &added;
    return true;
}

void UiSplash::Dispose() {
    if (IsDisposed()) return;
    // Subscribers are dropped while the button can still be reached.
    if (button) button->onClick.Clear();
    button.Reset();
    UiElement::Dispose();
}
