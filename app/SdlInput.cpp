/*
 * Turns one SDL event at a time into calls on the engine's input, so that keyboard, mouse, touch,
 * controller and window focus arrive there in the engine's own terms. Controller buttons and the
 * left stick become named keys and go through the same setKey as the keyboard. The stick keeps no
 * state here: whether one half of an axis counts as pressed is read back from the input's key.
 */
#include "app/SdlInput.h"

#include "engine/core/Input.h"

#include <SDL.h>

namespace {
// Past a third of its travel the stick presses its key; back under a sixth, it lets go, so a
// stick resting near the threshold does not chatter.
constexpr int stickPress = 11000;
constexpr int stickRelease = 5500;

const char* controllerKey(Uint8 button) {
    switch (button) {
        case SDL_CONTROLLER_BUTTON_A: return "E";
        case SDL_CONTROLLER_BUTTON_X: return "Space";
        case SDL_CONTROLLER_BUTTON_B:
        case SDL_CONTROLLER_BUTTON_START: return "Escape";
        case SDL_CONTROLLER_BUTTON_DPAD_UP: return "W";
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN: return "S";
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT: return "A";
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: return "D";
        default: return nullptr;
    }
}

// One half of a stick axis as a key: pressed past stickPress, released back under stickRelease.
void stickKey(eng::Input& input, const char* key, int travel) {
    // Between the two limits neither branch runs and the key stays as it is: a travel of 8000
    // keeps a pressed key down and does not press a released one.
    if (travel >= stickPress && !input.key(key))
        input.setKey(key, true);
    else if (travel < stickRelease && input.key(key))
        input.setKey(key, false);
}

int buttonIndex(Uint8 sdlButton) {
    switch (sdlButton) {
        case SDL_BUTTON_LEFT: return 0;
        case SDL_BUTTON_RIGHT: return 1;
        case SDL_BUTTON_MIDDLE: return 2;
        default: return -1;
    }
}
}  // namespace

bool applyInputEvent(const SDL_Event& e, eng::Input& input, glm::vec2 pixelsPerPoint, glm::ivec2 drawable) {
    using Phase = eng::Input::Touch::Phase;
    switch (e.type) {
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            const char* name = SDL_GetKeyName(e.key.keysym.sym);
            // SDL gives an empty name for a key it cannot name; such a key is dropped, yet the
            // event still counts as input.
            if (name && *name) input.setKey(name, e.type == SDL_KEYDOWN);
            return true;
        }
        case SDL_MOUSEMOTION:
            input.setMousePosition(glm::vec2(float(e.motion.x), float(e.motion.y)) * pixelsPerPoint);
            return true;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            // The position goes in before the button, so the press or release finds the pointer
            // where the click happened.
            input.setMousePosition(glm::vec2(float(e.button.x), float(e.button.y)) * pixelsPerPoint);
            input.setMouseButton(buttonIndex(e.button.button), e.type == SDL_MOUSEBUTTONDOWN);
            return true;
        case SDL_MOUSEWHEEL:
            // With flipped scrolling SDL reports the opposite sign, so it is turned back: a
            // flipped -1 adds 1.
            input.addScroll(float(e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -e.wheel.y : e.wheel.y));
            return true;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            Phase phase = e.type == SDL_FINGERDOWN ? Phase::Began
                          : e.type == SDL_FINGERUP ? Phase::Ended
                                                   : Phase::Moved;
            // SDL gives fingers as fractions of the window, not as points like the mouse: 0.5 on a
            // drawable 1920 wide is 960.
            glm::vec2 at(e.tfinger.x * float(drawable.x), e.tfinger.y * float(drawable.y));
            input.setTouch(int(e.tfinger.fingerId), at, phase);
            return true;
        }
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP: {
            const char* name = controllerKey(e.cbutton.button);
            if (name) input.setKey(name, e.type == SDL_CONTROLLERBUTTONDOWN);
            return true;
        }
        case SDL_CONTROLLERAXISMOTION: {
            const int value = e.caxis.value;  // -32768..32767; up and left are negative
            if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY) {
                // Both halves are fed on every motion, so a jump from full up to a value of 20000
                // lets go of W (travel -20000) and presses S in one event.
                stickKey(input, "W", -value);
                stickKey(input, "S", value);
            } else if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX) {
                stickKey(input, "A", -value);
                stickKey(input, "D", value);
            }
            return true;
        }
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) input.setFocused(false);
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) input.setFocused(true);
            // Other window events, such as a resize, return false.
            return e.window.event == SDL_WINDOWEVENT_FOCUS_LOST || e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED;
        default: return false;
    }
}
