#include "engine/ui/Button.h"

#include "engine/core/Engine.h"
#include "engine/core/Events.h"
#include "engine/core/Services.h"

namespace eng {

void Button::addListener(std::function<void()> listener) {
    if (listener) listeners_.push_back(std::move(listener));
}

void Button::bind(Ref<Behaviour> target, std::string operation, OpArg argument) {
    binding_ = {target, std::move(operation), std::move(argument)};
}

void Button::onReleased(bool clicked) {
    if (clicked) click();
}

void Button::click() {
    services().trace().emit(
        "button",
        {{"operation", binding_.operation}, {"arg", describeArg(binding_.argument)}, {"object", object().name()}});
    Events::of(engine()).send("button_click");
    // A listener may remove the listeners, rebind the button or destroy its object: run a copy,
    // and check the button is still there before calling the binding.
    Handle self = handle();
    auto listeners = listeners_;
    OperationBinding binding = binding_;
    for (auto& listener : listeners) listener();
    if (!engine().component(self)) return;
    binding.call("Button '" + object().name() + "'");
}

}  // namespace eng
