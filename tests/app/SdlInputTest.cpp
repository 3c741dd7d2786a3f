/*
 * Builds SDL events by hand, passes them to applyInputEvent and reads the result from an
 * eng::Input, with no window opened. Mouse positions are multiplied by the scale argument and
 * finger positions by the screen size; the return value tells whether the event was used. Press
 * and release edges, ended touches and the loss of focus last until endFrame, while held keys and
 * the focus state outlive it. Tests therefore check edges before calling endFrame, and call it
 * first when they need a key that is held and no longer newly pressed.
 */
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
// SDL gives finger positions as fractions of the window from 0 to 1, not as pixels.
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
        // A new Input for each case keeps the edges of the one before from satisfying the check.
        eng::Input in;
        applyInputEvent(key(c.sym, true), in, oneToOne, screen);
        EXPECT_TRUE(in.keyDown(c.name)) << c.name;
        applyInputEvent(key(c.sym, false), in, oneToOne, screen);
        EXPECT_TRUE(in.keyUp(c.name)) << c.name;
    }
}

TEST(SdlInput, MouseButtonsAndPositionInBackBufferPixels) {
    eng::Input in;
    // The scale of 2 turns window position (100, 50) into (200, 100). SDL numbers the right button
    // 3, but the input knows it as 1, and the left as 0.
    applyInputEvent(button(SDL_BUTTON_RIGHT, true, 100, 50), in, {2, 2}, screen);  // a high-DPI window
    EXPECT_TRUE(in.mouseButtonDown(1));
    EXPECT_EQ(in.mousePosition(), glm::vec2(200, 100));
    applyInputEvent(button(SDL_BUTTON_LEFT, true, 100, 50), in, {2, 2}, screen);
    applyInputEvent(button(SDL_BUTTON_LEFT, false, 100, 50), in, {2, 2}, screen);
    // Both edges are kept when a click starts and ends within one frame, so a quick click is not
    // lost.
    EXPECT_TRUE(in.mouseButtonDown(0) && in.mouseButtonUp(0));
    SDL_Event wheel{};
    wheel.type = SDL_MOUSEWHEEL;
    wheel.wheel.y = -2;
    EXPECT_TRUE(applyInputEvent(wheel, in, oneToOne, screen));
    EXPECT_EQ(in.axis("Mouse ScrollWheel"), -2);
    SDL_Event other{};
    other.type = SDL_WINDOWEVENT;
    // A window event that is no change of focus is left unused, and the caller learns this from
    // the false.
    EXPECT_FALSE(applyInputEvent(other, in, oneToOne, screen));
}

TEST(SdlInput, FingersBecomeTouchesInPixels) {
    eng::Input in;
    applyInputEvent(finger(SDL_FINGERDOWN, 3, 0.5f, 0.25f), in, oneToOne, screen);
    ASSERT_EQ(in.touches().size(), 1u);
    // 0.5 of 1280 is 640 and 0.25 of 720 is 180.
    EXPECT_EQ(in.touches()[0].position, glm::vec2(640, 180));
    in.endFrame();
    applyInputEvent(finger(SDL_FINGERUP, 3, 0.5f, 0.5f), in, oneToOne, screen);
    // A lifted finger stays in the list as Ended for one frame so that game code can see it go;
    // the next endFrame removes it.
    EXPECT_EQ(in.touches()[0].phase, eng::Input::Touch::Phase::Ended);
    in.endFrame();
    EXPECT_TRUE(in.touches().empty());
}

namespace {
SDL_Event padButton(Uint8 which, bool down) {
    SDL_Event e{};
    e.type = down ? SDL_CONTROLLERBUTTONDOWN : SDL_CONTROLLERBUTTONUP;
    e.cbutton.button = which;
    return e;
}
// Stick values run from -32768 to 32767, and on the Y axis negative is forward.
SDL_Event padAxis(Uint8 axis, Sint16 value) {
    SDL_Event e{};
    e.type = SDL_CONTROLLERAXISMOTION;
    e.caxis.axis = axis;
    e.caxis.value = value;
    return e;
}
SDL_Event windowEvent(Uint8 what) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = what;
    return e;
}
}  // namespace

// Each controller input presses and releases what its keyboard key does, under the same name,
// so every screen and level reads the controller through the keys it already knows.
TEST(SdlInput, AControllerPressesTheKeysOfTheSameOperations) {
    // Press and release are whole events, so buttons and stick axes share one loop. The "turns
    // right" row releases at 2000 and not 0, because a stick need only come near its centre to let
    // go.
    struct Case {
        const char* what;
        SDL_Event press, release;
        SDL_Keycode keyboard;
        const char* name;
    } cases[] = {
        {"A acts", padButton(SDL_CONTROLLER_BUTTON_A, true), padButton(SDL_CONTROLLER_BUTTON_A, false), SDLK_e, "E"},
        {"X holds", padButton(SDL_CONTROLLER_BUTTON_X, true), padButton(SDL_CONTROLLER_BUTTON_X, false), SDLK_SPACE,
         "Space"},
        {"B is back", padButton(SDL_CONTROLLER_BUTTON_B, true), padButton(SDL_CONTROLLER_BUTTON_B, false), SDLK_ESCAPE,
         "Escape"},
        {"Start pauses", padButton(SDL_CONTROLLER_BUTTON_START, true), padButton(SDL_CONTROLLER_BUTTON_START, false),
         SDLK_ESCAPE, "Escape"},
        {"the stick forward walks", padAxis(SDL_CONTROLLER_AXIS_LEFTY, -30000), padAxis(SDL_CONTROLLER_AXIS_LEFTY, 0),
         SDLK_w, "W"},
        {"the stick back reverses", padAxis(SDL_CONTROLLER_AXIS_LEFTY, 30000), padAxis(SDL_CONTROLLER_AXIS_LEFTY, 0),
         SDLK_s, "S"},
        {"the stick left turns left", padAxis(SDL_CONTROLLER_AXIS_LEFTX, -32768), padAxis(SDL_CONTROLLER_AXIS_LEFTX, 0),
         SDLK_a, "A"},
        {"the stick right turns right", padAxis(SDL_CONTROLLER_AXIS_LEFTX, 32767),
         padAxis(SDL_CONTROLLER_AXIS_LEFTX, 2000), SDLK_d, "D"},
        {"the d-pad walks", padButton(SDL_CONTROLLER_BUTTON_DPAD_UP, true),
         padButton(SDL_CONTROLLER_BUTTON_DPAD_UP, false), SDLK_w, "W"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case drives two inputs side by side, one by controller and one by keyboard, so the
        // keyboard's own result is the measure for the controller's.
        eng::Input pad, keyboard;
        EXPECT_TRUE(applyInputEvent(c.press, pad, oneToOne, screen));
        applyInputEvent(key(c.keyboard, true), keyboard, oneToOne, screen);
        EXPECT_TRUE(pad.keyDown(c.name) && pad.key(c.name));
        EXPECT_EQ(pad.keyDown(c.name), keyboard.keyDown(c.name));
        // Ending the frame drops the press edge but keeps the key held, so the release falls in a
        // later frame, as it does in play.
        pad.endFrame();
        keyboard.endFrame();
        applyInputEvent(c.release, pad, oneToOne, screen);
        applyInputEvent(key(c.keyboard, false), keyboard, oneToOne, screen);
        EXPECT_TRUE(pad.keyUp(c.name) && !pad.key(c.name));
        EXPECT_EQ(pad.keyUp(c.name), keyboard.keyUp(c.name));
    }
}

TEST(SdlInput, TheStickPressesPastAThirdAndLetsGoUnderASixthWithoutChattering) {
    eng::Input in;
    // A third of 32767 is about 10922 and a sixth about 5461. From rest, 9000 is therefore too
    // little to press and 12000 is enough; once the key is held, 9000 is still too much to let go.
    applyInputEvent(padAxis(SDL_CONTROLLER_AXIS_LEFTY, -9000), in, oneToOne, screen);
    EXPECT_FALSE(in.key("W")) << "a light touch is not a step";
    applyInputEvent(padAxis(SDL_CONTROLLER_AXIS_LEFTY, -12000), in, oneToOne, screen);
    EXPECT_TRUE(in.keyDown("W"));
    // Clears the first press edge; otherwise the check after the wobble could not tell a second
    // press from the first.
    in.endFrame();
    applyInputEvent(padAxis(SDL_CONTROLLER_AXIS_LEFTY, -9000), in, oneToOne, screen);
    applyInputEvent(padAxis(SDL_CONTROLLER_AXIS_LEFTY, -12000), in, oneToOne, screen);
    EXPECT_TRUE(in.key("W"));
    EXPECT_FALSE(in.keyUp("W") || in.keyDown("W")) << "wobbling near the threshold keeps the one press";
    // One event crosses the whole range, so it has to release W as well as press S; with only the
    // press, both keys would be held at once.
    applyInputEvent(padAxis(SDL_CONTROLLER_AXIS_LEFTY, 12000), in, oneToOne, screen);
    EXPECT_TRUE(in.keyUp("W") && in.keyDown("S")) << "straight from forward to back";
}

TEST(SdlInput, LosingTheFocusIsAnEdgeAndLetsGoOfTheHeldKeys) {
    eng::Input in;
    applyInputEvent(key(SDLK_w, true), in, oneToOne, screen);
    // W is now held with no fresh edge, the state in which a player switches windows.
    in.endFrame();
    EXPECT_TRUE(applyInputEvent(windowEvent(SDL_WINDOWEVENT_FOCUS_LOST), in, oneToOne, screen));
    EXPECT_TRUE(in.focusLost());
    EXPECT_FALSE(in.focused());
    // No SDL_KEYUP was sent: the loss of focus itself makes the release edge, without which W
    // would stay held.
    EXPECT_TRUE(in.keyUp("W") && !in.key("W")) << "its release would go to the other window";
    in.endFrame();
    // focusLost lasts one frame, while focused stays false until the gain arrives.
    EXPECT_FALSE(in.focusLost());
    applyInputEvent(windowEvent(SDL_WINDOWEVENT_FOCUS_GAINED), in, oneToOne, screen);
    EXPECT_TRUE(in.focused());
    EXPECT_FALSE(in.focusLost());
}
