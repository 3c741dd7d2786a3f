#include "RealGamePlayTest.h"

using namespace ep1_test;

// In the real "Game Play", the son gets into the car with her in both car levels; before she
// drives he follows her on foot.
class SonRidesAlongTest : public RealGamePlayTest, public testing::WithParamInterface<int> {
protected:
};

TEST_P(SonRidesAlongTest, GetsIntoTheCarWhenSheDrivesOff) {
    openReal(GetParam());
    gm().Task_Ok_Press();
    step();
    eng::Object* son = engine->find("Son");
    ASSERT_NE(son, nullptr);
    eng::Object* enter = gm().levels->child(GetParam())->child(1);
    ASSERT_NE(enter, nullptr);
    ASSERT_EQ(enter->name(), "EnterPoint");
    PlayerConditioner::instance->CollInfo = enter;
    step(30);
    EXPECT_TRUE(son->activeSelf()) << "on foot until she drives";
    gm().DriveBtnFun();
    step();
    ASSERT_TRUE(gm().driving());
    EXPECT_FALSE(son->activeSelf()) << "in the car, not standing where she left him";
}

INSTANTIATE_TEST_SUITE_P(CarLevels, SonRidesAlongTest, testing::Values(4, 6),
                         [](const testing::TestParamInfo<int>& info) { return "Level" + std::to_string(info.param); });
