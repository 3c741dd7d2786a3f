#pragma once
#include "engine/core/Behaviour.h"

#include <glm/glm.hpp>

#include <string>
#include <vector>

namespace eng {

// One pose of a clip: the object's local Euler angles (degrees, so 0 to 360 is a whole turn)
// and, for clips that move it, its local position.
struct ClipKey {
    float time = 0;
    glm::vec3 eulerDegrees{0};
    glm::vec3 position{0};
};

// A named clip of keys in time order, interpolated linearly; a looping clip wraps at its length.
struct AnimationClip {
    std::string name;
    float length = 1;
    bool loop = true;
    bool movesPosition = false;
    std::vector<ClipKey> keys;
};

// Plays named clips on its own object in game time: a ceiling fan's turn, a swinging sign.
class ClipPlayer : public Behaviour {
public:
    void addClip(AnimationClip clip);  // replaces a clip of the same name
    // Starts the clip from its beginning; an unknown name is one error line and false.
    bool play(const std::string& name);
    void stop() { playing_ = -1; }
    bool isPlaying() const { return playing_ >= 0; }
    const std::string& clipName() const;  // empty when nothing plays
    float time() const { return time_; }

    void onUpdate() override;
    static void describe(ClassInfo& c);

private:
    void apply(const AnimationClip& clip, float t);

    std::vector<AnimationClip> clips_;
    int playing_ = -1;
    float time_ = 0;
};

}  // namespace eng
