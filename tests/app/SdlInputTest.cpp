#include "app/SdlInput.h"
#include "engine/core/Input.h"

#include <SDL.h>
#include <gtest/gtest.h>

namespace {
SDL_Event key(SDL_Keycode sym, bool down) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.keysym.sym = sym;
    return e;
}
SDL_Event button(Uint8 which, bool down, int x, int y) {
    SDL_Event e{};
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.button = which;
    e.button.x = x;
    e.button.y = y;
    return e;
}
SDL_Event finger(Uint32 type, SDL_FingerID id, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
}
constexpr glm::vec2 oneToOne{1, 1};
constexpr glm::ivec2 screen{1280, 720};
}  // namespace

TEST(SdlInput, KeysArriveUnderTheNamesScriptsUse) {
    struct Case {
        SDL_Keycode sym;
        const char* name;
    } cases[] = {{SDLK_w, "W"}, {SDLK_ESCAPE, "Escape"}, {SDLK_SPACE, "Space"}, {SDLK_UP, "Up"}, {SDLK_e, "E"}};
    for (const Case& c : cases) {
        eng::Input in;
        applyInputEvent(key(c.sym, true), in, oneToOne, screen);
        EXPECT_TRUE(in.keyDown(c.name)) << c.name;
        applyInputEvent(key(c.sym, false), in, oneToOne, screen);
        EXPECT_TRUE(in.keyUp(c.name)) << c.name;
    }
}

TEST(SdlInput, MouseButtonsAndPositionInBackBufferPixels) {
    eng::Input in;
    applyInputEvent(button(SDL_BUTTON_RIGHT, true, 100, 50), in, {2, 2}, screen);  // a high-DPI window
    EXPECT_TRUE(in.mouseButtonDown(1));
    EXPECT_EQ(in.mousePosition(), glm::vec2(200, 100));
    applyInputEvent(button(SDL_BUTTON_LEFT, true, 100, 50), in, {2, 2}, screen);
    applyInputEvent(button(SDL_BUTTON_LEFT, false, 100, 50), in, {2, 2}, screen);
    EXPECT_TRUE(in.mouseButtonDown(0) && in.mouseButtonUp(0));
    SDL_Event wheel{};
    wheel.type = SDL_MOUSEWHEEL;
    wheel.wheel.y = -2;
    EXPECT_TRUE(applyInputEvent(wheel, in, oneToOne, screen));
    EXPECT_EQ(in.axis("Mouse ScrollWheel"), -2);
    SDL_Event other{};
    other.type = SDL_WINDOWEVENT;
    EXPECT_FALSE(applyInputEvent(other, in, oneToOne, screen));
}

TEST(SdlInput, FingersBecomeTouchesInPixels) {
    eng::Input in;
    applyInputEvent(finger(SDL_FINGERDOWN, 3, 0.5f, 0.25f), in, oneToOne, screen);
    ASSERT_EQ(in.touches().size(), 1u);
    EXPECT_EQ(in.touches()[0].position, glm::vec2(640, 180));
    in.endFrame();
    applyInputEvent(finger(SDL_FINGERUP, 3, 0.5f, 0.5f), in, oneToOne, screen);
    EXPECT_EQ(in.touches()[0].phase, eng::Input::Touch::Phase::Ended);
    in.endFrame();
    EXPECT_TRUE(in.touches().empty());
}
