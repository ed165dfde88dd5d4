/*
 * Runs coroutines one step at a time, with one RoutineState for each started chain of nested
 * routines. Start takes the frame over from its Routine, ties the promise to a state and runs the
 * first step. An awaited wait writes its kind and deadline into that state, and Step resumes the
 * innermost frame once the wait is over. Nested routines pass control to each other through their
 * continuations, without the scheduler.
 */
#include "Engine/Scene/Routine.h"

#include <algorithm>
#include <vector>

#include "Engine/Core/Log.h"
#include "Engine/Scene/Component.h"
#include "Engine/Scene/Time.h"

namespace {

std::vector<std::shared_ptr<RoutineState>>& Routines() {
    static std::vector<std::shared_ptr<RoutineState>> routines;
    return routines;
}

// Rebuilds the typed handle from its address, which is valid only for coroutines that return
// Routine.
Routine::promise_type& PromiseOf(std::coroutine_handle<> h) {
    return Routine::Handle::from_address(h.address()).promise();
}

void DestroyFrames(RoutineState& state) {
    if (!state.root) return;
    auto root = state.root;
    // Cleared before the destruction, because locals of the dying frame may call Stop on this same
    // routine, which then finds no root. Destroying the root takes the nested frames along: an
    // awaited Routine lives in its awaiter's frame and destroys its own on the way out.
    state.root = nullptr;
    state.current = nullptr;
    root.destroy();
}

void ReportError(RoutineState& state, std::exception_ptr error) {
    try {
        std::rethrow_exception(std::move(error));
    } catch (const std::exception& e) {
        Log::Error("{}: a routine failed: {}", state.owner ? state.owner->Path() : "<none>", e.what());
    } catch (...) {
        Log::Error("{}: a routine failed", state.owner ? state.owner->Path() : "<none>");
    }
}

// Runs one step of the routine, up to its next wait or its end.
void Resume(RoutineState& state) {
    state.running = true;
    // Reset before the step, not after it, since the step itself records the next wait.
    state.wait = RoutineState::Wait::None;
    state.current.resume();
    state.running = false;
    // Finished is tested first, so a routine that was stopped during its last step still has its
    // error logged.
    if (state.finished) {
        if (auto error = PromiseOf(state.root).error) ReportError(state, error);
        DestroyFrames(state);
    } else if (state.stopped) {
        DestroyFrames(state);
    }
}

bool WaitIsOver(RoutineState& state) {
    switch (state.wait) {
        case RoutineState::Wait::None: return true;
        case RoutineState::Wait::Frame: return Time::FrameCount() >= state.frame;
        case RoutineState::Wait::GameTime: return Time::Now() >= state.until;
        case RoutineState::Wait::RealTime: return Time::UnscaledNow() >= state.until;
        case RoutineState::Wait::Condition: return !state.condition || state.condition();
    }
    return true;
}

}  // namespace

Routine::~Routine() {
    if (handle) handle.destroy();
}

std::coroutine_handle<> Routine::await_suspend(std::coroutine_handle<> awaiting) noexcept {
    auto& child = handle.promise();
    child.continuation = awaiting;
    // The child shares the awaiter's state, so its waits are recorded where Step looks for them.
    child.state = PromiseOf(awaiting).state;
    if (child.state) child.state->current = handle;
    return handle;
}

void Routine::await_resume() {
    // Thrown inside the awaiter, which may catch it; otherwise it climbs level by level to the
    // root, where Resume logs it.
    if (auto error = handle.promise().error) std::rethrow_exception(error);
}

std::coroutine_handle<> Routine::promise_type::FinalAwaiter::await_suspend(Handle h) noexcept {
    auto& promise = h.promise();
    if (promise.continuation) {
        if (promise.state) promise.state->current = promise.continuation;
        return promise.continuation;
    }
    // A finished root stays suspended here, so Resume can still read its error before destroying
    // the frame.
    if (promise.state) promise.state->finished = true;
    return std::noop_coroutine();
}

void Routine::promise_type::WaitAwaiter::await_suspend(std::coroutine_handle<> h) noexcept {
    if (promise->state) promise->state->current = h;
}

Routine::promise_type::WaitAwaiter Routine::promise_type::await_transform(NextFrame) {
    return await_transform(WaitFrames{1});
}

Routine::promise_type::WaitAwaiter Routine::promise_type::await_transform(WaitFrames wait) {
    if (state) {
        state->wait = RoutineState::Wait::Frame;
        // At least one frame: with the count at 10, WaitFrames{0} and WaitFrames{1} both wait for
        // 11, so a Step still at 10 leaves the routine alone.
        state->frame = Time::FrameCount() + std::max(1, wait.frames);
    }
    return {this};
}

Routine::promise_type::WaitAwaiter Routine::promise_type::await_transform(WaitSeconds wait) {
    if (state) {
        state->wait = RoutineState::Wait::GameTime;
        state->until = Time::Now() + wait.seconds;
    }
    return {this};
}

Routine::promise_type::WaitAwaiter Routine::promise_type::await_transform(WaitRealSeconds wait) {
    if (state) {
        state->wait = RoutineState::Wait::RealTime;
        state->until = Time::UnscaledNow() + wait.seconds;
    }
    return {this};
}

Routine::promise_type::WaitAwaiter Routine::promise_type::await_transform(WaitUntil wait) {
    if (state) {
        state->wait = RoutineState::Wait::Condition;
        state->condition = std::move(wait.condition);
    }
    return {this};
}

void RoutineHandle::Stop() {
    if (!state || state->finished || state->stopped) return;
    state->stopped = true;
    // A running frame must not be destroyed under its own feet; Resume does it when the step
    // returns.
    if (!state->running) DestroyFrames(*state);
}

RoutineHandle RoutineScheduler::Start(Component* owner, Routine routine) {
    auto state = std::make_shared<RoutineState>();
    Routine::Handle h = routine.Release();
    if (!h) return {};
    state->root = h;
    state->current = h;
    state->owner = owner;
    h.promise().state = state.get();
    // Listed before the first step, so that a StopAll made during that step finds it.
    Routines().push_back(state);
    Resume(*state);
    return RoutineHandle(state);
}

void RoutineScheduler::Step() {
    auto& routines = Routines();
    // Routines started during the step take their first step inside Start, not here.
    size_t count = routines.size();
    for (size_t i = 0; i < count; ++i) {
        // Holds its own share: a resumed step may start routines, and the growing list would
        // invalidate a reference into it.
        std::shared_ptr<RoutineState> state = routines[i];
        if (state->finished || state->stopped || state->running || !state->root) continue;
        bool over = false;
        try {
            over = WaitIsOver(*state);
        } catch (...) {
            ReportError(*state, std::current_exception());
            // A condition that throws ends its routine, as it would fail again at every step.
            RoutineHandle(state).Stop();
            continue;
        }
        if (over) Resume(*state);
    }
    std::erase_if(routines, [](const std::shared_ptr<RoutineState>& s) { return !s->root; });
}

void RoutineScheduler::StopAll(const Component* owner) {
    // Called for every component that goes: pick the owner's few out before stopping any, since a stopped frame's
    // locals may start routines of their own, rather than copying the whole list each time.
    std::vector<std::shared_ptr<RoutineState>> owned;
    for (auto& state : Routines())
        if (state->owner == owner) owned.push_back(state);
    for (auto& state : owned) RoutineHandle(state).Stop();
}

void RoutineScheduler::StopEverything() {
    // Walks a copy, since the locals of a stopped frame may start routines. Those, and a routine
    // running right now, keep their root and stay listed.
    for (auto& state : std::vector(Routines())) RoutineHandle(state).Stop();
    std::erase_if(Routines(), [](const std::shared_ptr<RoutineState>& s) { return !s->root; });
}
