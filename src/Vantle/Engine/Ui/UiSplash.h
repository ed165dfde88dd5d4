// Two small views of the interface root. UiBlocker is a full-area invisible graphic that swallows the pointer while
// anything blocks it; UiSplash is an invisible full-area button, the window stack's outside-click catcher.
// Rule: the blocker is shown exactly while its count is above 0; releases may outnumber blocks, and then it stays
// hidden until blocks catch up.
#pragma once

#include <map>

#include "Engine/Ui/Control.h"
#include "Engine/Ui/Graphic.h"
#include "Vantle/Engine/Ui/UiElement.h"

// Draws nothing but receives pointer raycasts.
class NonRenderingGraphic : public HitArea {};

class UiBlocker : public UiElement {
public:
    // "UI Blocker" under the parent, stretched over it, inactive and initialised.
    static UiBlocker* Create(RectTransform* parent);

    // One more block, counted for the object when one is given.
    void Block(const void* blocker = nullptr);
    // One block less; a known object's own count goes down too (its entry stays, even at 0).
    void Unblock(const void* blocker = nullptr);
    // Takes away every block of the object; nothing for one that holds none.
    void UnblockAll(const void* blocker);

    // Warns when blocks are still in force, then forgets them.
    void Dispose() override;

private:
    void Refresh();

    int blockCounter = 0;
    std::map<const void*, int> blockObjects;
};

class UiSplash : public UiElement {
public:
    // "UI Splash" on the interface render layer, under the parent or the layer Default, initialised.
    static UiSplash* Create(RectTransform* parent = nullptr);

    Button* GetButton() const { return button.Get(); }

    // Stretches over its parent and adds the invisible graphic and the button.
    bool Initialize() override;
    void Dispose() override;

private:
    Ref<Button> button;
};
