/*
 * Runs a cutscene's clock and writes the state for the current time to the bound objects. Each
 * late update moves the time, applies the tracks through evaluateTracks, then lets fireUpTo start
 * the audio cues and call the signals that have come due. The cursors for triggers, cues and
 * signals move forward only, until play resets them. Activations and signals can run code that
 * calls play or stop, so both raise generation_, and the evaluation in progress gives up once the
 * number differs from the one it noted.
 */
#include "engine/timeline/TimelinePlayer.h"

#include "engine/anim/Animator.h"
#include "engine/audio/Audio.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/graphics/Camera.h"
#include "engine/speech/Speech.h"
#include "engine/ui/CanvasGroup.h"

#include <algorithm>

namespace eng {
namespace {

// The index of the first key after `t` (keys are in time order).
template <class K>
size_t keyAfter(const std::vector<K>& keys, double t) {
    // upper_bound finds the first time strictly greater than t, so a key exactly at t counts as
    // reached: times 0, 1, 2 with t = 1 give 2. Past the last key the result is keys.size().
    return static_cast<size_t>(
        std::upper_bound(keys.begin(), keys.end(), t, [](double v, const K& k) { return v < k.time; }) - keys.begin());
}

// Where `t` lies between keys a and b: their indexes and the eased fraction from a to b.
template <class K>
float between(const std::vector<K>& keys, double t, Interpolation how, size_t& a, size_t& b) {
    // Outside the keys both indexes name the same end key, so the blend holds that key's value.
    // The track needs at least one key, as callers index it with a and b.
    size_t i = keyAfter(keys, t);
    if (i == 0) {
        a = b = 0;
        return 0;
    }
    if (i == keys.size()) {
        a = b = keys.size() - 1;
        return 0;
    }
    // Here keys[a].time <= t < keys[b].time, and of several keys at one time a is the last. Keys
    // at 2 and 6 with t = 3 give u = 0.25 when linear and 0.0625 * 2.5 = 0.156 when smooth.
    a = i - 1, b = i;
    double span = keys[b].time - keys[a].time;
    float u = span > 0 ? static_cast<float>((t - keys[a].time) / span) : 1.0f;
    return how == Interpolation::Smooth ? u * u * (3 - 2 * u) : u;
}

}  // namespace

void TimelinePlayer::describe(ClassInfo& c) {
    c.name = "TimelinePlayer";
    c.operations.add("stop", &TimelinePlayer::stop);
    c.operations.add("setTime", &TimelinePlayer::setTimeOperation);
}

// Null takes the same path: the generation still rises, so a running evaluation stops, and
// playing_ becomes false.
void TimelinePlayer::play(std::shared_ptr<const Timeline> timeline) {
    ++generation_;
    timeline_ = std::move(timeline);
    playing_ = timeline_ != nullptr;
    time_ = 0;
    duration_ = timeline_ ? timeline_->duration() : 0;
    hold_ = true;
    seeked_ = false;
    signalNext_ = audioNext_ = 0;
    size_t params = timeline_ ? timeline_->asset().parameters.size() : 0;
    // The -1 differs from every key index, so the first key reached is always written.
    paramCursor_.assign(params, -1);
    triggerNext_.assign(params, 0);
}

// The timeline and time stay readable afterwards; only the raised generation tells an evaluation
// further up the call stack to end.
void TimelinePlayer::stop() {
    ++generation_;
    playing_ = false;
}

// The cursors are left alone, so a jump back does not repeat signals, triggers or cues already
// passed. The upper limit is the current duration_, so a longer duration must be set before a time
// beyond the old one.
void TimelinePlayer::setTime(double seconds) {
    time_ = std::clamp(seconds, 0.0, duration_);
    hold_ = true;
    seeked_ = true;
}

// A time already beyond a shortened duration is pulled back at the next late update, which also
// ends the play.
void TimelinePlayer::setDuration(double seconds) { duration_ = std::max(0.0, seconds); }

void TimelinePlayer::onLateUpdate() {
    if (!playing_ || !timeline_) return;
    if (!hold_) time_ += engine().time().deltaTime;
    hold_ = false;
    // Decided before evaluating, so the last frame shows exactly the end: with a duration of 5, a
    // step from 4.99 to 5.01 evaluates 5 and then stops.
    bool ended = time_ >= duration_;
    if (ended) time_ = duration_;
    unsigned play = generation_;
    // Held here: switching an object on or off runs callbacks that may start another play.
    std::shared_ptr<const Timeline> keep = timeline_;
    if (evaluateTracks() && play == generation_) fireUpTo();
    // Without the generation check this would switch off a new play started by a signal in the
    // last frame.
    if (ended && play == generation_) playing_ = false;
}

bool TimelinePlayer::evaluateTracks() {
    const Timeline& tl = *timeline_;
    const TimelineAsset& a = tl.asset();
    const double t = time_;
    const unsigned play = generation_;

    for (size_t i = 0; i < a.activations.size(); ++i) {
        Object* o = tl.activations_[i].get();
        if (!o) continue;
        bool on = false;
        // An interval that reaches the duration stays on at the end, where t < end fails: with a
        // duration of 10, the interval 4 to 10 is still active at t = 10, so the final pose keeps
        // its objects.
        for (const auto& [start, end] : a.activations[i].intervals)
            if (start <= t && (t < end || end >= duration_)) on = true;
        if (o->activeSelf() == on) continue;
        o->setActive(on);
        if (play != generation_) return false;  // its callbacks replaced or stopped this play
    }

    for (size_t i = 0; i < a.transforms.size(); ++i) {
        Object* o = tl.transforms_[i].get();
        if (!o) continue;
        const auto& track = a.transforms[i];
        size_t k0, k1;
        float u = between(track.keys, t, track.interpolation, k0, k1);
        const auto &p = track.keys[k0], &q = track.keys[k1];
        Transform& tr = o->transform();
        tr.setLocalPosition(glm::mix(p.position, q.position, u));
        tr.setLocalRotation(glm::slerp(p.rotation, q.rotation, u));
        // A track without scale leaves the object's own scale untouched.
        if (track.hasScale) tr.setLocalScale(glm::mix(p.scale, q.scale, u));
    }

    for (size_t i = 0; i < a.parameters.size(); ++i) {
        Animator* anim = tl.parameters_[i].get();
        if (!anim) continue;
        const auto& track = a.parameters[i];
        using P = Animator::ParamType;
        if (track.type == P::Trigger) {
            // The loop catches up on every key passed since the last evaluation: keys at 1 and 1.5
            // both fire in a step from 0.9 to 2.
            size_t& next = triggerNext_[i];
            for (; next < track.keys.size() && track.keys[next].time <= t; ++next) anim->setTrigger(track.parameter);
            continue;
        }
        int at = static_cast<int>(keyAfter(track.keys, t)) - 1;
        if (at < 0) continue;  // before its first key the track leaves the parameter alone
        // Floats are blended between keys, so they are written at each evaluation rather than once
        // per key.
        if (track.type == P::Float) {
            size_t k0, k1;
            float u = between(track.keys, t, Interpolation::Linear, k0, k1);
            anim->setFloat(track.parameter, track.keys[k0].value + (track.keys[k1].value - track.keys[k0].value) * u);
        } else if (at != paramCursor_[i]) {
            // Discrete values are written when their key is reached, not every frame.
            if (track.type == P::Bool)
                anim->setBool(track.parameter, track.keys[at].value != 0);
            else
                anim->setInteger(track.parameter, static_cast<int>(track.keys[at].value));
        }
        paramCursor_[i] = at;
    }

    for (size_t i = 0; i < a.cameras.size(); ++i) {
        Camera* cam = tl.cameras_[i].get();
        if (!cam) continue;
        const auto& track = a.cameras[i];
        size_t k0, k1;
        float u = between(track.keys, t, track.interpolation, k0, k1);
        const auto &p = track.keys[k0], &q = track.keys[k1];
        Transform& tr = cam->transform();
        tr.setLocalPosition(glm::mix(p.position, q.position, u));
        tr.setLocalRotation(glm::slerp(p.rotation, q.rotation, u));
        if (track.hasFieldOfView) cam->fieldOfView = p.fieldOfView + (q.fieldOfView - p.fieldOfView) * u;
    }

    for (size_t i = 0; i < a.fades.size(); ++i) {
        CanvasGroup* group = tl.fades_[i].get();
        if (!group) continue;
        const auto& track = a.fades[i];
        size_t k0, k1;
        float u = between(track.keys, t, track.interpolation, k0, k1);
        group->setAlpha(track.keys[k0].alpha + (track.keys[k1].alpha - track.keys[k0].alpha) * u);
    }
    return true;
}

void TimelinePlayer::fireUpTo() {
    const Timeline& tl = *timeline_;
    const TimelineAsset& a = tl.asset();
    const double t = time_;

    // The loop header advances the cursor, so skipped cues and those without a bound speech or
    // audio system are used up too. After a jump to 3, a cue at 1 is dropped while one at exactly
    // 3 plays.
    for (; audioNext_ < a.audio.size() && a.audio[audioNext_].time <= t; ++audioNext_) {
        const auto& cue = a.audio[audioNext_];
        // A jump leaves behind the lines and sounds it passes; only playback reaching them plays them.
        if (seeked_ && cue.time < t) continue;
        if (cue.speech) {
            if (tl.speech_) tl.speech_->speak(tl.speech_->findVoice(cue.voice), cue.text);
        } else if (tl.audio_) {
            tl.audio_->playEffect(cue.text, cue.volume);
        }
    }
    // Cleared before the signals run, because one of them may call setTime, and its mark has to
    // last until the next evaluation.
    seeked_ = false;

    const unsigned play = generation_;
    while (signalNext_ < a.signals.size() && a.signals[signalNext_].time <= t) {
        // Advanced before the call: a signal that calls play resets signalNext_ to 0, and an
        // increment afterwards would skip the new play's first signal.
        const size_t i = signalNext_++;
        const Timeline::Signal& s = tl.signals_[i];
        Behaviour* target = s.target.get();
        if (!target) {
            Log::error(a.file + ": the object of the signal " + a.signals[i].operation + " at " +
                       std::to_string(a.signals[i].time) + " s is gone; not called");
            continue;
        }
        target->call(a.signals[i].operation, s.argument);
        if (play != generation_) return;  // the signal replaced or stopped this play
    }
}

}  // namespace eng
