/*
 * Turns keyed clips into the object's local rotation, and position where the clip moves it, by
 * advancing a clock each update. Clips are kept sorted by key time and referred to by index, so
 * the lookup in apply() depends on addClip() having sorted them.
 */
#include "engine/anim/ClipPlayer.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"

#include <algorithm>
#include <cmath>

namespace eng {

void ClipPlayer::addClip(AnimationClip clip) {
    std::sort(clip.keys.begin(), clip.keys.end(), [](const ClipKey& a, const ClipKey& b) { return a.time < b.time; });
    // Replacing in place keeps the other clips' indices, so playing_ still points at the same
    // slot.
    for (AnimationClip& c : clips_)
        if (c.name == clip.name) {
            c = std::move(clip);
            return;
        }
    clips_.push_back(std::move(clip));
}

// A clip without keys is refused like an unknown name, because apply() needs a first and last key.
// On failure the clip already playing goes on.
bool ClipPlayer::play(const std::string& name) {
    for (size_t i = 0; i < clips_.size(); ++i)
        if (clips_[i].name == name && !clips_[i].keys.empty()) {
            playing_ = int(i);
            time_ = 0;
            apply(clips_[i], 0);
            return true;
        }
    Log::error("ClipPlayer on '" + object().name() + "': no clip named \"" + name + "\"");
    return false;
}

const std::string& ClipPlayer::clipName() const {
    static const std::string none;
    return playing_ >= 0 ? clips_[size_t(playing_)].name : none;
}

void ClipPlayer::onUpdate() {
    if (playing_ < 0) return;
    const AnimationClip& clip = clips_[size_t(playing_)];
    time_ += float(engine().time().deltaTime);
    if (clip.loop && clip.length > 0) {
        // Keeps the overshoot: with length 2, a time of 2.1 becomes 0.1.
        time_ = std::fmod(time_, clip.length);
    } else if (time_ >= clip.length) {
        // Ends exactly on the pose at the clip's length, however far the frame overshot it.
        apply(clip, clip.length);
        playing_ = -1;
        return;
    }
    apply(clip, time_);
}

void ClipPlayer::apply(const AnimationClip& clip, float t) {
    const auto& keys = clip.keys;
    // Finds the first key later than t; times outside the keys hold the nearest end key.
    auto next = std::upper_bound(keys.begin(), keys.end(), t, [](float v, const ClipKey& k) { return v < k.time; });
    ClipKey pose;
    if (next == keys.begin()) {
        pose = keys.front();
    } else if (next == keys.end()) {
        pose = keys.back();
    } else {
        const ClipKey& a = *(next - 1);
        const ClipKey& b = *next;
        // With keys at 0 and 2 seconds, t = 0.5 gives f = 0.25. Angles mix as plain numbers, so
        // 350 to 10 degrees turns back through 180.
        float f = b.time > a.time ? (t - a.time) / (b.time - a.time) : 1;
        pose.eulerDegrees = glm::mix(a.eulerDegrees, b.eulerDegrees, f);
        pose.position = glm::mix(a.position, b.position, f);
    }
    Transform& tr = object().transform();
    tr.setLocalEulerAngles(pose.eulerDegrees);
    if (clip.movesPosition) tr.setLocalPosition(pose.position);
}

void ClipPlayer::describe(ClassInfo& c) { c.name = "ClipPlayer"; }

}  // namespace eng
