#include "LevelFixture.h"

#include "content/Episode2Scene.h"
#include "content/characters/Figure.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/Navigation.h"
#include "engine/physics/CarController.h"
#include "game/episode1/Move.h"
#include "game/episode1/PlayerTurn.h"

#include "engine/physics/Collider.h"
#include "game/episode2/Cutscene.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <fstream>

using namespace ep2_level_test;

// The real "GameEpisode2" from assets/episode2, each level played by its walkthrough with the
// player's own controls: turn and walk the way round the walls to the next target and press the
// action button when it shows, steer the car to its destination, and wait out every cutscene.
class Episode2SceneTest : public LevelTest {
protected:
    eng::SceneCatalogue::Builder sceneBuilder() const override { return buildEpisode2Scene; }
    void SetUp() override {
        LevelTest::SetUp();
        nav.emplace(*engine);
    }
    void TearDown() override {
        nav.reset();
        LevelTest::TearDown();
    }

    // Where she heads next on the way to `goal`: the next corner of the walkable way round the
    // walls, or the goal itself past the last one. The way is looked up again every half second,
    // as the autopilot does.
    glm::vec3 nextCorner(const glm::vec3& from, const glm::vec3& goal, int frame) {
        if (frame % 30 == 0) {
            if (!nav->mesh()) nav->buildFromScene();
            route = nav->mesh() ? nav->mesh()->findPath(from, goal, {3, 4, 3}) : std::vector<glm::vec3>{};
        }
        return eng::nextCorner(route, from, 0.45f).value_or(goal);
    }

    bool cutscenePlaying() const {
        eng::Object* group = engine->find("HUD") ? findChild("HUD/Cutscene") : nullptr;
        return group && group->activeSelf();
    }
    eng::Object* findChild(const std::string& path) const {
        eng::Object* o = nullptr;
        size_t from = 0;
        while (from <= path.size()) {
            size_t slash = path.find('/', from);
            std::string name = path.substr(from, slash == std::string::npos ? std::string::npos : slash - from);
            if (!o) {
                o = engine->find(name);
            } else {
                eng::Object* next = nullptr;
                for (int i = 0; i < o->childCount(); ++i)
                    if (o->child(i)->name() == name) next = o->child(i);
                o = next;
            }
            if (!o || slash == std::string::npos) break;
            from = slash + 1;
        }
        return o;
    }
    // The active target of the current level with that name (the car's walk-up point for
    // "Enter_Car"), waiting a few seconds for a step that shows it late.
    eng::Object* targetNamed(const std::string& name) {
        for (int i = 0; i < 60 * 3; ++i) {
            if (eng::Object* t = activeTarget(name)) return t;
            step();
        }
        return nullptr;
    }
    eng::Object* activeTarget(const std::string& name) const {
        if (name == "Enter_Car") return car().carEnterPoint.get();
        eng::Object* level = gm().levels->child(gm().currentLvl);
        for (int i = 2; i < level->childCount(); ++i)
            if (level->child(i)->name() == name && level->child(i)->activeSelf()) return level->child(i);
        return nullptr;
    }

    void waitForCutscenes() {
        for (int i = 0; i < 60 * 20 && cutscenePlaying(); ++i) step();
    }

    // Walks to `name` and, for a "Trigger", presses the action button once it shows.
    bool walkTo(const std::string& name) {
        eng::Object* target = targetNamed(name);
        if (!target) {
            ADD_FAILURE() << "no active target " << name << " in level " << gm().currentLvl;
            return false;
        }
        auto* turn = gm().player->getComponent<PlayerTurn>();
        auto* move = gm().player->getComponent<Move>();
        const bool action = target->tag() == "Trigger";
        for (int frame = 0; frame < 60 * 60; ++frame) {
            if (action && shown(gm().ActionBtn) && ph().colObj && &ph().colObj->object() == target) {
                move->PlayerWalk(0);
                turn->TurnLeft(false);
                turn->TurnRight(false);
                gm().ActionBtnFunc();
                step();
                return true;
            }
            if (!action && !target->activeSelf()) {
                move->PlayerWalk(0);
                return true;
            }
            eng::Transform& t = gm().player->transform();
            glm::vec3 to = nextCorner(t.position(), target->transform().position(), frame) - t.position();
            to.y = 0;
            float side = glm::dot(glm::normalize(to), t.right());
            float ahead = glm::dot(glm::normalize(to), t.forward());
            turn->TurnLeft(side < -0.05f || ahead < 0);
            turn->TurnRight(side > 0.05f && ahead >= 0);
            move->PlayerWalk(ahead > 0.9f ? 1.0f : 0.0f);
            step();
        }
        ADD_FAILURE() << "did not reach " << name << " in level " << gm().currentLvl;
        return false;
    }

    std::optional<eng::Navigation> nav;  // the walls' way round, built when first asked for
    std::vector<glm::vec3> route;

    // Steers the car to `name` until a "Park" destination stops it.
    bool driveTo(const std::string& name) {
        eng::Object* target = targetNamed(name);
        if (!target) {
            ADD_FAILURE() << "no active destination " << name << " in level " << gm().currentLvl;
            return false;
        }
        auto* controller = gm().PlayerCar->getComponent<eng::CarController>();
        for (int frame = 0; frame < 60 * 90; ++frame) {
            if (!controller->acceptsInput() && frame > 0) {
                controller->setAccelerate(false);
                return true;
            }
            eng::Transform& t = gm().PlayerCar->transform();
            glm::vec3 to = target->transform().position() - t.position();
            to.y = 0;
            float side = glm::dot(glm::normalize(to), t.right());
            float ahead = glm::dot(glm::normalize(to), t.forward());
            controller->setSteerLeft(side < -0.1f || ahead < 0);
            controller->setSteerRight(side > 0.1f && ahead >= 0);
            controller->setAccelerate(true);
            step();
        }
        ADD_FAILURE() << "did not drive to " << name << " in level " << gm().currentLvl;
        return false;
    }
};

namespace {
// A level and its walkthrough: "drive " steers the car; every other step is walked.
struct Walkthrough {
    int level;
    std::vector<std::string> steps;
};
const std::vector<Walkthrough> walkthroughs = {
    {0, {"ReachCar", "drive Hospital_Lvl1"}},
    {1, {}},
    {2, {"Fridge", "Oven", "BabiesCry"}},
    {3, {"Enter_Car", "drive Stop", "trali", "BabyClothes", "Counter"}},
    {4, {"Toys", "Baby2", "Toys", "Baby1"}},
    {5, {"BabiesInTub"}},
    {6, {"CookFood", "Tray", "BabiesFood"}},
    {7, {"ReachCar", "drive Stop", "ReachPark", "ReachPark2", "ReachCar", "drive Home"}},
    {8, {"ReachCar", "drive Stop", "ReachHospital", "ReachCar", "drive Home"}},
    {9, {"Fridge", "Oven", "BabiesCry", "Fade2"}},
};
class Episode2SceneWalkthrough : public Episode2SceneTest, public testing::WithParamInterface<Walkthrough> {};
}  // namespace

TEST_P(Episode2SceneWalkthrough, EveryLevelIsFinishedByItsWalkthroughWellInsideItsCountdown) {
    const auto& [level, steps] = GetParam();
    store().write(ProgressKeys::EP2_UnlockedLevel, level);
    open(level);
    EXPECT_TRUE(openingErrors.empty()) << openingErrors.front();
    const float countdown = gm().times[level];
    for (const std::string& s : steps) {
        waitForCutscenes();
        if (s.starts_with("drive ")) {
            if (!driveTo(s.substr(6))) break;
        } else if (!walkTo(s)) {
            break;
        }
    }
    for (int i = 0; i < 60 * 20 && !shown(gm().gameWinDailog); ++i) step();
    EXPECT_TRUE(shown(gm().gameWinDailog));
    EXPECT_EQ(store().read(ProgressKeys::Points), 400);
    EXPECT_EQ(store().read(ProgressKeys::EP2_UnlockedLevel), level + 1);
    EXPECT_GT(gm().times[level], countdown / 3) << "finished with little time to spare";
    EXPECT_EQ(logger.screens.back(), "Lumadel android  Level " + std::to_string(level + 1) + " Completed");
    EXPECT_TRUE(errors().empty()) << errors().front();
}
INSTANTIATE_TEST_SUITE_P(Episode2SceneTest, Episode2SceneWalkthrough, testing::ValuesIn(walkthroughs),
                         [](const auto& info) { return "Level" + std::to_string(info.param.level); });

// The twins in the pram are two figures side by side, both inside the pram's body: built on one
// spot they would show as one baby.
TEST_F(Episode2SceneTest, ThePramsTwinsLieSideBySideInsideIt) {
    open(7);
    eng::Object* pram = findChild("Mom/Held/Pram");
    ASSERT_NE(pram, nullptr);
    ASSERT_GT(pram->childCount(), 0);
    const float halfWidth = pram->child(0)->transform().lossyScale().x / 2;  // its body, the first part
    std::vector<glm::vec3> at;
    for (const char* name : {"Mom/Held/Pram/PramBaby1/Baby", "Mom/Held/Pram/PramBaby2/Baby"}) {
        eng::Object* baby = findChild(name);
        ASSERT_NE(baby, nullptr) << name;
        at.push_back(pram->transform().inverseTransformPoint(baby->transform().position()));
        EXPECT_LT(std::abs(at.back().x) + 0.08f, halfWidth) << name << " lies inside the pram";
    }
    EXPECT_GT(std::abs(at[0].x - at[1].x), 0.2f) << "a baby's width apart";
    EXPECT_NEAR(at[0].z, at[1].z, 0.01f) << "side by side, not one behind the other";
}

// Every cutscene hands the view and the mother to the timeline and holds the countdown as it
// starts, and gives them back in its final half second.
TEST(Episode2Cutscenes, EachOneOpensAndClosesInTheSameEnvelope) {
    for (int i = 0; i < CutsceneCount; ++i) {
        const std::string name = cutsceneName(i);
        SCOPED_TRACE(name);
        std::ifstream in(std::string(FAMILYDAY_SOURCE_ASSETS) + "/cutscenes/" + name + ".json");
        ASSERT_TRUE(in);
        nlohmann::json asset = nlohmann::json::parse(in);
        const double duration = asset["duration"];
        EXPECT_GE(duration, 2);
        std::vector<std::string> opening, closing;
        for (const auto& track : asset["tracks"]) {
            if (track["type"] != "signals") continue;
            for (const auto& s : track["signals"]) {
                const std::string call = s["object"].get<std::string>() + "." + s["operation"].get<std::string>() +
                                         (s.contains("argument") ? "(" + s["argument"].dump() + ")" : "");
                const double t = s["time"];
                if (t == 0)
                    opening.push_back(call);
                else if (t >= duration - 0.5)
                    closing.push_back(call);
                else
                    EXPECT_TRUE(call.starts_with("Dialogues/") || call.starts_with("HUD/Cutscene/DialogueBox")) << call;
            }
        }
        EXPECT_EQ(opening, (std::vector<std::string>{"Timelines.isTimeLine(true)",
                                                     "Episode2_Manager.Player_Cntrls(false)", "Mom.IsTimeLine(true)"}));
        ASSERT_FALSE(closing.empty());
        // Either the view and the controls come back, or the next cutscene of the chain starts.
        const bool handsBack =
            std::find(closing.begin(), closing.end(), "Timelines.isTimeLine(false)") != closing.end() &&
            std::find(closing.begin(), closing.end(), "Episode2_Manager.Player_Cntrls(true)") != closing.end();
        const bool chains = closing.back().starts_with("Episode2_Manager.Play");
        EXPECT_TRUE(handsBack || chains) << closing.back();
    }
}

TEST_F(Episode2SceneTest, NoTriggerFiresWhileACutscenePlaysAndTheCountdownHolds) {
    open(2);
    ASSERT_TRUE(cutscenePlaying());
    EXPECT_FALSE(gm().player->getComponent<eng::Collider>()->enabled());
    EXPECT_FALSE(gm().countdownRunning());
    EXPECT_FALSE(shown(gm().ActionBtn));
    const float left = gm().times[2];
    step(60);
    EXPECT_EQ(gm().times[2], left);
    for (int i = 0; i < 60 * 10 && cutscenePlaying(); ++i) step();
    EXPECT_TRUE(gm().player->getComponent<eng::Collider>()->enabled());
    EXPECT_TRUE(gm().countdownRunning());
    step(60);
    EXPECT_LT(gm().times[2], left);
}

TEST_F(Episode2SceneTest, TheSkipButtonJumpsToTheHandOver) {
    open(0);
    ASSERT_TRUE(cutscenePlaying());
    TimelineManager::Instance()->SkipCutscene();
    step(60 * 1.1);
    EXPECT_FALSE(cutscenePlaying());
    EXPECT_TRUE(gm().countdownRunning());
    EXPECT_EQ(events("cutscene_skip").size(), 1u);
}

// The opening cutscene's dialogue: the husband's mouth moves while his lines type, and rests once
// the conversation is over; his eyes blink meanwhile.
TEST_F(Episode2SceneTest, TheHusbandsMouthMovesWhileHeSpeaksInTheOpeningCutscene) {
    open(0);
    eng::Object* husband = engine->find("Husband");
    ASSERT_TRUE(husband);
    auto* face = husband->getComponent<Face>();
    ASSERT_TRUE(face);
    int openFrames = 0, blinkFrames = 0;
    bool spoke = false;
    for (int i = 0; i < 60 * 4 && !spoke; ++i) {
        step();
        spoke = !events("dialogue_sentence").empty();
    }
    ASSERT_TRUE(spoke);
    ASSERT_EQ(events("dialogue_sentence")[0].value("speaker", std::string()), "Husband");
    for (int i = 0; i < 30; ++i) step(), openFrames += face->mouthOpen();
    EXPECT_GT(openFrames, 5) << "his mouth opens and closes as the line types";
    waitForCutscenes();
    for (int i = 0; i < 60 * 6; ++i) {
        step();
        EXPECT_FALSE(face->mouthOpen());
        blinkFrames += face->eyesClosed();
    }
    EXPECT_GT(blinkFrames, 0);
}

// Before the delivery the shirt she wears shows her belly, in front of her, in the shirt's
// colour; from level 2 on it is gone, as her "AfterDelivery" blend shape says.
TEST_F(Episode2SceneTest, HerBellyShowsUntilTheTwinsAreBorn) {
    for (int level : {0, 1, 2, 9}) {
        SCOPED_TRACE(level);
        open(level);
        eng::Object* mom = engine->find("Mom");
        ASSERT_NE(mom, nullptr);
        eng::Object* worn = nullptr;
        eng::Object* shirts = findChild("Mom/Mother/Shirts");
        ASSERT_NE(shirts, nullptr);
        for (int i = 0; i < shirts->childCount(); ++i)
            if (shirts->child(i)->activeSelf()) worn = shirts->child(i);
        ASSERT_NE(worn, nullptr);
        eng::Object* piece = nullptr;
        for (int k = 0; k < worn->childCount(); ++k)
            if (worn->child(k)->name() == "Body")
                for (int j = 0; j < worn->child(k)->childCount(); ++j)
                    if (worn->child(k)->child(j)->name() == "Belly") piece = worn->child(k)->child(j)->child(0);
        ASSERT_NE(piece, nullptr);
        const bool pregnant = level < 2;
        EXPECT_EQ(piece->activeInHierarchy(), pregnant);
        if (pregnant) {
            const glm::vec3 at = mom->transform().inverseTransformPoint(piece->transform().position());
            EXPECT_GT(at.z, 0.05f) << "in front of her";
            EXPECT_NEAR(at.y, 1.0f, 0.1f) << "at her waist";
        }
    }
}

namespace {
// She walks straight ahead from `from` (x, z) facing `heading` degrees (0 is +z, 90 is +x) for four
// seconds, eight metres at her pace, toward a wall or a doorway `ahead` metres away.
struct WallWalk {
    const char* what;
    glm::vec2 from;
    float heading;
    float ahead;
    bool passes;
};
const WallWalk wallWalks[] = {
    {"HomeFrontWallBesideTheDoor", {-5, -6}, 180, 2, false},
    {"HomeFrontDoor", {0, -6}, 180, 2, true},
    {"HomeBackWall", {-1, 5}, 0, 3, false},
    {"HomeSideWall", {8, -2}, 90, 2, false},
    {"HomeSideWallFromTheYard", {-13, 0}, 90, 3, false},
    {"HospitalFrontWallBesideTheEntrance", {55, -25}, 180, 4, false},
    {"HospitalEntrance", {60, -25}, 180, 4, true},
    {"ShopBackWallFromInside", {110, -40}, 180, 3, false},
    {"ShopEntrance", {110, -25}, 180, 4, true},
    {"ParkGate", {150, -26}, 180, 3, true},
};
void PrintTo(const WallWalk& c, std::ostream* out) { *out << c.what; }
class Episode2Walls : public Episode2SceneTest, public testing::WithParamInterface<WallWalk> {};
}  // namespace

TEST_P(Episode2Walls, TheMotherStopsAtAWallAndPassesThroughADoorway) {
    const WallWalk& c = GetParam();
    open(6);  // no opening cutscene: she is on her own feet from the first frame
    eng::Transform& t = gm().player->transform();
    const glm::vec3 from{c.from.x, 0, c.from.y};
    const glm::quat turn = glm::angleAxis(glm::radians(c.heading), glm::vec3(0, 1, 0));
    const glm::vec3 forward = turn * glm::vec3(0, 0, 1);
    t.setPosition(from);
    t.setRotation(turn);
    step();
    auto* move = gm().player->getComponent<Move>();
    move->PlayerWalk(1);
    step(60 * 4);
    move->PlayerWalk(0);
    step();
    const glm::vec3 at = t.position();
    const float walked = glm::dot(at - from, forward);
    if (c.passes) {
        EXPECT_GT(walked, c.ahead + 2) << "through " << c.what;
    } else {
        // Her capsule's half width and the wall's half thickness short of its middle line.
        EXPECT_LT(walked, c.ahead - 0.2f) << "into " << c.what;
        EXPECT_GT(walked, c.ahead - 0.8f) << "at " << c.what << ", not short of it";
    }
    EXPECT_LT(glm::length(glm::cross(at - from, forward)), 0.3f) << "straight ahead, not pushed aside";
    EXPECT_NEAR(at.y, 0, 0.1f) << "on the ground, not lifted onto the wall";
}
INSTANTIATE_TEST_SUITE_P(Episode2SceneTest, Episode2Walls, testing::ValuesIn(wallWalks),
                         [](const auto& info) { return std::string(info.param.what); });

namespace {
// A way from one place to another that has to go through the wall at z = `wallZ` (a wall along x),
// and the doorway in it, from `doorFrom` to `doorTo` along x.
struct WayThroughADoor {
    const char* what;
    glm::vec2 from, to;
    float wallZ, doorFrom, doorTo;
};
const WayThroughADoor waysThroughDoors[] = {
    {"NurseryToTheCar", {-6, 2}, {0, -17.3f}, -8, -1.5f, 1.5f},
    {"DrivewayToTheKitchen", {3, -13}, {8.2f, 4.5f}, -8, -1.5f, 1.5f},
    {"RoadToTheHospitalBed", {57, -22.2f}, {60, -38}, -29, 58.4f, 61.6f},
    {"ShopCounterToTheRoad", {116, -31}, {112, -22.2f}, -29, 108.2f, 111.8f},
};
void PrintTo(const WayThroughADoor& c, std::ostream* out) { *out << c.what; }
class Episode2Ways : public Episode2SceneTest, public testing::WithParamInterface<WayThroughADoor> {};
}  // namespace

// The way the autopilot walks goes round the walls and through the doorway, never across a wall.
TEST_P(Episode2Ways, TheNavigationMeshLeadsThroughTheDoorway) {
    const WayThroughADoor& c = GetParam();
    open(6);
    ASSERT_TRUE(nav->buildFromScene());
    const std::vector<glm::vec3> way = nav->mesh()->findPath({c.from.x, 0, c.from.y}, {c.to.x, 0, c.to.y});
    ASSERT_GE(way.size(), 2u);
    EXPECT_LT(glm::distance(glm::vec2(way.back().x, way.back().z), c.to), 0.5f) << "it reaches the place";
    int crossings = 0;
    for (size_t i = 0; i + 1 < way.size(); ++i) {
        const glm::vec3 a = way[i], b = way[i + 1];
        if ((a.z - c.wallZ) * (b.z - c.wallZ) > 0) continue;
        const float x = a.x + (b.x - a.x) * (c.wallZ - a.z) / (b.z - a.z);
        ++crossings;
        // Clear of the jambs: the mesh keeps about her radius from every wall.
        EXPECT_GT(x, c.doorFrom + 0.2f) << "crossing the wall at x " << x;
        EXPECT_LT(x, c.doorTo - 0.2f) << "crossing the wall at x " << x;
    }
    EXPECT_EQ(crossings, 1);
}
INSTANTIATE_TEST_SUITE_P(Episode2SceneTest, Episode2Ways, testing::ValuesIn(waysThroughDoors),
                         [](const auto& info) { return std::string(info.param.what); });

// The big furniture and the park's fence are solid as the walls are: walking at the fridge, the
// sofa or the fence she stops at its face, on the ground, instead of passing through or climbing it.
TEST_F(Episode2SceneTest, SheStopsAtTheBigFurnitureAndTheParkFence) {
    struct Walk {
        const char* what;
        glm::vec2 from;
        float heading, face;  // degrees (0 is +z); metres ahead to the piece's near face
    };
    for (const Walk& c : {Walk{"Fridge", {7, 7}, 90, 1.8f}, Walk{"Sofa", {7, -3.5f}, 180, 2.0f},
                          Walk{"ParkFence", {146, -26}, 180, 2.975f}}) {
        SCOPED_TRACE(c.what);
        open(6);
        eng::Transform& t = gm().player->transform();
        const glm::vec3 from{c.from.x, 0, c.from.y};
        const glm::quat turn = glm::angleAxis(glm::radians(c.heading), glm::vec3(0, 1, 0));
        t.setPosition(from);
        t.setRotation(turn);
        step();
        auto* move = gm().player->getComponent<Move>();
        move->PlayerWalk(1);
        step(60 * 3);
        move->PlayerWalk(0);
        step();
        const float walked = glm::dot(t.position() - from, turn * glm::vec3(0, 0, 1));
        EXPECT_LT(walked, c.face) << "not through it";
        EXPECT_GT(walked, c.face - 0.5f) << "at it, not short of it";
        EXPECT_NEAR(t.position().y, 0, 0.1f) << "on the floor";
    }
}

namespace {
// A level whose car ride ends at a "Stop", where she gets out, and what she walks to the car as.
struct CarExit {
    int level;
    const char* toCar;
};
const CarExit carExits[] = {{3, "Enter_Car"}, {7, "ReachCar"}, {8, "ReachCar"}};
class Episode2CarExit : public Episode2SceneTest, public testing::WithParamInterface<CarExit> {
protected:
    // The lowest point of her feet: the bottoms of the figure's foot boxes.
    static float lowestFoot(const eng::Object& o) {
        float low = o.name() == "Foot" ? o.transform().transformPoint({0, -0.5f, 0}).y : INFINITY;
        for (int i = 0; i < o.childCount(); ++i) low = std::min(low, lowestFoot(*o.child(i)));
        return low;
    }
    // The height of what she stands on, found from above her, past herself, what she carries and the car.
    float groundUnder(const glm::vec3& at) const {
        const eng::Object* ignore[] = {gm().player.get(), gm().PlayerCar.get()};
        eng::RaycastHit hit;
        if (!world->raycast(at + glm::vec3(0, 3, 0), {0, -1, 0}, 6, &hit, ignore)) return -INFINITY;
        return hit.point.y;
    }
};
}  // namespace

// Out of the car at the shop, the park and the hospital she stands on the road: from the frame
// she leaves her seat until she walks, her feet meet the ground, and she stays where she got out.
TEST_P(Episode2CarExit, SheStandsOnTheGroundFromTheMomentSheGetsOut) {
    const auto& [level, toCar] = GetParam();
    store().write(ProgressKeys::EP2_UnlockedLevel, level);
    open(level);
    waitForCutscenes();
    ASSERT_TRUE(walkTo(toCar));
    waitForCutscenes();
    ASSERT_TRUE(driveTo("Stop"));
    eng::Object& mom = *gm().player;
    for (int i = 0; i < 60 * 5 && mom.parent(); ++i) step();
    ASSERT_EQ(mom.parent(), nullptr) << "she never got out of the car";
    const glm::vec3 exit = mom.transform().position();

    // Long enough for a body pushed out of the ground to have come up again. Her feet may rise as
    // far as a step of her walk lifts them (about 7 cm: she stands up out of the pose she sat down
    // in), never into the ground.
    float rootOff = 0, footBelow = 0, footAbove = 0;
    for (int frame = 0; frame < 60; ++frame) {
        const float ground = groundUnder(mom.transform().position());
        rootOff = std::max(rootOff, std::abs(mom.transform().position().y - ground));
        footBelow = std::max(footBelow, ground - lowestFoot(mom));
        footAbove = std::max(footAbove, lowestFoot(mom) - ground);
        step();
    }
    EXPECT_LT(rootOff, 0.02f) << "her root was off the ground by " << rootOff << " m";
    EXPECT_LT(footBelow, 0.02f) << "her lowest foot sank " << footBelow << " m into the ground";
    EXPECT_LT(footAbove, 0.08f) << "her lowest foot hung " << footAbove << " m above the ground";
    const glm::vec3 end = mom.transform().position();
    EXPECT_LT(glm::distance(glm::vec2(end.x, end.z), glm::vec2(exit.x, exit.z)), 0.01f)
        << "she stays where she got out until she walks";
}
INSTANTIATE_TEST_SUITE_P(Episode2SceneTest, Episode2CarExit, testing::ValuesIn(carExits),
                         [](const auto& info) { return "Level" + std::to_string(info.param.level); });
