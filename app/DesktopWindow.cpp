/*
 * Carries SDL's events into the engine's input once per frame and brings the cursor and the sound
 * into line with the window's state. pumpEvents offers each event in turn to the close check, the
 * controller handling, the window itself and last the game's input, and the first taker keeps it.
 * Only when the queue is empty does it compare the minimised state and the cursor with what it
 * last applied, so it acts on changes and not on every frame.
 */
#include "app/DesktopWindow.h"

#include "app/SdlInput.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"

#include <SDL.h>

namespace {
// SDL numbers open audio devices from 1 (the legacy device) upward; the game opens few.
constexpr SDL_AudioDeviceID maxAudioDeviceId = 16;
// The window resizes freely down to where the menus' type stays readable.
constexpr int minimumWidth = 480, minimumHeight = 270;
}  // namespace

std::unique_ptr<DesktopWindow> DesktopWindow::open(eng::render::GlProfile profile) {
    eng::render::WindowOptions options;  // 1280x720, resizable, vsync
    options.profile = profile;
    auto window = eng::render::Window::create(options);
    if (!window) return nullptr;
    // Without controllers the game still runs, so a failed start of that subsystem is only a
    // warning.
    SDL_SetWindowMinimumSize(window->sdlWindow(), minimumWidth, minimumHeight);
    // Controllers already plugged in arrive as device-added events at the first pump.
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0)
        eng::Log::warning(std::string("no game controllers: ") + SDL_GetError());
    // make_unique cannot reach the private constructor, so the object is made with new.
    return std::unique_ptr<DesktopWindow>(new DesktopWindow(std::move(window)));
}

void DesktopWindow::keepScreenAwake(bool on) {
    if (on)
        SDL_DisableScreenSaver();
    else
        SDL_EnableScreenSaver();
    // Logs what SDL reports after the call rather than what was asked for; the size and fullscreen
    // lines below do likewise.
    eng::Log::info(std::string("screen saver and dimming ") + (SDL_IsScreenSaverEnabled() ? "allowed" : "kept off"));
}

void DesktopWindow::resize(glm::ivec2 size) {
    window_->resize(size);
    const glm::ivec2 now = window_->size();
    eng::Log::info("window resized to " + std::to_string(now.x) + "x" + std::to_string(now.y));
}

void DesktopWindow::toggleFullscreen() { setFullscreen(!window_->isFullscreen()); }

void DesktopWindow::setFullscreen(bool on) {
    if (on == window_->isFullscreen()) return;
    window_->setFullscreen(on);
    eng::Log::info(std::string("fullscreen ") + (window_->isFullscreen() ? "on" : "off"));
}

// SDL's cursor state outlives this object, so a hidden cursor is shown again. Controllers are
// closed while their subsystem still runs; `window_` goes after this body, as members do.
DesktopWindow::~DesktopWindow() {
    if (!cursorShown_) SDL_ShowCursor(SDL_ENABLE);
    for (SDL_GameController* c : controllers_) SDL_GameControllerClose(c);
    // The subsystem may have failed to start in `open`, so it is stopped only if it is running.
    if (SDL_WasInit(SDL_INIT_GAMECONTROLLER)) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

// Takes a device index, as SDL's added event carries; the removed event carries an instance id
// instead. The two numbers are not interchangeable, which is why removal has to ask each open
// controller for its id.
void DesktopWindow::controllerAdded(int deviceIndex) {
    SDL_GameController* c = SDL_GameControllerOpen(deviceIndex);
    if (!c) {
        eng::Log::warning(std::string("a game controller could not be opened: ") + SDL_GetError());
        return;
    }
    for (SDL_GameController* open : controllers_)
        if (open == c) return;  // SDL hands out the same one twice: once is enough
    controllers_.push_back(c);
    const char* name = SDL_GameControllerName(c);
    eng::Log::info(std::string("game controller connected: ") + (name ? name : "unnamed"));
}

void DesktopWindow::controllerRemoved(int instanceId) {
    std::erase_if(controllers_, [instanceId](SDL_GameController* c) {
        if (SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c)) != instanceId) return false;
        SDL_GameControllerClose(c);
        eng::Log::info("game controller disconnected");
        return true;
    });
}

bool DesktopWindow::pumpEvents(eng::Input& input) {
    glm::ivec2 points = window_->size(), pixels = window_->drawableSize();
    // Input events count in window points while drawing counts in pixels: 1280 points over 2560
    // pixels gives 2. A side of zero points falls back to 1 instead of dividing by zero.
    glm::vec2 pixelsPerPoint(points.x > 0 ? float(pixels.x) / float(points.x) : 1.0f,
                             points.y > 0 ? float(pixels.y) / float(points.y) : 1.0f);
    bool open = true;
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        if (e.type == SDL_QUIT || (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_CLOSE)) {
            // The loop goes on after a close, so the rest of the queue is still handled in this
            // frame.
            open = false;
            continue;
        }
        if (e.type == SDL_CONTROLLERDEVICEADDED) {
            controllerAdded(e.cdevice.which);
            continue;
        }
        if (e.type == SDL_CONTROLLERDEVICEREMOVED) {
            controllerRemoved(e.cdevice.which);
            continue;
        }
        if (window_->handleEvent(e)) continue;  // resize, minimise, F11
        applyInputEvent(e, input, pixelsPerPoint, pixels);
    }
    if (bool now = window_->isMinimised(); now != wasMinimised_) {
        wasMinimised_ = now;
        // Some window managers minimise without a focus event: a minimised game has none either way.
        if (now) input.setFocused(false);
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
            // Only devices that are playing are paused and remembered. If 1 plays and 2 was
            // already paused, the list holds just 1, and restoring the window leaves 2 silent. Ids
            // that are not open report as stopped and are passed over too.
            if (SDL_GetAudioDeviceStatus(id) != SDL_AUDIO_PLAYING) continue;
            SDL_PauseAudioDevice(id, 1);
            pausedAudio_.push_back(id);
        }
    } else {
        for (unsigned id : pausedAudio_) SDL_PauseAudioDevice(id, 0);
        pausedAudio_.clear();
    }
}
