#include "app/DesktopWindow.h"

#include "app/SdlInput.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"

#include <SDL.h>

namespace {
// SDL numbers open audio devices from 1 (the legacy device) upward; the game opens few.
constexpr SDL_AudioDeviceID maxAudioDeviceId = 16;
}  // namespace

std::unique_ptr<DesktopWindow> DesktopWindow::open(eng::render::GlProfile profile) {
    eng::render::WindowOptions options;  // 1280x720, resizable, vsync
    options.profile = profile;
    auto window = eng::render::Window::create(options);
    if (!window) return nullptr;
    return std::unique_ptr<DesktopWindow>(new DesktopWindow(std::move(window)));
}

void DesktopWindow::keepScreenAwake(bool on) {
    if (on)
        SDL_DisableScreenSaver();
    else
        SDL_EnableScreenSaver();
    eng::Log::info(std::string("screen saver and dimming ") + (SDL_IsScreenSaverEnabled() ? "allowed" : "kept off"));
}

void DesktopWindow::toggleFullscreen() {
    window_->toggleFullscreen();
    eng::Log::info(std::string("fullscreen ") + (window_->isFullscreen() ? "on" : "off"));
}

DesktopWindow::~DesktopWindow() {
    if (!cursorShown_) SDL_ShowCursor(SDL_ENABLE);
}

bool DesktopWindow::pumpEvents(eng::Input& input) {
    glm::ivec2 points = window_->size(), pixels = window_->drawableSize();
    glm::vec2 pixelsPerPoint(points.x > 0 ? float(pixels.x) / float(points.x) : 1.0f,
                             points.y > 0 ? float(pixels.y) / float(points.y) : 1.0f);
    bool open = true;
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        if (e.type == SDL_QUIT || (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_CLOSE)) {
            open = false;
            continue;
        }
        if (window_->handleEvent(e)) continue;  // resize, minimise, F11
        applyInputEvent(e, input, pixelsPerPoint, pixels);
    }
    if (bool now = window_->isMinimised(); now != wasMinimised_) {
        wasMinimised_ = now;
        eng::Log::info(now ? "window minimised: drawing and audio paused" : "window restored");
        pauseAudio(now);
    }
    if (input.cursorVisible() != cursorShown_) {
        cursorShown_ = input.cursorVisible();
        SDL_ShowCursor(cursorShown_ ? SDL_ENABLE : SDL_DISABLE);
    }
    return open;
}

void DesktopWindow::pauseAudio(bool paused) {
    if (!SDL_WasInit(SDL_INIT_AUDIO)) return;
    if (paused) {
        for (SDL_AudioDeviceID id = 1; id <= maxAudioDeviceId; ++id) {
            if (SDL_GetAudioDeviceStatus(id) != SDL_AUDIO_PLAYING) continue;
            SDL_PauseAudioDevice(id, 1);
            pausedAudio_.push_back(id);
        }
    } else {
        for (unsigned id : pausedAudio_) SDL_PauseAudioDevice(id, 0);
        pausedAudio_.clear();
    }
}
