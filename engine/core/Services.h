#pragma once
#include "engine/core/Trace.h"
#include "engine/net/HttpService.h"
#include "engine/net/UrlOpener.h"
#include "engine/platform/Device.h"
#include "engine/platform/PrefStore.h"
#include "engine/platform/Settings.h"

namespace eng {

class Audio;
class Speech;

// Everything the game reaches outside itself, in one place: the trace, the settings, the
// progress store, the device, HTTP, the URL opener, and the sound and speech (either may be none:
// silent). The application (or a test, with doubles)
// owns the parts and this bundle and hands it to the engine; behaviours reach it through their
// engine (`services().store()`), never through globals. Building it wires the trace into the
// parts that trace (store writes, requests, opened URLs, keep-awake); the log reaches the trace
// through a Log::ToTrace that the owner makes with the trace.
class Services {
public:
    struct Parts {
        Trace& trace;
        Settings& settings;
        PrefStore& store;
        Device& device;
        HttpService& http;
        UrlOpener& urls;
        Audio* audio = nullptr;    // none: silent
        Speech* speech = nullptr;  // none: nothing is spoken
    };

    explicit Services(const Parts& parts) : parts_(parts) {
        parts_.store.setTrace(&parts_.trace);
        parts_.device.setTrace(&parts_.trace);
        parts_.http.setTrace(&parts_.trace);
        parts_.urls.setTrace(&parts_.trace);
    }
    Services(const Services&) = delete;
    Services& operator=(const Services&) = delete;

    Trace& trace() const { return parts_.trace; }
    Settings& settings() const { return parts_.settings; }
    PrefStore& store() const { return parts_.store; }
    Device& device() const { return parts_.device; }
    HttpService& http() const { return parts_.http; }
    UrlOpener& urls() const { return parts_.urls; }
    Audio* audio() const { return parts_.audio; }
    Speech* speech() const { return parts_.speech; }

private:
    Parts parts_;
};

}  // namespace eng
