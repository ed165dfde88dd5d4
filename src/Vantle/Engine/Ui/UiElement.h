// The base of every interface view of the framework and the game: windows, panels, list items, pop-ups. It gives
// them their rect and two factories that build a view inactive under a parent (or the layer Default).
// Rule: a view is initialised while inactive and activated last, so a window joins the window stack only on that
// final activation.
#pragma once

#include <string>

#include "Engine/Assets/Template.h"
#include "Engine/Scene/SceneObject.h"
#include "Engine/Ui/RectTransform.h"
#include "Vantle/Core/DebugUtils.h"
#include "Vantle/Engine/SceneObjectUtils.h"
#include "Vantle/Engine/Ui/UiLayerId.h"
#include "Vantle/Engine/VantleBehaviour.h"

class UiElement : public VantleBehaviour {
public:
    // The view's own rect, cached by the first Initialize.
    RectTransform* Rect() const { return rectTransform.Get(); }

    bool Initialize() override;
    void Dispose() override;

    // A new empty view named after T, under the parent or the layer Default.
    template <class T>
    static T* Create(RectTransform* parent, bool initialize, bool setActive);
    // An instance of the template with its T (added when missing), under the parent or the layer Default.
    template <class T>
    static T* Create(const Template* source, RectTransform* parent, bool initialize, bool setActive);

protected:
    // The layer of the interface root, or null without one.
    static SceneObject* LayerObject(UiLayerId id);

    Ref<RectTransform> rectTransform;
};

template <class T>
T* UiElement::Create(RectTransform* parent, bool initialize, bool setActive) {
    SceneObject* object = SceneObject::Create(DebugUtils::ShortTypeName(typeid(T)));
    object->AddComponent<RectTransform>();
    object->SetParent(parent ? &parent->Object() : LayerObject(UiLayerId::Default), false);
    object->SetActive(false);
    T* view = &object->AddComponent<T>();
    if (initialize) view->Initialize();
    if (setActive) object->SetActive(true);
    return view;
}

template <class T>
T* UiElement::Create(const Template* source, RectTransform* parent, bool initialize, bool setActive) {
    if (!source) return nullptr;
    SceneObject* object = source->Instantiate(nullptr);
    if (!object) return nullptr;
    object->SetParent(parent ? &parent->Object() : LayerObject(UiLayerId::Default), false);
    object->SetActive(false);
    T* view = &SceneObjectUtils::GetOrAddComponent<T>(*object);
    if (initialize) view->Initialize();
    if (setActive) object->SetActive(true);
    return view;
}
