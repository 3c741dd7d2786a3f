#pragma once
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace eng {

class Engine;

// Named moments of the game ("button_click", "win_panel") for whoever listens, such as the sound
// cues: an emitter never knows its listeners. One hub per engine, made on first use; it dies with
// the engine, and listeners are removed by owner before the owner goes.
class Events {
public:
    using Listener = std::function<void(const std::string& name)>;

    static Events& of(Engine& engine);

    void listen(const void* owner, Listener listener);
    void removeListeners(const void* owner);
    // Calls every listener in the order added; one added or removed meanwhile counts from the next.
    void send(const std::string& name);

private:
    std::vector<std::pair<const void*, Listener>> listeners_;
};

}  // namespace eng
