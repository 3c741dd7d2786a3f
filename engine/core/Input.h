#pragma once
#include <glm/glm.hpp>

#include <string>
#include <unordered_set>
#include <vector>

namespace eng {

// Keys, mouse and touches of this frame, fed by the front end (window events or a script).
// Keys are named as SDL names them ("Escape", "W", "Space", "Up"); Escape is the device's back key.
class Input {
public:
    struct Touch {
        int id;
        glm::vec2 position;  // pixels, origin top-left
        enum class Phase { Began, Moved, Stationary, Ended } phase;
    };

    bool key(const std::string& name) const { return held_.contains(name); }
    bool keyDown(const std::string& name) const { return down_.contains(name); }
    bool keyUp(const std::string& name) const { return up_.contains(name); }
    bool backKeyUp() const { return keyUp("Escape"); }

    glm::vec2 mousePosition() const { return mouse_; }  // pixels, origin top-left
    bool mouseButton(int button) const { return button >= 0 && button < 3 && buttons_[button]; }  // held now
    bool mouseButtonDown(int button) const { return button >= 0 && button < 3 && buttonsDown_[button]; }
    bool mouseButtonUp(int button) const { return button >= 0 && button < 3 && buttonsUp_[button]; }
    const std::vector<Touch>& touches() const { return touches_; }
    // "Mouse X", "Mouse Y" (pixels moved this frame, Y up) and "Mouse ScrollWheel"; others read 0.
    float axis(const std::string& name) const;

    // The window has the keyboard; focusLost() is true in the frame it went to another window.
    bool focused() const { return focused_; }
    bool focusLost() const { return focusLost_; }

    bool cursorVisible() const { return cursorVisible_; }
    void setCursorVisible(bool visible) { cursorVisible_ = visible; }
    // Losing the focus lets go of the held keys: their releases go to the other window.
    void setFocused(bool focused);

    // Front end side.
    void setKey(const std::string& name, bool down);
    // Takes this frame's press and release of `name` away from every later reader: an overlay
    // that owns the key (a modal ad card and the back key) uses it up.
    void consumeKey(const std::string& name);
    void setMousePosition(glm::vec2 p);
    void setMouseButton(int button, bool down);
    void addScroll(float amount) { scroll_ += amount; }
    void setTouches(std::vector<Touch> touches) { touches_ = std::move(touches); }
    // One finger's event: Began adds it, Moved moves it, Ended marks it (gone after the frame).
    // A finger that began this frame stays Began however it moves until the frame ends.
    void setTouch(int id, glm::vec2 position, Touch::Phase phase);
    // Forgets this frame's edges (down/up, movement, scroll); called by the engine after a frame.
    void endFrame();

private:
    std::unordered_set<std::string> held_, down_, up_;
    glm::vec2 mouse_{0}, mouseDelta_{0};
    bool buttons_[3] = {}, buttonsDown_[3] = {}, buttonsUp_[3] = {};
    float scroll_ = 0;
    std::vector<Touch> touches_;
    bool cursorVisible_ = true;
    bool focused_ = true, focusLost_ = false;
};

}  // namespace eng
