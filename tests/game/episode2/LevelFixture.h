/*
 * Builds a miniature episode scene in code and runs it in a real engine, with the logger and the
 * ad facade replaced by recorders. The fixture's SetUp installs the recorders and registers the
 * scenes, but the episode scene is only built when a test calls open with a level. After that, the
 * static accessors reach the running controller and its handlers through the controller's static
 * instance, so they must not be used before open. Tests then act through touch and drive and read
 * the outcome from the recorders, the scene objects and the captured trace.
 */
#pragma once
#include "engine/anim/Animator.h"
#include "engine/anim/BlendShapes.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/graphics/Camera.h"
#include "engine/graphics/MeshRenderer.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/platform/PrefStore.h"
#include "engine/timeline/Timeline.h"
#include "engine/timeline/TimelinePlayer.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/core/AdFacade.h"
#include "game/core/ProgressKeys.h"
#include "game/core/ScreenLogger.h"
#include "game/episode2/CarConditioner_Ep2.h"
#include "game/episode2/CheckBabies_Pajamas.h"
#include "game/episode2/Episode2_Manager.h"
#include "game/episode2/Player_Ep2_Conditioner.h"
#include "game/episode2/TimelineController.h"
#include "game/episode2/TimelineManager.h"
#include "tests/support/EngineTest.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace ep2_level_test {

// Keeps screen titles in the order they were logged, so a test can compare the whole sequence.
// Events are accepted and dropped.
struct RecordingLogger : ScreenLogger {
    std::vector<std::string> screens;
    void LogScreen(std::string title) override { screens.push_back(std::move(title)); }
    void LogEvent(std::string, std::string) override {}
};

// All five kinds of call go into one list under their own names, so order and repeats across the
// different kinds can be checked together.
struct RecordingAds : AdFacade {
    std::vector<std::string> calls;
    void Show_Ads() override { calls.push_back("Show_Ads"); }
    void Show_Rewarded_Ads() override { calls.push_back("Show_Rewarded_Ads"); }
    void Show_Rating() override { calls.push_back("Show_Rating"); }
    void More_Games() override { calls.push_back("More_Games"); }
    void Open_PrivacyPolicy() override { calls.push_back("Open_PrivacyPolicy"); }
};

// A null parent makes a scene root. The active flag is set before the caller adds any component to
// the object.
inline eng::Object* make(eng::Engine& e, const std::string& name, eng::Object* parent = nullptr, bool active = true) {
    eng::Object* o = e.createObject(name, parent);
    o->setActive(active);
    return o;
}

// A trigger box named and tagged as the task script expects.
inline eng::Object* trigger(eng::Engine& e, const std::string& name, const std::string& tag, eng::Object* parent,
                            bool active = true) {
    eng::Object* o = make(e, name, parent, active);
    o->setTag(tag);
    auto* box = o->addComponent<eng::BoxCollider>();
    box->setTrigger(true);
    return o;
}

// A small "GameEpisode2": the controller with its panels and HUD, the mother with her handler
// (eight body parts, the pram with two babies, trolley, toys, tray), the car with its handler,
// the bed and tub babies, and ten inactive level roots of eight children each ("L<l>C<c>"). The
// registry holds 25 silent three-second cutscenes.
inline void buildScene(eng::Engine& e) {
    // Held in a named variable until the function returns, so the whole scene is put together
    // inside this one scope.
    eng::Engine::BuildScope scope(e);
    auto* gm = make(e, "Episode2_Manager")->addComponent<Episode2_Manager>();
    gm->Env = make(e, "Env", nullptr, false);
    // Only the first entry spells out std::pair. It fixes the element type that the other braces
    // convert to, so a member added here must have the same type as pauseDailog.
    for (auto [ref, name] : {std::pair{&gm->pauseDailog, "Pause"},
                             {&gm->After3Months_Img, "After3Months"},
                             {&gm->gameOverDailog, "GameOver"},
                             {&gm->gameWinDailog, "GameWin"},
                             {&gm->skipDailog, "Skip"},
                             {&gm->loading, "Loading"},
                             {&gm->ActionBtn, "ActionBtn"}})
        *ref = make(e, name, nullptr, false);
    gm->runBtn = make(e, "Run");
    eng::Object* offer = make(e, "MoreTimeButton");
    gm->moretime = make(e, "moretime", offer, false);
    make(e, "Label", offer);
    make(e, "VideoComing", offer, false);
    gm->timerText = make(e, "Timer")->addComponent<eng::Text>();
    gm->timerText->setColor({1, 1, 1, 1});
    // The field holds the panel, while the text sits two levels below it, under Frame. Flattening
    // this nesting changes what a walk down from the panel finds.
    eng::Object* taskPanel = make(e, "MainTaskPanel");
    gm->MainTaskPanel = taskPanel;
    make(e, "Task", make(e, "Frame", taskPanel))->addComponent<eng::Text>();
    eng::Object* brief = make(e, "Brief");
    brief->addComponent<eng::Animator>();
    gm->MissionBrief = make(e, "MissionBrief", brief)->addComponent<eng::Text>();
    gm->EarnTextLevelUP = make(e, "Earned")->addComponent<eng::Text>();
    gm->PlayerControls = {make(e, "Walk")->addComponent<eng::Image>(), make(e, "Turn")->addComponent<eng::Image>()};
    // Each field refers to the rig, not to the camera, which is the rig's grandchild below Arm.
    for (auto [ref, name] : {std::pair{&gm->PlayerCam, "PlayerCam"}, {&gm->CarCam, "CarCam"}}) {
        eng::Object* rig = make(e, name);
        make(e, "Camera", make(e, "Arm", rig))->addComponent<eng::Camera>();
        *ref = rig;
    }

    eng::Object* player = make(e, "Mom");
    player->addComponent<eng::Animator>();
    for (int i = 0; i < 8; ++i) {
        eng::Object* part = make(e, "Part" + std::to_string(i), player);
        part->addComponent<eng::MeshRenderer>();
        part->addComponent<eng::BlendShapes>();
    }
    auto* ph = player->addComponent<Player_Ep2_Conditioner>();
    eng::Object* pram = make(e, "Pram", player, false);
    // The babies are active in themselves under an inactive pram, so activating the pram is enough
    // to show them. The trolley's Clothes are inactive on their own and need a separate step.
    for (const char* baby : {"PramBaby1", "PramBaby2"}) make(e, baby, pram)->addComponent<eng::Animator>();
    ph->pram = pram;
    eng::Object* trali = make(e, "Trolley", player, false);
    make(e, "Clothes", trali, false);
    ph->trali = trali;
    ph->toy1 = make(e, "Toy1", player, false);
    ph->toy2 = make(e, "Toy2", player, false);
    ph->tray = make(e, "Tray", player, false);
    gm->player = player;
    gm->husband = make(e, "Husband", nullptr, false);
    gm->Doctor = make(e, "Doctor", nullptr, false);

    eng::Object* car = make(e, "Car");
    // Level children have x and z of zero or more, so the car starts outside their grid, about 71
    // units from the nearest one at the origin.
    car->transform().setPosition({-50, 0, -50});
    auto* cc = car->addComponent<CarConditioner_Ep2>();
    cc->sitPoint = make(e, "Seat", car);
    cc->sitPoint2 = make(e, "Seat2", car);
    // A scene root, unlike the two seats, so it does not move along with the car.
    cc->carEnterPoint = make(e, "EnterPoint", nullptr, false);
    cc->carBabies = make(e, "CarBabies", car, false);
    gm->PlayerCar = car;

    for (auto [ref, name] : {std::pair{&gm->bedBaby1, "BedBaby1"}, {&gm->bedBaby2, "BedBaby2"}}) {
        eng::Object* baby = make(e, name);
        baby->addComponent<eng::Animator>();
        *ref = baby;
    }
    gm->tubBabies = make(e, "TubBabies", nullptr, false);

    eng::Object* levels = make(e, "Levels");
    for (int l = 0; l < 10; ++l) {
        eng::Object* level = make(e, "Level" + std::to_string(l), levels, false);
        for (int c = 0; c < 8; ++c) {
            // The first two children are active in themselves, yet stay hidden while their level
            // root is inactive. Activating the root shows C0 and C1; C2 to C7 must each be
            // activated as well.
            eng::Object* child = make(e, "L" + std::to_string(l) + "C" + std::to_string(c), level, c < 2);
            // Every child gets its own spot: child 4 of level 3 stands at (300, 0, 40).
            child->transform().setPosition({100.0f * l, 0, 10.0f * c});
            make(e, "Item", child);
        }
        // The three lists are filled in step with the level roots, so one index serves them all,
        // and the values differ per level: level 3 has time 103, "Main 3" and "Info 3".
        gm->times.push_back(100 + l);
        gm->MainTasks.push_back("Main " + std::to_string(l));
        gm->TaskInfo.push_back("Info " + std::to_string(l));
    }
    gm->levels = levels;

    eng::Object* timelines = make(e, "Timelines");
    auto* tm = timelines->addComponent<TimelineManager>();
    tm->playableDirector = make(e, "Director")->addComponent<eng::TimelinePlayer>();
    // Bound once and put into every slot. With no tracks it does nothing but last three seconds,
    // so the slots differ only by index.
    auto silent =
        eng::Timeline::tryBind(eng::TimelineAsset::parse(R"({"duration": 3, "tracks": []})", "silent.json"), e, {});
    for (int i = 0; i < CutsceneCount; ++i) tm->Custscens.push_back(silent);
    gm->timeline_Cntrler = timelines->addComponent<TimelineController>();
}

// Every test: an empty store, a recording logger and ad facade, a trace kept in memory, and an
// engine with a physics world whose catalogue has "GameEpisode2" (the scene above) and an empty "Main Menu".
class LevelTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        logger = RecordingLogger{};
        ads = RecordingAds{};
        // The recorders are fixture members installed by address, so TearDown has to take them out
        // again before the fixture is destroyed.
        ScreenLogger::claim(&logger);
        AdFacade::use(&ads);
        // The world needs a living engine, and has to exist before a scene is loaded for the
        // trigger boxes to join it.
        world.emplace(*engine);
        engine->scenes().add("Splash", 0, [](eng::Engine&) {});
        engine->scenes().add("Main Menu", 1, [](eng::Engine&) {});
        // Calling the virtual here rather than in a constructor lets a derived fixture's override
        // take effect.
        engine->scenes().add("GameEpisode2", 2, sceneBuilder());
    }
    // The scene that "GameEpisode2" builds: the small one above unless a test plays the real one.
    virtual eng::SceneCatalogue::Builder sceneBuilder() const {
        return [](eng::Engine& e) { buildScene(e); };
    }

    void TearDown() override {
        // The world was built on the engine, so it goes first, while the engine is still there.
        // The recorders stay installed until the base class has finished.
        world.reset();
        EngineTest::TearDown();
        ScreenLogger::release(&logger);
        AdFacade::use(nullptr);
    }

    // Opens "GameEpisode2" at `level` and runs the frame in which it starts; what that frame played,
    // logged and sent is kept apart and the records start empty.
    void open(int level) {
        // The level reaches the scene only through the store, so it must be written before the
        // load.
        store().write(ProgressKeys::Ep2_currentLvl, level);
        engine->loadScene("GameEpisode2");
        step();
        // The copies have to be taken before the records are cleared below. Ad calls from the
        // opening frame are cleared without a copy.
        openingCutscenes = cutscenes();
        openingScreens = logger.screens;
        openingErrors = errors();
        trace().clearCaptured();
        logger.screens.clear();
        ads.calls.clear();
    }
    static Episode2_Manager& gm() { return *Episode2_Manager::instance; }
    static Player_Ep2_Conditioner& ph() { return *gm().player->getComponent<Player_Ep2_Conditioner>(); }
    static CarConditioner_Ep2& car() { return *gm().PlayerCar->getComponent<CarConditioner_Ep2>(); }
    // Looks up the current level on each call, so the result follows a level change. In the small
    // scene child runs from 0 to 7.
    static eng::Object& levelChild(int child) { return *gm().levels->child(gm().currentLvl)->child(child); }
    // An unset reference counts as not shown. An object that is active itself is still not shown
    // if an ancestor is inactive.
    static bool shown(const eng::Ref<eng::Object>& o) { return o && o->activeInHierarchy(); }
    static bool animBool(const eng::Ref<eng::Object>& o, const char* p) {
        return o->getComponent<eng::Animator>()->getBool(p);
    }
    std::string timer() const { return gm().timerText->text(); }
    std::string brief() const { return gm().MissionBrief->text(); }

    // The player walks into a trigger `name` tagged `tag` (a new scene root).
    eng::Object* touch(const std::string& name, const std::string& tag = "Trigger") {
        eng::Object* o = trigger(*engine, name, tag, nullptr);
        // The handler is called directly, so no physics step or movement is needed. The box stays
        // in the scene and is returned for later checks.
        ph().onTriggerEnter(*o->getComponent<eng::Collider>());
        return o;
    }
    // The counterpart of touch for the car's handler, again without moving anything.
    eng::Object* drive(const std::string& name, const std::string& tag = "Park") {
        eng::Object* o = trigger(*engine, name, tag, nullptr);
        car().onTriggerEnter(*o->getComponent<eng::Collider>());
        return o;
    }

    // Names come from the captured trace in order, and cover only what was played since the trace
    // was last cleared.
    std::vector<std::string> cutscenes() const {
        std::vector<std::string> out;
        for (const auto& ev : events("cutscene_play")) out.push_back(ev["name"]);
        return out;
    }
    std::vector<std::string> errors() const { return logLines("error"); }

    std::vector<std::string> openingCutscenes, openingScreens, openingErrors;  // of the first frame
    RecordingLogger logger;
    RecordingAds ads;
    // Optional because the engine it is built on is not available until SetUp.
    std::optional<eng::PhysicsWorld> world;  // the trigger boxes join it
};

}  // namespace ep2_level_test
