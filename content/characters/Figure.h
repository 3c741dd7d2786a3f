#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/data/DataReader.h"

#include <glm/glm.hpp>

#include <string>

class PartKit;

namespace eng {
class Engine;
class Object;
}  // namespace eng

// A person's rig and look. The rig is the one the Animator poses: "Body" turns about the hips and
// carries "Head" (about the neck) and "ArmL"/"ArmR" (about the shoulders); "LegL"/"LegR" turn about
// the hips beside it. Left is +X: a figure faces +Z.
struct FigureLook {
    float scale = 1;         // of the whole figure; 1 is the mother, 1.77 m to the top of her head
    float headScale = 1.2f;  // a head larger than life, the style's; children's larger still
    float build = 1;         // width of the torso and the limbs
    glm::vec4 skin{0.95f, 0.78f, 0.63f, 1};
    glm::vec4 hair{0.42f, 0.26f, 0.15f, 1};
    glm::vec4 top{0.94f, 0.94f, 0.94f, 1};
    glm::vec4 bottom{0.24f, 0.37f, 0.62f, 1};
    glm::vec4 shoes{0.2f, 0.2f, 0.22f, 1};
    std::string hairStyle = "short";  // short, bob, bun, curls or none
    bool clothed = true;              // top, trousers and shoes; else all skin (outfits dress it)
    bool longSleeves = false;
    bool coat = false;  // a long open coat over the top (the doctor's)
};

// The rest pose's joints of a figure of scale 1 in its own frame, for outfits and tests.
namespace figure {
inline constexpr glm::vec3 hips{0, 0.9f, 0};             // the Body's pivot
inline constexpr glm::vec3 neck{0, 0.56f, 0};            // the Head's pivot, in the Body's frame
inline constexpr glm::vec3 shoulder{0.2f, 0.45f, 0};     // ArmL's pivot in the Body's frame (ArmR: -x)
inline constexpr glm::vec3 hip{0.085f, 0.88f, 0};        // LegL's pivot (LegR: -x)
inline constexpr glm::vec3 headCentre{0, 0.13f, 0.01f};  // in the Head's frame
}  // namespace figure

struct Figure {
    eng::Object* body = nullptr;
    eng::Object* head = nullptr;
    eng::Object* armL = nullptr;
    eng::Object* armR = nullptr;
    eng::Object* legL = nullptr;
    eng::Object* legR = nullptr;
};

// Builds the rig and the rounded body, face and hair under `root`, standing on its origin, with a
// Face that blinks and talks. `seed` staggers the blinks of people standing together.
Figure buildFigure(eng::Engine& engine, const PartKit& kit, eng::Object& root, const FigureLook& look, int seed = 0);
// The look a data object describes: {"scale", "headScale", "build", "skin", "hair", "top",
// "bottom", "shoes", "hairStyle", "longSleeves", "coat", "clothed"}, colours by the kit's palette; a bad field
// throws a DataError at its path.
FigureLook figureLook(const PartKit& kit, const eng::DataNode& node);

// The face's life: the eyes close briefly every few seconds and the mouth opens and closes while the
// figure speaks, which the Animator of the figure (or of the object carrying the model) says by
// its bool "Talking".
class Face : public eng::Behaviour {
public:
    static constexpr float closedSeconds = 0.12f;  // how long a blink keeps the eyes shut
    static constexpr float syllableHz = 4.5f;      // mouth openings a second while talking
    static constexpr float openScale = 2.6f;       // the mouth's height open, over its height shut

    eng::Ref<eng::Object> eyeL, eyeR, mouth;
    float blinkEvery = 3.6f;  // mean seconds between blinks
    int seed = 0;

    bool eyesClosed() const { return closedLeft_ > 0; }
    bool mouthOpen() const { return openness_ > 0.05f; }
    bool talking() const;

    void onStarted() override;
    void onUpdate() override;
    static void describe(eng::ClassInfo& c);

private:
    void apply();
    float untilBlink_ = -1, closedLeft_ = 0, talkTime_ = 0, openness_ = 0;
    int blinks_ = 0;
    glm::vec3 eyeRest_{1}, mouthRest_{1};
};

// Keeps an outfit piece on a limb: copies the limb's local pose every frame, so that what hangs
// under it (a sleeve, a trouser leg, a shoe) moves with the limb it was made for.
class FollowPart : public eng::Behaviour {
public:
    eng::Ref<eng::Object> part;
    void follow();
    void onLateUpdate() override { follow(); }
    static void describe(eng::ClassInfo& c) { c.name = "FollowPart"; }
};
