/*
 * Starts cutscenes by number on one shared player and swaps the scene between cutscene and
 * gameplay views. Starting a cutscene does not change the view; that takes a separate isTimeLine
 * call. Each start that succeeds also points the skip button at SkipCutscene.
 */
#include "game/episode2/TimelineManager.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Services.h"
#include "engine/core/Trace.h"
#include "engine/graphics/Camera.h"
#include "engine/timeline/TimelinePlayer.h"
#include "engine/ui/Button.h"

#include <string>

void TimelineManager::describe(eng::ClassInfo& c) {
    c.name = "TimelineManager";
    // The method is overloaded, so the cast picks the version that takes an int.
    c.operations.add("PlayFromTimelines",
                     static_cast<void (TimelineManager::*)(int)>(&TimelineManager::PlayFromTimelines));
    c.operations.add("SkipCutscene", &TimelineManager::SkipCutscene);
    c.operations.add("isTimeLine", &TimelineManager::isTimeLine);
    c.operations.add("Init", &TimelineManager::Init);
    c.operations.add("SetAllTimeLineAssets", &TimelineManager::SetAllTimeLineAssets);
}

void TimelineManager::onCreated() {
    // The first manager keeps the registration while it lives. Once it is destroyed Instance() is
    // null, and the next one created can register.
    if (!Instance()) _Instance = this;
}

void TimelineManager::PlayFromTimelines(::Cutscene CurrentCutscene) {
    PlayFromTimelines(static_cast<int>(CurrentCutscene));
}

void TimelineManager::PlayFromTimelines(int index) {
    const int n = static_cast<int>(Custscens.size());
    if (n == 0 || index < 0) {
        eng::Log::error("TimelineManager: no cutscene " + std::to_string(index) + " (" + cutsceneName(index) +
                        ") among " + std::to_string(n) + "; nothing played");
        return;
    }
    // With 12 assets, index 15 becomes 11. The messages and the trace below then name cutscene 11,
    // not the one asked for.
    if (index >= n) index = n - 1;
    eng::TimelinePlayer* player = playableDirector.get();
    if (!player) {
        eng::Log::error("TimelineManager: no playableDirector to play " + std::string(cutsceneName(index)) + " on");
        return;
    }
    // An entry may be null; it is caught before play, so the skip button keeps its earlier
    // listener.
    if (!Custscens[index]) {
        eng::Log::error("TimelineManager: cutscene " + std::string(cutsceneName(index)) +
                        " has no bound asset; not played");
        return;
    }
    player->play(Custscens[index]);
    services().trace().emit("cutscene_play", {{"index", index}, {"name", cutsceneName(index)}});
    if (eng::Button* skip = SkipButton.get()) {
        // Without this, each cutscene played would leave another skip listener on the button.
        skip->removeAllListeners();
        eng::Ref<TimelineManager> self(this);
        skip->addListener([self] {
            if (TimelineManager* m = self.get()) m->SkipCutscene();
        });
    }
}

void TimelineManager::SkipCutscene() {
    eng::TimelinePlayer* player = playableDirector.get();
    if (!player) return;
    // Traced before the seek, while time() still gives the moment of the skip. A 60 second
    // cutscene goes to 59.
    services().trace().emit("cutscene_skip", {{"from", player->time()}, {"to", player->duration() - skipBeforeEnd}});
    player->setTime(player->duration() - skipBeforeEnd);
}

void TimelineManager::isTimeLine(bool status) {
    if (eng::Camera* cam = CutsceneCamera.get()) cam->object().setActive(status);
    for (const auto& o : CutscenesHideObjects)
        if (o) o->setActive(!status);
    for (const auto& o : CutscenesShowObject)
        if (o) o->setActive(status);
}

// The scene begins in gameplay view.
void TimelineManager::Init() { isTimeLine(false); }

// Switches off the direct children but leaves the parent as it is, so a single set-piece can be
// switched on later.
void TimelineManager::SetAllTimeLineAssets() {
    eng::Object* all = AllCutscenesAssets.get();
    if (!all) return;
    for (int i = 0; i < all->childCount(); ++i)
        if (eng::Object* c = all->child(i)) c->setActive(false);
}
