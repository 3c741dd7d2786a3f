#pragma once
#include "engine/core/Behaviour.h"
#include "engine/timeline/Timeline.h"

#include <memory>
#include <vector>

namespace eng {

// Plays one bound cutscene in game time, evaluated in the late update so the cutscene has the
// last word on poses before the frame is drawn. Each signal and trigger key fires exactly once a
// play, also when a time set or a long frame jumps over it (those fire in time order at the next
// evaluation). Sound and speech cues play when playback reaches them; a time set skips the cues
// it jumps over. At the end the last pose holds and the player stops.
class TimelinePlayer : public Behaviour {
public:
    // Starts `timeline` from 0 at the next evaluation (this frame's late update); replaces the one
    // playing. Null stops.
    void play(std::shared_ptr<const Timeline> timeline);
    void stop();  // leaves everything as it stands
    bool isPlaying() const { return playing_; }
    const std::shared_ptr<const Timeline>& timeline() const { return timeline_; }

    double time() const { return time_; }
    // Clamped to [0, duration]; the next evaluation shows that time without advancing it.
    void setTime(double seconds);
    double duration() const { return duration_; }
    // Replaces the asset's duration for the current play.
    void setDuration(double seconds);

    static void describe(ClassInfo& c);
    void onLateUpdate() override;

private:
    void setTimeOperation(float seconds) { setTime(seconds); }
    bool evaluateTracks();  // false when a callback it caused ended this play
    void fireUpTo();

    std::shared_ptr<const Timeline> timeline_;
    double time_ = 0, duration_ = 0;
    bool playing_ = false;
    bool hold_ = true;  // evaluate this time as it is (fresh play or a time set)
    bool seeked_ = false;
    unsigned generation_ = 0;          // counts plays, so a signal that starts a new play ends the old one's firing
    std::vector<int> paramCursor_;     // per parameter track: the key last written, -1 none
    std::vector<size_t> triggerNext_;  // per parameter track: the first trigger key not yet fired
    size_t signalNext_ = 0, audioNext_ = 0;
};

}  // namespace eng
