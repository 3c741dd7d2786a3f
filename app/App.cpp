#include "app/App.h"

#include "app/Script.h"
#include "content/GameScenes.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Trace.h"
#include "engine/platform/DataFolder.h"
#include "engine/platform/Device.h"
#include "engine/platform/FilePrefStore.h"
#include "engine/platform/Files.h"
#include "engine/platform/Settings.h"
#include "engine/net/HttpService.h"
#include "engine/net/UrlOpener.h"

#include <cstdio>
#include <iostream>

namespace {
constexpr double headlessFrameSeconds = 1.0 / 60;
// A headless run with nothing to end it shows the start-up and stops.
constexpr double defaultHeadlessSeconds = 20;

// A headless run has nobody to look at a browser: URLs are traced and logged, not opened.
class HeadlessUrlOpener : public eng::UrlOpener {
protected:
    bool launch(const std::string& url) override {
        eng::Log::info("headless run: not opening " + url);
        return true;
    }
};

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
    if (!options.traceFile.empty()) eng::Trace::get().openFile(options.traceFile);
    eng::Settings& settings = eng::Settings::get();
    if (!options.settingsFile.empty()) settings.loadFile(options.settingsFile);

    eng::DataFolder folder(options.dataDir);
    eng::Prefs::set(std::make_unique<eng::FilePrefStore>(folder.path()));
    eng::Device device(folder, settings);
    eng::Device::setCurrent(&device);
    HeadlessUrlOpener headlessUrls;
    if (options.headless) eng::Urls::set(&headlessUrls);

    int exitCode = 0;
    {
        eng::Engine engine;
        registerGameScenes(engine);
        engine.onSceneChanged([&](const std::string& name) {
            eng::Prefs::get().flush();
            if (options.headless)
                std::printf("scene %-18s at %6.2f s\n", ("\"" + name + "\"").c_str(), engine.time().time);
        });

        ScriptPlayer script(loadScript(options.scriptFile), {});
        std::optional<double> seconds = options.seconds;
        if (options.headless && !seconds && !options.frames) seconds = defaultHeadlessSeconds;

        engine.loadFirstScene();
        while (!engine.quitRequested()) {
            if (options.frames && engine.time().frameCount >= *options.frames) break;
            if (seconds && engine.time().time >= *seconds - 1e-9) break;
            script.beforeFrame(engine);
            eng::Http::get().poll();  // before the frame, so a routine waiting on a request resumes in it
            engine.step(headlessFrameSeconds);
        }
    }
    eng::Prefs::get().flush();
    eng::Device::setCurrent(nullptr);
    eng::Urls::set(nullptr);
    eng::Trace::get().close();
    return exitCode;
}
