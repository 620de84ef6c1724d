/*
 * Starts coroutines for a Behaviour and resumes them once what they wait for has happened.
 * StartRoutine wraps a frame in a shared RoutineState, lists it in the World and runs it up to its
 * first wait. A wait calls Suspend to note in that state which frame sleeps and why;
 * ResumeRoutines later asks Ready about the listed states and passes the ready ones to Step. The
 * list owns the states, while Coroutine handles hold weak references. A frame may be destroyed
 * only while it is suspended, which is why killing and finishing are separate steps.
 */
#include "platform/engine/Routine.h"

#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/detail/World.h"

#include <algorithm>
#include <exception>

namespace engine {

struct RoutineAccess {
    static Coroutine Make(const std::shared_ptr<detail::RoutineState>& state)
    {
        Coroutine handle;
        handle.state_ = state;
        handle.started_ = true;
        return handle;
    }
    static std::shared_ptr<detail::RoutineState> State(const Coroutine& handle) { return handle.state_.lock(); }
};

namespace detail {

namespace {

// Needs a suspended frame and a caller that holds a shared_ptr, as the erase below may drop the
// list's last one. Setting finished first makes a Kill from a destructor in the dying frame return
// at once.
void Finish(RoutineState& state)
{
    state.finished = true;
    if (state.root) {
        // Destroying the root frame also destroys the frames of the routines it awaits.
        auto root = std::exchange(state.root, {});
        state.current = {};
        root.destroy();
    }
    auto& list = GetWorld().routines;
    list.erase(std::remove_if(list.begin(), list.end(), [&](const auto& s) { return s.get() == &state; }), list.end());
}

// A routine that stops itself still has its frame on the call stack, so here it is only marked;
// Step destroys it once resume() returns.
void Kill(RoutineState& state)
{
    if (state.finished) return;
    state.killed = true;
    if (!state.running) Finish(state);
}

// Runs the routine until its next wait (or its end).
void Step(const std::shared_ptr<RoutineState>& state)
{
    state->wait = RoutineState::Wait::None;
    state->running = true;
    {
        BusyScope busy;
        state->current.resume();
    }
    state->running = false;
    // A failed child never hands back to its parent, so root.done() stays false in that case and
    // the failed flag has to be tested too.
    if (state->killed || state->failed || state->root.done()) Finish(*state);
}

void Suspend(std::coroutine_handle<RoutinePromise> awaiting, RoutineState::Wait wait)
{
    RoutineState* state = awaiting.promise().state;
    if (!state) return;
    World& world = GetWorld();
    // This is the innermost waiting frame; Step resumes it directly, without passing through the
    // root.
    state->current = awaiting;
    state->wait = wait;
    state->frame = world.frameCount;
    state->fixedStep = world.fixedStepCount;
}

// End of frame and fixed update serve just their own waits; another phase serves the rest. A
// routine that suspended at fixed step 7 is ready once the count is 8.
bool Ready(RoutineState& s, RoutineState::Wait phase)
{
    World& world = GetWorld();
    using Wait = RoutineState::Wait;
    if (phase == Wait::EndOfFrame || phase == Wait::FixedUpdate) {
        if (s.wait != phase) return false;
        return phase == Wait::EndOfFrame || s.fixedStep < world.fixedStepCount;
    }
    // Even WaitForSeconds(0) begun in frame 10 resumes in frame 11 at the earliest.
    bool laterFrame = world.frameCount > s.frame;
    // Compared as the game sees time, in float, so that 5 frames of 0.02 s meet a 0.1 s wait.
    auto reached = [](double now, double until) { return static_cast<float>(now) >= static_cast<float>(until); };
    switch (s.wait) {
    case Wait::NextFrame: return laterFrame;
    case Wait::Seconds: return laterFrame && reached(world.time, s.until);
    case Wait::RealSeconds: return laterFrame && reached(world.realtime, s.until);
    case Wait::Until:
        if (!laterFrame) return false;
        try {
            return s.condition() == s.conditionWanted;
        } catch (const std::exception& error) {
            Log::Exception(error);
            Kill(s);
            return false;
        }
    case Wait::Other: {
        auto other = s.other.lock();
        // An expired pointer means the awaited state is gone, which counts as ended. No later
        // frame is required, so the awaiter can resume in the same pass.
        return !other || other->finished;
    }
    default: return false;
    }
}

// Takes the frame over from the Routine; an empty one gives null. The state is listed before Step
// so that code in the first step can already find and kill it. A routine without waits has
// finished when this returns.
std::shared_ptr<RoutineState> StartRoutine(Behaviour& owner, Routine routine, bool keepWhenInactive)
{
    auto handle = routine.Release();
    if (!handle) return nullptr;
    World& world = GetWorld();
    auto state = std::make_shared<RoutineState>();
    state->id = ++world.nextRoutineId;
    state->owner = &owner;
    state->root = handle;
    state->current = handle;
    state->keepWhenInactive = keepWhenInactive;
    handle.promise().state = state.get();
    world.routines.push_back(state);
    Step(state);
    return state;
}

Routine DelayedCall(std::function<void()> action, float delay)
{
    co_await WaitForSeconds(delay);
    action();
}

} // namespace

void KillRoutinesOf(const Behaviour& owner, bool includeKeepers)
{
    std::vector<std::shared_ptr<RoutineState>> owned;
    for (const auto& s : GetWorld().routines) {
        if (s->owner == &owner && (includeKeepers || !s->keepWhenInactive)) owned.push_back(s);
    }
    for (const auto& s : owned) Kill(*s);
}

void KillAllRoutines()
{
    std::vector<std::shared_ptr<RoutineState>> all = GetWorld().routines;
    for (const auto& s : all) Kill(*s);
    GetWorld().routines.clear();
}

// Works on a copy, since a step may start or finish routines. One started during the pass is not
// visited until a later pass.
void ResumeRoutines(RoutineState::Wait phase)
{
    std::vector<std::shared_ptr<RoutineState>> snapshot = GetWorld().routines;
    for (const auto& s : snapshot) {
        if (s->finished || s->killed || s->running) continue;
        if (Ready(*s, phase)) Step(s);
    }
}

// Passes control straight from an ended child to its parent, within the same Step. A root, or a
// routine that failed, returns the no-op handle, which ends resume() and leaves the cleanup to
// Step.
std::coroutine_handle<> RoutinePromise::FinalAwaiter::await_suspend(std::coroutine_handle<RoutinePromise> finished) noexcept
{
    RoutinePromise& promise = finished.promise();
    if (promise.parent && promise.state && !promise.state->failed) {
        promise.state->current = promise.parent;
        return promise.parent;
    }
    return std::noop_coroutine();
}

// The exception stops here: a parent's try block around the co_await does not see it, and the
// whole chain of awaiting routines ends.
void RoutinePromise::unhandled_exception()
{
    try {
        throw;
    } catch (const std::exception& error) {
        Log::Exception(error);
    } catch (...) {
        Log::Write(LogType::Exception, "Unknown exception in a routine");
    }
    if (state) state->failed = true;
}

} // namespace detail

// ---- Routine ----------------------------------------------------------------------------------

Routine& Routine::operator=(Routine&& other) noexcept
{
    if (this != &other) {
        if (handle_) handle_.destroy();
        handle_ = std::exchange(other.handle_, {});
    }
    return *this;
}

Routine::~Routine()
{
    if (handle_) handle_.destroy();
}

std::coroutine_handle<> Routine::await_suspend(std::coroutine_handle<promise_type> awaiting)
{
    promise_type& child = handle_.promise();
    child.state = awaiting.promise().state;
    child.parent = awaiting;
    if (child.state) child.state->current = handle_;
    return handle_;
}

// ---- Coroutine handle -------------------------------------------------------------------------

bool Coroutine::IsRunning() const
{
    auto state = state_.lock();
    return state && !state->finished && !state->killed;
}

void Coroutine::Stop() const
{
    if (auto state = state_.lock()) detail::Kill(*state);
}

void Coroutine::await_suspend(std::coroutine_handle<detail::RoutinePromise> awaiting) const
{
    detail::Suspend(awaiting, detail::RoutineState::Wait::Other);
    if (auto* state = awaiting.promise().state) state->other = state_;
}

// Compares control blocks instead of locked pointers, so handles of two different ended routines
// stay unequal.
bool operator==(const Coroutine& a, const Coroutine& b)
{
    return a.started_ == b.started_ && !a.state_.owner_before(b.state_) && !b.state_.owner_before(a.state_);
}

// ---- waits ------------------------------------------------------------------------------------

void NextFrame::await_suspend(std::coroutine_handle<detail::RoutinePromise> awaiting) const
{
    detail::Suspend(awaiting, detail::RoutineState::Wait::NextFrame);
}

void WaitForSeconds::await_suspend(std::coroutine_handle<detail::RoutinePromise> awaiting) const
{
    detail::Suspend(awaiting, detail::RoutineState::Wait::Seconds);
    // An absolute time: at 12.0 with 0.5 seconds to wait, Ready compares against 12.5.
    if (auto* state = awaiting.promise().state) state->until = detail::GetWorld().time + seconds;
}

void WaitForSecondsRealtime::await_suspend(std::coroutine_handle<detail::RoutinePromise> awaiting) const
{
    detail::Suspend(awaiting, detail::RoutineState::Wait::RealSeconds);
    if (auto* state = awaiting.promise().state) state->until = detail::GetWorld().realtime + seconds;
}

void WaitForEndOfFrame::await_suspend(std::coroutine_handle<detail::RoutinePromise> awaiting) const
{
    detail::Suspend(awaiting, detail::RoutineState::Wait::EndOfFrame);
}

void WaitForFixedUpdate::await_suspend(std::coroutine_handle<detail::RoutinePromise> awaiting) const
{
    detail::Suspend(awaiting, detail::RoutineState::Wait::FixedUpdate);
}

void WaitUntil::await_suspend(std::coroutine_handle<detail::RoutinePromise> awaiting)
{
    detail::Suspend(awaiting, detail::RoutineState::Wait::Until);
    if (auto* state = awaiting.promise().state) {
        state->condition = std::move(condition);
        state->conditionWanted = true;
    }
}

// Shares Wait::Until with WaitUntil and differs in the wanted result: Ready lets the routine go on
// when the condition returns false.
void WaitWhile::await_suspend(std::coroutine_handle<detail::RoutinePromise> awaiting)
{
    detail::Suspend(awaiting, detail::RoutineState::Wait::Until);
    if (auto* state = awaiting.promise().state) {
        state->condition = std::move(condition);
        state->conditionWanted = false;
    }
}

// ---- Behaviour's routine members --------------------------------------------------------------

Coroutine Behaviour::StartCoroutine(Routine routine)
{
    // Returning here leaves the frame in routine, whose destructor frees it unrun.
    if (!gameObject().activeInHierarchy()) {
        Log::Error("Coroutine couldn't be started because the game object '{0}' is inactive!", name());
        return {};
    }
    auto state = detail::StartRoutine(*this, std::move(routine), false);
    return state ? RoutineAccess::Make(state) : Coroutine();
}

void Behaviour::StopCoroutine(const Coroutine& handle)
{
    auto state = RoutineAccess::State(handle);
    if (state && state->owner == this) detail::Kill(*state);
}

void Behaviour::StopAllCoroutines() { detail::KillRoutinesOf(*this, false); }

// Passes true for keepWhenInactive, so StopAllCoroutines leaves the call pending. Unlike
// StartCoroutine, it also starts on an inactive object.
Coroutine Behaviour::CallDelayed(std::function<void()> action, float delay)
{
    auto state = detail::StartRoutine(*this, detail::DelayedCall(std::move(action), delay), true);
    return state ? RoutineAccess::Make(state) : Coroutine();
}

} // namespace engine
