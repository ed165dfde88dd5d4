// The engine's run: opens the window (or a display-less context), the renderer and the sound, feeds input to the
// scene, runs frames at a capped rate and ends cleanly on close, SIGTERM, SIGINT or SIGHUP.
// With a virtual clock every frame is exactly 1/fps seconds long and runs as fast as it can: the script driver and
// the scenario tests use that, so the same script, seed and start time give the same state.
// Rule: Start once, then Run (or RunFrame in a loop), then Shutdown; engine services exist only in between.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "Engine/Core/Math.h"
#include "Engine/Platform/PlatformEvent.h"

class Window;
class Renderer;
class SoundManager;
struct Image;

struct EngineOptions {
    std::filesystem::path assets;  // the baked asset folder
    Vec2i windowSize{540, 960};
    bool headless = false;  // no display: an offscreen context
    bool silent = false;    // mix sound into memory instead of a device
    float framesPerSecond = 30;
    std::optional<int64_t> virtualUtcTicks;  // set: a virtual clock starting at this UTC time
    uint64_t seed = 1;                       // the shared random generator's seed
    // Draws one frame in this many (a frame asked to capture is always drawn); the benchmark draws every tenth.
    int drawEvery = 1;
    // Waits for the GL work of every drawn frame, so that LastFrame's drawing time covers all of it.
    bool timeFrames = false;
};

// What the last frame cost, in wall-clock milliseconds: everything up to destruction, and the drawing stage.
struct FrameTimings {
    double simulateMs = 0;
    double simulateCpuMs = 0;  // the game thread's processor time in the simulation, without what the machine took
    double drawMs = 0;         // 0 when the frame was not drawn
    bool drawn = false;
};

namespace Engine {

// Opens everything; false with one line in error when the assets or a GL context cannot be had.
bool Start(const EngineOptions& options, std::string& error);
// Runs frames until the window closes or a quit is asked for.
void Run();
// One frame: events, the scene's frame, the picture. False once quitting was asked for.
bool RunFrame();
// Runs the quit hooks, destroys the scene and closes everything.
void Shutdown();

const FrameTimings& LastFrame();

void RequestQuit();
bool QuitRequested();
bool Running();
// Seconds of one frame on the virtual clock; 0 on the real clock.
float VirtualFrameSeconds();

// Adds events as if the platform had delivered them, for the script driver; they arrive at the next frame.
void InjectEvents(std::vector<PlatformEvent> events);

// Handlers of the platform's warning that memory runs low, called on the main thread at the next frame; the id
// removes the handler again. They outlive Start and Shutdown, so a handler must remove itself before it dies.
int AddLowMemoryHandler(std::function<void()> handler);
void RemoveLowMemoryHandler(int id);
// Calls every low-memory handler now, in the order they were added.
void NotifyLowMemory();

Window& GetWindow();
Renderer& GetRenderer();
SoundManager& Sound();
// Hands the next frame, as drawn and before it is shown, to the callback (top row first).
void CaptureNextFrame(std::function<void(const Image&)> done);

}  // namespace Engine
