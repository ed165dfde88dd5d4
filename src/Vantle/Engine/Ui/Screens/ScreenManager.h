// Switches the current full-screen view and tells when the screen's size changes.
// Rule: events hold their screens weakly; a screen that is gone reads as null.
#pragma once

#include <memory>

#include "Engine/Core/Math.h"
#include "Vantle/Core/Events/EventMessenger.h"
#include "Vantle/Engine/Ui/Screens/UiScreen.h"
#include "Vantle/Engine/VantleBehaviour.h"

// The screens' block of event ids.
enum class ScreenEventType : int32_t {
    _First = 30000,
    ScreenChanging = 30001,
    ScreenChanged = 30002,
    ScreenSizeChanged = 30003
};

class ScreenEvent : public IEvent {
public:
    ScreenEvent(ScreenEventType type, UiScreen* screen, UiScreen* prevScreen)
        : eventType(static_cast<int32_t>(type)), screen(screen), prevScreen(prevScreen) {}

    int32_t EventType() const override { return eventType; }

    int32_t eventType = 0;

private:
    Ref<UiScreen> screen;
    Ref<UiScreen> prevScreen;
};

class ScreenManager : public VantleBehaviour, public IHaveEvents {
public:
    EventMessenger* Events() const override { return events.get(); }
    UiScreen* CurrentScreen() const { return currentScreen.Get(); }

    // Raises ScreenChanging, hides the previous screen (unless it is the new one), shows the new one, raises
    // ScreenChanged.
    void GotoScreen(UiScreen* screen);

    void Dispose() override;

protected:
    void OnCreate() override;
    // Raises ScreenSizeChanged when the screen's size differs from the last tick's.
    void Tick() override;

private:
    void Raise(ScreenEventType type, UiScreen* screen, UiScreen* prev);

    std::shared_ptr<EventMessenger> events;
    Ref<UiScreen> currentScreen;
    Vec2 screenSize{0, 0};
};
