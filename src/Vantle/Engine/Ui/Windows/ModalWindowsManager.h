// The modal window stack. It keeps an invisible full-area button just below the top window, which stops clicks
// from reaching anything beneath it and turns a click outside the top window into that window's own
// outside-click action. Windows below the top are never asked.
// Rule: windows add and remove themselves through their enable and disable hooks; pushing one twice or removing
// one that is not open is a programming error.
#pragma once

#include <vector>

#include "Engine/Core/Event.h"
#include "Vantle/Engine/Ui/UiSplash.h"
#include "Vantle/Engine/Ui/Windows/ModalWindow.h"
#include "Vantle/Engine/VantleBehaviour.h"

class VantleUi;

class ModalWindowsManager : public VantleBehaviour {
public:
    // Sets up once: creates the hidden outside-click catcher in the root's layer Windows.
    bool Initialize(VantleUi& root);

    // The top window, or null when none is open.
    ModalWindow* CurrentWindow() const;
    // While true, closing windows leave the stack alone: it is being taken down.
    bool IsDisposing() const { return isDisposing; }

    // Pushes the window and re-fronts the catcher under it; a window already open throws a bare logic error.
    void AddItem(ModalWindow* window);
    // Takes the window off and re-fronts the new top; one that is not open throws a bare logic error.
    void RemoveItem(ModalWindow* window);

    // Runs once: disposes every open window (bottom first), then the catcher.
    void Dispose() override;

    Event<> onModalWindowChanged;

private:
    using VantleBehaviour::Initialize;

    void OnBackgroundClick();
    void Refront();

    std::vector<Ref<ModalWindow>> items;
    Ref<UiSplash> backgroundSplash;
    bool isDisposing = false;
};
