#pragma once
#include <glm/glm.hpp>

#include <array>
#include <string>

namespace eng {

// The procedural poses a character can take. From Think on they are the gestures of someone
// talking (dialogue lines pick them); Sit, CarryBaby and Drive serve as gestures too.
enum class Pose {
    Idle,
    Walk,
    WalkHolding,
    Run,
    WalkPram,
    CarryBaby,
    Cook,
    Sweep,
    Wipe,
    Wave,
    Drive,
    Sit,
    Cry,
    Think,
    Shout,
    Place,
    Dizzy,
    Cheer,
    Talk,
    Give,
    Brush,
    Eat,
    Meet
};

// The parts a pose moves, child objects of the character named like this.
enum PosePart { PartBody, PartHead, PartArmL, PartArmR, PartLegL, PartLegR, PartCount };
const char* partName(PosePart part);

// One part's change from its rest pose: Euler degrees about its own axes and a local offset.
struct PartPose {
    glm::vec3 degrees{0};
    glm::vec3 offset{0};
};
using PoseFrame = std::array<PartPose, PartCount>;

const char* poseName(Pose pose);
bool poseFromName(const std::string& name, Pose& out);
// The pose at `seconds` into its cycle.
PoseFrame evaluatePose(Pose pose, float seconds);
// How fast the pose carries the character forward when root motion is on, metres per second.
float rootSpeed(Pose pose);

}  // namespace eng
