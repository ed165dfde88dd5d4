// Routines: multi-frame procedures written as C++20 coroutines and owned by a component.
//
//     Routine Blink() { for (;;) { Toggle(); co_await WaitSeconds{0.5f}; } }
//     blink = Start(Blink());
//
// The first step runs inside Start and may finish there, so a stored handle answers "still running?" itself.
// Routines nest (co_await Other()), wait for frames, game time or real time, can be stopped, and end when their
// object is deactivated or destroyed. One stopped from inside runs on to its next wait.
// Rule: parameters go by value, and no capturing lambdas become routines: the frame outlives the caller.
#pragma once

#include <coroutine>
#include <exception>
#include <functional>
#include <memory>

class Component;

// What a suspended routine waits for.
struct NextFrame {};
struct WaitFrames {
    int frames = 1;
};
struct WaitSeconds {  // scaled game time
    float seconds = 0;
};
struct WaitRealSeconds {  // unscaled time
    float seconds = 0;
};
// Checked once a frame. Await a named one (`WaitUntil wait{...}; co_await wait;`): g++ 12 destroys a braced
// temporary of a type with a destructor twice when the routine is destroyed during the wait.
struct WaitUntil {
    std::function<bool()> condition;
};

struct RoutineState;

class Routine {
public:
    struct promise_type;
    using Handle = std::coroutine_handle<promise_type>;

    Routine(Routine&& other) noexcept : handle(other.handle) { other.handle = nullptr; }
    Routine& operator=(Routine&&) = delete;
    ~Routine();

    // Awaiting a routine runs it at once, and goes on when it has finished; its error passes to the awaiter.
    bool await_ready() const noexcept { return false; }
    std::coroutine_handle<> await_suspend(std::coroutine_handle<> awaiting) noexcept;
    void await_resume();

private:
    friend class Component;
    friend struct RoutineScheduler;
    explicit Routine(Handle h) : handle(h) {}
    Handle Release() {
        Handle h = handle;
        handle = nullptr;
        return h;
    }

    Handle handle;
};

// Shared between the scheduler and every handle, so that a handle outlives its routine safely.
struct RoutineState {
    enum class Wait { None, Frame, GameTime, RealTime, Condition };

    std::coroutine_handle<> root;
    std::coroutine_handle<> current;  // the innermost routine, which resumes next
    Component* owner = nullptr;
    Wait wait = Wait::None;
    int64_t frame = 0;
    double until = 0;
    std::function<bool()> condition;
    bool running = false;  // a step is on the stack
    bool stopped = false;
    bool finished = false;
};

struct Routine::promise_type {
    RoutineState* state = nullptr;
    std::coroutine_handle<> continuation;
    std::exception_ptr error;

    Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }

    struct FinalAwaiter {
        bool await_ready() noexcept { return false; }
        std::coroutine_handle<> await_suspend(Handle h) noexcept;
        void await_resume() noexcept {}
    };
    FinalAwaiter final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { error = std::current_exception(); }

    struct WaitAwaiter {
        promise_type* promise;
        bool await_ready() noexcept { return false; }
        void await_suspend(std::coroutine_handle<> h) noexcept;
        void await_resume() noexcept {}
    };
    WaitAwaiter await_transform(NextFrame);
    WaitAwaiter await_transform(WaitFrames wait);
    WaitAwaiter await_transform(WaitSeconds wait);
    WaitAwaiter await_transform(WaitRealSeconds wait);
    WaitAwaiter await_transform(WaitUntil wait);
    Routine&& await_transform(Routine&& child) { return std::move(child); }
};

// A started routine as its owner sees it.
class RoutineHandle {
public:
    RoutineHandle() = default;
    explicit RoutineHandle(std::shared_ptr<RoutineState> s) : state(std::move(s)) {}

    // Whether the routine has neither finished nor been stopped.
    bool Running() const { return state && !state->finished && !state->stopped; }
    // Stops it; one that is running now stops at its next wait. Nothing when it has ended.
    void Stop();

private:
    std::shared_ptr<RoutineState> state;
};

// Runs every routine of the scene; the scene calls Step once a frame.
struct RoutineScheduler {
    static RoutineHandle Start(Component* owner, Routine routine);
    // Resumes every routine whose wait is over.
    static void Step();
    // Stops every routine of the owner.
    static void StopAll(const Component* owner);
    static void StopEverything();
};
