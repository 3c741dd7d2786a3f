#include "game/shell/ProgressSaveNotice.h"

#include "engine/core/Engine.h"
#include "engine/core/Services.h"
#include "engine/platform/PrefStore.h"
#include "game/shell/ScreenNotice.h"

#include <string>

namespace {
// After the late updates: every flush of the frame (scene change, buttons, updates, delayed
// calls) has run by then.
constexpr int afterTheFrameFlushes = 100;
}  // namespace

void ProgressSaveNotice::watch(eng::Engine& engine) {
    engine.addSystem(eng::FramePhase::LateUpdates, afterTheFrameFlushes, "progress save notice", &text,
                     [&engine, wasSaving = true]() mutable {
                         const bool saving = engine.services().store().saving();
                         if (wasSaving && !saving) ScreenNotice::show(engine, std::string(text), seconds);
                         wasSaving = saving;
                     });
}
