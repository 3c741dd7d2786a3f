/*
 * Reports both edges of a hold through one routine: onPressed and onReleased pass their phase,
 * binding and listeners to fire, which traces the edge, runs the listeners and then calls the
 * bound operation.
 */
#include "engine/ui/HoldButton.h"

#include "engine/core/Engine.h"
#include "engine/core/Services.h"

namespace eng {

void HoldButton::addPressListener(std::function<void()> listener) {
    // Empty functions are dropped here, since calling one in fire would throw
    // std::bad_function_call.
    if (listener) pressListeners_.push_back(std::move(listener));
}

void HoldButton::addReleaseListener(std::function<void()> listener) {
    if (listener) releaseListeners_.push_back(std::move(listener));
}

void HoldButton::removeAllListeners() {
    pressListeners_.clear();
    releaseListeners_.clear();
}

void HoldButton::bindPress(Ref<Behaviour> target, std::string operation, OpArg argument) {
    press_ = {target, std::move(operation), std::move(argument)};
}

void HoldButton::bindRelease(Ref<Behaviour> target, std::string operation, OpArg argument) {
    release_ = {target, std::move(operation), std::move(argument)};
}

bool HoldButton::matches(const std::string& operation, const std::string& arg) const {
    return press_.matches(operation, arg) || release_.matches(operation, arg);
}

void HoldButton::onPressed(glm::vec2) { fire("press", press_, pressListeners_); }

// The click flag is ignored, so a release after sliding off the button fires like any other.
void HoldButton::onReleased(bool) { fire("release", release_, releaseListeners_); }

void HoldButton::fire(const char* phase, const OperationBinding& binding,
                      const std::vector<std::function<void()>>& listeners) {
    // Name the button by its press operation when the release has none of its own.
    const OperationBinding& named = binding.bound() ? binding : press_;
    services().trace().emit("hold_button", {{"operation", named.operation},
                                            {"arg", describeArg(named.argument)},
                                            {"object", object().name()},
                                            {"phase", phase}});
    // The parameters refer to this button's own members, and a listener may change the lists,
    // rebind or destroy the button. The loop and the final call therefore use copies, and the
    // handle tells whether the button still exists before object() is used.
    Handle self = handle();
    auto copy = listeners;
    OperationBinding call = binding;
    for (auto& listener : copy) listener();
    if (!engine().component(self)) return;
    call.call("HoldButton '" + object().name() + "'");
}

}  // namespace eng
