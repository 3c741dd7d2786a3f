#pragma once
#include "engine/core/AsyncOperation.h"
#include "engine/core/Ref.h"

#include <any>
#include <coroutine>
#include <functional>
#include <memory>
#include <utility>

namespace eng {

class Behaviour;
struct RoutineState;

// A resumable routine: a C++20 coroutine that a behaviour starts. Inside it:
//   co_await waitSeconds(1.5);     game seconds (stands still at time scale 0)
//   co_await nextFrame();
//   co_await someAsyncOperation;   a std::shared_ptr<AsyncOperation> (scene load, HTTP request)
//   co_await waitUntil(pred);      resumes in the first frame where pred() is true
//   std::any v = co_await child(); runs another routine to its end and reads its last produced value
//   co_yield value;                produces a value and waits for the next frame
class Routine {
public:
    struct promise_type;
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : handle_(h) {}
    Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
    Routine& operator=(Routine&& other) noexcept;
    Routine(const Routine&) = delete;
    ~Routine();

    bool valid() const { return static_cast<bool>(handle_); }
    Handle release() { return std::exchange(handle_, {}); }

private:
    Handle handle_;
};

struct WaitSeconds {
    double seconds;
};
struct NextFrame {};
struct WaitUntil {
    std::function<bool()> condition;
};
inline WaitSeconds waitSeconds(double s) { return {s}; }
inline NextFrame nextFrame() { return {}; }
inline WaitUntil waitUntil(std::function<bool()> c) { return {std::move(c)}; }

// What a started routine is doing; kept by the engine and by RoutineHandles.
struct RoutineState {
    enum class Status { Running, Done, Stopped };
    enum class Wait { None, NextFrame, Seconds, Async, Child, Until };

    Routine::Handle coroutine;
    Handle owner;  // the behaviour
    Status status = Status::Running;
    Wait wait = Wait::None;
    long suspendedFrame = 0;
    double until = 0;
    std::shared_ptr<AsyncOperation> async;
    std::shared_ptr<RoutineState> child;
    std::function<bool()> condition;
    std::any lastValue;
    bool resuming = false;

    bool ready(long frame, double time) const;
};

// A started routine, seen from outside: running or not, and its last produced value.
class RoutineHandle {
public:
    RoutineHandle() = default;
    explicit RoutineHandle(std::shared_ptr<RoutineState> s) : state_(std::move(s)) {}
    bool running() const { return state_ && state_->status == RoutineState::Status::Running; }
    bool done() const { return state_ && state_->status == RoutineState::Status::Done; }
    bool stopped() const { return state_ && state_->status == RoutineState::Status::Stopped; }
    const std::any& lastValue() const;
    const std::shared_ptr<RoutineState>& state() const { return state_; }
    explicit operator bool() const { return static_cast<bool>(state_); }

private:
    std::shared_ptr<RoutineState> state_;
};

namespace detail {
long currentFrame();
double currentGameTime();
RoutineHandle startChildRoutine(Handle owner, Routine routine);
}  // namespace detail

struct Routine::promise_type {
    RoutineState* state = nullptr;  // set by the engine before the first resume

    Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception();

    template <class V>
    std::suspend_always yield_value(V&& value) {
        state->lastValue = std::forward<V>(value);
        suspend(RoutineState::Wait::NextFrame);
        return {};
    }

    void suspend(RoutineState::Wait w) {
        state->wait = w;
        state->suspendedFrame = detail::currentFrame();
    }

    // Each awaitable records what the routine waits for; the engine polls it once per frame.
    struct Awaiter {
        bool readyNow;
        std::any result;
        bool await_ready() const noexcept { return readyNow; }
        void await_suspend(Handle) const noexcept {}
        std::any await_resume() { return std::move(result); }
    };

    Awaiter await_transform(WaitSeconds w) {
        state->until = detail::currentGameTime() + w.seconds;
        suspend(RoutineState::Wait::Seconds);
        return {false, {}};
    }
    Awaiter await_transform(NextFrame) {
        suspend(RoutineState::Wait::NextFrame);
        return {false, {}};
    }
    Awaiter await_transform(WaitUntil w) {
        if (w.condition()) return {true, {}};
        state->condition = std::move(w.condition);
        suspend(RoutineState::Wait::Until);
        return {false, {}};
    }
    template <class Op>
    requires std::is_base_of_v<AsyncOperation, Op> Awaiter await_transform(std::shared_ptr<Op> op) {
        if (!op || op->isDone()) return {true, {}};
        state->async = std::move(op);
        suspend(RoutineState::Wait::Async);
        return {false, {}};
    }
    struct ChildAwaiter {
        std::shared_ptr<RoutineState> child;
        bool await_ready() const noexcept { return !child || child->status != RoutineState::Status::Running; }
        void await_suspend(Handle) const noexcept {}
        std::any await_resume() { return child ? child->lastValue : std::any{}; }
    };
    ChildAwaiter await_transform(Routine child);
    ChildAwaiter await_transform(RoutineHandle handle);
};

}  // namespace eng
