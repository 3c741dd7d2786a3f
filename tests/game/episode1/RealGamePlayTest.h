#pragma once
#include "Episode1Fixture.h"

#include "content/GamePlayScene.h"
#include "engine/nav/Navigation.h"

#include <optional>

namespace ep1_test {

// The real "Game Play" from assets/episode1, with physics and navigation, opened at a level.
class RealGamePlayTest : public Episode1Test {
protected:
    void openReal(int level) {
        world.emplace(*engine);
        nav.emplace(*engine);
        engine->scenes().add("Splash", 0, [](eng::Engine&) {});
        engine->scenes().add("Main Menu", 1, [](eng::Engine&) {});
        engine->scenes().add("Game Play", 2, buildGamePlayScene);
        store().write(ProgressKeys::CurentLevel, level);
        engine->loadScene("Game Play");
        step();
    }
    void TearDown() override {
        nav.reset();
        Episode1Test::TearDown();
    }

    std::optional<eng::Navigation> nav;
};

}  // namespace ep1_test
