/*
 * Opens an SDL window with an OpenGL context, follows its minimised and fullscreen state, and
 * saves the back buffer as a PNG. create() sets the context attributes, then makes the window, the
 * context and the vsync setting in that order, since each step depends on the one before. Later
 * state comes from events passed to handleEvent() and from direct queries to SDL. Screenshots go
 * through free functions that read whichever context is current.
 */
#include "engine/render/Window.h"

#include "engine/core/Log.h"

#include <SDL.h>
#include <epoxy/gl.h>

namespace eng::render {

std::unique_ptr<Window> Window::create(const WindowOptions& o) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        Log::error(std::string("window: SDL video cannot start: ") + SDL_GetError());
        return nullptr;
    }
    std::unique_ptr<Window> w(new Window());
    bool es = o.profile == GlProfile::Es30;
    // Clears attributes left by an earlier window. Those below must be set before
    // SDL_CreateWindow(), which uses them to choose the pixel format.
    SDL_GL_ResetAttributes();
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, es ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, es ? 0 : 3);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    // With high DPI allowed, the back buffer can have more pixels than the window has screen
    // units, so size() and drawableSize() may differ.
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
    if (o.resizable) flags |= SDL_WINDOW_RESIZABLE;
    if (o.hidden) flags |= SDL_WINDOW_HIDDEN;
    if (o.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    w->window_ =
        SDL_CreateWindow(o.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, o.width, o.height, flags);
    if (!w->window_) {
        Log::error(std::string("window: cannot create the window: ") + SDL_GetError());
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return nullptr;
    }
    w->context_ = SDL_GL_CreateContext(w->window_);
    if (!w->context_) {
        Log::error(std::string("window: cannot create an OpenGL ") + (es ? "ES 3.0" : "3.3 core") +
                   " context: " + SDL_GetError());
        return nullptr;  // the destructor closes the window
    }
    SDL_GL_MakeCurrent(w->window_, w->context_);
    // Asks the context that was really made, not the requested profile; this needs the context to
    // be current.
    w->es_ = !epoxy_is_desktop_gl();
    w->fullscreen_ = o.fullscreen;
    w->setVsync(o.vsync);
    const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    const char* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    // An ES context's version string already starts with "OpenGL ES".
    std::string shown = version ? version : "?";
    // Tests for the prefix: "3.3.0" is shown as "OpenGL 3.3.0", while "OpenGL ES 3.0" stays as it
    // is.
    if (shown.rfind("OpenGL", 0) != 0) shown = "OpenGL " + shown;
    Log::info("window: " + shown + " on " + (renderer ? renderer : "?"));
    return w;
}

Window::~Window() {
    // The context goes before its window. The null checks cover a window whose creation stopped
    // halfway.
    if (context_) SDL_GL_DeleteContext(context_);
    if (window_) SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

bool Window::handleEvent(const SDL_Event& e) {
    if (e.type == SDL_WINDOWEVENT && e.window.windowID == SDL_GetWindowID(window_)) {
        switch (e.window.event) {
            case SDL_WINDOWEVENT_MINIMIZED:
            case SDL_WINDOWEVENT_HIDDEN: minimised_ = true; return true;
            case SDL_WINDOWEVENT_RESTORED:
            case SDL_WINDOWEVENT_SHOWN:
            case SDL_WINDOWEVENT_MAXIMIZED: minimised_ = false; return true;
            case SDL_WINDOWEVENT_RESIZED:
            case SDL_WINDOWEVENT_SIZE_CHANGED: return true;  // sizes are queried, never cached
            default: return false;
        }
    }
    // Key repeats are ignored, so holding F11 down toggles once.
    if (e.type == SDL_KEYDOWN && e.key.keysym.sym == SDLK_F11 && !e.key.repeat) {
        toggleFullscreen();
        return true;
    }
    return false;
}

void Window::toggleFullscreen() { setFullscreen(!fullscreen_); }

void Window::setFullscreen(bool on) {
    // The flag changes only on success, so the next toggle starts from the mode the window is
    // really in.
    if (SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) == 0)
        fullscreen_ = on;
    else
        Log::warning(std::string("window: cannot change fullscreen: ") + SDL_GetError());
}

void Window::resize(glm::ivec2 size) { SDL_SetWindowSize(window_, size.x, size.y); }

// The event flag also covers hidden windows, and SDL's own flag covers a minimise whose event has
// not been handled yet.
bool Window::isMinimised() const { return minimised_ || (SDL_GetWindowFlags(window_) & SDL_WINDOW_MINIMIZED) != 0; }

glm::ivec2 Window::size() const {
    int w = 0, h = 0;
    SDL_GetWindowSize(window_, &w, &h);
    return {w, h};
}

glm::ivec2 Window::drawableSize() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window_, &w, &h);
    return {w, h};
}

void Window::setVsync(bool on) {
    // Applies to the current context. A failure is logged only when turning vsync on.
    if (SDL_GL_SetSwapInterval(on ? 1 : 0) != 0 && on) Log::warning("window: vsync is not available");
}

void Window::swap() { SDL_GL_SwapWindow(window_); }

bool Window::saveScreenshot(const std::string& path) const {
    // The free function reads the current context, so this window's must be made current first.
    // The render:: prefix is needed because the member hides the free function's name.
    SDL_GL_MakeCurrent(window_, context_);
    return render::saveScreenshot(path);
}

bool readBackBuffer(Image& out) {
    SDL_Window* win = SDL_GL_GetCurrentWindow();
    if (!win) {
        Log::error("screenshot: no current GL window");
        return false;
    }
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(win, &w, &h);
    if (w <= 0 || h <= 0) return false;
    out = Image(w, h, 0);
    // Drains older errors, so that the final check reports on this read alone.
    while (glGetError() != GL_NO_ERROR) {
    }
    // The framebuffer binding, read buffer and pack alignment are not restored afterwards.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, out.pixels.data());
    // OpenGL returns the bottom row first, while the image wants the top row first.
    out.flipVertically();
    // Visits the alpha bytes 3, 7, 11 and so on; blending may leave lower values there, which
    // would make the PNG see-through.
    for (size_t i = 3; i < out.pixels.size(); i += 4) out.pixels[i] = 255;
    return glGetError() == GL_NO_ERROR;
}

bool saveScreenshot(const std::string& path) {
    Image img;
    // A failed read writes no file; otherwise the result is that of savePng().
    if (!readBackBuffer(img)) {
        Log::error("screenshot: cannot read the back buffer for " + path);
        return false;
    }
    return savePng(path, img);
}

}  // namespace eng::render
