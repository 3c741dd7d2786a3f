/*
 * Collects key, mouse and touch events into state that the game polls. Setters update what lasts,
 * such as held keys, and note an edge only on a real change; endFrame then wipes the edges. A
 * frame's events therefore have to come before its readers, and endFrame after them.
 */
#include "engine/core/Input.h"

#include <algorithm>

namespace eng {

float Input::axis(const std::string& name) const {
    if (name == "Mouse X") return mouseDelta_.x;
    // Positions have their origin at the top, so a move from y 100 to 90 gives a delta of -10 and
    // reads as +10, up.
    if (name == "Mouse Y") return -mouseDelta_.y;
    if (name == "Mouse ScrollWheel") return scroll_;
    return 0;
}

void Input::setKey(const std::string& name, bool down) {
    if (down) {
        // insert reports false for a key already held, so a repeated press makes no second down
        // edge.
        if (held_.insert(name).second) down_.insert(name);
    } else if (held_.erase(name)) {
        up_.insert(name);
    }
}

void Input::consumeKey(const std::string& name) {
    down_.erase(name);
    up_.erase(name);
}

void Input::setMousePosition(glm::vec2 p) {
    // Adds up, since several moves can arrive in one frame.
    mouseDelta_ += p - mouse_;
    mouse_ = p;
}

void Input::setMouseButton(int button, bool down) {
    if (button < 0 || button >= 3 || buttons_[button] == down) return;
    buttons_[button] = down;
    (down ? buttonsDown_ : buttonsUp_)[button] = true;
}

void Input::setTouch(int id, glm::vec2 position, Touch::Phase phase) {
    auto it = std::find_if(touches_.begin(), touches_.end(), [id](const Touch& t) { return t.id == id; });
    if (it == touches_.end()) {
        if (phase == Touch::Phase::Ended) return;  // a finger we never saw begin
        touches_.push_back({id, position, Touch::Phase::Began});
        return;
    }
    it->position = position;
    if (phase == Touch::Phase::Ended || it->phase != Touch::Phase::Began) it->phase = phase;
}

void Input::setFocused(bool focused) {
    if (focused_ && !focused) {
        focusLost_ = true;
        for (const auto& name : held_) up_.insert(name);
        held_.clear();
    }
    focused_ = focused;
}

void Input::endFrame() {
    focusLost_ = false;
    down_.clear();
    up_.clear();
    mouseDelta_ = {0, 0};
    scroll_ = 0;
    for (int i = 0; i < 3; ++i) buttonsDown_[i] = buttonsUp_[i] = false;
    // Ended touches go first; the loop below would turn them Stationary and keep them.
    std::erase_if(touches_, [](const Touch& t) { return t.phase == Touch::Phase::Ended; });
    for (auto& t : touches_) t.phase = Touch::Phase::Stationary;
}

}  // namespace eng
