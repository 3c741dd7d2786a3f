#pragma once
// The services of a target that runs an engine: test doubles on the process's trace, so the
// engine's error lines are what errorLines() reads.
#include "engine/core/Services.h"
#include "engine/net/FakeHttpService.h"
#include "engine/net/FakeUrlOpener.h"
#include "engine/platform/Device.h"
#include "engine/platform/MemoryPrefStore.h"
#include "engine/platform/Settings.h"
#include "fuzz/FuzzSupport.h"

#include <string>

namespace fuzzsupport {

struct FuzzServices {
    eng::Settings settings;
    eng::MemoryPrefStore store;
    eng::Device device{"fuzz-device", settings};
    eng::FakeHttpService http;
    eng::FakeUrlOpener urls;
    eng::Services services{{trace(), settings, store, device, http, urls}};
};

}  // namespace fuzzsupport
