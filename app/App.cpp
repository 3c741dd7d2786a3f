#include "app/App.h"

#include "app/Autopilot.h"
#include "app/DesktopWindow.h"
#include "app/Script.h"
#include "content/Assets.h"
#include "content/GameScenes.h"
#include "content/GameSettings.h"
#include "content/GameSounds.h"
#include "engine/audio/MixerAudio.h"
#include "engine/audio/SoundCues.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Services.h"
#include "engine/core/Trace.h"
#include "engine/graphics/RenderSystem.h"
#include "engine/nav/Navigation.h"
#include "engine/net/DesktopUrlOpener.h"
#include "engine/net/HttpClient.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/platform/DataFolder.h"
#include "engine/platform/Device.h"
#include "engine/platform/FilePrefStore.h"
#include "engine/platform/Files.h"
#include "engine/platform/ProcessStats.h"
#include "engine/platform/Settings.h"
#include "engine/render/GlRenderer.h"
#include "engine/speech/EspeakSpeech.h"
#include "engine/ui/UiFrameBridge.h"
#include "engine/ui/UiSystem.h"
#include "game/core/AddIds.h"
#include "game/core/PlayerSettings.h"
#include "game/core/SceneNames.h"

#include <SDL.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <thread>

namespace {
constexpr double headlessFrameSeconds = 1.0 / 60;
// A headless run with nothing to end it shows the start-up and stops.
constexpr double defaultHeadlessSeconds = 20;
// A minimised window has no vsync to pace it: the game keeps stepping at about this rate.
constexpr auto minimisedFrame = std::chrono::milliseconds(16);

// SIGINT or SIGTERM in a headless run: the loop ends at the next frame and the store is flushed,
// as at any orderly exit. A window gets the same from SDL as a quit event.
volatile std::sig_atomic_t stopSignal = 0;
extern "C" void onStopSignal(int signal) { stopSignal = signal; }

// A headless run has nobody to look at a browser: URLs are traced and logged, not opened.
class HeadlessUrlOpener : public eng::UrlOpener {
protected:
    bool launch(const std::string& url) override {
        eng::Log::info("headless run: not opening " + url);
        return true;
    }
};

// A soak run's main menu between passes: long enough for the last requests and sounds to end, so
// every pass is measured at the same point.
constexpr long soakSettleFrames = 120;

// What the process and the engine hold after a soak pass, as a line and a `soak` trace event.
struct SoakFigures {
    eng::ProcessStats process;
    std::size_t objects, meshes, textures, materials, bodies, sounds, httpHandles;
};

void reportSoak(eng::Trace& trace, const std::string& when, const SoakFigures& f) {
    std::printf(
        "soak %s: rss %zu KiB, fds %d, objects %zu, meshes %zu, textures %zu, materials %zu, bodies %zu, "
        "sounds %zu, http handles %zu\n",
        when.c_str(), f.process.residentKiB, f.process.openFds, f.objects, f.meshes, f.textures, f.materials, f.bodies,
        f.sounds, f.httpHandles);
    std::fflush(stdout);
    if (trace.enabled())
        trace.emit("soak", {{"when", when},
                            {"rss_kib", f.process.residentKiB},
                            {"fds", f.process.openFds},
                            {"objects", f.objects},
                            {"meshes", f.meshes},
                            {"textures", f.textures},
                            {"materials", f.materials},
                            {"bodies", f.bodies},
                            {"sounds", f.sounds},
                            {"http_handles", f.httpHandles}});
}

std::vector<ScriptCommand> loadScript(const std::string& file) {
    if (file.empty()) return {};
    eng::FileRead read = eng::readFile(file);
    if (!read.ok) {
        eng::Log::error("cannot read the script " + file + (read.error.empty() ? "" : ": " + read.error));
        return {};
    }
    return parseScript(read.text, file);
}
}  // namespace

int runApp(const CommandLine& options) {
    // The run's services: declared before the engine, so they outlive it.
    eng::Trace trace;
    if (!options.traceFile.empty()) trace.openFile(options.traceFile);
    eng::Log::ToTrace logToTrace(trace);
    eng::Settings settings;
    declareGameSettings(settings);
    if (!options.settingsFile.empty()) settings.loadFile(options.settingsFile);
    eng::DataFolder folder(options.dataDir);
    eng::FilePrefStore store(folder.path());
    eng::Device device(folder, settings);
    eng::HttpClient http;
    eng::DesktopUrlOpener desktopUrls;
    HeadlessUrlOpener headlessUrls;
    // A headless run mixes into SDL's dummy driver: the sounds and speech run as they would, unheard.
    eng::MixerAudio audio({Assets::folder().string(), options.headless ? "dummy" : ""});
    eng::EspeakSpeech speech(audio);
    eng::Services services({trace, settings, store, device, http,
                            options.headless ? static_cast<eng::UrlOpener&>(headlessUrls) : desktopUrls, &audio,
                            &speech});
    AddIds::load(settings);

    std::unique_ptr<DesktopWindow> window;
    if (!options.headless) {
        window = DesktopWindow::open(options.gles ? eng::render::GlProfile::Es30 : eng::render::GlProfile::Core33);
        if (!window) eng::Log::error("cannot open the game window; running without one (as --headless)");
        if (window) {
            device.setKeepAwakeHook([w = window.get()](bool on) { w->keepScreenAwake(on); });
            if (device.keepAwake()) window->keepScreenAwake(true);
            device.setFullscreenHook([w = window.get()](bool on) { w->setFullscreen(on); });
        }
    }
    // The player's volumes, speech switch and fullscreen, as the settings panel stored them.
    PlayerSettings::load(store).apply(services);
    const bool headless = !window;
    if (headless && !options.screenshotFile.empty())
        eng::Log::info("no window: nothing to capture for the screenshot " + options.screenshotFile);

    int exitCode = 0;
    {
        eng::Engine engine(services);
        eng::Http::pollEveryFrame(engine);
        // The game's audio volume (silenced while paused) is the mixer's master volume.
        engine.addSystem(eng::FramePhase::LateUpdates, eng::systemOrder::audioVolume, "audio volume", nullptr, [&] {
            if (audio.masterVolume() != engine.audioVolume()) audio.setMasterVolume(engine.audioVolume());
        });
        eng::RenderSystem graphics(engine);
        eng::PhysicsWorld physics(engine);
        eng::Navigation navigation(engine);
        std::unique_ptr<eng::render::Renderer> renderer;
        if (window) {
            auto gl = std::make_unique<eng::render::GlRenderer>(graphics.resources());
            if (!gl->isReady()) eng::Log::error("the OpenGL renderer did not start; the window stays blank");
            renderer = std::move(gl);
        } else {
            renderer = std::make_unique<eng::render::NullRenderer>(graphics.resources());
        }
        eng::UiSystem ui(engine);
        ui.setTargetFrame(&graphics.frame());
        ui.setScreenSize(graphics.screenSize());
        if (eng::render::Font* font = graphics.resources().font({})) ui.setTextMeasure(eng::fontTextMeasure(*font));
        // Screens go out into and come in out of a dusk of the menus' ink rather than cutting.
        ui.setSceneFade(0.45f, {0.18f, 0.13f, 0.25f, 1});
        ui.setSceneFadeOut(0.2f);
        registerGameScenes(engine);
        eng::SoundCues sounds(engine, loadSoundCues());
        engine.onSceneChanged([&](const std::string& name) {
            store.flush();
            if (headless) std::printf("scene %-18s at %6.2f s\n", ("\"" + name + "\"").c_str(), engine.time().time);
        });

        ScriptPlayer script(loadScript(options.scriptFile),
                            {[&](const std::string& op, const eng::OpArg& arg) { return ui.pressBound(op, arg); },
                             [&](const std::string& op) { return ui.holdBound(op); },
                             [&](const std::string& op) { return ui.releaseBound(op); },
                             [&](int width, int height) {
                                 if (window) window->resize({width, height});
                             }});
        std::optional<Autopilot> autopilot;
        auto startAutopilot = [&] {
            autopilot.emplace(engine, ui, *options.autoplay, [](const std::string& line) {
                std::printf("%s\n", line.c_str());
                std::fflush(stdout);
            });
        };
        if (options.autoplay) startAutopilot();
        // A soak run: after each pass the main menu settles, the figures are taken, and the next
        // pass starts there; after the last, the main menu idles.
        enum class SoakPhase { Playing, Settling, Idling, Done };
        SoakPhase soakPhase = SoakPhase::Playing;
        int soakPass = 1;
        long soakFramesLeft = 0;
        bool everyPassCompleted = true;
        auto soakFigures = [&] {
            return SoakFigures{eng::ProcessStats::now(),
                               engine.objectCount(),
                               graphics.resources().meshSlots().size(),
                               graphics.resources().textureSlots().size(),
                               graphics.resources().materialCount(),
                               physics.bodyCount(),
                               audio.loadedSounds(),
                               http.liveHandles()};
        };
        // Before each frame of a soak run whose autopilot has finished; false when the run is over.
        auto soakStep = [&] {
            switch (soakPhase) {
                case SoakPhase::Playing:
                    everyPassCompleted = everyPassCompleted && autopilot->allCompleted();
                    engine.loadScene(std::string(SceneNames::MainMenu));
                    soakPhase = SoakPhase::Settling;
                    soakFramesLeft = soakSettleFrames;
                    return true;
                case SoakPhase::Settling:
                    if (--soakFramesLeft > 0) return true;
                    reportSoak(trace, "pass " + std::to_string(soakPass), soakFigures());
                    if (everyPassCompleted && soakPass < options.autoplayPasses.value_or(1)) {
                        // On from the main menu it settled on: the game never shows its splash twice.
                        ++soakPass;
                        startAutopilot();
                        soakPhase = SoakPhase::Playing;
                    } else if (options.idleFrames.value_or(0) > 0) {
                        soakPhase = SoakPhase::Idling;
                        soakFramesLeft = *options.idleFrames;
                    } else {
                        soakPhase = SoakPhase::Done;
                    }
                    return soakPhase != SoakPhase::Done;
                case SoakPhase::Idling:
                    if (--soakFramesLeft > 0) return true;
                    reportSoak(trace, "idle", soakFigures());
                    soakPhase = SoakPhase::Done;
                    return false;
                case SoakPhase::Done: break;
            }
            return false;
        };
        std::optional<double> seconds = options.seconds;
        // The autopilot ends its own run.
        if (headless && !seconds && !options.frames && !autopilot) seconds = defaultHeadlessSeconds;

        auto draw = [&] {
            renderer->setPerPixelLightCount(graphics.perPixelLightCount());
            renderer->render(graphics.frame());
        };
        bool drawn = false;
        Uint64 lastTick = SDL_GetPerformanceCounter();
        if (headless) {
            std::signal(SIGINT, onStopSignal);
            std::signal(SIGTERM, onStopSignal);
        }
        engine.loadFirstScene();
        while (!engine.quitRequested()) {
            if (stopSignal) {
                eng::Log::info(std::string(stopSignal == SIGINT ? "SIGINT" : "SIGTERM") + ": saving and stopping");
                break;
            }
            if (options.frames && engine.time().frameCount >= *options.frames) break;
            // Unscaled: a game that stops time (pause, the win panel) must not hold the run up.
            if (seconds && engine.time().unscaledTime >= *seconds - 1e-9) break;
            double frameSeconds = headlessFrameSeconds;
            if (window) {
                if (!window->pumpEvents(engine.input())) break;
                graphics.setScreenSize(window->drawableSize());
                ui.setScreenSize(graphics.screenSize());
                // The banner placement and the analytics' screen read the device's size.
                device.setScreenSize(graphics.screenSize().x, graphics.screenSize().y);
                Uint64 now = SDL_GetPerformanceCounter();
                frameSeconds = double(now - lastTick) / double(SDL_GetPerformanceFrequency());
                lastTick = now;
            }
            if (autopilot) {
                autopilot->beforeFrame();
                if (autopilot->finished() && options.soak()) {
                    if (!soakStep()) break;
                } else if (autopilot->finished() && !options.seconds && !options.frames) {
                    // A run given a length (for a screenshot, say) lasts it; otherwise it ends with the play.
                    break;
                }
            }
            script.beforeFrame(engine);
            // A real F11 never reaches the input (the window handles it), so this is a script's.
            if (window && engine.input().keyDown("F11")) window->toggleFullscreen();
            // F11 switches the window itself; the settings panel shows what it did.
            if (window) device.noteFullscreen(window->fullscreen());
            engine.step(frameSeconds);
            if (window && window->minimised()) {
                std::this_thread::sleep_for(minimisedFrame);
                continue;
            }
            draw();
            if (window) {
                window->present();
                drawn = true;
            }
        }
        if (autopilot) {
            autopilot->interrupted();
            if (!autopilot->allCompleted() || !everyPassCompleted) exitCode = 1;
        }
        if (window && !options.screenshotFile.empty()) {
            if (!drawn) {
                eng::Log::warning("no frame was drawn: no screenshot for " + options.screenshotFile);
            } else {
                draw();  // the last frame again, into the back buffer it is read from
                if (window->saveScreenshot(options.screenshotFile))
                    eng::Log::info("screenshot saved to " + options.screenshotFile);
                else
                    exitCode = 1;
            }
        }
    }
    store.flush();
    trace.close();
    return exitCode;
}
