/*
 * Holds the ownership and waiting rules of routines. Awaiting something records it in the
 * routine's state together with the current frame, and `ready` later tells from that record
 * whether the routine may resume. Child routines are started on the same owner as their parent.
 */
#include "engine/core/Routine.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"

#include <exception>

namespace eng {

Routine& Routine::operator=(Routine&& other) noexcept {
    if (this != &other) {
        // The coroutine held so far is destroyed first, or its frame would leak.
        if (handle_) handle_.destroy();
        handle_ = std::exchange(other.handle_, {});
    }
    return *this;
}

Routine::~Routine() {
    if (handle_) handle_.destroy();
}

bool RoutineState::ready(long frame, double time) const {
    // A suspended routine resumes at the earliest in the next frame, whatever it waits for.
    if (frame <= suspendedFrame) return false;
    switch (wait) {
        case Wait::None:
        case Wait::NextFrame: return true;
        case Wait::Seconds: return Time::reached(time, until);
        case Wait::Async: return !async || async->isDone();
        // Anything but Running ends the wait, so a child stopped by an exception does not block
        // its parent.
        case Wait::Child: return !child || child->status != Status::Running;
        case Wait::Until: return !condition || condition();
    }
    return true;
}

const std::any& RoutineHandle::lastValue() const {
    static const std::any none;
    return state_ ? state_->lastValue : none;
}

void Routine::promise_type::unhandled_exception() {
    try {
        // Rethrowing recovers the exception's type for the message. The exception ends here, and
        // the Stopped status tells this end apart from Done.
        throw;
    } catch (const std::exception& e) {
        Log::error(std::string("a routine stopped on an exception: ") + e.what());
    } catch (...) {
        Log::error("a routine stopped on an unknown exception");
    }
    state->status = RoutineState::Status::Stopped;
}

Routine::promise_type::ChildAwaiter Routine::promise_type::await_transform(Routine child) {
    // Starting comes before suspending because the state needs the child's handle. If that is
    // empty, ChildAwaiter is ready at once and the parent carries on with an empty value.
    RoutineHandle h = detail::startChildRoutine(state->owner, std::move(child));
    state->child = h.state();
    suspend(RoutineState::Wait::Child);
    return {h.state()};
}

Routine::promise_type::ChildAwaiter Routine::promise_type::await_transform(RoutineHandle handle) {
    state->child = handle.state();
    suspend(RoutineState::Wait::Child);
    return {handle.state()};
}

namespace detail {
long currentFrame() { return Engine::current().time().frameCount; }
double currentGameTime() { return Engine::current().time().time; }
RoutineHandle startChildRoutine(Handle owner, Routine routine) {
    auto* b = dynamic_cast<Behaviour*>(Engine::current().component(owner));
    // The routine was never started, so its destructor frees the coroutine on return.
    if (!b) return {};
    return Engine::current().startRoutine(*b, std::move(routine));
}
}  // namespace detail

}  // namespace eng
