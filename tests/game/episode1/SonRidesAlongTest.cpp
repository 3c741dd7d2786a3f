#include "Episode1Fixture.h"

#include "content/GamePlayScene.h"
#include "engine/nav/Navigation.h"

using namespace ep1_test;

// In the real "Game Play", the son gets into the car with her in both car levels; before she
// drives he follows her on foot.
class SonRidesAlongTest : public Episode1Test, public testing::WithParamInterface<int> {
protected:
    void open(int level) {
        world.emplace(*engine);
        nav.emplace(*engine);
        engine->scenes().add("Splash", 0, [](eng::Engine&) {});
        engine->scenes().add("Game Play", 1, buildGamePlayScene);
        store().write(ProgressKeys::CurentLevel, level);
        engine->loadScene("Game Play");
        step();
    }
    void TearDown() override {
        nav.reset();
        Episode1Test::TearDown();
    }

    std::optional<eng::Navigation> nav;
};

TEST_P(SonRidesAlongTest, GetsIntoTheCarWhenSheDrivesOff) {
    open(GetParam());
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
