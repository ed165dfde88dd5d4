/*
 * Keeps one current screen and reports its changes through a messenger. A switch hides the old
 * screen and shows the new one between two events, while each tick compares the screen's size with
 * the stored one.
 */
#include "Vantle/Engine/Ui/Screens/ScreenManager.h"

#include "Engine/Ui/Canvas.h"

void ScreenManager::OnCreate() {
    VantleBehaviour::OnCreate();
    events = std::make_shared<EventMessenger>();
    callTick = true;
}

void ScreenManager::Raise(ScreenEventType type, UiScreen* screen, UiScreen* prev) {
    // The local copy keeps the messenger alive while listeners run, even if one of them disposes
    // this manager.
    if (auto messenger = events) messenger->Raise(ScreenEvent(type, screen, prev));
}

void ScreenManager::Tick() {
    Vec2 size = Ui::ScreenSize();
    // The stored size starts at 0 by 0, so the first tick with a real size also raises the event.
    if (size == screenSize) return;
    screenSize = size;
    Raise(ScreenEventType::ScreenSizeChanged, currentScreen.Get(), currentScreen.Get());
}

void ScreenManager::GotoScreen(UiScreen* screen) {
    UiScreen* previous = currentScreen.Get();
    Raise(ScreenEventType::ScreenChanging, screen, previous);
    previous = currentScreen.Get();  // a listener may have moved on already
    if (previous && previous != screen) previous->Object().SetActive(false);
    currentScreen = screen;
    if (screen) screen->Object().SetActive(true);
    Raise(ScreenEventType::ScreenChanged, currentScreen.Get(), previous);
}

void ScreenManager::Dispose() {
    if (IsDisposed()) return;
    VantleBehaviour::Dispose();
    currentScreen.Reset();
    // Moving the pointer out leaves the member null, so a later Raise does nothing.
    if (auto messenger = std::move(events)) messenger->Dispose();
}
