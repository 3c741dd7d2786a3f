/*
 * Tests the double doors of the real house against the mother's movement and the E key. SetUp
 * opens level 0, accepts the task, collects the bathroom door's two leaves and puts her in the
 * hallway. The tests then walk her with walkSouth() or move her at once with place(), tap E, and
 * compare each leaf's enter and open flags with the angle it has swung to. The helpers step the
 * engine themselves, so the flags are up to date when they return.
 */
#include "RealGamePlayTest.h"

#include "engine/core/Input.h"
#include "game/effects/openable_door.h"

#include <glm/gtc/quaternion.hpp>

using namespace ep1_test;

namespace {

// The two leaves of a doorway.
std::vector<openable_door*> doorsOf(eng::Object& doorway) {
    // Looks at direct children only and skips those without the component. The pointers are
    // borrowed from the scene.
    std::vector<openable_door*> out;
    for (int i = 0; i < doorway.childCount(); ++i)
        if (auto* d = doorway.child(i)->getComponent<openable_door>()) out.push_back(d);
    return out;
}

// The real house, with the mother put in the hallway facing the bathroom's doorway.
class HouseDoors : public RealGamePlayTest {
protected:
    void SetUp() override {
        RealGamePlayTest::SetUp();
        openReal(0);
        gm().Task_Ok_Press();
        eng::Object* doorway = engine->find("BathroomDoor");
        ASSERT_NE(doorway, nullptr);
        doors = doorsOf(*doorway);
        ASSERT_EQ(doors.size(), 2u) << "a double door";
        place({0, 0, -0.8f});
    }

    // Yaw 180 faces her down -z, the way walkSouth() goes. The two steps let the triggers catch up
    // with the jump.
    void place(const glm::vec3& at, float yaw = 180) {
        gm().player->transform().setPosition(at);
        gm().player->transform().setEulerAngles({0, yaw, 0});
        step(2);
    }
    void tapE() {
        engine->input().setKey("E", true);
        step();
        engine->input().setKey("E", false);
        step();
    }
    // Walks toward the bathroom for `frames` frames, or until she is past `z`.
    float walkSouth(int frames, float z = -100) {
        auto* move = gm().player->getComponent<Move>();
        // The position is tested before each step, so she can end up to a step past z. The default
        // of -100 leaves the frame count as the limit.
        for (int i = 0; i < frames && gm().player->transform().position().z > z; ++i) {
            move->PlayerWalk(1);
            step();
        }
        // Without this the last walk order would stay in force after the helper returns.
        move->PlayerWalk(0);
        step();
        return gm().player->transform().position().z;
    }
    // How far each leaf stands from shut, in degrees.
    std::vector<float> swing() const {
        std::vector<float> out;
        // The size of the turn away from the unrotated, shut pose, whichever axis a leaf turns
        // about.
        for (openable_door* d : doors) out.push_back(glm::degrees(glm::angle(d->object().transform().localRotation())));
        return out;
    }

    std::vector<openable_door*> doors;
};

TEST_F(HouseDoors, TheyStandOpenFoldedBackAndIgnoreEUntilHerHandIsNear) {
    for (float a : swing()) EXPECT_NEAR(a, 175, 1);
    tapE();
    for (openable_door* d : doors) {
        EXPECT_FALSE(d->enter);
        EXPECT_TRUE(d->open);
    }
    step(60);
    for (float a : swing()) EXPECT_NEAR(a, 175, 1) << "nothing swings on its own";
}

TEST_F(HouseDoors, WalkingUpToTheDoorwayLetsEShutTheDoorsAndShutTheyStopHer) {
    walkSouth(300, -3.2f);
    for (openable_door* d : doors) EXPECT_TRUE(d->enter) << "her hand reached the doorway";
    tapE();
    for (openable_door* d : doors) EXPECT_FALSE(d->open);
    step(240);
    for (float a : swing()) EXPECT_LT(a, 2);
    // She pushes on for three seconds from about -3.2. The walk at the end passes -5.5 once the
    // leaves are open, which shows that they were what held her.
    EXPECT_GT(walkSouth(180), -4.2f) << "a shut door stops her";

    tapE();
    for (openable_door* d : doors) EXPECT_TRUE(d->open);
    step(240);
    for (float a : swing()) EXPECT_NEAR(a, 175, 2);
    EXPECT_LT(walkSouth(240, -6.0f), -5.5f) << "through the open doorway into the bathroom";
}

TEST_F(HouseDoors, LeavingTheDoorwayKeepsTheDoorsAsTheyAre) {
    walkSouth(300, -3.2f);
    tapE();
    // Moves her out of reach at once, with the doors just told to shut.
    place({0, 0, 3});
    for (openable_door* d : doors) {
        EXPECT_FALSE(d->enter) << "her hand left";
        EXPECT_FALSE(d->open) << "leaving does not open them again";
    }
    tapE();
    for (openable_door* d : doors) EXPECT_FALSE(d->open) << "out of reach, E does nothing";
}

// E there hands the school bag over; it must not also swing the front door beside it.
TEST_F(HouseDoors, TheBagDropByTheFrontDoorIsOutOfTheDoorsReach) {
    eng::Object* level = gm().levels->child(3);
    eng::Object* bagDrop = nullptr;
    for (int i = 0; i < level->childCount(); ++i)
        if (level->child(i)->name() == "dropPointBag") bagDrop = level->child(i);
    ASSERT_NE(bagDrop, nullptr);
    // Stands her exactly on the drop point, where E is pressed to hand the bag over.
    place(bagDrop->transform().position(), 90);
    eng::Object* front = engine->find("FrontDoor");
    ASSERT_NE(front, nullptr);
    for (openable_door* d : doorsOf(*front)) EXPECT_FALSE(d->enter);
}

}  // namespace
