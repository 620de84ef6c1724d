#pragma once

#include <coroutine>
#include <functional>
#include <memory>
#include <utility>

namespace engine {

class Behaviour;

namespace detail {
struct RoutineState;
struct RoutinePromise;
} // namespace detail

// A time-sliced routine: a C++20 coroutine that suspends on the waits below.
//
//     engine::Routine Blink(float period)
//     {
//         while (true) {
//             light.SetActive(!light.activeSelf());
//             co_await engine::WaitForSeconds(period);
//         }
//     }
//     ... handle = StartCoroutine(Blink(0.5f));
//
// A Routine does nothing until a Behaviour starts it (or another routine awaits it, which runs it
// inline until it ends). Write routines as member functions or free functions taking their
// arguments by value: a coroutine lambda's captures die with the lambda object.
class [[nodiscard]] Routine {
public:
    using promise_type = detail::RoutinePromise;

    Routine() = default;
    explicit Routine(std::coroutine_handle<promise_type> handle) : handle_(handle) {}
    Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
    Routine& operator=(Routine&& other) noexcept;
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine();

    // Awaiting a routine runs it inside the awaiting one; the awaiter resumes when it ends.
    bool await_ready() const noexcept { return !handle_ || handle_.done(); }
    std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> awaiting);
    void await_resume() const noexcept {}

    std::coroutine_handle<promise_type> Release() { return std::exchange(handle_, {}); }

private:
    std::coroutine_handle<promise_type> handle_;
};

// The handle StartCoroutine returns. Copyable; stale handles (finished or killed routines) are
// harmless everywhere.
class Coroutine {
public:
    Coroutine() = default;

    // True when the handle came from a start call (even if the routine has ended since).
    explicit operator bool() const { return started_; }
    bool IsRunning() const;
    // Kills the routine (no further step runs; its frame is destroyed once it is suspended).
    void Stop() const;

    // Awaiting a started routine waits until it ends.
    bool await_ready() const noexcept { return !IsRunning(); }
    void await_suspend(std::coroutine_handle<detail::RoutinePromise> awaiting) const;
    void await_resume() const noexcept {}

    friend bool operator==(const Coroutine& a, const Coroutine& b);

private:
    friend struct RoutineAccess;
    std::weak_ptr<detail::RoutineState> state_;
    bool started_ = false;
};

// Resume at the next frame, after Update (the engine's "yield a bare value").
struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<detail::RoutinePromise> awaiting) const;
    void await_resume() const noexcept {}
};

// Resume once this many seconds of scaled game time have passed.
struct WaitForSeconds {
    explicit WaitForSeconds(float seconds_) : seconds(seconds_) {}
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<detail::RoutinePromise> awaiting) const;
    void await_resume() const noexcept {}
};

// Resume once this many seconds of unscaled time have passed (ignores the time scale).
struct WaitForSecondsRealtime {
    explicit WaitForSecondsRealtime(float seconds_) : seconds(seconds_) {}
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<detail::RoutinePromise> awaiting) const;
    void await_resume() const noexcept {}
};

// Resume at the end of the current frame, after LateUpdate and rendering.
struct WaitForEndOfFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<detail::RoutinePromise> awaiting) const;
    void await_resume() const noexcept {}
};

// Resume after the next fixed step (FixedUpdate and the physics step).
struct WaitForFixedUpdate {
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<detail::RoutinePromise> awaiting) const;
    void await_resume() const noexcept {}
};

// Resume at the first frame (after Update) at which the condition holds; checked once a frame.
struct WaitUntil {
    explicit WaitUntil(std::function<bool()> condition_) : condition(std::move(condition_)) {}
    std::function<bool()> condition;
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<detail::RoutinePromise> awaiting);
    void await_resume() const noexcept {}
};

// Resume at the first frame at which the condition no longer holds.
struct WaitWhile {
    explicit WaitWhile(std::function<bool()> condition_) : condition(std::move(condition_)) {}
    std::function<bool()> condition;
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<detail::RoutinePromise> awaiting);
    void await_resume() const noexcept {}
};

namespace detail {

struct RoutinePromise {
    RoutineState* state = nullptr;
    std::coroutine_handle<RoutinePromise> parent;

    Routine get_return_object() { return Routine(std::coroutine_handle<RoutinePromise>::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    struct FinalAwaiter {
        bool await_ready() const noexcept { return false; }
        std::coroutine_handle<> await_suspend(std::coroutine_handle<RoutinePromise> finished) noexcept;
        void await_resume() const noexcept {}
    };
    FinalAwaiter final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception();
};

} // namespace detail
} // namespace engine
