/*
 * Runs small effect components in a bare engine and checks what each has done to its object after
 * a known number of frames. A test creates an object, adds the component, advances the engine with
 * run() or tapKey(), then reads the transform, the active flag, the mesh or the draw list. The
 * engine advances only through those helpers, so the frame counts are part of what is tested.
 * TimedHide reuses the fixture for a table of delays, and one plain TEST checks text formatting
 * without an engine.
 */
#include "engine/anim/ClipPlayer.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Random.h"
#include "engine/graphics/MeshRenderer.h"
#include "engine/graphics/RenderSystem.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/ui/UiSystem.h"
#include "game/effects/BigImageController.h"
#include "game/effects/DestroyThis.h"
#include "game/effects/DestroyThisObject.h"
#include "game/effects/FPC_cross.h"
#include "game/effects/FpsDisplay.h"
#include "game/effects/LoadGifAnim.h"
#include "game/effects/PlayCeilingFanAnimation.h"
#include "game/effects/ReverseNormals.h"
#include "game/effects/RotateTornado.h"
#include "game/effects/SetFalse.h"
#include "game/effects/disable_em.h"
#include "game/effects/openable_door.h"
#include "game/effects/rotation.h"
#include "tests/support/TestServices.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// Sixty steps make a second, so frame counts convert directly: 30 is half a second and 600 is ten.
constexpr double frame = 1.0 / 60;

class SmallBehaviours : public testing::Test {
protected:
    SmallBehaviours() { eng::Log::setQuiet(true); }
    void run(int frames) {
        for (int i = 0; i < frames; ++i) e.step(frame);
    }
    // Takes two frames: one with the key down and one with it up again, so that a second tap
    // counts as a new press.
    void tapKey(const std::string& key) {
        e.input().setKey(key, true);
        run(1);
        e.input().setKey(key, false);
        run(1);
    }
    // Must stay the first member: the two systems below are built on it, and reverse destruction
    // order lets it outlive them.
    testsupport::TestEngine e;
    eng::RenderSystem graphics{e};
    eng::PhysicsWorld physics{e};
};

TEST_F(SmallBehaviours, ADoorTogglesWithEOnlyWhileAHandIsInItsTrigger) {
    eng::Object* door = e.createObject("Door");
    door->addComponent<eng::BoxCollider>()->setTrigger(true);
    auto* d = door->addComponent<openable_door>();
    eng::Object* hand = e.createObject("Hand");
    hand->setTag("Hand");
    hand->transform().setPosition({0, 0, 10});
    hand->addComponent<eng::BoxCollider>()->setSize({0.2f, 0.2f, 0.2f});
    // A kinematic body is not pushed by gravity or contacts, so the hand stays where setPosition
    // puts it.
    hand->addComponent<eng::Rigidbody>()->setKinematic(true);
    run(3);
    tapKey("E");
    EXPECT_FALSE(d->open) << "no hand near: the key is ignored";

    hand->transform().setPosition({0, 0, 0});
    // The physics world needs steps to notice the overlap after the jump. The key is pressed only
    // once enter is known to be set.
    run(3);
    ASSERT_TRUE(d->enter);
    tapKey("E");
    EXPECT_TRUE(d->open);
    run(600);
    EXPECT_NEAR(door->transform().localEulerAngles().y, 90, 0.5f);
    tapKey("E");
    EXPECT_FALSE(d->open);

    // Opens the door again first, so that the hand leaves an open door and a close on leaving
    // would show.
    tapKey("E");
    hand->transform().setPosition({0, 0, 10});
    run(3);
    EXPECT_FALSE(d->enter);
    EXPECT_TRUE(d->open) << "leaving does not close it";
}

TEST_F(SmallBehaviours, RotationStepsWhileHeldStacksOnASecondPressAndStopsOnRelease) {
    eng::Object* knob = e.createObject("Knob");
    auto* r = knob->addComponent<rotation>();
    // Degrees per step, so the first step takes the knob from 0 to 2.
    r->yRotation = 2;
    run(1);  // starts: one step at once
    float afterStart = knob->transform().localEulerAngles().y;
    EXPECT_NEAR(afterStart, 2, 1e-3f);
    r->clickOff();
    run(30);
    EXPECT_NEAR(knob->transform().localEulerAngles().y, afterStart, 1e-3f);
    // No clickOff comes between the presses, so each starts its own repeat: 2 + 2 degrees on top
    // of the 2 already there.
    r->clickOn();
    r->clickOn();
    run(1);
    EXPECT_NEAR(knob->transform().localEulerAngles().y, afterStart + 4, 1e-3f) << "two repeating steps, both at once";
    // Disabling must end both repeats by itself, as clickOff is not called here.
    r->setEnabled(false);
    run(30);
    EXPECT_NEAR(knob->transform().localEulerAngles().y, afterStart + 4, 1e-3f);
}

// A self-hiding or self-removing object: how long after its start it goes, and how.
struct TimedCase {
    const char* name;
    // A function rather than a type, so a row can also make the call that starts the countdown, as
    // LoadGifAnim does with SceneObject_False().
    std::function<void(eng::Object&)> add;
    double seconds;
    bool destroyed;  // else deactivated
};
class TimedHide : public SmallBehaviours, public testing::WithParamInterface<TimedCase> {};

TEST_P(TimedHide, GoesAtItsTime) {
    const TimedCase& c = GetParam();
    eng::Object* o = e.createObject(c.name);
    e.createObject("Child", o);
    // The reference turns empty when the object is destroyed, whereas the raw pointer would
    // dangle.
    eng::Ref<eng::Object> ref = o;
    c.add(*o);
    run(1);  // the start
    // Rounded to whole frames: 2.5 seconds give 150. The object must still be active 148 frames
    // after the start frame and gone after 150.
    const int due = int(c.seconds * 60 + 0.5);
    run(due - 2);
    ASSERT_TRUE(ref);
    EXPECT_TRUE(ref->activeSelf()) << "still there a frame early";
    run(2);
    if (c.destroyed)
        EXPECT_FALSE(ref);
    else
        EXPECT_FALSE(ref && ref->activeSelf());
}

INSTANTIATE_TEST_SUITE_P(
    Effects, TimedHide,
    testing::Values(
        TimedCase{"DestroyThis", [](eng::Object& o) { o.addComponent<DestroyThis>(); }, 7, true},
        TimedCase{"DestroyThisObject", [](eng::Object& o) { o.addComponent<DestroyThisObject>(); }, 4, true},
        TimedCase{"SetFalse", [](eng::Object& o) { o.addComponent<SetFalse>(); }, 2.5, false},
        TimedCase{"LoadGifAnim", [](eng::Object& o) { o.addComponent<LoadGifAnim>()->SceneObject_False(); }, 3, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SmallBehaviours, DisableEmHidesAtOnce) {
    eng::Object* o = e.createObject("EditorOnly");
    o->addComponent<disable_em>();
    run(1);
    EXPECT_FALSE(o->activeSelf());
}

TEST_F(SmallBehaviours, ReverseNormalsTurnsItsOwnCopyInsideOut) {
    eng::Object* o = e.createObject("Sky");
    const eng::render::MeshHandle shared = graphics.primitive(eng::render::PrimitiveType::Sphere);
    auto* r = o->addComponent<eng::MeshRenderer>(shared, graphics.addMaterial({}));
    o->addComponent<ReverseNormals>();
    run(1);
    ASSERT_NE(r->mesh(), shared);
    const eng::render::Mesh& before = *graphics.resources().mesh(shared);
    const eng::render::Mesh& after = *graphics.resources().mesh(r->mesh());
    // Swapping two corners of a triangle reverses its winding, so (a, b, c) becomes (b, a, c) and
    // the face is seen from the other side. The normals are negated to match.
    EXPECT_EQ(after.indices[0], before.indices[1]);
    EXPECT_EQ(after.indices[1], before.indices[0]);
    EXPECT_EQ(after.indices[2], before.indices[2]);
    EXPECT_EQ(after.normals[5], -before.normals[5]);
    // Kept before the destroy, since the renderer goes with its object.
    eng::render::MeshHandle copy = r->mesh();
    e.destroy(o);
    run(1);
    EXPECT_FALSE(graphics.resources().mesh(copy)) << "the copy goes with its object";
    EXPECT_TRUE(graphics.resources().mesh(shared));
}

TEST_F(SmallBehaviours, ATornadoCirclesItsPivot) {
    eng::Object* o = e.createObject("Leaf");
    o->transform().setPosition({0, 0, 10});
    o->addComponent<RotateTornado>();
    run(61);  // the first frame has no time
    glm::vec3 p = o->transform().position();
    EXPECT_NEAR(glm::length(glm::vec2(p.x, p.z)), 10, 1e-3f);
    EXPECT_NEAR(p.y, 0, 1e-4f);
    // The angle is measured from +z towards +x, so the leaf starts at 0. Sixty timed frames are
    // one second, hence 30 degrees a second.
    EXPECT_NEAR(glm::degrees(std::atan2(p.x, p.z)), 30, 0.1f);
}

TEST_F(SmallBehaviours, ThePromotionPanelStaysOnceItShows) {
    eng::Object* panel = e.createObject("IH_Complete");
    for (int i = 0; i < 4; ++i) e.createObject("Child" + std::to_string(i), panel)->setActive(i != 1 && i != 3);
    panel->child(1)->setActive(true);
    eng::Object* holder = e.createObject("Holder");
    // The holder is off while the component is added, so it wakes at setActive(true). No frame is
    // run: the checks must hold as soon as that call returns.
    holder->setActive(false);
    auto* big = holder->addComponent<BigImageController>();
    holder->setActive(true);
    EXPECT_EQ(big->mine, 1);
    EXPECT_TRUE(panel->child(3)->activeSelf());
}

TEST_F(SmallBehaviours, TheFanTurnsOnlyWhenOn) {
    for (bool on : {false, true}) {
        eng::Object* fan = e.createObject("Fan");
        auto* clips = fan->addComponent<eng::ClipPlayer>();
        clips->addClip({"CeilingFanRotate", 1, true, false, {{0, {0, 0, 0}, {}}, {1, {0, 360, 0}, {}}}});
        fan->addComponent<PlayCeilingFanAnimation>()->TurnFanOn = on;
        run(16);
        EXPECT_EQ(clips->isPlaying(), on);
        // A turn a second: 16 frames (it starts and turns in its first) are 96 degrees.
        EXPECT_NEAR(fan->transform().localEulerAngles().y, on ? 96 : 0, 0.5f);
    }
}

TEST_F(SmallBehaviours, TheCrossHairTruncatesBothHalvings) {
    eng::UiSystem ui(e);
    // Odd sizes make both halvings inexact: 1081 / 2 gives 540, 33 / 2 gives 16, and 540 - 16 is
    // 524. Truncating only one of them would give 523.5 or 524.5.
    ui.setScreenSize({1081, 721});
    auto* cross = e.createObject("Cross")->addComponent<FPC_cross>();
    cross->cross = 1;
    cross->crossWidth = cross->crossHeight = 33;
    run(2);
    EXPECT_FALSE(e.input().cursorVisible());
    // The position checks run only for a matching rectangle, so without this flag an empty draw
    // list would pass.
    bool found = false;
    for (const eng::UiRectCommand* item : ui.guiDrawList().rects())
        if (item->texture == 1) {
            EXPECT_FLOAT_EQ(item->rect.x, 524);
            EXPECT_FLOAT_EQ(item->rect.y, 344);
            found = true;
        }
    EXPECT_TRUE(found);
}

TEST(FpsDisplayText, FormatsMillisecondsAndWholeFrames) {
    EXPECT_EQ(FpsDisplay::format(1.0f / 60), "16.7 ms (60 fps)");
    // The rate comes from the unrounded time: 1000 / 1.7 would give 588, not 600.
    EXPECT_EQ(FpsDisplay::format(0.1f / 60), "1.7 ms (600 fps)");
}

TEST_F(SmallBehaviours, TheFrameTimeReadOutSettlesAndIsToggledByItsKey) {
    auto* fps = e.createObject("Fps")->addComponent<FpsDisplay>();
    EXPECT_FALSE(fps->shown);
    run(2);  // the first frame has no time: the second closes a tenth of the gap
    EXPECT_EQ(FpsDisplay::format(fps->smoothedSeconds()), "1.7 ms (600 fps)");
    // Each frame leaves nine tenths of the gap, so after 200 more nothing visible remains.
    run(200);
    EXPECT_EQ(FpsDisplay::format(fps->smoothedSeconds()), "16.7 ms (60 fps)");
    // Game time now stands still. A read-out fed by it would fall to about 5.8 ms within these ten
    // frames.
    e.setTimeScale(0);
    run(10);
    EXPECT_EQ(FpsDisplay::format(fps->smoothedSeconds()), "16.7 ms (60 fps)") << "real time, not game time";
    tapKey(FpsDisplay::toggleKey);
    EXPECT_TRUE(fps->shown);
}

}  // namespace
