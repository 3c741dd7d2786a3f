#include "engine/core/Events.h"

#include "engine/core/Engine.h"

namespace eng {

namespace {
const char hubKey = 0;  // the engine's static slot of its hub
}

Events& Events::of(Engine& engine) { return engine.staticValue<Events>(&hubKey); }

void Events::listen(const void* owner, Listener listener) {
    if (listener) listeners_.emplace_back(owner, std::move(listener));
}

void Events::removeListeners(const void* owner) {
    std::erase_if(listeners_, [owner](const auto& entry) { return entry.first == owner; });
}

void Events::send(const std::string& name) {
    // A copy: a listener may add or remove listeners.
    auto listeners = listeners_;
    for (auto& entry : listeners) entry.second(name);
}

}  // namespace eng
