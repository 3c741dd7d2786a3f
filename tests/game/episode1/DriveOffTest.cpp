#include "RealGamePlayTest.h"

#include <algorithm>

using namespace ep1_test;

// Level 4 of the real "Game Play" ends with the parking at the school: the car, the son still in
// it, backs away down the road, the win panel comes once the picture has been seen, and the level
// is completed once.
class DriveOffTest : public RealGamePlayTest {
protected:
    // Drives off with the son and puts the car in the school's bay as the road from the house
    // brings it there; the frames until the bar is full and the level decided.
    int parkAtTheSchool() {
        openReal(4);
        son = engine->find("Son");
        gm().Task_Ok_Press();
        step();
        pc().CollInfo = gm().levels->child(4)->child(1);
        gm().DriveBtnFun();
        step();
        if (!gm().driving()) return -1;
        eng::Object* bay = gm().levels->child(4)->child(2);
        gm().CarClone->transform().setPosition(bay->transform().position());
        gm().CarClone->transform().setRotation(bay->transform().rotation());
        clearRecords();
        for (int frames = 1; frames <= 6 * 60; ++frames) {
            step();
            if (!gm().inPlay()) return frames;
        }
        return -1;
    }
    eng::Ref<eng::Object> son;  // found while he is still on foot
    int completions() {
        std::vector<std::string> s = screens();
        return static_cast<int>(std::count(s.begin(), s.end(), "Lumadel Android Level 5 Completed"));
    }
};

TEST_F(DriveOffTest, ParkingAtTheSchoolSendsTheCarAwayAndCompletesTheLevelOnce) {
    int frames = parkAtTheSchool();
    ASSERT_TRUE(son);
    ASSERT_GT(frames, 0) << "the bar never filled";
    EXPECT_EQ(gm().outcome(), GameManager::Outcome::Completed);
    EXPECT_EQ(store().read(ProgressKeys::Points), 400);
    eng::Object* level = gm().levels->child(4);
    ASSERT_GE(level->childCount(), 4);
    EXPECT_FALSE(level->child(3)->activeSelf()) << "the drop-off bay goes as the car leaves it";
    EXPECT_FALSE(shown(gm().gameWinDailog)) << "the drive-off is seen before the panel covers it";
    EXPECT_FALSE(shown(gm().CarControls));

    eng::Ref<eng::Object> car = gm().CarClone;
    ASSERT_TRUE(car);
    const glm::vec3 bay = level->child(2)->transform().position();
    const glm::vec3 camera = gm().CarCam->transform().position();
    float away = 0, fromCamera = glm::distance(camera, car->transform().position());
    for (int second = 1; second <= 9; ++second) {
        run(1);
        ASSERT_TRUE(car) << "still driving off at " << second << " s";
        glm::vec3 at = car->transform().position();
        EXPECT_GT(glm::distance(at, bay), away + 4) << "backing away at " << second << " s";
        EXPECT_GT(glm::distance(camera, at), fromCamera) << "away from the camera, not under it";
        away = glm::distance(at, bay);
        fromCamera = glm::distance(camera, at);
        EXPECT_FALSE(son->activeSelf()) << "the son stays in the car";
        if (second >= 4) {
            EXPECT_TRUE(shown(gm().gameWinDailog));
            EXPECT_EQ(engine->time().timeScale, 0) << "the panel holds game time, not the drive-off";
        }
    }
    run(1.1);
    EXPECT_FALSE(car) << "gone 10 seconds after it set off";
    EXPECT_EQ(store().read(ProgressKeys::Points), 400);
    EXPECT_EQ(completions(), 1);
    EXPECT_EQ(adRequests(), std::vector<std::string>{"Show_Ads"}) << "one win panel, one interstitial";
    EXPECT_EQ(gm().outcome(), GameManager::Outcome::Completed);
}
