/*
 * Checks the shop's follow camera through the buttons, the wheel and the mouse. Pressing a
 * category must put the camera at the matching child of CamMovePoints, and going back must return
 * it to CamInitialPoint. Most checks then step further frames and measure the largest movement in
 * any one of them, because a camera that passes through the right pose may still drift away from
 * it.
 */
#include "ContentTestSupport.h"

#include "engine/core/Input.h"
#include "game/effects/SmoothCameraAdvanced.h"
#include "game/shell/CharacterCustomization.h"

#include <glm/gtc/quaternion.hpp>

namespace {

// The real outfit shop with its follow camera on the mother.
class ShopCamera : public content_test::ContentTest {
protected:
    // A failed ASSERT here keeps the test body from running, so the tests can use the camera and
    // its target without checking.
    void SetUp() override {
        ContentTest::SetUp();
        build("Customization");
        eng::Object* camera = engine->find("ShopCamera");
        ASSERT_NE(camera, nullptr);
        follow = camera->getComponent<SmoothCameraAdvanced>();
        ASSERT_NE(follow, nullptr);
        ASSERT_NE(follow->target.get(), nullptr);
    }

    eng::Transform& cam() const { return follow->object().transform(); }
    static float gap(const eng::Transform& a, const eng::Transform& b) {
        return glm::distance(a.position(), b.position());
    }
    // The angle of the rotation that leads from a to b, in degrees.
    static float turn(const eng::Transform& a, const eng::Transform& b) {
        return glm::degrees(glm::angle(glm::inverse(a.rotation()) * b.rotation()));
    }
    // The most the camera moves (metres) or turns (degrees) in any one of `frames` frames.
    std::pair<float, float> largestStep(int frames) {
        float moved = 0, turned = 0;
        for (int i = 0; i < frames; ++i) {
            // Position and rotation are copied before the step, since cam() refers to the live
            // transform and would show the new pose afterwards.
            glm::vec3 p = cam().position();
            glm::quat r = cam().rotation();
            step();
            moved = std::max(moved, glm::distance(p, cam().position()));
            turned = std::max(turned, glm::degrees(glm::angle(glm::inverse(r) * cam().rotation())));
        }
        return {moved, turned};
    }
    // The points are matched by order alone: child number and category number must agree.
    eng::Transform& pose(int category) const { return engine->find("CamMovePoints")->child(category)->transform(); }

    SmoothCameraAdvanced* follow = nullptr;
};

// The camera goes back to the initial pose between categories, so each one is entered from the
// same place.
TEST_F(ShopCamera, EveryCategoryPoseIsReachedAndHeldWithoutAPullBack) {
    eng::Transform& initial = engine->find("CamInitialPoint")->transform();
    auto [moved, turned] = largestStep(30);
    EXPECT_LT(moved, 1e-4f);
    EXPECT_LT(turned, 0.01f);
    EXPECT_LT(gap(cam(), initial), 1e-3f) << "the chooser's pose is kept";
    for (int category = 0; category < CharacterCustomization::itemsPerCategory; ++category) {
        SCOPED_TRACE(category);
        ASSERT_TRUE(press("MainPanelFunction", category));
        EXPECT_LT(gap(cam(), pose(category)), 1e-3f);
        EXPECT_LT(turn(cam(), pose(category)), 0.05f);
        auto [m, t] = largestStep(90);
        EXPECT_LT(m, 1e-4f) << "settled: no drift back toward an older pose";
        EXPECT_LT(t, 0.01f);
        EXPECT_LT(gap(cam(), pose(category)), 1e-3f);
        ASSERT_TRUE(press("BackToMainFun"));
        step(30);
        EXPECT_LT(gap(cam(), initial), 1e-3f);
    }
}

TEST_F(ShopCamera, TheWheelZoomsWithinTheBoundsAndACategoryStillWinsAfterIt) {
    ASSERT_TRUE(press("MainPanelFunction", 2));
    const float before = follow->distance.current;
    const glm::vec3 look = follow->lookAtOffset;
    engine->input().addScroll(1);
    step();
    // One notch changes the distance by 0.15 * 100 / 60, which is 0.25.
    EXPECT_NEAR(follow->distance.current, before - 0.15f * 100 / 60, 1e-4f) << "one notch forward comes in";
    step(120);
    EXPECT_LT(glm::distance(follow->lookAtOffset, look), 1e-5f) << "zooming keeps what it looks at";
    // Taken after the 120 settling frames. Its length must be less than the category pose's
    // distance to the target, which shows that the camera itself came closer and not just the
    // setting.
    glm::vec3 toFocus = follow->target->transform().position() - cam().position();
    EXPECT_LT(largestStep(60).first, 1e-3f) << "it comes to rest at the new distance";
    EXPECT_LT(glm::length(toFocus), glm::distance(follow->target->transform().position(), pose(2).position()));

    // Twenty notches of 0.25 ask for 5 in all and sixty back ask for 15, more than the range
    // allows, so the distance must stop exactly at its bounds.
    for (int i = 0; i < 20; ++i) {
        engine->input().addScroll(1);
        step();
    }
    EXPECT_FLOAT_EQ(follow->distance.current, follow->distance.min);
    for (int i = 0; i < 60; ++i) {
        engine->input().addScroll(-1);
        step();
    }
    EXPECT_FLOAT_EQ(follow->distance.current, follow->distance.max);

    // The zoom is left at its maximum on purpose, so that any of it carried into the next category
    // would show.
    ASSERT_TRUE(press("BackToMainFun"));
    ASSERT_TRUE(press("MainPanelFunction", 4));
    EXPECT_LT(gap(cam(), pose(4)), 1e-3f) << "the shoes' pose, whatever the zoom was";
    EXPECT_LT(largestStep(60).first, 1e-4f);
}

TEST_F(ShopCamera, OnlyADragPansTheCamera) {
    ASSERT_TRUE(press("MainPanelFunction", 0));
    const float panX = follow->panX.current, height = follow->height.current;
    eng::Input& input = engine->input();
    // No button is held during this move, so neither pan nor height may change.
    input.setMousePosition(input.mousePosition() + glm::vec2(40, -30));
    step();
    EXPECT_FLOAT_EQ(follow->panX.current, panX) << "moving the mouse to a button leaves the view alone";
    EXPECT_FLOAT_EQ(follow->height.current, height);

    // The button goes down a step before the mouse moves, so the whole move falls within the drag.
    input.setMouseButton(0, true);
    step();
    input.setMousePosition(input.mousePosition() + glm::vec2(40, 30));
    step();
    input.setMouseButton(0, false);
    step();
    EXPECT_GT(follow->panX.current, panX) << "dragged sideways";
    EXPECT_GT(follow->height.current, height) << "dragged down: the camera rises";
    // Leaves the smoothing time to die out before the camera is measured for rest.
    step(240);
    EXPECT_LT(largestStep(30).first, 1e-3f) << "it comes to rest at the dragged pose";
}

}  // namespace
