// A row of tab buttons over pages: tapping a tab shows its page alone and greys out its button. Buttons and pages
// are paired by index.
// Rule: it starts on the second tab; buttons added after the start get no listener.
#pragma once

#include <vector>

#include "Engine/Core/Ref.h"
#include "Engine/Scene/Component.h"

class Button;
class SceneObject;

class DebugTabsPanel : public Component {
public:
    void Describe(Fields& fields) override { fields("tabButtons", tabButtons)("tabContents", tabContents); }

    // Shows the page of index alone; an index outside the lists hides every page and leaves every button usable.
    void SetCurrentTab(int index);

    std::vector<Ref<Button>> tabButtons;
    std::vector<Ref<SceneObject>> tabContents;

protected:
    void OnStart() override;
    void OnDestroy() override;
};
