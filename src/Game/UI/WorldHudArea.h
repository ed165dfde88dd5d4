// The rectangle of the HUD that holds the elements kept over points of the world: enemies' bars, deposits' timers,
// progress bars and loot effects. An element is drawn only while all of it lies on the screen and clear of the
// panels over the world (the stick, minimap, counters, stat column and the rest the template lists, and the meta
// layer's buttons): half a label under the minimap or cut by the screen's edge tells the player less than none.
// A part of an element marked as a WorldHudPart (an enemy's kill-bonus labels over its bar) is judged on its own:
// where only that part would cross a panel, the part gives way and the rest of the element is still drawn.
// An element marked as a WorldHudSlide (an enemy's bar) that a panel above would cover moves down out from under it,
// as far as its own code allows (down to the foot of its enemy), and is drawn there where it then lies clear: on a
// narrow screen, where the vehicle stands high and the minimap and stat column are wide, the enemies ahead of it keep
// their bars.
// The labels standing in the world itself (the signs over characters) are kept clear of the same panels.
// Rule: elements are the area's children and place themselves in their late hooks; the area judges them once the
// interface is laid out, just before anything reads or draws it, and owns the canvas group of each one and of each
// of its parts, so an element that fades itself does so on a group further down.
#pragma once

#include <vector>

#include "Engine/Core/Ref.h"
#include "Engine/Scene/Component.h"

class RectTransform;

class WorldHudArea : public Component {
public:
    void Describe(Fields& fields) override;

    // The HUD's panels, set in the template; what each draws is kept clear, and an inactive one keeps nothing clear.
    std::vector<Ref<RectTransform>> keepClear;

    // Keeps the elements clear of a panel from outside the HUD too (the meta layer's buttons).
    void KeepClearOf(RectTransform* panel);

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    // Shows each element that lies wholly on the screen and clear of the panels, and hides the rest.
    void Judge();

    int system = 0;
};

// Marks a part of a world element that the HUD's area hides on its own, set in the element's template.
class WorldHudPart : public Component {};

// Marks a world element that the HUD's area may move down out from under a panel, set in the element's template.
class WorldHudSlide : public Component {
public:
    // How far down it may go, in canvas units, set by the element's own code each time it places itself.
    float reach = 0;
};
