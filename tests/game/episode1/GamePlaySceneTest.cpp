#include "RealGamePlayTest.h"

#include "content/Assets.h"
#include "content/GamePlayScene.h"
#include "engine/nav/Navigation.h"
#include "engine/physics/CarController.h"
#include "engine/ui/HoldButton.h"
#include "engine/ui/UiSystem.h"
#include "game/episode1/PlayerTurn.h"
#include "tests/support/CaseName.h"

#include <fstream>

using namespace ep1_test;

// The real "Game Play" from assets/episode1, played by following the game's own guides: turn
// toward the next glowing trail dot (or the arrow's target past the trail), walk, and press the
// button that shows; in the car, steer toward the arrow's target.
class GamePlaySceneTest : public RealGamePlayTest {
protected:
    // Two dots on from the dot of the showing stretch nearest to her, or the arrow's target past
    // the stretch's end.
    glm::vec3 waypoint(const glm::vec3& from) const {
        glm::vec3 goal = gm().guideTarget()->transform().position();
        eng::Object* trail = gm().Trails[gm().currentLevel].get();
        for (int s = 0; s < trail->childCount(); ++s) {
            eng::Object* stretch = trail->child(s);
            if (!stretch->activeSelf() || stretch->childCount() == 0) continue;
            int nearest = 0;
            for (int i = 1; i < stretch->childCount(); ++i)
                if (glm::distance(stretch->child(i)->transform().position(), from) <
                    glm::distance(stretch->child(nearest)->transform().position(), from))
                    nearest = i;
            if (nearest + 2 < stretch->childCount()) return stretch->child(nearest + 2)->transform().position();
        }
        return goal;
    }

    // Turns by the turn controls until facing within a few degrees, walking when roughly facing.
    void walkToward(const glm::vec3& p) {
        eng::Transform& t = gm().player->transform();
        glm::vec3 to = p - t.position();
        to.y = 0;
        float side = glm::dot(glm::normalize(to), t.right());
        float ahead = glm::dot(glm::normalize(to), t.forward());
        auto* turn = gm().player->getComponent<PlayerTurn>();
        turn->TurnLeft(side < -0.05f || ahead < 0);
        turn->TurnRight(side > 0.05f && ahead >= 0);
        gm().player->getComponent<Move>()->PlayerWalk(ahead > 0.9f ? 1.0f : 0.0f);
    }

    void drive(const glm::vec3& p) {
        auto* car = gm().CarClone->getComponent<eng::CarController>();
        eng::Transform& t = gm().CarClone->transform();
        glm::vec3 to = p - t.position();
        to.y = 0;
        float distance = glm::length(to);
        float side = glm::dot(to / distance, t.right());
        car->setSteerLeft(side < -0.1f);
        car->setSteerRight(side > 0.1f);
        bool slow = distance < 6 && car->speed() > 2;
        car->setAccelerate(!slow && distance > 1.5f);
        car->setBrake(slow || distance <= 1.5f);
    }

    // Plays until the win panel shows; returns the countdown's seconds left, or -1.
    int play() {
        gm().Task_Ok_Press();
        bool holding = false;
        for (int frame = 0; frame < 60 * 120; ++frame) {
            if (shown(gm().gameWinDailog)) return gm().secondsLeft();
            if (shown(gm().gameOverDailog)) return -1;
            switch (gm().prompt()) {
                case GameManager::Prompt::Action:
                    gm().player->getComponent<Move>()->PlayerWalk(0);
                    gm().ActionBtnFun();
                    break;
                case GameManager::Prompt::Drive: gm().DriveBtnFun(); break;
                case GameManager::Prompt::Hold:
                    gm().player->getComponent<Move>()->PlayerWalk(0);
                    if (!holding) gm().ActionContinueFun();
                    holding = true;
                    break;
                case GameManager::Prompt::None:
                    if (holding) gm().ActionContinueCancleFun();
                    holding = false;
                    if (gm().driving())
                        drive(gm().guideTarget()->transform().position());
                    else if (gm().player->activeSelf() && gm().guideTarget())
                        walkToward(waypoint(gm().player->transform().position()));
                    break;
            }
            step();
        }
        return -1;
    }
};

namespace {
class GamePlaySceneLevel : public GamePlaySceneTest, public testing::WithParamInterface<int> {};
}  // namespace

TEST_P(GamePlaySceneLevel, CanBeFinishedByFollowingTheGuides) {
    const int level = GetParam();
    openReal(level);
    ASSERT_TRUE(GameManager::instance);
    EXPECT_EQ(gm().currentLevel, level);
    for (const auto& line : trace().capturedOfType("log")) EXPECT_NE(line["level"], "error") << line["text"];
    int left = play();
    EXPECT_GT(left, 30) << "finished with " << left << " seconds left";
}
INSTANTIATE_TEST_SUITE_P(GamePlaySceneTest, GamePlaySceneLevel, testing::Range(0, 10),
                         [](const auto& info) { return "Level" + std::to_string(info.param); });

namespace {
// Where she is when driving is asked for, and by which input.
struct DriveAsk {
    const char* what;
    bool atTheCar;
    bool byButton;  // the on-screen button, else the E key's path
    bool driving;
};
class GamePlaySceneDriving : public GamePlaySceneTest, public testing::WithParamInterface<DriveAsk> {};
}  // namespace

// The on-foot controls go only when she is really in the car, whichever input asked.
TEST_P(GamePlaySceneDriving, TheOnFootControlsGoOnlyWhenDrivingReallyStarts) {
    const DriveAsk& c = GetParam();
    std::optional<eng::UiSystem> ui(std::in_place, *engine);
    ui->setScreenSize({1920, 1080});
    openReal(4);
    step();
    ASSERT_TRUE(ui->pressBound("Task_Ok_Press"));
    step();
    eng::Object* onFoot = engine->find("OnFootControls");
    ASSERT_NE(onFoot, nullptr);
    gm().DriveBtn->setActive(true);  // as a trigger just left it
    pc().CollInfo = c.atTheCar ? gm().levels->child(4)->child(1) : nullptr;
    step();
    if (c.byButton)
        EXPECT_TRUE(ui->pressBound("DriveBtnFun"));
    else
        gm().DriveBtnFun();
    step();
    EXPECT_EQ(gm().driving(), c.driving);
    EXPECT_EQ(onFoot->activeSelf(), !c.driving);
}
INSTANTIATE_TEST_SUITE_P(GamePlaySceneTest, GamePlaySceneDriving,
                         testing::Values(DriveAsk{"the button away from the car", false, true, false},
                                         DriveAsk{"the key away from the car", false, false, false},
                                         DriveAsk{"the button at the car", true, true, true},
                                         DriveAsk{"the key at the car", true, false, true}),
                         [](const auto& info) { return testsupport::caseName(info.param.what); });

namespace {
class GamePlaySceneBrief : public GamePlaySceneTest, public testing::WithParamInterface<const char*> {};
}  // namespace

// The brief over the level leaves Pause, Skip and the controls help pressable.
TEST_P(GamePlaySceneBrief, TheMissionBriefNeverCoversPauseOrSkip) {
    const char* operation = GetParam();
    std::optional<eng::UiSystem> ui(std::in_place, *engine);
    ui->setScreenSize({1920, 1080});
    openReal(2);
    step();
    ASSERT_NE(engine->find("Brief"), nullptr) << "the brief is up";
    EXPECT_TRUE(ui->pressBound(operation));
}
INSTANTIATE_TEST_SUITE_P(GamePlaySceneTest, GamePlaySceneBrief, testing::Values("Pause", "SkipOpen", "ControllsOn"),
                         [](const auto& info) { return std::string(info.param); });

// Coming home, the car is parked where the house's parking is: on the driveway.
TEST_F(GamePlaySceneTest, LevelSixParksOnTheDriveway) {
    openReal(6);
    nlohmann::json world = nlohmann::json::parse(std::ifstream(Assets::folder() / "episode1" / "world.json"));
    glm::vec3 at{0}, size{0};
    for (const auto& part : world["blocks"])
        if (part.value("name", "") == "Driveway") {
            at = {part["at"][0], part["at"][1], part["at"][2]};
            size = {part["size"][0], part["size"][1], part["size"][2]};
        }
    ASSERT_GT(size.x, 0) << "the world has a driveway";
    glm::vec3 bay = gm().levels->child(6)->child(2)->transform().position();
    EXPECT_LE(std::abs(bay.x - at.x), size.x / 2);
    EXPECT_LE(std::abs(bay.z - at.z), size.z / 2);
}
