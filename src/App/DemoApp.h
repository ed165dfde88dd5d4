// The start-up demo until the game's shell exists: an application object over the interface root that opens two
// three windows over the demo scene. A click outside the top window, its close button, its Ok button or the back key
// closes only that window; each close is logged as "[Demo] closed NAME".
#pragma once

#include <string>

#include "Vantle/Engine/Ui/Windows/ModalWindow.h"
#include "Vantle/Engine/VantleApplication.h"

class DemoWindow : public ModalWindow {
public:
    // Fills the title and text and wires the buttons.
    void Show(std::string title, std::string text);
    void OnNativeBackButton() override;
    void Dispose() override;

private:
    std::string title;
};

class DemoApp : public VantleApplication {
protected:
    void OnInitializationComplete() override;
};
