// The application window and its OpenGL ES 3.0 context, or a context with no display for tests and the script
// driver. Everything the window system reports arrives through PollEvents as plain events.
// Rule: one window per process, opened and used on the main thread; GL calls are valid only while it is open.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Engine/Core/Math.h"
#include "Engine/Platform/PlatformEvent.h"

struct WindowSettings {
    std::string title = "Dravik";
    Vec2i size{540, 960};   // window pixels; shrunk to fit a smaller display, keeping the aspect
    bool headless = false;  // no display: an offscreen surface with a real context
    int samples = 0;        // multisampling of the window itself; the renderer multisamples a frame of its own
    bool vsync = false;
};

class Window {
public:
    // Opens the window; on failure returns null and one line saying why.
    static std::unique_ptr<Window> Open(const WindowSettings& settings, std::string& error);
    ~Window();

    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // Appends every event that arrived since the last call; also updates Paused and CloseRequested.
    void PollEvents(std::vector<PlatformEvent>& events);
    // Shows the frame just drawn.
    void Present();

    // The size in window pixels, in which pointer positions are given.
    Vec2i Size() const;
    // The size of the framebuffer in pixels; larger than Size on a high-density display.
    Vec2i DrawableSize() const;

    // Minimised: the loop should stop drawing and stand still until restored.
    bool Paused() const;
    // The user closed the window (or the system asked the program to end).
    bool CloseRequested() const;

private:
    struct State;
    explicit Window(std::unique_ptr<State> state);
    std::unique_ptr<State> state;
};
