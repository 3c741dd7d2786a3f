/*
 * Checks how key, mouse and touch events add up within a frame and what carries over to the next.
 * The tests feed events in, read the state as game code would, then call endFrame, which drops
 * edges, mouse deltas and ended touches but keeps held keys, the mouse position and live touches.
 */
#include "engine/core/Input.h"

#include <gtest/gtest.h>

using eng::Input;
using Phase = Input::Touch::Phase;

TEST(Input, KeysHaveOneFrameEdgesAndStayHeld) {
    Input in;
    in.setKey("W", true);
    in.setKey("W", true);  // a key repeat is no second press
    EXPECT_TRUE(in.keyDown("W"));
    EXPECT_TRUE(in.key("W"));
    in.endFrame();
    EXPECT_FALSE(in.keyDown("W"));
    EXPECT_TRUE(in.key("W"));
    in.setKey("Escape", true);
    in.setKey("Escape", false);
    // The press and the release fall in one frame, yet the release edge is still seen.
    EXPECT_TRUE(in.backKeyUp());
    in.endFrame();
    EXPECT_FALSE(in.backKeyUp());
}

TEST(Input, MouseAxesCountThisFrameOnlyWithYUp) {
    Input in;
    in.setMousePosition({100, 100});
    in.endFrame();
    in.setMousePosition({110, 90});
    in.setMousePosition({115, 80});
    in.addScroll(1);
    // Both moves count from the position at the last endFrame: 115 - 100 = 15 across and 100 - 80
    // = 20 up.
    EXPECT_EQ(in.axis("Mouse X"), 15);
    EXPECT_EQ(in.axis("Mouse Y"), 20);  // the screen's y runs down
    EXPECT_EQ(in.axis("Mouse ScrollWheel"), 1);
    EXPECT_EQ(in.axis("Horizontal"), 0);
    in.endFrame();
    EXPECT_EQ(in.axis("Mouse X"), 0);
    EXPECT_EQ(in.mousePosition(), glm::vec2(115, 80));
}

TEST(Input, TouchesBeginMoveAndEndAcrossFrames) {
    Input in;
    in.setTouch(7, {10, 10}, Phase::Began);
    in.setTouch(7, {12, 10}, Phase::Moved);
    ASSERT_EQ(in.touches().size(), 1u);
    EXPECT_EQ(in.touches()[0].phase, Phase::Began);  // a tap this frame reads as begun
    EXPECT_EQ(in.touches()[0].position, glm::vec2(12, 10));
    in.endFrame();
    EXPECT_EQ(in.touches()[0].phase, Phase::Stationary);
    in.setTouch(8, {50, 50}, Phase::Began);
    in.setTouch(7, {20, 10}, Phase::Moved);
    EXPECT_EQ(in.touches()[0].phase, Phase::Moved);
    in.setTouch(7, {20, 10}, Phase::Ended);
    in.setTouch(99, {0, 0}, Phase::Ended);  // never began: ignored
    // An ended touch stays listed until endFrame, so 7 and 8 are both here.
    EXPECT_EQ(in.touches().size(), 2u);
    in.endFrame();
    ASSERT_EQ(in.touches().size(), 1u);
    EXPECT_EQ(in.touches()[0].id, 8);
}
