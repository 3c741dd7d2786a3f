#pragma once
#include "engine/render/Image.h"

#include <glm/glm.hpp>

#include <memory>
#include <string>

union SDL_Event;
struct SDL_Window;

namespace eng::render {

enum class GlProfile : uint8_t { Core33, Es30 };

struct WindowOptions {
    int width = 1280, height = 720;
    std::string title = "Family Day";
    bool resizable = true;
    bool vsync = true;
    bool fullscreen = false;  // desktop fullscreen
    bool hidden = false;
    GlProfile profile = GlProfile::Core33;
};

// The SDL2 window and its OpenGL context (3.3 core, or ES 3.0), current on the creating thread.
// The caller pumps events and passes each to handleEvent().
class Window {
public:
    static std::unique_ptr<Window> create(const WindowOptions& options = {});  // nullptr + log on failure
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // Resize, minimise / restore and the F11 fullscreen toggle; true if the event was one of those.
    bool handleEvent(const SDL_Event& event);
    void toggleFullscreen();
    // The window's size in screen coordinates, as a player dragging its edge sets it (never below
    // the window's minimum).
    void resize(glm::ivec2 size);
    void setFullscreen(bool on);
    bool isFullscreen() const { return fullscreen_; }
    // While minimised callers skip drawing and pause audio.
    bool isMinimised() const;

    glm::ivec2 size() const;          // window size in screen coordinates
    glm::ivec2 drawableSize() const;  // back buffer pixels (what a Frame's width and height are)
    void setVsync(bool on);
    bool isEs() const { return es_; }

    // Presents the back buffer.
    void swap();
    // Writes the current back buffer (call after rendering, before swap) as a PNG.
    bool saveScreenshot(const std::string& path) const;

    SDL_Window* sdlWindow() const { return window_; }

private:
    Window() = default;
    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
    bool fullscreen_ = false;
    bool minimised_ = false;
    bool es_ = false;
};

// The back buffer of the current GL context's window, rows from the top, alpha 255.
bool readBackBuffer(Image& out);
// Writes a PNG of the current back buffer (of the current GL context's window).
bool saveScreenshot(const std::string& path);

}  // namespace eng::render
