#include "app/SdlInput.h"

#include "engine/core/Input.h"

#include <SDL.h>

namespace {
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
            if (name && *name) input.setKey(name, e.type == SDL_KEYDOWN);
            return true;
        }
        case SDL_MOUSEMOTION:
            input.setMousePosition(glm::vec2(float(e.motion.x), float(e.motion.y)) * pixelsPerPoint);
            return true;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            input.setMousePosition(glm::vec2(float(e.button.x), float(e.button.y)) * pixelsPerPoint);
            input.setMouseButton(buttonIndex(e.button.button), e.type == SDL_MOUSEBUTTONDOWN);
            return true;
        case SDL_MOUSEWHEEL:
            input.addScroll(float(e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -e.wheel.y : e.wheel.y));
            return true;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            Phase phase = e.type == SDL_FINGERDOWN ? Phase::Began
                          : e.type == SDL_FINGERUP ? Phase::Ended
                                                   : Phase::Moved;
            glm::vec2 at(e.tfinger.x * float(drawable.x), e.tfinger.y * float(drawable.y));
            input.setTouch(int(e.tfinger.fingerId), at, phase);
            return true;
        }
        default: return false;
    }
}
