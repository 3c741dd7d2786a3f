#pragma once
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Services.h"
#include "engine/core/Trace.h"
#include "engine/net/FakeHttpService.h"
#include "engine/net/FakeUrlOpener.h"
#include "engine/platform/Device.h"
#include "engine/platform/MemoryPrefStore.h"
#include "engine/platform/Settings.h"

#include <string>
#include <string_view>

namespace testsupport {

// The test device's id: fixed, so hits and traces read the same on every run.
inline constexpr std::string_view testDeviceId = "6f1c2b3a-9d4e-4f5a-8b6c-7d8e9f0a1b2c";

// A test's services, in one line: a trace that keeps every event in memory, default settings, an
// empty memory store, a device that keeps nothing on disk, fake HTTP and a fake URL opener; no
// speech, and no sound unless given one (a test that listens passes a RecordingAudio).
struct TestServices {
    explicit TestServices(bool captureTrace = true, eng::Audio* audio = nullptr) : audio(audio) {
        trace.captureInMemory(captureTrace);
    }

    eng::Trace trace;
    eng::Log::ToTrace logToTrace{trace};
    eng::Settings settings;
    eng::MemoryPrefStore store;
    eng::Device device{std::string(testDeviceId), settings};
    eng::FakeHttpService http;
    eng::FakeUrlOpener urls;
    eng::Audio* audio;
    eng::Services services{{trace, settings, store, device, http, urls, audio}};
};

// Benchmarks run as a game without --trace does.
inline constexpr bool traceOff = false;

// An engine on its own test services: `TestEngine engine;`, then `engine.store`, `engine.trace`...
struct TestEngine : TestServices, eng::Engine {
    explicit TestEngine(bool captureTrace = true) : TestServices(captureTrace), eng::Engine(TestServices::services) {}
    using eng::Engine::services;
};

}  // namespace testsupport
