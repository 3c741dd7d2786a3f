#pragma once
#include <string_view>

namespace eng {
class Engine;
}

// Tells the player on screen when progress cannot be saved: the notice comes up each time the
// store's flushes start failing, not at every failed flush (the store's log line says why), and
// again only after a flush has reached the disk in between.
class ProgressSaveNotice {
public:
    static constexpr std::string_view text = "Progress cannot be saved";
    static constexpr double seconds = 5;  // real seconds

    static void watch(eng::Engine& engine);  // for the engine's lifetime
};
