/*
 * Plays levels through simulated keyboard input and checks that a key does what its on-screen
 * button does, and nothing when that button could not be used. Each level test opens a level with
 * ActionKeys attached to the manager's object, changes a key on the engine's input and steps a
 * frame so that the component sees it. Results are read from the shared level state: panels,
 * buttons, time scale and her walk input. The car test needs no level: it asks a lone CarKeys for
 * its driver input directly.
 */
#include "Episode1Fixture.h"

#include "game/episode1/ActionKeys.h"
#include "game/episode1/CarKeys.h"

using namespace ep1_test;

// The desktop keys stand for the on-screen buttons: they act on what shows, only while the level
// is being played.
class KeysTest : public Episode1Test {
protected:
    // Call this before the first press: without the component, a key set on the input reaches
    // nothing in the level.
    void openWithKeys(int level, SceneOptions options = {}) {
        open(level, options);
        gm().object().addComponent<ActionKeys>();
    }
    // The key stays down over later runs until release is called for the same key.
    void press(const std::string& key) {
        engine->input().setKey(key, true);
        step();
    }
    void release(const std::string& key) {
        engine->input().setKey(key, false);
        step();
    }
    // Delivers the trigger entry by hand, so levels opened without physics can use it. The child
    // must own a BoxCollider, because the pointer is dereferenced unchecked.
    eng::Object& target(int child, const std::string& tag, const std::string& name) {
        eng::Object& o = levelChild(gm().currentLevel, child);
        o.setTag(tag);
        o.setName(name);
        o.setActive(true);
        pc().onTriggerEnter(*o.getComponent<eng::BoxCollider>());
        return o;
    }
    static glm::vec3 position() { return gm().player->transform().position(); }
    static Move& mover() { return *gm().player->getComponent<Move>(); }
};

namespace {
class KeysWalk : public KeysTest, public testing::WithParamInterface<const char*> {};
}  // namespace

TEST_P(KeysWalk, WalksOnlyWhereTheWalkButtonCouldBePressed) {
    const char* key = GetParam();
    openWithKeys(0, {.physics = true});
    run(0.5);
    glm::vec3 start = position();
    press(key);
    run(1);
    EXPECT_NEAR(position().z, start.z, 0.01) << "the brief is still up: no walking";
    release(key);

    gm().Task_Ok_Press();
    // The key went up before the brief was confirmed, so this is a new press rather than one
    // carried over from under the brief.
    press(key);
    EXPECT_TRUE(gm().player->getComponent<eng::Animator>()->getBool("Walk"));
    EXPECT_TRUE(shown(gm().Baloon2)) << "the first walk runs the tutorial";
    run(2);
    release(key);
    // She walks 2 units a second, so 2 seconds give 4. The tolerance covers the extra frames
    // stepped by press and release.
    EXPECT_NEAR(position().z - start.z, 4, 0.15);
    EXPECT_FALSE(gm().player->getComponent<eng::Animator>()->getBool("Walk"));

    glm::vec3 stopped = position();
    gm().PlayerControls[0]->setEnabled(false);  // a chore close-up switches the walk button off
    press(key);
    run(1);
    release(key);
    EXPECT_NEAR(position().z, stopped.z, 0.01);
}
INSTANTIATE_TEST_SUITE_P(KeysTest, KeysWalk, testing::Values("W", "Up"),
                         [](const auto& info) { return std::string(info.param); });

TEST_F(KeysTest, LettingGoOfTheKeyLeavesTheHeldWalkButtonWalking) {
    openWithKeys(0, {.physics = true});
    gm().Task_Ok_Press();
    run(0.5);
    // Stands for a finger on the walk button. The key is then pressed and released on top of it,
    // and releasing it must not reset the shared walk input to 0.
    mover().PlayerWalk(1);
    press("W");
    release("W");
    EXPECT_EQ(mover().walkInput(), 1.0f);
    glm::vec3 before = position();
    run(1);
    EXPECT_NEAR(position().z - before.z, 2, 0.1);
    mover().PlayerWalk(0);
    EXPECT_EQ(mover().walkInput(), 0.0f);
}

namespace {
// A level, the trigger she stands in and the button E presses there.
struct EKeyCase {
    int level;
    const char* tag;
    const char* name;
    // A pointer to member lets one test body check either button of the manager.
    eng::Ref<eng::Object> GameManager::*button;
};
class KeysE : public KeysTest, public testing::WithParamInterface<EKeyCase> {};
}  // namespace

TEST_P(KeysE, PressesTheActionOrDriveButtonThatShows) {
    const EKeyCase& c = GetParam();
    openWithKeys(c.level);
    // Entered while the brief is still up, so the button already shows and only the brief can be
    // what blocks E.
    target(1, c.tag, c.name);
    ASSERT_TRUE(shown(gm().*c.button));
    press("E");
    release("E");
    EXPECT_TRUE(shown(gm().*c.button)) << "nothing before the brief is confirmed";
    gm().Task_Ok_Press();
    gm().Pause();
    press("E");
    release("E");
    EXPECT_TRUE(shown(gm().*c.button)) << "nothing while paused";
    gm().Resume();
    press("E");
    EXPECT_FALSE(shown(gm().*c.button));
    // The button tells which effect to expect: the action step puts the baby in her arms, the
    // drive step starts driving.
    if (c.button == &GameManager::ActionBtn)
        EXPECT_TRUE(shown(pc().BabyChild));
    else
        EXPECT_TRUE(gm().driving());
}
INSTANTIATE_TEST_SUITE_P(KeysTest, KeysE,
                         testing::Values(EKeyCase{0, "Action", "baby", &GameManager::ActionBtn},
                                         EKeyCase{4, "EnterPoint", "EnterPoint", &GameManager::DriveBtn}),
                         [](const auto& info) {
                             const EKeyCase& c = info.param;
                             return std::string(c.name);
                         });

TEST_F(KeysTest, SpaceHoldsThePressAndHoldButtonUntilItIsLetGo) {
    openWithKeys(9);
    gm().Task_Ok_Press();
    target(1, "ActionContinue", "TaskPoint");
    press("Space");
    EXPECT_TRUE(gm().ActionFilling);
    // Three seconds is less than half of a full hold, so the bar is partly filled when the key
    // goes up.
    run(3);
    release("Space");
    EXPECT_FALSE(gm().ActionFilling);
    EXPECT_EQ(gm().ActionFill->fillAmount(), 0) << "a released hold starts again";
    press("Space");
    // A full hold takes about 6.7 seconds, so 7 from an empty bar are enough.
    run(7);
    EXPECT_TRUE(shown(gm().gameWinDailog)) << "a full hold completes level 9";
}

TEST_F(KeysTest, EscapePausesARunningLevelAndClosesThePanelsAgain) {
    openWithKeys(2);
    press("Escape");
    release("Escape");
    EXPECT_FALSE(shown(gm().pauseDailog)) << "the brief is up: nothing to pause yet";
    gm().Task_Ok_Press();
    press("Escape");
    release("Escape");
    EXPECT_TRUE(shown(gm().pauseDailog));
    EXPECT_EQ(engine->time().timeScale, 0);
    press("Escape");
    release("Escape");
    EXPECT_FALSE(shown(gm().pauseDailog));
    EXPECT_EQ(engine->time().timeScale, 1);
    // Escape closes this panel as well, instead of opening the pause panel.
    gm().ControllsOn();
    press("Escape");
    release("Escape");
    EXPECT_FALSE(shown(gm().controllsDailog));
    EXPECT_EQ(engine->time().timeScale, 1);
    gm().LevelCompletefunction();
    step();
    press("Escape");
    release("Escape");
    EXPECT_FALSE(shown(gm().pauseDailog)) << "the win panel is not paused over";
}

TEST_F(KeysTest, CarKeysHoldThePedalAndTheSteeringTheyStandFor) {
    struct Case {
        const char* key;
        // Names the one field that must be true while the key is down. The loop below checks that
        // the other three stay false.
        bool eng::DriverInput::*held;
    };
    auto* keys = engine->createObject("Car")->addComponent<CarKeys>();
    for (const Case& c : {Case{"W", &eng::DriverInput::throttle}, Case{"Up", &eng::DriverInput::throttle},
                          Case{"S", &eng::DriverInput::brake}, Case{"Down", &eng::DriverInput::brake},
                          Case{"A", &eng::DriverInput::steerLeft}, Case{"Left", &eng::DriverInput::steerLeft},
                          Case{"D", &eng::DriverInput::steerRight}, Case{"Right", &eng::DriverInput::steerRight}}) {
        SCOPED_TRACE(c.key);
        // No frame is stepped between setting the key and asking: driverInput reads the key state
        // at the moment of the call.
        engine->input().setKey(c.key, true);
        eng::DriverInput in = keys->driverInput();
        for (bool eng::DriverInput::*field : {&eng::DriverInput::throttle, &eng::DriverInput::brake,
                                              &eng::DriverInput::steerLeft, &eng::DriverInput::steerRight})
            EXPECT_EQ(in.*field, field == c.held);
        engine->input().setKey(c.key, false);
        EXPECT_FALSE(keys->driverInput().throttle || keys->driverInput().brake || keys->driverInput().steerLeft ||
                     keys->driverInput().steerRight);
    }
}
