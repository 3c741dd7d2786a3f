/*
 * Builds a small game scene in code and provides the test base that opens it. SetUp() prepares the
 * store, the settings and the recorders. open() then registers the scenes and the car template,
 * writes the level to the store, loads "Game Play", which runs buildScene(), and steps one frame.
 * From there tests reach the scene through gm() and pc(), which need an opened scene, and read ad
 * requests, analytics hits and trace events from the recorders. Child order matters throughout,
 * because objects are looked up by index.
 */
#pragma once
#include "engine/anim/Animator.h"
#include "engine/core/Engine.h"
#include "engine/graphics/SpriteRenderer.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/CarCamera.h"
#include "engine/physics/CarController.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/platform/PrefStore.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/ads/AdSettings.h"
#include "game/ads/AddsCalling.h"
#include "game/analytics/AnalyticsSetup.h"
#include "game/analytics/GoogleAnalytics.h"
#include "game/core/AdFacade.h"
#include "game/core/ProgressKeys.h"
#include "game/episode1/ArrowLookAt.h"
#include "game/episode1/CarConditioner.h"
#include "game/episode1/CarMove.h"
#include "game/episode1/GameManager.h"
#include "game/episode1/Move.h"
#include "game/episode1/PlayerConditioner.h"
#include "game/episode1/addsonthis.h"
#include "tests/support/AnalyticsHits.h"
#include "tests/support/EngineTest.h"
#include "tests/support/RecordingAdFacade.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace ep1_test {

// A small "Game Play": the controller with every panel it touches, the mother with her trigger
// handler, mover and arrow, ten levels laid out along x (child 0 start, 1 first target, 2 second
// target with its item and marker, 3 the last target; all trigger boxes, untagged until a test
// names them), three-stretch trails and a car template. With `physics` the world has a floor
// around level 0 and the mother a body.
struct SceneOptions {
    bool physics = false;
};

// The active flag is set before the caller adds components, so an inactive object receives them
// while it is off. A null parent makes a root object.
inline eng::Object* make(eng::Engine& e, const std::string& name, eng::Object* parent = nullptr, bool active = true) {
    eng::Object* o = e.createObject(name, parent);
    o->setActive(active);
    return o;
}

// The label is made at once and so is child 0, which is where hintText() looks for the text of
// MissionBrief2.
inline eng::Object* labelled(eng::Engine& e, const std::string& name, eng::Object* parent, bool active) {
    eng::Object* o = make(e, name, parent, active);
    make(e, "Label", o)->addComponent<eng::Text>();
    return o;
}

// The position is in world space. The box is 2 on a side and reaches 1 each way: placed at z 10,
// it covers 9 to 11.
inline eng::Object* trigger(eng::Engine& e, const std::string& name, const std::string& tag, eng::Object* parent,
                            glm::vec3 at, bool active = true) {
    eng::Object* o = make(e, name, parent, active);
    o->setTag(tag);
    o->transform().setPosition(at);
    auto* box = o->addComponent<eng::BoxCollider>();
    box->setSize({2, 2, 2});
    box->setTrigger(true);
    return o;
}

inline void buildScene(eng::Engine& e, const SceneOptions& options) {
    // Lives to the end of the function, so the whole scene, with its references between objects,
    // is built inside one scope.
    eng::Engine::BuildScope scope(e);
    if (options.physics) {
        eng::Object* floor = make(e, "Floor");
        // The slab is 1 thick and centred at -0.5, so its top lies at y 0. It reaches 100 each way
        // from the origin.
        floor->transform().setPosition({0, -0.5f, 0});
        floor->addComponent<eng::BoxCollider>()->setSize({200, 1, 200});
    }
    auto* gm = make(e, "GameManager")->addComponent<GameManager>();
    gm->Env = make(e, "Env", nullptr, false);
    gm->pauseDailog = make(e, "Pause", nullptr, false);
    eng::Object* over = make(e, "GameOver", nullptr, false);
    over->addComponent<addsonthis>();
    gm->gameOverDailog = over;
    eng::Object* win = make(e, "GameWin", nullptr, false);
    win->addComponent<addsonthis>();
    gm->gameWinDailog = win;
    gm->controllsDailog = make(e, "Controls", nullptr, false);
    gm->skipSureDailog = make(e, "SkipSure", nullptr, false);
    gm->skipDailog = make(e, "NoVideo", nullptr, false);
    gm->loading = make(e, "Loading", nullptr, false);
    gm->CarControls = make(e, "CarControls", nullptr, false);
    gm->PlayerCam = make(e, "PlayerCam");
    eng::Object* carCam = make(e, "CarCam", nullptr, false);
    carCam->addComponent<eng::CarCamera>();
    gm->CarCam = carCam;
    gm->ActionBtn = make(e, "ActionBtn", nullptr, false);
    gm->DriveBtn = make(e, "DriveBtn", nullptr, false);
    gm->ActionContinueBtn = make(e, "ActionContinueBtn", nullptr, false);
    gm->Baloon1 = labelled(e, "Baloon1", nullptr, true);
    gm->Baloon2 = labelled(e, "Baloon2", nullptr, false);
    gm->LeftRightBaloon = make(e, "LeftRightBaloon", nullptr, false);
    eng::Object* brief = labelled(e, "MissionBrief2", nullptr, true);
    brief->addComponent<eng::Animator>();
    gm->MissionBrief2 = brief;
    // Added after the label, which makes it child 1. Putting it first would make hintText() read
    // the wrong text.
    gm->MissionBrief = make(e, "MissionBrief", brief)->addComponent<eng::Text>();
    eng::Object* offer = make(e, "ExtraTimeButton");
    offer->addComponent<eng::Image>();
    offer->addComponent<eng::Button>()->setInteractable(false);
    gm->moretime = make(e, "moretime", offer, false);
    gm->animatedtext = make(e, "animatedtext");
    auto* timer = make(e, "Timer")->addComponent<eng::Text>();
    // Text and colour start from known values, so a test can tell when either has changed.
    timer->setText("120");
    timer->setColor({1, 1, 1, 1});
    gm->timerText = timer;
    gm->PlayerControls = {make(e, "Walk")->addComponent<eng::Image>(), make(e, "Turn")->addComponent<eng::Image>()};
    // Makes a progress image that starts hidden and empty.
    auto fill = [&](const std::string& name) {
        auto* image = make(e, name, nullptr, false)->addComponent<eng::Image>();
        image->setFillAmount(0);
        return image;
    };
    gm->ActionFill = fill("ActionFill");
    gm->ParkFill = fill("ParkFill");

    eng::Object* player = make(e, "Mother");
    player->setTag("Player");
    player->addComponent<eng::Animator>();
    auto* pc = player->addComponent<PlayerConditioner>();
    player->addComponent<Move>();
    if (options.physics) {
        auto* rb = player->addComponent<eng::Rigidbody>();
        // Without gravity and with rotation frozen, she keeps her height and stays upright when
        // she touches something.
        rb->setUseGravity(false);
        rb->setFreezeRotation(true);
        auto* capsule = player->addComponent<eng::CapsuleCollider>();
        capsule->setRadius(0.3f);
        capsule->setHeight(1.6f);
        // A height of 1.6 centred at 0.8 spans y 0 to 1.6, so her origin is at her feet, level
        // with the floor's top.
        capsule->setCenter({0, 0.8f, 0});
    }
    eng::Object* arrow = make(e, "Arrow", player);
    // Hangs 0.6 above the top of the capsule. The arrow component must sit on this very object,
    // since arrowTarget() looks it up through pc->arrow.
    arrow->transform().setLocalPosition({0, 2.2f, 0});
    arrow->addComponent<ArrowLookAt>();
    pc->arrow = arrow;
    pc->BabyChild = make(e, "BabyChild", player, false);
    pc->BreakFastPlate = make(e, "Plate", player, false);
    pc->Bag = make(e, "Bag", player, false);
    pc->Feeder = make(e, "Feeder", player, false);
    eng::Object* bags = make(e, "ShopingBags", player, false);
    // Each bag is off inside a parent that is off too, so a bag is visible only once both are
    // switched on.
    make(e, "Bag0", bags, false);
    make(e, "Bag1", bags, false);
    pc->ShopingBags = bags;
    pc->Guitar = make(e, "Guitar", player, false);
    // Each pair holds the address of a field in the conditioner, so assigning through ref fills
    // that field directly. Only the first entry names std::pair and the rest take its type, so the
    // fields must all be of one type.
    for (auto [ref, name] : {std::pair{&pc->Shirts, "Shirts"},
                             {&pc->Pents, "Pents"},
                             {&pc->Hair, "Hair"},
                             {&pc->Hats, "Hats"},
                             {&pc->Shoes1, "Shoes1"},
                             {&pc->Shoes2, "Shoes2"}}) {
        eng::Object* root = make(e, name, player);
        // The roots are on and their five choices are off, so nothing is worn until a choice from
        // 0 to 4 is switched on.
        for (int i = 0; i < 5; ++i) make(e, std::string(name) + std::to_string(i), root, false);
        *ref = root;
    }
    gm->player = player;

    eng::Object* levels = make(e, "Levels");
    eng::Object* trails = make(e, "Trails");
    for (int l = 0; l < 10; ++l) {
        eng::Object* level = make(e, "Level " + std::to_string(l), levels, false);
        // Levels stand 100 apart, level 4 at x 400, so the 2 wide triggers of one level cannot
        // touch those of the next.
        float x = 100.0f * l;
        // Creation order gives the child numbers that levelChild() and the tests use. An object
        // inserted between these shifts the ones after it.
        make(e, "Start", level)->transform().setPosition({x, 0, 0});
        make(e, "Item", trigger(e, "First", "Untagged", level, {x, 0, 10}));
        // Off until the level gets to it. Its item is off as well while its marker is on, so
        // switching the target on shows the marker alone.
        eng::Object* second = trigger(e, "Second", "Untagged", level, {x, 0, 20}, false);
        make(e, "Item", second, false);
        make(e, "Marker", second);
        trigger(e, "Third", "Untagged", level, {x, 0, 30}, false);
        eng::Object* trail = make(e, "Trail " + std::to_string(l), trails);
        for (int s = 0; s < 3; ++s) make(e, "Stretch " + std::to_string(s), trail, false);
        // The three lists grow together, so index l means the same level in each of them.
        gm->Trails.push_back(trail);
        gm->Tasks.push_back("Task " + std::to_string(l));
        gm->TaskInfo.push_back("Info " + std::to_string(l));
    }
    gm->levels = levels;
    // Must equal the name that registerCar() registers, or the car cannot be found.
    gm->CarTemplate = "FixtureCar";
}

// The car of levels 4 and 6: a box with its conditioner, the arrow over it and the drive-off that
// waits for the level's end; with physics a body that the test moves by hand (kinematic).
inline void registerCar(eng::Engine& e, bool physics) {
    // The builder runs later, when a car is asked for, so it keeps its own copy of the flag. It
    // builds in the engine it is handed, not the one captured at registration.
    e.registerTemplate("FixtureCar", [physics](eng::Engine& en) {
        eng::Object* car = en.createObject("Car");
        auto* conditioner = car->addComponent<CarConditioner>();
        car->addComponent<CarMove>()->setEnabled(false);
        eng::Object* arrow = en.createObject("CarArrow", car);
        arrow->addComponent<ArrowLookAt>();
        // The conditioner is given its arrow before the car is returned, so whoever asks for a car
        // gets it fully wired.
        conditioner->arrow = arrow;
        if (physics) {
            car->addComponent<eng::Rigidbody>()->setKinematic(true);
            car->addComponent<eng::BoxCollider>()->setSize({1.5f, 1, 3});
        }
        return car;
    });
}

// Every test: an empty store, a trace kept in memory, a fake HTTP service behind the analytics
// logger, an engine whose catalogue has "Game Play" (the fixture above) and the other scenes empty.
class Episode1Test : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // The interstitial path, as a start-up leaves it; the requests are recorded on their way
        // to the real facade, which finds no adapter and skips them.
        store().write(ProgressKeys::Show_Ads, 1);
        // Both groups of settings are declared before the load. The empty JSON object supplies no
        // values of its own.
        declareAnalyticsSettings(settings());
        declareAdSettings(settings());
        settings().loadString("{}", "test settings");
        // Hands over the address of a member, so the recorder lasts as long as the test that uses
        // it.
        AdFacade::use(&ads);
        engine->createObject("Analytics")->addComponent<GoogleAnalytics>();
    }

    void TearDown() override {
        // The physics world was built on the engine, so it has to go before the base class tears
        // down.
        world.reset();
        EngineTest::TearDown();
    }

    // Opens "Game Play" at `level` (written to the store first) and runs its first frame, the one
    // in which the level starts.
    void open(int level, SceneOptions options = {}) {
        // Made before the scene is loaded, so the bodies have a world to join. A second open() in
        // the same test keeps the one already there.
        if (options.physics && !world) world.emplace(*engine);
        int index = 0;
        // The order gives the build indices: "Splash" is 0, "Main Menu" 1 and "Game Play" 2.
        for (std::string name : {"Splash", "Main Menu", "Game Play"}) {
            if (name == "Game Play")
                engine->scenes().add(name, index++, [options](eng::Engine& e) { buildScene(e, options); });
            else
                engine->scenes().add(name, index++, [](eng::Engine&) {});
        }
        registerCar(*engine, options.physics);
        // Has to be written before the step below, since the level is started in that first frame.
        store().write(ProgressKeys::CurentLevel, level);
        engine->loadScene("Game Play");
        step();
    }

    // Forgets the hits and trace events so far.
    void clearRecords() {
        // Ad requests are not cleared here: the recorder keeps those made since the test began.
        http().clearRequestedUrls();
        trace().clearCaptured();
    }

    // This and pc() dereference the instance unchecked, so they may be called only after open()
    // has loaded the scene.
    static GameManager& gm() { return *GameManager::instance; }
    static PlayerConditioner& pc() { return *PlayerConditioner::instance; }
    static eng::Object& levelChild(int level, int child) { return *gm().levels->child(level)->child(child); }
    // An object that is on under a parent that is off counts as not shown, and so does an empty
    // reference.
    static bool shown(const eng::Ref<eng::Object>& o) { return o && o->activeInHierarchy(); }
    static bool shown(const eng::Ref<eng::Image>& i) { return i && i->object().activeInHierarchy(); }
    static std::string hintText() { return gm().MissionBrief2->child(0)->getComponent<eng::Text>()->text(); }
    static eng::Object* stretch(int level, int index) { return gm().Trails[level]->child(index); }
    // Null when the arrow has no target.
    static eng::Object* arrowTarget() { return pc().arrow->getComponent<ArrowLookAt>()->Target.get(); }

    // The analytics screen names sent so far, decoded.
    std::vector<std::string> screens() { return testsupport::screensOf(http().requestedUrls()); }

    // Stays empty unless a test asks for physics, so the other tests run without collisions.
    std::optional<eng::PhysicsWorld> world;
    // Constructed with the fixture, so it takes the facade to forward to before SetUp() puts the
    // recorder itself in use.
    testsupport::RecordingAdFacade ads{AddsCalling::facade()};
};

}  // namespace ep1_test
