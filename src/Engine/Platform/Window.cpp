#include "Engine/Platform/Window.h"

#include <GLES3/gl3.h>
#include <SDL.h>
#include <dlfcn.h>
#include <link.h>

#include <cstdlib>
#include <cstring>
#include <map>
#include <string_view>

#include "Engine/Core/Log.h"
#include "Engine/Platform/Signals.h"

#if defined(__SANITIZE_ADDRESS__)
// Allocations that the leak checker reports inside the system's GL driver and desktop bus, which keep them for the
// life of the process by design; they belong to those libraries, not to us.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:_dri.so\nleak:libgallium\nleak:libLLVM\nleak:libEGL_mesa\nleak:libglapi\nleak:libdbus\n";
}

// The leak checker follows the thread-local blocks of dynamically loaded libraries through a hook on
// __tls_get_addr. With this C library it has recorded nonsense bounds for a block of one of the GL driver's modules
// and crashed scanning it at exit, after every check of the program had passed ("Tracer caught signal 11"). Without
// the hook it still scans the thread-local storage of the program and of the libraries it links; only what the
// driver keeps in its own blocks goes unscanned, and the driver's allocations are left out above.
extern "C" const char* __asan_default_options() { return "intercept_tls_get_addr=0"; }
#endif

struct Window::State {
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    bool paused = false;
    bool closeRequested = false;
    int samples = 0;
    std::map<SDL_JoystickID, SDL_GameController*> gamepads;

    ~State() {
        for (auto& [id, pad] : gamepads) SDL_GameControllerClose(pad);
        if (context) SDL_GL_DeleteContext(context);
        if (window) SDL_DestroyWindow(window);
        SDL_Quit();
    }
};

namespace {

// Fits the asked size inside the display's usable area, keeping its aspect.
Vec2i FitToDisplay(Vec2i size) {
    SDL_Rect usable{};
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0 || usable.w <= 0 || usable.h <= 0) return size;
    float scale = std::min({1.0f, float(usable.w) / float(size.x), float(usable.h) / float(size.y)});
    return {std::max(1, int(std::floor(float(size.x) * scale))), std::max(1, int(std::floor(float(size.y) * scale)))};
}

void SetContextAttributes(int samples) {
    SDL_GL_ResetAttributes();
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, samples > 0 ? 1 : 0);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, samples);
}

// The major version of the current context, from its version text ("OpenGL ES 3.2 Mesa ...").
int ContextMajorVersion() {
    auto* text = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    const char* prefix = "OpenGL ES ";
    if (!text || std::strncmp(text, prefix, std::strlen(prefix)) != 0) return 0;
    return std::atoi(text + std::strlen(prefix));
}

// Keeps every library loaded now (the GL driver among them) for the life of the process. Closing the window would
// unload the driver and the next window load it again, which gains nothing, and drivers do not all free what they
// allocated before they are unloaded.
void KeepLoadedLibraries() {
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void*) {
            if (info->dlpi_name && info->dlpi_name[0]) dlopen(info->dlpi_name, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
            return 0;
        },
        nullptr);
}

Vec2 WindowPixels(SDL_Window* window, float x, float y) {
    int w = 0, h = 0;
    SDL_GetWindowSize(window, &w, &h);
    return {x * float(w), y * float(h)};
}

}  // namespace

std::unique_ptr<Window> Window::Open(const WindowSettings& settings, std::string& error) {
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    bool headless = settings.headless || (driver && std::strcmp(driver, "offscreen") == 0);
    // Over any driver named in the environment; SDL_Quit forgets it again.
    if (headless) SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "offscreen", SDL_HINT_OVERRIDE);
    // Our own handlers turn the quit signals into a request; SDL's would only add a second path to the same end.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // Touch and mouse each arrive once, as themselves.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    SDL_SetHint(SDL_HINT_VIDEO_HIGHDPI_DISABLED, "0");

    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        error = std::string("cannot open a window: ") + SDL_GetError();
        SDL_Quit();
        return nullptr;
    }
    auto state = std::make_unique<State>();
    if (!headless && SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0)
        Log::Warning("[Platform] no game controllers: {}", SDL_GetError());

    Vec2i size = headless ? settings.size : FitToDisplay(settings.size);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (headless) flags |= SDL_WINDOW_HIDDEN;
    // Multisampling is a wish: a context that cannot have it is tried again without.
    for (int samples : {settings.samples, 0}) {
        SetContextAttributes(samples);
        state->window = SDL_CreateWindow(settings.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, size.x,
                                         size.y, flags);
        if (state->window) state->context = SDL_GL_CreateContext(state->window);
        if (state->context || samples == 0) break;
        if (state->window) SDL_DestroyWindow(state->window);
        state->window = nullptr;
    }
    if (!state->window || !state->context) {
        error = std::string("no usable OpenGL ES 3.0 context: ") + SDL_GetError();
        return nullptr;
    }
    if (SDL_GL_MakeCurrent(state->window, state->context) != 0 || ContextMajorVersion() < 3) {
        auto* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
        error = std::string("no usable OpenGL ES 3.0 context: got ") + (version ? version : "none");
        return nullptr;
    }
    KeepLoadedLibraries();
    SDL_GL_SetSwapInterval(settings.vsync ? 1 : 0);
    GLint samples = 0;
    glGetIntegerv(GL_SAMPLES, &samples);
    state->samples = samples;
    Log::Info("[Platform] {} on {}, {} samples", reinterpret_cast<const char*>(glGetString(GL_VERSION)),
              reinterpret_cast<const char*>(glGetString(GL_RENDERER)), samples);
    return std::unique_ptr<Window>(new Window(std::move(state)));
}

Window::Window(std::unique_ptr<State> state) : state(std::move(state)) {}

Window::~Window() = default;

void Window::PollEvents(std::vector<PlatformEvent>& events) {
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        switch (event.type) {
            case SDL_QUIT:
                state->closeRequested = true;
                events.push_back(WindowEvent{WindowEventKind::CloseRequested});
                break;
            case SDL_APP_LOWMEMORY: events.push_back(WindowEvent{WindowEventKind::LowMemory}); break;
            case SDL_WINDOWEVENT:
                switch (event.window.event) {
                    case SDL_WINDOWEVENT_SIZE_CHANGED:
                        events.push_back(WindowEvent{WindowEventKind::Resized, Size(), DrawableSize()});
                        break;
                    case SDL_WINDOWEVENT_MINIMIZED:
                        state->paused = true;
                        events.push_back(WindowEvent{WindowEventKind::Minimised});
                        break;
                    case SDL_WINDOWEVENT_RESTORED:
                    case SDL_WINDOWEVENT_MAXIMIZED:
                    case SDL_WINDOWEVENT_SHOWN:
                        if (state->paused) events.push_back(WindowEvent{WindowEventKind::Restored});
                        state->paused = false;
                        break;
                    case SDL_WINDOWEVENT_FOCUS_LOST: events.push_back(WindowEvent{WindowEventKind::FocusLost}); break;
                    case SDL_WINDOWEVENT_FOCUS_GAINED:
                        events.push_back(WindowEvent{WindowEventKind::FocusGained});
                        break;
                    case SDL_WINDOWEVENT_CLOSE:
                        state->closeRequested = true;
                        events.push_back(WindowEvent{WindowEventKind::CloseRequested});
                        break;
                    default: break;
                }
                break;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP:
                if (event.button.which == SDL_TOUCH_MOUSEID) break;
                events.push_back(PointerEvent{event.type == SDL_MOUSEBUTTONDOWN ? PointerPhase::Down : PointerPhase::Up,
                                              PointerSource::Mouse, -1, event.button.button,
                                              Vec2(float(event.button.x), float(event.button.y))});
                break;
            case SDL_MOUSEMOTION:
                if (event.motion.which == SDL_TOUCH_MOUSEID) break;
                events.push_back(PointerEvent{PointerPhase::Move, PointerSource::Mouse, -1, 0,
                                              Vec2(float(event.motion.x), float(event.motion.y))});
                break;
            case SDL_MOUSEWHEEL: {
                if (event.wheel.which == SDL_TOUCH_MOUSEID) break;
                float sign = event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f;
                int x = 0, y = 0;
                SDL_GetMouseState(&x, &y);
                events.push_back(
                    WheelEvent{Vec2(event.wheel.preciseX, event.wheel.preciseY) * sign, Vec2(float(x), float(y))});
                break;
            }
            case SDL_FINGERDOWN:
            case SDL_FINGERUP:
            case SDL_FINGERMOTION: {
                PointerPhase phase = event.type == SDL_FINGERDOWN ? PointerPhase::Down
                                     : event.type == SDL_FINGERUP ? PointerPhase::Up
                                                                  : PointerPhase::Move;
                events.push_back(PointerEvent{phase, PointerSource::Touch, int64_t(event.tfinger.fingerId), 0,
                                              WindowPixels(state->window, event.tfinger.x, event.tfinger.y)});
                break;
            }
            case SDL_KEYDOWN:
            case SDL_KEYUP:
                events.push_back(
                    KeyEvent{event.type == SDL_KEYDOWN, event.key.repeat != 0, SDL_GetKeyName(event.key.keysym.sym)});
                break;
            case SDL_TEXTINPUT: events.push_back(TextEvent{event.text.text}); break;
            case SDL_CONTROLLERDEVICEADDED:
                if (SDL_GameController* pad = SDL_GameControllerOpen(event.cdevice.which))
                    state->gamepads[SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad))] = pad;
                break;
            case SDL_CONTROLLERDEVICEREMOVED:
                if (auto it = state->gamepads.find(event.cdevice.which); it != state->gamepads.end()) {
                    SDL_GameControllerClose(it->second);
                    state->gamepads.erase(it);
                }
                break;
            case SDL_CONTROLLERAXISMOTION: {
                const char* axis = SDL_GameControllerGetStringForAxis(SDL_GameControllerAxis(event.caxis.axis));
                float value = std::max(-1.0f, float(event.caxis.value) / 32767.0f);
                events.push_back(GamepadAxisEvent{event.caxis.which, axis ? axis : "", value});
                break;
            }
            case SDL_CONTROLLERBUTTONDOWN:
            case SDL_CONTROLLERBUTTONUP: {
                const char* button =
                    SDL_GameControllerGetStringForButton(SDL_GameControllerButton(event.cbutton.button));
                events.push_back(GamepadButtonEvent{event.cbutton.which, button ? button : "",
                                                    event.type == SDL_CONTROLLERBUTTONDOWN});
                break;
            }
            default: break;
        }
    }
    if (Signals::QuitRequested() && !state->closeRequested) {
        state->closeRequested = true;
        events.push_back(WindowEvent{WindowEventKind::CloseRequested});
    }
}

void Window::Present() { SDL_GL_SwapWindow(state->window); }

Vec2i Window::Size() const {
    Vec2i size{};
    SDL_GetWindowSize(state->window, &size.x, &size.y);
    return size;
}

Vec2i Window::DrawableSize() const {
    Vec2i size{};
    SDL_GL_GetDrawableSize(state->window, &size.x, &size.y);
    return size;
}

bool Window::Paused() const { return state->paused; }
bool Window::CloseRequested() const { return state->closeRequested || Signals::QuitRequested(); }
