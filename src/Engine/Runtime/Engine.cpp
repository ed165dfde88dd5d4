/*
 * Owns the window, renderer and sound in a single state object and drives them frame by frame.
 * Each frame gathers platform and injected events, settles quitting and pausing, works out the
 * time step, and then simulates, draws, serves captures and presents. The order matters at both
 * ends: the state must be in place before the rendering systems are installed, and they must be
 * gone before the renderer is destroyed. Low-memory handlers live outside that state.
 */
#include "Engine/Runtime/Engine.h"

#include <memory>

#include "Engine/Animation/AnimationSystem.h"
#include "Engine/Assets/AssetPaths.h"
#include "Engine/Assets/AssetStore.h"
#include "Engine/Audio/SoundManager.h"
#include "Engine/Core/Clock.h"
#include "Engine/Core/Log.h"
#include "Engine/Core/Random.h"
#include "Engine/Input/Input.h"
#include "Engine/Platform/FrameLimiter.h"
#include "Engine/Platform/Signals.h"
#include "Engine/Platform/Window.h"
#include "Engine/Render/Renderer.h"
#include "Engine/Render/SceneRendering.h"
#include "Engine/Scene/Scene.h"
#include "Engine/Scene/Time.h"
#include "Engine/Ui/UiRendering.h"

namespace {

struct State {
    EngineOptions options;
    std::unique_ptr<Window> window;
    std::unique_ptr<Renderer> renderer;
    std::unique_ptr<SoundManager> sound;
    FrameLimiter limiter;
    std::vector<PlatformEvent> events;
    std::vector<PlatformEvent> injected;
    std::vector<std::function<void(const Image&)>> captures;
    double lastFrameStart = 0;
    int64_t frameIndex = 0;
    FrameTimings lastFrame;
    bool running = false;
    bool quit = false;
    bool paused = false;
};

// Null until Start succeeds and again after Shutdown; the calls that may be made outside a run
// test for this.
std::unique_ptr<State>& S() {
    static std::unique_ptr<State> state;
    return state;
}

std::vector<std::pair<int, std::function<void()>>>& LowMemoryHandlers() {
    static std::vector<std::pair<int, std::function<void()>>> handlers;
    return handlers;
}

}  // namespace

namespace Engine {

bool Start(const EngineOptions& options, std::string& error) {
    // With an error code passed in, a path that cannot be examined gives false here instead of an
    // exception.
    std::error_code missing;
    if (!std::filesystem::is_directory(options.assets, missing)) {
        error = fmt::format("the asset folder {} does not exist; build the game first", options.assets.string());
        return false;
    }
    Signals::InstallQuitHandlers();
    auto state = std::make_unique<State>();
    state->options = options;
    AssetPaths::SetRoot(options.assets);
    if (options.virtualUtcTicks) Clock::UseVirtual(*options.virtualUtcTicks);
    Random::Shared().Seed(options.seed);

    WindowSettings settings;
    settings.size = options.windowSize;
    settings.headless = options.headless;
    state->window = Window::Open(settings, error);
    if (!state->window) return false;

    RendererSettings renderSettings;
    renderSettings.shaderFolder = options.assets / "Shaders";
    state->renderer = std::make_unique<Renderer>(renderSettings);
    if (!state->renderer->Ready()) {
        error = "the renderer could not start (see the log above)";
        return false;
    }
    state->sound = std::make_unique<SoundManager>(
        options.silent || options.virtualUtcTicks ? SoundManager::Output::Memory : SoundManager::Output::Device);
    state->limiter.SetRate(options.virtualUtcTicks ? 0 : options.framesPerSecond);
    state->lastFrameStart = Clock::MonotonicSeconds();
    state->running = true;
    // Must precede the installs below: they take the renderer from S(), and their size callbacks
    // look up the window there at each call. A failed return above this line destroys only the
    // local state and whatever it had opened.
    S() = std::move(state);
    AssetStore::Install();
    AnimationSystem::Install();
    SceneRendering::Install(*S()->renderer, [] { return S()->window->DrawableSize(); });
    UiRendering::Install(
        *S()->renderer, [] { return S()->window->Size(); }, [] { return S()->window->DrawableSize(); });
    Input::Reset();
    return true;
}

void Run() {
    while (RunFrame()) {
    }
}

bool RunFrame() {
    auto& s = *S();
    s.events.clear();
    s.window->PollEvents(s.events);
    s.events.insert(s.events.end(), std::make_move_iterator(s.injected.begin()),
                    std::make_move_iterator(s.injected.end()));
    s.injected.clear();
    // Handled ahead of the pause check, so memory warnings get through in paused frames too.
    for (const PlatformEvent& event : s.events)
        if (auto* window = std::get_if<WindowEvent>(&event); window && window->kind == WindowEventKind::LowMemory)
            NotifyLowMemory();
    if (s.window->CloseRequested() || Signals::QuitRequested()) s.quit = true;
    if (s.quit) return false;

    bool paused = s.window->Paused();
    if (paused != s.paused) {
        s.paused = paused;
        Scene::SetPaused(paused);
        if (paused)
            s.sound->PauseAll();
        else
            s.sound->ResumeAll();
    }

    float seconds, elapsed;
    if (s.options.virtualUtcTicks) {
        seconds = elapsed = VirtualFrameSeconds();
        Clock::Advance(seconds);
    } else {
        double now = Clock::MonotonicSeconds();
        // A stall (a breakpoint, a minimised window) counts as at most a tenth of a second; a fade still counts it
        // whole.
        elapsed = static_cast<float>(now - s.lastFrameStart);
        // After a stall of 2.5 seconds, seconds is 0.1 and elapsed is 2.5.
        seconds = std::min(elapsed, 0.1f);
        // Stamped in paused frames as well; otherwise the first frame after a pause would count
        // the whole pause as elapsed.
        s.lastFrameStart = now;
    }
    // A paused frame on the real clock skips input, simulation and drawing, but the loop keeps
    // polling, so resuming and closing are still noticed. On the virtual clock paused frames go on
    // to Scene::Simulate and time advances as usual.
    if (s.paused && !s.options.virtualUtcTicks) {
        s.limiter.Wait();
        return true;
    }

    Input::BeginFrame(s.events, s.window->Size());
    double started = Clock::RealSeconds(), startedCpu = Clock::ThreadCpuSeconds();
    Scene::Simulate(seconds, elapsed);
    double simulated = Clock::RealSeconds();
    s.lastFrame = {(simulated - started) * 1000, (Clock::ThreadCpuSeconds() - startedCpu) * 1000, 0, false};
    // With drawEvery at 10, frames 0, 10 and 20 are drawn. The test for 1 or less also keeps a
    // zero out of the modulo. Captures are checked after Simulate, so one requested there gets
    // this very frame.
    if (!s.captures.empty() || s.options.drawEvery <= 1 || s.frameIndex % s.options.drawEvery == 0) {
        Scene::Draw();
        s.renderer->ResolveFrame();
        if (s.options.timeFrames) s.renderer->Finish();
        s.lastFrame.drawMs = (Clock::RealSeconds() - simulated) * 1000;
        s.lastFrame.drawn = true;
    }
    ++s.frameIndex;
    s.sound->Update(seconds);
    if (!s.captures.empty()) {
        Image frame = s.renderer->Capture(DrawTarget::Screen(s.window->DrawableSize()));
        // The list is moved out before the callbacks run, so one that calls CaptureNextFrame
        // queues for the following frame instead of changing the list being walked.
        auto captures = std::move(s.captures);
        s.captures.clear();
        for (auto& done : captures) Scene::Guard("frame capture", [&] { done(frame); });
    }
    if (s.lastFrame.drawn) s.window->Present();
    s.limiter.Wait();
    // A quit requested during this frame lets the frame finish first, then ends Run.
    return !s.quit;
}

void Shutdown() {
    // A reference to the holder itself, so the reset below empties S() and a second Shutdown
    // returns at once.
    auto& state = S();
    if (!state) return;
    // The scene goes first, while sound, renderer and window still exist for its quit hooks. The
    // rendering systems follow, before the renderer they were given, and the window outlasts the
    // renderer that draws to it.
    Scene::Quit();
    UiRendering::Uninstall();
    SceneRendering::Uninstall();
    AssetStore::Reset();
    state->sound.reset();
    state->renderer.reset();
    state->window.reset();
    state.reset();
    Clock::UseReal();
}

// Outside a run this gives all-zero timings. During a run the reference points into the state:
// simulated frames overwrite it and Shutdown ends it, so copy what must be kept.
const FrameTimings& LastFrame() {
    static const FrameTimings none;
    return S() ? S()->lastFrame : none;
}

void RequestQuit() {
    if (S()) S()->quit = true;
}

bool QuitRequested() { return S() && S()->quit; }

// Ids count up from 1 and are not reused, even across runs, so 0 can stand for no handler.
int AddLowMemoryHandler(std::function<void()> handler) {
    static int nextId = 0;
    LowMemoryHandlers().emplace_back(++nextId, std::move(handler));
    return nextId;
}

void RemoveLowMemoryHandler(int id) {
    std::erase_if(LowMemoryHandlers(), [id](const auto& entry) { return entry.first == id; });
}

// Walks a copy, so a handler added during the pass first runs at the next warning.
void NotifyLowMemory() {
    auto handlers = LowMemoryHandlers();  // a handler may remove itself
    for (auto& [id, handler] : handlers)
        if (handler) handler();
}

bool Running() { return S() && S()->running; }

// At 30 frames per second this is 1/30, about 0.033.
float VirtualFrameSeconds() { return S() && S()->options.virtualUtcTicks ? 1.0f / S()->options.framesPerSecond : 0.0f; }

// Needs a started engine. Events keep their order and land after the platform's own events of that
// frame.
void InjectEvents(std::vector<PlatformEvent> events) {
    auto& injected = S()->injected;
    injected.insert(injected.end(), std::make_move_iterator(events.begin()), std::make_move_iterator(events.end()));
}

Window& GetWindow() { return *S()->window; }
Renderer& GetRenderer() { return *S()->renderer; }
SoundManager& Sound() { return *S()->sound; }

void CaptureNextFrame(std::function<void(const Image&)> done) { S()->captures.push_back(std::move(done)); }

}  // namespace Engine
