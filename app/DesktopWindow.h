#pragma once
#include "engine/render/Window.h"

#include <memory>
#include <vector>

struct _SDL_GameController;

namespace eng {
class Input;
}

// The game's desktop window: the SDL window and GL context, its events pumped into the engine's
// input each frame, the cursor shown or hidden as the input asks, audio paused while the window is
// minimised, and game controllers opened as they are plugged in.
class DesktopWindow {
public:
    // Null (and an error line) when it cannot.
    static std::unique_ptr<DesktopWindow> open(eng::render::GlProfile profile);
    ~DesktopWindow();

    // Handles every waiting event; false once the player closed the window.
    bool pumpEvents(eng::Input& input);
    // Minimised: the caller skips drawing but keeps stepping the game.
    bool minimised() const { return window_->isMinimised(); }
    // The screen saver and screen dimming stay off while `on` (the game's keep-awake request).
    void keepScreenAwake(bool on);
    // F11 from a script: the window's own F11 handling sees only real key events.
    void toggleFullscreen();
    void setFullscreen(bool on);
    void resize(glm::ivec2 size);  // a script's: as the player dragging the window's edge
    bool fullscreen() const { return window_->isFullscreen(); }
    glm::ivec2 drawableSize() const { return window_->drawableSize(); }
    void present() { window_->swap(); }
    bool saveScreenshot(const std::string& path) const { return window_->saveScreenshot(path); }

private:
    explicit DesktopWindow(std::unique_ptr<eng::render::Window> window) : window_(std::move(window)) {}
    void pauseAudio(bool paused);
    void controllerAdded(int deviceIndex);
    void controllerRemoved(int instanceId);

    std::unique_ptr<eng::render::Window> window_;
    bool wasMinimised_ = false;
    bool cursorShown_ = true;
    std::vector<unsigned> pausedAudio_;  // devices this window paused, resumed on restore
    std::vector<_SDL_GameController*> controllers_;
};
