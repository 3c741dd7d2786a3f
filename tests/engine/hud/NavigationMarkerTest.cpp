/*
 * Builds a small engine scene in code, runs whole frames and reads back where a NavigationMarker
 * put its image. MarkerScene holds the camera, image, target and marker that the tests share, and
 * its frame() must run after a change before the results are read. Positions are in canvas units
 * counted from the bottom left, checked against a projection worked out by hand for targets in
 * view and against fixed edge points for the others. The later tests change the scene between
 * frames to see the image move, hide, return or be missing.
 */
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Trace.h"
#include "engine/graphics/Camera.h"
#include "engine/hud/NavigationMarker.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"
#include "tests/support/TestServices.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using eng::NavigationMarker;

namespace {
// A 1920x1080 screen (one canvas unit a pixel), a camera at the origin looking along +Z and a
// marker image on a canvas, pointing at a target object.
struct MarkerScene {
    testsupport::TestEngine engine;
    // Built from the engine, so it has to stay declared after it; members are also destroyed in
    // reverse, which takes the UI down first.
    eng::UiSystem ui{engine};
    eng::Camera* camera;
    eng::Image* image;
    eng::Object* target;
    NavigationMarker* marker;

    MarkerScene() {
        eng::Log::setQuiet(true);
        ui.setScreenSize({1920, 1080});
        eng::Object* cam = engine.createObject("Camera");
        camera = cam->addComponent<eng::Camera>();
        // Must match the screen size above and the ratio in expectedPoint, or the horizontal
        // positions disagree.
        camera->setAspect(1920.0f / 1080.0f);
        eng::Object* canvas = engine.createObject("Hud");
        canvas->addComponent<eng::Canvas>();
        eng::Object* arrow = engine.createObject("Arrow", canvas);
        arrow->addComponent<eng::RectTransform>()->setSizeDelta({40, 40});
        image = arrow->addComponent<eng::Image>();
        target = engine.createObject("Target");
        marker = engine.createObject("Guide")->addComponent<NavigationMarker>();
        marker->setCamera(camera);
        marker->setMarker(image);
        marker->setTarget(&target->transform());
    }
    void frame() { engine.step(1.0 / 60); }
};

// Where the camera's 60-degree lens puts a point ahead of it on the 1920x1080 canvas.
glm::vec2 expectedPoint(glm::vec3 p) {
    // Half of the 60-degree lens is 30 degrees, so f is about 1.732 and both axes scale by about
    // 935 pixels per unit of slope. The point (2, 1, 10) lands at 960 + 187 = 1147 across and 540
    // + 94 = 634 up. Needs p.z above zero.
    float f = 1.0f / std::tan(glm::radians(30.0f));
    return {960 + 960 * f / (1920.0f / 1080.0f) * p.x / p.z, 540 + 540 * f * p.y / p.z};
}
}  // namespace

TEST(NavigationMarker, TargetAheadGetsTheMarkerAtItsProjectedPoint) {
    for (glm::vec3 p : {glm::vec3(0, 0, 10), glm::vec3(2, 1, 10), glm::vec3(-3, -1.5f, 8)}) {
        SCOPED_TRACE(p.x);
        // A new scene for each point, so no position or angle carries over from the last one.
        MarkerScene s;
        s.target->transform().setPosition(p);
        s.frame();
        EXPECT_TRUE(s.marker->onScreen());
        EXPECT_TRUE(s.image->enabled());
        glm::vec2 want = expectedPoint(p);
        EXPECT_NEAR(s.marker->markerPosition().x, want.x, 0.5f);
        EXPECT_NEAR(s.marker->markerPosition().y, want.y, 0.5f);
        EXPECT_FLOAT_EQ(s.marker->markerAngle(), 0);
        // The UI lays the image out there (pixels from the top-left).
        s.ui.layout();
        glm::vec2 drawn = s.image->object().getComponent<eng::RectTransform>()->screenRect().centre();
        EXPECT_NEAR(drawn.x, want.x, 0.5f);
        // The layout counts y down from the top while the marker counts it up from the bottom: 634
        // up is 446 down.
        EXPECT_NEAR(drawn.y, 1080 - want.y, 0.5f);
    }
}

TEST(NavigationMarker, TargetOffTheViewOrBehindClampsToTheEdgePointingAtIt) {
    struct Case {
        const char* name;
        glm::vec3 target;
        glm::vec2 position;
        float angle;  // counter-clockwise from up
    };
    // The marker stops 60 units inside the screen, at x 60 or 1860 and y 60 or 1020. Behind the
    // camera a plain division by depth would mirror the side: -5 / -10 is +0.5, to the right,
    // though the target is on the left. In the last case the direction is 45 degrees down to the
    // right, so going 480 down from the centre to y = 60 also goes 480 right, to x = 1440.
    const std::vector<Case> cases = {
        {"far right", {100, 0, 10}, {1860, 540}, -90},
        {"far left", {-100, 0, 10}, {60, 540}, 90},
        {"high above", {0, 100, 10}, {960, 1020}, 0},
        {"straight behind", {0, 0, -10}, {960, 60}, 180},
        {"behind on the left", {-5, 0, -10}, {60, 540}, 90},
        {"behind, right and below", {4, -4, -10}, {1440, 60}, -135},  // 45 degrees down on the canvas
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MarkerScene s;
        s.target->transform().setPosition(c.target);
        s.frame();
        EXPECT_FALSE(s.marker->onScreen());
        EXPECT_TRUE(s.image->enabled());
        glm::vec2 got = s.marker->markerPosition();
        EXPECT_NEAR(got.x, c.position.x, 0.5f);
        EXPECT_NEAR(got.y, c.position.y, 0.5f);
        EXPECT_NEAR(s.marker->markerAngle(), c.angle, 0.01f);
        glm::quat r = s.image->transform().localRotation();
        // The angle of a quaternion carries no sign, so this compares sizes; the check of
        // markerAngle covers the direction.
        EXPECT_NEAR(glm::degrees(glm::angle(r)), std::abs(c.angle), 0.01f);
    }
}

TEST(NavigationMarker, TurningTheCameraAwayMovesTheMarkerToTheEdge) {
    MarkerScene s;
    s.target->transform().setPosition({0, 0, 10});
    s.frame();
    ASSERT_TRUE(s.marker->onScreen());
    // The target is now exactly sideways, at a depth of about zero, where dividing by depth gives
    // no usable point.
    s.camera->transform().setRotation(glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0)));  // now facing +X
    s.frame();
    EXPECT_FALSE(s.marker->onScreen());
    EXPECT_NEAR(s.marker->markerPosition().x, 60, 0.5f);  // the target is now on the left
    EXPECT_NEAR(s.marker->markerAngle(), 90, 0.01f);
}

TEST(NavigationMarker, DisabledOrWithoutTargetOrCameraTheMarkerIsHidden) {
    MarkerScene s;
    s.target->transform().setPosition({0, 0, 10});
    s.frame();
    ASSERT_TRUE(s.image->enabled());
    s.marker->setEnabled(false);
    s.frame();
    EXPECT_FALSE(s.image->enabled());
    s.marker->setEnabled(true);
    s.frame();
    EXPECT_TRUE(s.image->enabled());

    s.engine.destroy(s.target);
    s.frame();
    // A second frame, so the check does not depend on whether the destruction takes effect before
    // or after the marker's update in the first.
    s.frame();
    EXPECT_FALSE(s.image->enabled());
    EXPECT_FALSE(s.marker->onScreen());

    eng::Object* other = s.engine.createObject("Other");
    other->transform().setPosition({0, 0, 5});
    // A new target alone must bring the image back, without setting the marker image or enabling
    // anything again.
    s.marker->setTarget(&other->transform());
    s.frame();
    EXPECT_TRUE(s.image->enabled());
    // The chosen camera goes away: hidden, not silently switched to another camera.
    s.engine.destroy(&s.camera->object());
    s.frame();
    s.frame();
    EXPECT_FALSE(s.image->enabled());
}

TEST(NavigationMarker, WithoutAMarkerImageItWarnsOnceAndCarriesOn) {
    MarkerScene s;
    s.marker->setMarker(nullptr);
    // Drops what building the scene logged, so the count below covers just the two frames; a
    // warning per frame would give 2.
    s.engine.trace.clearCaptured();
    s.frame();
    s.frame();
    size_t lines = s.engine.trace.capturedOfType("log").size();
    EXPECT_EQ(lines, 1u);
    EXPECT_FALSE(s.marker->onScreen());
}
