/*
 * Builds a person from primitives hung on empty joints, and animates the face. figureLook() reads
 * the description from data, buildFigure() assembles body, head, arms and legs from it, and the
 * returned Figure gives access to the joints. Measures are written for a figure of scale 1:
 * Builder scales them, while joint() expects a position that is already scaled. From then on Face
 * works by itself: it stores the resting scales once at the start, then advances its blink and
 * talk timers each frame and writes the result to the eye and mouth joints.
 */
#include "content/characters/Figure.h"

#include "content/PartKit.h"
#include "engine/anim/Animator.h"
#include "engine/core/Engine.h"

#include <algorithm>
#include <cmath>

namespace {
using eng::render::PrimitiveType;
using P = PrimitiveType;

// Scales only the colour channels and keeps alpha; the factors used here are below 1 and so
// darken.
glm::vec4 shade(const glm::vec4& c, float f) { return {glm::vec3(c) * f, c.a}; }

// Adds one part; positions and sizes are a scale-1 figure's, scaled by the builder's `s`.
struct Builder {
    const PartKit& kit;
    float s;
    eng::Object* add(eng::Object* parent, const char* name, P shape, const glm::vec4& colour, glm::vec3 at,
                     glm::vec3 size, glm::vec3 euler = {}) const {
        return kit.primitive(parent, name, shape, colour, at * s, size * s, euler);
    }
};

// Makes an empty object with no scale of its own, so a limb can turn about it and its parts are
// not distorted. `at` is used as given, which is why callers multiply by the figure's scale first.
eng::Object* joint(eng::Engine& engine, eng::Object* parent, const char* name, glm::vec3 at) {
    eng::Object* o = engine.createObject(name, parent);
    o->transform().setLocalPosition(at);
    return o;
}

// The hair over the head, by style; `c` is the head's centre and `h` its scale.
void hair(const Builder& b, eng::Object* head, const FigureLook& look, glm::vec3 c, float h) {
    if (look.hairStyle == "none") return;
    const glm::vec4& col = look.hair;
    if (look.hairStyle == "curls") {
        // The seven curls lie on an arc, with the angle running from -1.6 to 1.58. The middle one
        // sits near x 0 and highest, at about 0.105; the outer ones sit near x 0.1 to either side,
        // lower at about 0.065 and further back.
        for (int i = 0; i < 7; ++i) {
            float a = -1.6f + 0.53f * static_cast<float>(i);
            glm::vec3 at = c + h * glm::vec3(0.1f * std::sin(a), 0.085f + 0.02f * std::cos(a * 2),
                                             -0.035f + 0.06f * std::cos(a) - 0.06f);
            b.add(head, "Curl", P::Sphere, col, at, h * glm::vec3(0.11f));
        }
        b.add(head, "Hair", P::Sphere, col, c + h * glm::vec3(0, 0.06f, -0.045f), h * glm::vec3(0.24f, 0.2f, 0.23f));
        return;
    }
    // Shared by all remaining styles: "short" is just this cap and the fringe, and "bob" and "bun"
    // add their shapes to it.
    b.add(head, "Hair", P::Sphere, col, c + h * glm::vec3(0, 0.055f, -0.04f), h * glm::vec3(0.25f, 0.22f, 0.25f));
    b.add(head, "Fringe", P::Sphere, col, c + h * glm::vec3(0.025f, 0.1f, 0.06f), h * glm::vec3(0.19f, 0.07f, 0.09f),
          {0, 0, -12});
    if (look.hairStyle == "bob") {
        for (float x : {-1.f, 1.f})
            b.add(head, "Bob", P::Capsule, col, c + h * glm::vec3(x * 0.1f, -0.02f, -0.03f),
                  h * glm::vec3(0.07f, 0.075f, 0.16f));
        b.add(head, "Bob", P::Sphere, col, c + h * glm::vec3(0, -0.01f, -0.07f), h * glm::vec3(0.23f, 0.2f, 0.14f));
    } else if (look.hairStyle == "bun") {
        b.add(head, "Bun", P::Sphere, col, c + h * glm::vec3(0, 0.13f, -0.1f), h * glm::vec3(0.11f));
    }
}

// Eyes, brows, nose, cheeks and mouth on the front of the head; returns the eyes and the mouth.
void face(const Builder& b, eng::Engine& engine, eng::Object* head, const FigureLook& look, glm::vec3 c, float h,
          Face& f) {
    const glm::vec4 iris{0.17f, 0.13f, 0.16f, 1};
    // The side with positive x is L and the other is R, here as well as for the arms and legs.
    for (float x : {1.f, -1.f}) {
        eng::Object* eye =
            joint(engine, head, x > 0 ? "EyeL" : "EyeR", (c + h * glm::vec3(x * 0.044f, 0.005f, 0.097f)) * b.s);
        // Eyeball and glint hang on the eye joint, so flattening the joint closes both together.
        // Brow, cheek and ear hang on the head and stay still during a blink.
        b.add(eye, "Eye", P::Sphere, iris, {}, h * glm::vec3(0.038f, 0.052f, 0.022f));
        b.add(eye, "Glint", P::Sphere, glm::vec4(1), h * glm::vec3(0.007f, 0.01f, 0.009f), h * glm::vec3(0.012f));
        (x > 0 ? f.eyeL : f.eyeR) = eye;
        b.add(head, "Brow", P::RoundedBox, shade(look.hair, 0.8f), c + h * glm::vec3(x * 0.046f, 0.058f, 0.093f),
              h * glm::vec3(0.05f, 0.012f, 0.014f), {0, 0, x * 8});
        b.add(head, "Cheek", P::Sphere, glm::vec4(0.96f, 0.6f, 0.58f, 1),
              c + h * glm::vec3(x * 0.066f, -0.032f, 0.084f), h * glm::vec3(0.036f, 0.022f, 0.012f));
        b.add(head, "Ear", P::Sphere, look.skin, c + h * glm::vec3(x * 0.112f, 0, 0),
              h * glm::vec3(0.035f, 0.055f, 0.03f));
    }
    b.add(head, "Nose", P::Sphere, shade(look.skin, 0.94f), c + h * glm::vec3(0, -0.017f, 0.113f),
          h * glm::vec3(0.028f, 0.03f, 0.03f));
    eng::Object* mouth = joint(engine, head, "Mouth", (c + h * glm::vec3(0, -0.06f, 0.1f)) * b.s);
    b.add(mouth, "Lips", P::Sphere, glm::vec4(0.7f, 0.28f, 0.31f, 1), {}, h * glm::vec3(0.046f, 0.014f, 0.016f));
    f.mouth = mouth;
}
}  // namespace

Figure buildFigure(eng::Engine& engine, const PartKit& kit, eng::Object& root, const FigureLook& look, int seed) {
    const Builder b{kit, look.scale};
    const float w = look.build, h = look.headScale;
    const bool dressed = look.clothed;
    const glm::vec4& skin = look.skin;
    // An undressed figure keeps the same shapes; only the colours of top, bottom and shoes change
    // to the skin's.
    const glm::vec4 top = dressed ? look.top : skin;
    const glm::vec4 bottom = dressed ? look.bottom : skin;
    const glm::vec4 feet = dressed ? look.shoes : skin;

    Figure fig;
    fig.body = joint(engine, &root, "Body", figure::hips * b.s);
    b.add(fig.body, "Pelvis", P::Sphere, bottom, {0, 0.01f, 0}, {0.32f * w, 0.2f, 0.21f * w});
    b.add(fig.body, "Torso", P::Capsule, top, {0, 0.26f, 0}, {0.34f * w, 0.22f, 0.21f * w});
    b.add(fig.body, "Neck", P::Cylinder, skin, {0, 0.52f, 0}, {0.085f * w, 0.05f, 0.085f * w});
    if (look.coat) {
        // Slightly wider than the torso (0.35 against 0.34) so that it covers it, and longer: a
        // capsule is two units tall, so 0.3 gives 0.6 against the torso's 0.44.
        b.add(fig.body, "Coat", P::Capsule, look.top, {0, 0.2f, -0.005f}, {0.35f * w, 0.3f, 0.215f * w});
        b.add(fig.body, "Shirt", P::RoundedBox, look.bottom, {0, 0.36f, 0.095f * w}, {0.1f, 0.16f, 0.03f});
    }

    fig.head = joint(engine, fig.body, "Head", figure::neck * b.s);
    // The centre is measured from the neck joint and moves up and forward with the head's scale,
    // so a larger head does not sink into the neck.
    const glm::vec3 c = figure::headCentre * glm::vec3(1, h, h);
    b.add(fig.head, "Skull", P::Sphere, skin, c, h * glm::vec3(0.23f, 0.26f, 0.235f));
    // Placed on the root and not on the head, because talking() searches for the Animator on this
    // object and its direct parent.
    auto* faceLife = root.addComponent<Face>();
    faceLife->seed = seed;
    face(b, engine, fig.head, look, c, h, *faceLife);
    hair(b, fig.head, look, c, h);

    for (float x : {1.f, -1.f}) {
        // The joint sits at the shoulder and the arm's parts lie below it at negative y, so
        // turning the joint swings the whole arm.
        eng::Object* arm = joint(engine, fig.body, x > 0 ? "ArmL" : "ArmR",
                                 glm::vec3(x * figure::shoulder.x * w, figure::shoulder.y, 0) * b.s);
        const glm::vec4 sleeve = look.coat ? look.top : top;
        b.add(arm, "Shoulder", P::Sphere, sleeve, {0, -0.02f, 0}, glm::vec3(0.1f * w));
        b.add(arm, "UpperArm", P::Capsule, sleeve, {0, -0.15f, 0}, {0.1f * w, 0.16f, 0.1f * w});
        // The condition is "long sleeves or coat" as a whole, since || binds tighter than ?:.
        b.add(arm, "Forearm", P::Capsule, look.longSleeves || look.coat ? sleeve : skin, {0, -0.42f, 0},
              {0.088f * w, 0.15f, 0.088f * w});
        b.add(arm, "Hand", P::Sphere, skin, {0, -0.6f, 0.01f}, {0.085f, 0.1f, 0.07f});
        (x > 0 ? fig.armL : fig.armR) = arm;

        // Legs hang on the root and not on the body, so moving or tilting the body joint leaves
        // the feet where they are.
        eng::Object* leg =
            joint(engine, &root, x > 0 ? "LegL" : "LegR", glm::vec3(x * figure::hip.x * w, figure::hip.y, 0) * b.s);
        b.add(leg, "Thigh", P::Capsule, bottom, {0, -0.21f, 0}, {0.15f * w, 0.23f, 0.15f * w});
        b.add(leg, "Calf", P::Capsule, bottom, {0, -0.6f, 0}, {0.12f * w, 0.23f, 0.12f * w});
        b.add(leg, "Foot", P::RoundedBox, feet, {0, -0.835f, 0.04f}, {0.105f, 0.075f, 0.22f});
        (x > 0 ? fig.legL : fig.legR) = leg;
    }
    return fig;
}

FigureLook figureLook(const PartKit& kit, const eng::DataNode& node) {
    node.allowOnly({"scale", "headScale", "build", "skin", "hair", "top", "bottom", "shoes", "hairStyle", "longSleeves",
                    "coat", "clothed"});
    FigureLook l;
    l.scale = node.floatOr("scale", 1);
    l.headScale = node.floatOr("headScale", l.headScale);
    l.build = node.floatOr("build", 1);
    // A colour missing from the data keeps the default that FigureLook gives it.
    for (auto [key, colour] :
         {std::pair{"skin", &l.skin}, {"hair", &l.hair}, {"top", &l.top}, {"bottom", &l.bottom}, {"shoes", &l.shoes}})
        if (node.has(key)) *colour = kit.palette().colour(node[key]);
    if (auto style = node.find("hairStyle")) {
        l.hairStyle = style->asString();
        // hair() has no error case and would draw an unknown style like "short", so a misspelt
        // name has to be caught here.
        if (l.hairStyle != "short" && l.hairStyle != "bob" && l.hairStyle != "bun" && l.hairStyle != "curls" &&
            l.hairStyle != "none")
            style->fail("short, bob, bun, curls or none");
    }
    l.longSleeves = node.boolOr("longSleeves", false);
    l.coat = node.boolOr("coat", false);
    l.clothed = node.boolOr("clothed", true);
    return l;
}

void Face::describe(eng::ClassInfo& c) { c.name = "Face"; }

// The figure's own Animator, or the one of the object that carries the model (the player's for the
// mother); a figure held by someone else does not talk with their mouth.
bool Face::talking() const {
    // Only the object itself and its direct parent are searched. The first Animator found decides,
    // even if it says no and the parent's would say yes.
    const eng::Object* self = &object();
    for (const eng::Object* o : {self, static_cast<const eng::Object*>(self->parent())})
        if (const auto* a = o ? o->getComponent<eng::Animator>() : nullptr) return a->getBool("Talking");
    return false;
}

void Face::onStarted() {
    // apply() multiplies these stored scales and not the current ones; otherwise each frame's
    // change would build on the last.
    if (eyeL) eyeRest_ = eyeL->transform().localScale();
    if (mouth) mouthRest_ = mouth->transform().localScale();
    // The first blink comes after a part of the interval that differs between neighbours.
    untilBlink_ = blinkEvery * (0.35f + 0.13f * static_cast<float>(seed % 5));
}

void Face::onUpdate() {
    const float dt = static_cast<float>(engine().time().deltaTime);
    // While the eyes are closed the countdown to the next blink stands still, because the else
    // branch is not evaluated.
    if (closedLeft_ > 0) {
        closedLeft_ = std::max(0.0f, closedLeft_ - dt);
    } else if ((untilBlink_ -= dt) <= 0) {
        closedLeft_ = closedSeconds;
        // Intervals of 0.7 to 1.3 times the mean, in a fixed order, so the blinks do not tick.
        static constexpr float spread[] = {1.0f, 0.7f, 1.3f, 0.85f, 1.15f};
        // A sum of 7 picks index 2, which is 1.3 times the mean. The seed must not be negative, as
        // it goes into an array index.
        untilBlink_ = blinkEvery * spread[(++blinks_ + seed) % 5];
    }
    if (talking()) {
        talkTime_ += dt;
        // A cosine wave lifted to the range 0 to 1: the mouth is shut at the start of a syllable,
        // fully open halfway through and shut again at its end.
        openness_ = 0.5f - 0.5f * std::cos(talkTime_ * syllableHz * 6.2831853f);
    } else {
        // Resetting the time makes the next speech start from a closed mouth.
        talkTime_ = 0;
        openness_ = 0;
    }
    apply();
}

void Face::apply() {
    // A closed eye keeps 12 percent of its height and its full width, so it shows as a thin line.
    const glm::vec3 eye = eyeRest_ * glm::vec3(1, eyesClosed() ? 0.12f : 1.0f, 1);
    for (eng::Object* e : {eyeL.get(), eyeR.get()})
        if (e) e->transform().setLocalScale(eye);
    if (eng::Object* m = mouth.get())
        m->transform().setLocalScale(mouthRest_ * glm::vec3(1 - 0.25f * openness_, 1 + (openScale - 1) * openness_, 1));
}

void FollowPart::follow() {
    // Copies the local pose, so the two objects line up only if their parents' frames do. Scale is
    // not copied, and without a part the last pose stays.
    if (const eng::Object* p = part.get()) {
        transform().setLocalPosition(p->transform().localPosition());
        transform().setLocalRotation(p->transform().localRotation());
    }
}
