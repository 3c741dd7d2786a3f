/*
 * Computes character poses from sine waves instead of stored clips. evaluatePose() depends only on
 * the pose and the time, and returns each part's offset from rest, so callers can sample two poses
 * at once and blend them. The name tables translate between the enums and text by position, and
 * rootSpeed() gives the travel speed that goes with the walking cycles.
 */
#include "engine/anim/Pose.h"

#include <algorithm>
#include <cmath>

namespace eng {
namespace {
// Indexed by the Pose value, so the order must match the enum exactly. A pose inserted in one and
// not the other shifts the names after it.
constexpr const char* poseNames[] = {"Idle",  "Walk",  "WalkHolding", "Run",  "WalkPram", "CarryBaby", "Cook",  "Sweep",
                                     "Wipe",  "Wave",  "Drive",       "Sit",  "Cry",      "Think",     "Shout", "Place",
                                     "Dizzy", "Cheer", "Talk",        "Give", "Brush",    "Eat",       "Meet"};
// Indexed by PosePart in the same way; PartCount itself has no name.
constexpr const char* partNames[] = {"Body", "Head", "ArmL", "ArmR", "LegL", "LegR"};

// Limbs hang along -Y and +Z is forward, so a negative X angle swings a limb forward.
void stride(PoseFrame& f, float t, float hz, float legs, float arms) {
    // hz is full left-right cycles per second. At 1.6 Hz the sine peaks after about 0.156 s: with
    // legs 25 and arms 20, the left leg is then at -25 (forward) and the right at 25, while the
    // left arm is at 20 and the right at -20, opposite to the legs.
    float s = std::sin(t * hz * 6.2831853f);
    f[PartLegL].degrees.x = -legs * s;
    f[PartLegR].degrees.x = legs * s;
    f[PartArmL].degrees.x = arms * s;
    f[PartArmR].degrees.x = -arms * s;
    // The absolute value lifts the body twice per cycle, once for each step.
    f[PartBody].offset.y = 0.03f * std::abs(s);
}
}  // namespace

const char* partName(PosePart part) { return partNames[part]; }
const char* poseName(Pose pose) { return poseNames[static_cast<int>(pose)]; }

// Matches the exact spelling, including case; out is left untouched when nothing matches.
bool poseFromName(const std::string& name, Pose& out) {
    for (int i = 0; i < static_cast<int>(std::size(poseNames)); ++i)
        if (name == poseNames[i]) {
            out = static_cast<Pose>(i);
            return true;
        }
    return false;
}

// Speeds belong with the stride rates in evaluatePose(): Walk covers 1.4 / 1.6 = 0.875 m per cycle
// and WalkPram 1.4 / 1.4 = 1 m. Changing one without the other alters the stride length and can
// make the feet slide.
float rootSpeed(Pose pose) {
    switch (pose) {
        case Pose::Walk:
        case Pose::WalkHolding:
        case Pose::WalkPram: return 1.4f;
        case Pose::Run: return 3.5f;
        default: return 0;
    }
}

PoseFrame evaluatePose(Pose pose, float t) {
    // Starts at zero, so parts a case does not mention stay at rest.
    PoseFrame f{};
    // One full swing per second between -1 and 1, shared by several poses.
    const float wave = std::sin(t * 6.2831853f);
    switch (pose) {
        case Pose::Idle:
            f[PartBody].offset.y = 0.01f * std::sin(t * 2.0f);
            // The arms hang 2 to 4 degrees out, mirrored left and right by the sign.
            f[PartArmL].degrees.z = 3 + std::sin(t * 2.0f);
            f[PartArmR].degrees.z = -3 - std::sin(t * 2.0f);
            break;
        case Pose::Walk: stride(f, t, 1.6f, 25, 20); break;
        case Pose::Run:
            stride(f, t, 2.6f, 40, 35);
            f[PartBody].degrees.x = 10;
            break;
        case Pose::WalkHolding:
            // stride() must come first: it writes both arms' X angles, here zero, and would wipe
            // out the holding angle set next.
            stride(f, t, 1.6f, 25, 0);
            f[PartArmL].degrees.x = f[PartArmR].degrees.x = -60;
            break;
        case Pose::WalkPram:
            stride(f, t, 1.4f, 22, 0);
            f[PartArmL].degrees.x = f[PartArmR].degrees.x = -70;
            f[PartBody].degrees.x = 8;
            break;
        case Pose::CarryBaby:
            f[PartArmL].degrees = {-55, 0, -30};  // cradling her under the chest
            f[PartArmR].degrees = {-55, 0, 30};
            f[PartHead].degrees.x = 15 + 3 * wave;  // looking down at the baby
            break;
        case Pose::Cook:
            // Sine on Y and cosine on Z are a quarter cycle apart, so the arm traces a loop rather
            // than a line.
            f[PartArmR].degrees = {-70, 15 * wave, 10 * std::cos(t * 6.2831853f)};  // stirring
            f[PartArmL].degrees.x = -40;
            f[PartHead].degrees.x = 20;
            break;
        case Pose::Sweep:
            // Both arms take the same sign on Z, so they swing to the same side together while the
            // body twists in time.
            f[PartArmL].degrees = {-45, 0, 25 * wave};
            f[PartArmR].degrees = {-45, 0, 25 * wave};
            f[PartBody].degrees.y = 15 * wave;
            f[PartBody].degrees.x = 15;
            break;
        case Pose::Wipe:
            f[PartArmR].degrees = {-90, 30 * std::sin(t * 9.0f), 0};
            f[PartBody].degrees.x = 20;
            break;
        // Swings between 140 and 180 degrees, nearly two waves a second.
        case Pose::Wave: f[PartArmR].degrees = {0, 0, 160 + 20 * std::sin(t * 12.0f)}; break;
        case Pose::Drive:
            f[PartLegL].degrees.x = f[PartLegR].degrees.x = -90;
            f[PartArmL].degrees = {-60, 0, 5 * wave};
            f[PartArmR].degrees = {-60, 0, 5 * wave};
            break;
        case Pose::Sit:
            // Down onto a seat at knee height, thighs forward, hands in the lap.
            f[PartBody].offset.y = f[PartLegL].offset.y = f[PartLegR].offset.y = -0.4f;
            f[PartLegL].degrees.x = f[PartLegR].degrees.x = -85;
            f[PartArmL].degrees = {-45, 0, -10};
            f[PartArmR].degrees = {-45, 0, 10};
            break;
        case Pose::Cry:
            f[PartHead].degrees.x = 25;
            f[PartArmL].degrees = {-120, 0, 20};
            f[PartArmR].degrees = {-120, 0, -20};
            f[PartBody].offset.y = 0.01f * std::sin(t * 25.0f);  // sobbing
            break;
        case Pose::Think:
            f[PartArmR].degrees = {-130, 0, 35};  // hand at the chin
            f[PartArmL].degrees = {-40, 0, -30};  // across the waist
            f[PartHead].degrees = {-10, 10 * std::sin(t * 1.5f), 8};
            break;
        case Pose::Shout:
            f[PartArmL].degrees = {-150, 0, -25};
            f[PartArmR].degrees = {-150, 0, 25};
            f[PartHead].degrees.x = -20 + 4 * std::sin(t * 14.0f);
            f[PartBody].degrees.x = -8;
            break;
        case Pose::Place: {
            // Runs from 0 to 1 and back: 0 at t = 0, 1 at about 1.05 s, 0 again at about 2.09 s.
            // At full reach the body bends 45 degrees and the arms are at -80.
            float reach = 0.5f - 0.5f * std::cos(t * 3.0f);  // bends down and up again
            f[PartBody].degrees.x = 45 * reach;
            f[PartArmL].degrees.x = f[PartArmR].degrees.x = -20 - 60 * reach;
            f[PartHead].degrees.x = 15 * reach;
            break;
        }
        case Pose::Dizzy:
            f[PartBody].degrees = {8 * std::sin(t * 3.0f), 0, 10 * std::cos(t * 3.0f)};  // swaying in a circle
            // The added 1 radian puts the head about a third of a second ahead of the body, so the
            // two do not sway as one piece.
            f[PartHead].degrees = {15 * std::sin(t * 3.0f + 1), 0, 15 * std::cos(t * 3.0f + 1)};
            f[PartArmR].degrees = {-140, 0, 40};  // hand at the forehead
            break;
        case Pose::Cheer:
            // Here the arms are raised sideways by Z, between 135 and 165 degrees, with opposite
            // signs for the two sides.
            f[PartArmL].degrees.z = -150 - 15 * wave;
            f[PartArmR].degrees.z = 150 + 15 * wave;
            f[PartBody].offset.y = 0.08f * std::abs(std::sin(t * 8.0f));  // little hops
            break;
        case Pose::Talk:
            // Arms and head run at different rates, so the gesture does not look like one repeated
            // beat.
            f[PartArmR].degrees = {-50 - 15 * std::sin(t * 4.0f), 0, 15};
            f[PartArmL].degrees = {-35 - 10 * std::sin(t * 3.0f + 2), 0, -10};
            f[PartHead].degrees = {5 * std::sin(t * 5.0f), 6 * std::sin(t * 2.0f), 0};  // nodding along
            break;
        case Pose::Give: {
            // Reaches 1 after half a second and does not cycle: at t = 0.25 the arms are at -42.5
            // and the body at 5 degrees.
            float hold = std::min(1.0f, t * 2.0f);  // hands go forward, then stay out
            f[PartArmL].degrees = {-85 * hold, 0, -10};
            f[PartArmR].degrees = {-85 * hold, 0, 10};
            f[PartBody].degrees.x = 10 * hold;
            break;
        }
        case Pose::Brush:
            f[PartArmR].degrees = {-150, 0, 20 + 10 * std::sin(t * 20.0f)};  // scrubbing at the mouth
            f[PartHead].degrees.x = 5;
            break;
        case Pose::Eat:
            // The bracket runs from 0 to 1, moving the arm between -60 and -110 degrees.
            f[PartArmR].degrees.x = -60 - 50 * (0.5f + 0.5f * std::sin(t * 4.0f));  // spoon to the mouth
            f[PartArmL].degrees.x = -45;
            f[PartHead].degrees.x = 10;
            break;
        case Pose::Meet:
            f[PartLegL].degrees.x = f[PartLegR].degrees.x = -90;  // seated across a desk
            // The arms get opposite Z signs, so they move as mirror images.
            f[PartArmL].degrees = {-75, 0, 10 * std::sin(t * 1.5f)};
            f[PartArmR].degrees = {-75, 0, -10 * std::sin(t * 1.5f)};
            f[PartHead].degrees.y = 20 * std::sin(t * 0.8f);  // looking from one to the other
            break;
    }
    return f;
}

}  // namespace eng
