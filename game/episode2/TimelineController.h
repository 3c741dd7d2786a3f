#pragma once
#include "engine/core/Behaviour.h"
#include "game/episode2/Cutscene.h"

#include <memory>

namespace eng {
class Button;
class Timeline;
class TimelinePlayer;
}  // namespace eng

// How gameplay starts cutscenes: set `Cutscene`, then `Play`. Also plays one set cutscene on a
// given player with its own skip button.
class TimelineController : public eng::Behaviour {
public:
    static constexpr double skipBeforeEnd = 0.2;

    ::Cutscene Cutscene = ::Cutscene::EnterCar_Player;         // what the next Play starts
    std::shared_ptr<const eng::Timeline> OverideThisTimeline;  // what PlayThisTimeline plays
    eng::Ref<eng::Button> SkipButton;                          // may be absent

    void Play();
    void PlayThisTimeline(eng::TimelinePlayer* player);
    void SkipCutscene();

    static void describe(eng::ClassInfo& c);

private:
    // The scene's form: the object that carries the player.
    void PlayThisTimelineOn(eng::Ref<eng::Object> holder);
    eng::Ref<eng::TimelinePlayer> playableDirector;
};
