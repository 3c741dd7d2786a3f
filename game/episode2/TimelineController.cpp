/*
 * Offers two routes to a cutscene. Play hands the chosen value to the scene's TimelineManager,
 * which uses its own player and skip button. PlayThisTimeline runs the component's own timeline on
 * a given player and remembers that player, which is the one SkipCutscene seeks.
 */
#include "game/episode2/TimelineController.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/timeline/TimelinePlayer.h"
#include "engine/ui/Button.h"
#include "game/episode2/TimelineManager.h"

void TimelineController::describe(eng::ClassInfo& c) {
    c.name = "TimelineController";
    c.operations.add("Play", &TimelineController::Play);
    c.operations.add("PlayThisTimeline", &TimelineController::PlayThisTimelineOn);
    c.operations.add("SkipCutscene", &TimelineController::SkipCutscene);
}

void TimelineController::Play() {
    TimelineManager* manager = TimelineManager::Instance();
    if (!manager) {
        eng::Log::error(std::string("TimelineController: no TimelineManager in the scene to play ") +
                        cutsceneName(static_cast<int>(Cutscene)));
        return;
    }
    manager->PlayFromTimelines(Cutscene);
}

void TimelineController::PlayThisTimelineOn(eng::Ref<eng::Object> holder) {
    eng::TimelinePlayer* player = holder ? holder->getComponent<eng::TimelinePlayer>() : nullptr;
    if (!player) {
        eng::Log::error("TimelineController: PlayThisTimeline needs an object with a TimelinePlayer; '" +
                        (holder ? holder->name() : std::string("null")) + "' has none");
        return;
    }
    PlayThisTimeline(player);
}

void TimelineController::PlayThisTimeline(eng::TimelinePlayer* player) {
    if (!player) {
        eng::Log::error("TimelineController: PlayThisTimeline was given no player");
        return;
    }
    if (!OverideThisTimeline) {
        eng::Log::error("TimelineController: OverideThisTimeline is not set; nothing played");
        return;
    }
    player->play(OverideThisTimeline);
    // Stored before the button check, so SkipCutscene works by name even when there is no button.
    playableDirector = player;
    eng::Button* skip = SkipButton.get();
    if (!skip) {
        eng::Log::error("NoSkipButtton");
        return;
    }
    // Listeners from earlier plays go first; otherwise each play would add one more skip to the
    // same click.
    skip->removeAllListeners();
    // The button may outlive this controller, so the listener holds a reference it can test
    // instead of a bare pointer.
    eng::Ref<TimelineController> self(this);
    skip->addListener([self] {
        if (TimelineController* c = self.get()) c->SkipCutscene();
    });
}

void TimelineController::SkipCutscene() {
    // A 10 second timeline jumps to 9.8.
    if (eng::TimelinePlayer* player = playableDirector.get()) player->setTime(player->duration() - skipBeforeEnd);
}
