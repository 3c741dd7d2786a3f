/*
 * Builds the whole episode 2 scene in code from JSON data: world, HUD, mother, car, cast, levels,
 * dialogues and cutscenes. buildEpisode2Scene loads and checks the level and cast files, then
 * hands them to Episode2Build, whose build() runs one step after another. The steps pass their
 * results on through the class's pointers and through the fields of Episode2_Manager, so a step
 * can use only what earlier ones have made. The cutscenes come last because they bind to objects
 * made by the other steps.
 */
#include "content/Episode2Scene.h"

#include "content/Assets.h"
#include "content/PartKit.h"
#include "content/SceneBasics.h"
#include "content/characters/Figure.h"
#include "content/characters/MotherModel.h"
#include "content/characters/PregnancyBelly.h"
#include "content/menus/SettingsPanelLayout.h"
#include "content/ui/MarkersKeepClear.h"
#include "content/ui/ShowsWithParent.h"
#include "content/ui/TaskSparkle.h"
#include "content/ui/TextStack.h"
#include "content/ui/UiLayout.h"
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/anim/BlendShapes.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Services.h"
#include "engine/data/DataReader.h"
#include "engine/graphics/Camera.h"
#include "engine/graphics/Light.h"
#include "engine/hud/NavigationMarker.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/CarController.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/platform/PrefStore.h"
#include "engine/timeline/Timeline.h"
#include "engine/timeline/TimelineAsset.h"
#include "engine/timeline/TimelinePlayer.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/HoldButton.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/core/ProgressKeys.h"
#include "game/episode1/Move.h"
#include "game/episode1/PlayerTurn.h"
#include "game/episode2/CarConditioner_Ep2.h"
#include "game/episode2/CheckBabies_Pajamas.h"
#include "game/episode2/Cutscene.h"
#include "game/episode2/DialogueBoxSlide.h"
#include "game/episode2/DialogueLibrary.h"
#include "game/episode2/DialogueManager.h"
#include "game/episode2/DialogueTrigger.h"
#include "game/episode2/Episode2_Manager.h"
#include "game/episode2/Player_Ep2_Conditioner.h"
#include "game/episode2/TimelineController.h"
#include "game/episode2/TimelineHandler.h"
#include "game/episode2/TimelineManager.h"

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <algorithm>
#include <string>
#include <utility>

namespace {
constexpr const char* worldFile = "episode2/world.json";
constexpr const char* levelsFile = "episode2/levels.json";
constexpr const char* castFile = "episode2/cast.json";
constexpr const char* hudFile = "episode2/hud.json";
constexpr const char* dialoguesFile = "dialogues/episode2.json";
// buildEpisode2Scene refuses a levels file with any other number of entries, which is what lets
// buildLevels index the list without a check of its own.
constexpr int levelCount = 10;
constexpr int targetChildren = 8;  // a level's children 0 to 7; the task script shows 2 to 7

// The mother on foot, with the pram or a load, and while she talks.
std::shared_ptr<const eng::AnimatorController> motherPoses() {
    using C = eng::AnimCondition;
    // With Walk and Holding both true, the second, third and fourth rules all fit, so the narrower
    // WalkHolding rules stand ahead of plain Walk and of CarryBaby. Two rules for one pose express
    // an "or": she walks holding something if she has the pram or if she carries a load.
    auto c = std::make_shared<eng::AnimatorController>("mother_ep2", eng::Pose::Idle);
    c->add(eng::Pose::WalkHolding, {{"Walk", C::Test::True}, {"isWalker", C::Test::True}});
    c->add(eng::Pose::WalkHolding, {{"Walk", C::Test::True}, {"Holding", C::Test::True}});
    c->add(eng::Pose::Walk, {{"Walk", C::Test::True}});
    c->add(eng::Pose::CarryBaby, {{"Holding", C::Test::True}});
    c->add(eng::Pose::CarryBaby, {{"useObj", C::Test::True}});
    return c;
}

// Lives for one build() call only. Its pointers are notes from one step to the next; the objects
// themselves are created through the engine and stay in the scene after this builder is gone.
class Episode2Build {
public:
    Episode2Build(eng::Engine& engine, eng::DataNode levels, eng::DataNode cast)
        : engine_(engine),
          kit_(engine),
          levels_(std::move(levels)),
          cast_(std::move(cast)),
          library_(levels_["props"]) {}

    // The order is part of the design. The camera comes first because buildWorld colours its
    // background, and the manager follows the world because it takes env_. The HUD precedes the
    // player and the car, which bind its buttons, and it also finds the marker layer that target()
    // needs for the car's entry point and the levels.
    void build() {
        // Brings a stored level into 0 to 9, so 14 becomes 9 and -1 becomes 0. buildCast uses it
        // as an index into the levels without checking again.
        stored_ = std::clamp(engine_.services().store().read(ProgressKeys::Ep2_currentLvl), 0, levelCount - 1);
        camera_ = addCameraAndLight(engine_);
        if (eng::Light* sun = engine_.findObjectOfType<eng::Light>()) {
            sun->intensity = 0.45f;
            sun->ambient = {0.72f, 0.74f, 0.78f};
            sun->ambientGround = {0.58f, 0.56f, 0.54f};
        }
        buildWorld();
        gm_ = engine_.createObject("Episode2_Manager")->addComponent<Episode2_Manager>();
        gm_->Env = env_;
        buildHud();
        buildPlayer();
        buildCar();
        buildCast();
        buildLevels();
        keepMarkersClearOfTheTopPanels();
        buildDialogues();  // before the cutscenes, whose events open them
        buildTimelines();
    }

private:
    void buildWorld() {
        // Created outside the guarded block, so the manager gets an environment object even when
        // the world file cannot be read; it is then just empty.
        env_ = engine_.createObject("Environment");
        env_->setActive(false);  // the controller shows it at level start
        orLeaveOut([&] {
            eng::DataNode world = Assets::load(worldFile);
            world.allowOnly({"sky", "blocks"});
            camera_->backgroundColor = kit_.palette().colour(world["sky"]);
            kit_.parts(*env_, world["blocks"]);
        });
    }

    // Needs canvas_, so it is usable only from buildHud on. The result can be null when the layout
    // lacks the path, and the callers that dereference it test it first.
    eng::Object* hud(const std::string& path) const { return findObjectIn(*canvas_, path, hudFile); }
    template <class T>
    T* hudComponent(const std::string& path) const {
        return findIn<T>(*canvas_, path, hudFile);
    }

    // After the levels, whose targets place the markers: it moves what they put behind the
    // countdown or the brief.
    void keepMarkersClearOfTheTopPanels() {
        // Without a marker layer target() makes no markers, so there is nothing to keep clear.
        if (!markerLayer_) return;
        auto* clear = markerLayer_->addComponent<MarkersKeepClear>();
        for (const char* path : {"Gameplay/TimerBack", "Gameplay/Brief", "Gameplay/MainTaskPanel"})
            if (eng::Object* panel = hud(path)) clear->panels.emplace_back(panel);
    }

    // The step line and the level's task under it grow with their texts, the task strip kept
    // under the brief.
    void fitBriefToItsTexts() {
        // Runs after buildHud has filled MissionBrief and MainTaskPanel, since it reads both back
        // from the manager. Each panel gets its own stack; the brief's `below` links the two, so
        // the strip moves down as the brief grows. A missing task panel leaves that link null and
        // skips the second stack.
        eng::Object* task = gm_->MainTaskPanel.get();
        if (eng::Object* brief = hud("Gameplay/Brief")) {
            auto* stack = brief->addComponent<TextStack>();
            stack->texts = {gm_->MissionBrief};
            stack->padding = 26;
            stack->minHeight = 96;
            stack->below = task;
        }
        if (task) {
            auto* stack = task->addComponent<TextStack>();
            stack->texts = {hudComponent<eng::Text>("Gameplay/MainTaskPanel/Frame/Task")};
            stack->padding = 14;
            stack->minHeight = 64;
        }
    }

    // Looks up the HUD's elements by path and hands them to the manager, whose fields the later
    // steps and the game script use. The paths must match the layout file. MissionBrief is set
    // before the sparkle that watches it, and MainTaskPanel before fitBriefToItsTexts.
    void buildHud() {
        UiLayout layout(hudFile);
        canvas_ = layout.canvas(engine_, "HUD");
        layout.buildScreen(*canvas_, gm_);
        gm_->timerText = hudComponent<eng::Text>("Gameplay/TimerBack/Timer");
        gm_->moretime = hud("Gameplay/MoreTime/moretime");
        gm_->MissionBrief = hudComponent<eng::Text>("Gameplay/Brief/MissionBrief");
        if (eng::Object* brief = hud("Gameplay/Brief")) brief->addComponent<eng::Animator>();
        // A finished step bursts into stars at once, and the brief swells with the next line.
        if (eng::Object* sparkle = hud("Gameplay/Sparkle")) {
            auto* burst = sparkle->addComponent<TaskSparkle>();
            burst->watch = gm_->MissionBrief;
            burst->pop = hud("Gameplay/Brief");
        }
        gm_->MainTaskPanel = hud("Gameplay/MainTaskPanel");
        fitBriefToItsTexts();
        gm_->ActionBtn = hud("Gameplay/ActionBtn");
        gm_->runBtn = hud("Gameplay/OnFoot/Run");
        gm_->CarControls = hud("Gameplay/CarControls");
        gm_->skipBtn = hud("Gameplay/Skip");
        gm_->pauseDailog = hud("PausePanel");
        if (eng::Object* pause = gm_->pauseDailog.get())
            addSettingsButton(*pause, addSettingsPanel(engine_), "pausePanel");
        gm_->gameWinDailog = hud("GameWin");
        gm_->gameOverDailog = hud("GameOver");
        gm_->skipDailog = hud("SkipPanel");
        gm_->nextbtn = hud("GameWin/Next");
        gm_->After3Months_Img = hud("Cutscene/After3Months");
        gm_->EarnTextLevelUP = hudComponent<eng::Text>("GameWin/Earned");
        gm_->loading = layout.loadingOverlay(*canvas_, false, false);
        // Kept for target(), which puts a marker in this layer for the car's entry point and for
        // each level target.
        markerLayer_ = hud("Gameplay/Markers");
    }

    // The mother: walks with the walk button, turns with the pad, handles her triggers and carries
    // her pram, trolley, toys and tray. Children 0 to 5 and 7 are her body and outfit, 6 what she holds.
    void buildPlayer() {
        player_ = engine_.createObject("Mom");
        player_->setTag("Player");
        // With gravity off and rotation frozen, contacts cannot tip her over and physics does not
        // pull her down; her walking and turning are left to Move and PlayerTurn.
        auto* body = player_->addComponent<eng::Rigidbody>();
        body->setMass(60);
        body->setUseGravity(false);
        body->setFreezeRotation(true);
        // Centred at half its height, 0.85 of 1.7, so that the capsule stands on her origin
        // instead of reaching below the ground.
        auto* capsule = player_->addComponent<eng::CapsuleCollider>();
        capsule->setRadius(0.3f);
        capsule->setHeight(1.7f);
        capsule->setCenter({0, 0.85f, 0});
        player_->addComponent<eng::Animator>()->setController(motherPoses());
        auto* ph = player_->addComponent<Player_Ep2_Conditioner>();
        auto* move = player_->addComponent<Move>();
        auto* turn = player_->addComponent<PlayerTurn>();
        player_->addComponent<TimelineHandler>();

        MotherModel mother = buildMotherModel(engine_, player_);
        eng::PrefStore& store = engine_.services().store();
        // Switches on one child of a clothing group and leaves its siblings as they are. The
        // stored number is clamped to the children there are: with four shirts, 9 wears the last
        // and -2 the first. A missing or empty group is skipped.
        auto wear = [](eng::Object* root, int item) {
            if (root && root->childCount() > 0)
                root->child(std::clamp(item, 0, root->childCount() - 1))->setActive(true);
        };
        wear(mother.Shirts, store.read(ProgressKeys::ShirtNo));
        wear(mother.Pents, store.read(ProgressKeys::PentNo));
        wear(mother.Hair, store.read(ProgressKeys::HairNo));
        // Both shoe groups read the same stored number, so the left and right halves of the outfit
        // cannot get out of step.
        wear(mother.Shoes1, store.read(ProgressKeys::ShoeNo));
        wear(mother.Shoes2, store.read(ProgressKeys::ShoeNo));
        // Child order counts: this has to come after the model's parts to be child 6, and the
        // camera rig is added later still. Creating another child of the player before this line
        // would shift the index.
        eng::Object* held = engine_.createObject("Held", player_);
        // The first two children must have their blend shapes before the next line, which passes
        // child 0's to the bellies.
        for (int i : {0, 1}) player_->child(i)->addComponent<eng::BlendShapes>();
        addPregnancyBellies(engine_, mother, player_->child(0)->getComponent<eng::BlendShapes>());

        orLeaveOut([&] {
            eng::DataNode items = cast_["held"];
            items.allowOnly({"pram", "trali", "toy1", "toy2", "tray", "baby"});
            eng::Object* pram = heldItem(*held, "Pram", items["pram"]);
            // The twins lie side by side, one in each half of the pram.
            for (auto [twin, side] : {std::pair{"PramBaby1", -0.14f}, {"PramBaby2", 0.14f}}) {
                eng::Object* baby = heldItem(*pram, twin, items["baby"]);
                baby->transform().setLocalPosition({side, 0, 0});
                // heldItem leaves everything inactive. The twins are switched on here, so as
                // children of the pram they appear whenever it does.
                baby->setActive(true);
                baby->addComponent<eng::Animator>();
            }
            pram->transform().setLocalPosition({0, 0, 0.9f});
            ph->pram = pram;
            eng::Object* trali = heldItem(*held, "Trolley", items["trali"]);
            trali->transform().setLocalPosition({0, 0, 0.9f});
            // Unlike the twins, the clothes are not switched on here, so showing the trolley alone
            // does not show them.
            heldItem(*trali, "Clothes", library_["clothes"]);
            ph->trali = trali;
            ph->toy1 = heldItem(*held, "Toy1", items["toy1"]);
            ph->toy2 = heldItem(*held, "Toy2", items["toy2"]);
            ph->tray = heldItem(*held, "Tray", items["tray"]);
        });
        gm_->player = player_;

        // The on-foot camera rig rides behind and above her.
        eng::Object* rig = engine_.createObject("PlayerCam", player_);
        eng::Object* arm = engine_.createObject("Arm", rig);
        arm->transform().setLocalPosition({0, 4.2f, -6.5f});
        camera_->object().setParent(arm, false);
        // Pitches the view down by 22 degrees. From an arm 4.2 up and 6.5 back, the line of sight
        // falls 6.5 * tan 22, about 2.6, on its way to her, and so passes some 1.6 above her
        // origin, near the top of her 1.7 capsule.
        camera_->object().transform().setLocalRotation(glm::quat(glm::radians(glm::vec3(22, 0, 0))));
        gm_->PlayerCam = rig;

        // The handlers are given by name, so these strings must match operations of Move,
        // PlayerTurn and the manager; the compiler does not check them. The last two values go
        // with holding and letting go: walking is 1 and 0, the others true and false.
        bindHold(hud("Gameplay/OnFoot/Walk"), move, "PlayerWalk", 1.0f, 0.0f);
        move->walkButton = hudComponent<eng::Image>("Gameplay/OnFoot/Walk");
        bindHold(hud("Gameplay/OnFoot/Left"), turn, "TurnLeft", true, false);
        bindHold(hud("Gameplay/OnFoot/Right"), turn, "TurnRight", true, false);
        bindHold(hud("Gameplay/OnFoot/Run"), gm_, "Player_Run", true, false);
        gm_->PlayerControls = {hudComponent<eng::Image>("Gameplay/OnFoot/Walk"),
                               hudComponent<eng::Image>("Gameplay/OnFoot/Left")};
    }

    // Makes a named child from a parts entry and hides it. A caller that wants it visible from the
    // start has to activate it, as the twins, the nappy and the bare body are.
    eng::Object* heldItem(eng::Object& parent, const std::string& name, const eng::DataNode& parts) {
        eng::Object* o = engine_.createObject(name, &parent);
        kit_.parts(*o, parts);
        o->setActive(false);
        return o;
    }

    // The family car on the driveway: parked until she sits in it, with its seats, the walk-up
    // point and the twins' seats, and its own camera rig.
    void buildCar() {
        // The body, collider, controller, seats and camera rig are made outside the guarded block,
        // so the manager has a car with its entry point even if the "car" entry of the cast is
        // faulty. Only the placing, the look and the babies depend on the data.
        eng::Object* car = engine_.createObject("Car");
        auto* shell = car->addComponent<eng::BoxCollider>();
        shell->setSize({1.8f, 0.8f, 4.0f});
        shell->setCenter({0, 0.7f, 0});
        car->addComponent<eng::Rigidbody>()->setMass(1000);
        auto* controller = car->addComponent<eng::CarController>();
        controller->setAcceptInput(false);
        auto* cc = car->addComponent<CarConditioner_Ep2>();
        orLeaveOut([&] {
            eng::DataNode data = cast_["car"];
            data.allowOnly({"at", "yaw", "body", "wheel", "wheels", "babies"});
            car->transform().setPosition(data["at"].asVec3());
            car->transform().setRotation(yaw(data.floatOr("yaw", 0)));
            kit_.parts(*car, data["body"]);
            std::vector<eng::DataNode> wheels = data["wheels"].items();
            // Checked before the loop, which reads exactly wheels[0] to wheels[3]. The position in
            // the list is also the index given to the controller, so the data has to keep the
            // controller's wheel order.
            if (wheels.size() != 4) data["wheels"].fail("four wheel positions");
            for (int i = 0; i < 4; ++i) {
                eng::Object* wheel = engine_.createObject("Wheel" + std::to_string(i), car);
                wheel->transform().setLocalPosition(wheels[i].asVec3());
                kit_.parts(*wheel, data["wheel"]);
                controller->setWheelVisual(i, wheel);
            }
            eng::Object* babies = engine_.createObject("CarBabies", car);
            kit_.parts(*babies, data["babies"]);
            babies->setActive(false);
            cc->carBabies = babies;
        });
        eng::Object* seat = engine_.createObject("SitPoint", car);
        seat->transform().setLocalPosition({-0.4f, -0.32f, 0.1f});  // her head under the roof
        cc->sitPoint = seat;
        eng::Object* seat2 = engine_.createObject("SitPoint2", car);
        seat2->transform().setLocalPosition({-0.4f, -0.32f, 0.1f});
        cc->sitPoint2 = seat2;
        eng::Object* enter = target(*car, "Enter_Car", "Trigger", {-2.0f, 0, 0}, {1.6f, 2, 2.4f}, false);
        // target() sets a world position, which would leave the entry point near the world's
        // origin. This places it again relative to the car, 2 to the side, so that it moves with
        // the car.
        enter->transform().setLocalPosition({-2.0f, 0, 0});
        cc->carEnterPoint = enter;
        // She leaves the car on its right, the side of the hospital, the shop and the park, and on
        // the road: parked, the car sits on its springs with its origin 0.18 m below the ground.
        engine_.createObject("ExitPoint", car)->transform().setLocalPosition({2.2f, 0.18f, 0});

        eng::Object* rig = engine_.createObject("CarCam", car);
        eng::Object* arm = engine_.createObject("Arm", rig);
        // From 5.5 up and 10 back, the 18 degree pitch below drops the line of sight by 10 * tan
        // 18, about 3.2, so it passes some 2.3 above the car's origin.
        arm->transform().setLocalPosition({0, 5.5f, -10});
        eng::Object* view = engine_.createObject("Camera", arm);
        view->transform().setLocalRotation(glm::quat(glm::radians(glm::vec3(18, 0, 0))));
        auto* carView = view->addComponent<eng::Camera>();
        carView->depth = 1;  // over the on-foot camera, which rides along with her in the car
        carView->fieldOfView = 55;
        carView->farClipPlane = 300;
        // Copies the sky colour that buildWorld gave the on-foot camera, so the world has to be
        // built before the car.
        carView->backgroundColor = camera_->backgroundColor;
        rig->setActive(false);
        gm_->CarCam = rig;
        gm_->PlayerCar = car;

        bindHold(hud("Gameplay/CarControls/SteerLeft"), controller, "steerLeft", true, false);
        bindHold(hud("Gameplay/CarControls/SteerRight"), controller, "steerRight", true, false);
        bindHold(hud("Gameplay/CarControls/Brake"), controller, "brake", true, false);
        bindHold(hud("Gameplay/CarControls/Gas"), controller, "accelerate", true, false);
    }

    // The husband, the doctor and the twins in their beds and in the tub, each where the stored
    // level wants them.
    void buildCast() {
        orLeaveOut([&] {
            eng::DataNode people = cast_["people"];
            people.allowOnly({"husband", "doctor", "bedBaby1", "bedBaby2", "tubBabies"});
            int figures = 0;
            // Makes one person of the cast from their entry. "figure" and "parts" are both
            // optional and can be combined; `figures` goes up only for those with a figure, so
            // each figure gets a different number. The pose in the world comes from "at" and
            // "yaw", with yaw 0 when left out.
            auto person = [&](const char* key, const std::string& name, bool active) {
                eng::DataNode p = people[key];
                p.allowOnly({"at", "yaw", "figure", "parts"});
                eng::Object* o = engine_.createObject(name);
                if (auto look = p.find("figure")) buildFigure(engine_, kit_, *o, figureLook(kit_, *look), ++figures);
                if (auto parts = p.find("parts")) kit_.parts(*o, *parts);
                o->transform().setPosition(p["at"].asVec3());
                o->transform().setRotation(yaw(p.floatOr("yaw", 0)));
                o->addComponent<eng::Animator>();
                o->setActive(active);
                return o;
            };
            gm_->husband = person("husband", "Husband", false);
            gm_->Doctor = person("doctor", "Dr", false);
            gm_->bedBaby1 = person("bedBaby1", "BedBaby1", true);
            gm_->bedBaby2 = person("bedBaby2", "BedBaby2", true);
            gm_->tubBabies = person("tubBabies", "TubBabies", false);
            // Reached only when all five people have been made, so both babies exist here.
            for (eng::Object* baby : {gm_->bedBaby1.get(), gm_->bedBaby2.get()}) dress(*baby);
        });
        // Where the story needs them in the stored level.
        if (auto at = levels_["levels"][static_cast<size_t>(stored_)].find("husband"))
            orLeaveOut([&] { gm_->husband->transform().setPosition(at->asVec3()); });
        // A level entry names a place only when the story needs one. Without it the doctor stays
        // where the cast file put him or her.
        if (auto at = levels_["levels"][static_cast<size_t>(stored_)].find("doctor"))
            orLeaveOut([&] { gm_->Doctor->transform().setPosition(at->asVec3()); });
    }

    // A baby's nappy, pyjamas and bare body, chosen by CheckBabies_Pajamas as the level starts.
    void dress(eng::Object& baby) {
        auto* pajamas = baby.addComponent<CheckBabies_Pajamas>();
        pajamas->diaper = heldItem(baby, "Diaper", library_["diaper"]);
        pajamas->pajama = heldItem(baby, "Pajama", library_["pajama"]);
        pajamas->body = heldItem(baby, "BabyBody", library_["babyBody"]);
        // heldItem has hidden all three. Nappy and body are shown to begin with and the pyjamas
        // stay hidden, which is the state CheckBabies_Pajamas starts from.
        pajamas->diaper->setActive(true);
        pajamas->body->setActive(true);
    }

    // Each level's children are laid out by index: 0 is the start point, 1 the car's place, and 2
    // to 7 the targets. Three targets make five children, so three inactive "Unused" ones fill the
    // rest. Every level is built inactive.
    void buildLevels() {
        eng::Object* root = engine_.createObject("Levels");
        std::vector<eng::DataNode> list = levels_["levels"].items();
        for (int l = 0; l < levelCount; ++l) {
            eng::Object* level = engine_.createObject("Level" + std::to_string(l), root);
            // Defaults for a level whose entry fails before these are read: three minutes and
            // empty texts. The error is caught per level, so the other levels are still built, and
            // what was read before the fault is kept.
            float seconds = 180;
            std::string task, info;
            try {
                const eng::DataNode& data = list[l];
                data.allowOnly({"task", "info", "seconds", "start", "car", "targets", "husband", "doctor"});
                task = data["task"].asString();
                info = data["info"].asString();
                seconds = data["seconds"].asFloat();
                point(*level, "StartPoint", data["start"]);
                point(*level, "CarPoint", data["car"]);
                std::vector<eng::DataNode> targets = data["targets"].items();
                // 8 - 2 leaves room for six targets after the two points; a seventh would become
                // child 8, beyond those the script uses.
                if (targets.size() > targetChildren - 2) data["targets"].fail("at most six targets (children 2 to 7)");
                for (const eng::DataNode& t : targets) buildTarget(*level, t);
            } catch (const eng::DataError& e) {
                eng::logDataError(e);
            }
            // The script counts on every child from 0 to 7; missing ones are empty places.
            while (level->childCount() < targetChildren) engine_.createObject("Unused", level)->setActive(false);
            level->setActive(false);
            // These three lines stand after the try block so that they run for every level, faulty
            // or not. That keeps the lists at ten entries each, with entry l belonging to Level l.
            gm_->times.push_back(seconds);
            gm_->MainTasks.push_back(task);
            gm_->TaskInfo.push_back(info);
        }
        gm_->levels = root;
    }

    void point(eng::Object& level, const std::string& name, const eng::DataNode& node) {
        node.allowOnly({"at", "yaw"});
        eng::Object* o = engine_.createObject(name, &level);
        o->transform().setPosition(node["at"].asVec3());
        o->transform().setRotation(yaw(node.floatOr("yaw", 0)));
    }

    // A trigger box on the ground, tagged for who may touch it, with an on-screen marker while it shows.
    eng::Object* target(eng::Object& parent, const std::string& name, const std::string& tag, glm::vec3 at,
                        glm::vec3 size, bool active) {
        eng::Object* t = engine_.createObject(name, &parent);
        t->setTag(tag);
        t->transform().setPosition(at);
        // A sphere, in spite of the variable's name. Its radius is half the larger ground side and
        // size.y is not used: the default {2, 2, 2} gives 1, and the car's {1.6, 2, 2.4} gives
        // 1.2.
        auto* box = t->addComponent<eng::SphereCollider>();
        box->setRadius(std::max(size.x, size.z) / 2);
        box->setCenter({0, 0.8f, 0});
        box->setTrigger(true);
        if (markerLayer_) {
            // The pin is a child of the HUD's marker layer and not of the target, so switching the
            // target off does not hide it through the hierarchy.
            eng::Object* pin = engine_.createObject(name + "Marker", markerLayer_);
            // A round target badge: an orange disc with a white ring and centre, reading the same
            // at any turn the marker takes at the screen's edge.
            auto* image = pin->addComponent<eng::Image>();
            image->setColor({1.0f, 0.62f, 0.11f, 1});
            image->setCornerRadius(32);
            image->setShadow(10);
            image->setRaycastTarget(false);
            auto* pinRect = pin->addComponent<eng::RectTransform>();
            pinRect->place({0, 0}, {0, 0}, {64, 64});
            pinRect->setPivot({0.5f, 0.5f});  // centred on the spot, and whole at the screen's edge
            for (auto [size, colour] :
                 {std::pair{44.0f, glm::vec4(1)}, {30.0f, glm::vec4(1.0f, 0.72f, 0.19f, 1)}, {12.0f, glm::vec4(1)}}) {
                eng::Object* ring = engine_.createObject("Ring", pin);
                ring->addComponent<eng::RectTransform>()->place({0.5f, 0.5f}, {0, 0}, {size, size});
                auto* disc = ring->addComponent<eng::Image>();
                disc->setColor(colour);
                // Half the side as corner radius turns the square into a disc, so 44 takes 22. The
                // sizes run from large to small so that each disc lies on the one before it.
                disc->setCornerRadius(size / 2);
                disc->setRaycastTarget(false);
                // The pin is hidden by disabling its image, which does not deactivate its object,
                // so the rings need a component of their own to follow it.
                ring->addComponent<ShowsWithParent>();
            }
            // Hidden until its marker places it: a target that starts inactive would leave it
            // lying in the corner of the screen.
            image->setEnabled(false);
            auto* marker = t->addComponent<eng::NavigationMarker>();
            marker->setMarker(image);
            marker->setTarget(&t->transform());
            // Just over a person's head at the spot, so it marks the place, not the sky above it.
            marker->targetOffset = {0, 1.9f, 0};
        }
        t->setActive(active);
        return t;
    }

    // Makes a target, then hangs its props on it as children, so they show and hide with it. An
    // entry without "size" gets a trigger of radius 1, and one without "active" starts hidden.
    void buildTarget(eng::Object& level, const eng::DataNode& node) {
        node.allowOnly({"name", "tag", "at", "size", "active", "props", "solid"});
        eng::Object* t = target(level, node["name"].asString(), node["tag"].asString(), node["at"].asVec3(),
                                node.vec3Or("size", {2, 2, 2}), node.boolOr("active", false));
        if (auto props = node.find("props"))
            for (const eng::DataNode& name : props->items()) {
                std::string wanted = name.asString();
                // Tested before the lookup so that the error points at the wrong name in this
                // target's list and says which prop was wanted.
                if (!library_.has(wanted)) name.fail("a prop named in \"props\" (no prop '" + wanted + "')");
                eng::Object* o = engine_.createObject(wanted, t);
                kit_.parts(*o, library_[wanted]);
            }
        // A solid body besides the trigger: the toy box loses it once both toys are out.
        if (node.boolOr("solid", false)) t->addComponent<eng::BoxCollider>()->setSize({0.6f, 0.6f, 0.6f});
    }

    // The registry and its 25 cutscenes, the cutscene camera and fade, the skip button, and what
    // a cutscene shows and hides.
    void buildTimelines() {
        // Runs after everything a cutscene can refer to has been built, because tryBind resolves
        // its objects in the engine. The player must exist too, as her animator is handed to the
        // manager.
        eng::Object* holder = engine_.createObject("Timelines");
        auto* tm = holder->addComponent<TimelineManager>();
        tm->playableDirector = holder->addComponent<eng::TimelinePlayer>();
        gm_->timeline_Cntrler = holder->addComponent<TimelineController>();
        eng::Object* camObject = engine_.createObject("CutsceneCamera");
        camObject->setTag("MainCamera");
        auto* cam = camObject->addComponent<eng::Camera>();
        cam->fieldOfView = 50;
        // Above the car camera's depth of 1, so the cutscene view covers it. The object starts
        // inactive and does not cover normal play.
        cam->depth = 10;
        cam->backgroundColor = camera_->backgroundColor;
        camObject->setActive(false);
        tm->CutsceneCamera = cam;
        if (eng::Object* fade = hud("Fade")) {
            auto* group = fade->addComponent<eng::CanvasGroup>();
            // Starts clear and lets touches through; otherwise the fade would darken the HUD or
            // swallow presses on its buttons from the start.
            group->setAlpha(0);
            group->setBlocksRaycasts(false);
            tm->Fade = group;
        }
        if (eng::Object* skip = hud("Cutscene/SkipButton")) tm->SkipButton = skip->getComponent<eng::Button>();
        tm->CutscenesHideObjects = {hud("Gameplay")};
        tm->CutscenesShowObject = {hud("Cutscene")};
        tm->Player = player_->getComponent<eng::Animator>();
        // All the cutscenes share this one camera and fade. The fade is null when the HUD has
        // none.
        eng::TimelineBindings bindings;
        bindings.camera = cam;
        bindings.fade = tm->Fade.get();
        for (int i = 0; i < CutsceneCount; ++i) {
            const std::string file = "cutscenes/" + std::string(cutsceneName(i)) + ".json";
            auto asset = eng::TimelineAsset::load(Assets::folder() / file);
            // Pushes a null for a cutscene that did not load, so that the index in the list still
            // equals the cutscene's number.
            tm->Custscens.push_back(asset ? eng::Timeline::tryBind(asset, engine_, bindings) : nullptr);
        }
        // Called last, once the camera, fade, button, show and hide lists and all the cutscene
        // slots are filled.
        tm->Init();
    }

    // The dialogue box and the family's conversations; the cutscenes open them.
    void buildDialogues() {
        eng::Object* box = hud("Cutscene/DialogueBox");
        // Without the box there is nowhere to show a conversation, so none of the dialogue objects
        // are made.
        if (!box) return;
        auto* manager = box->addComponent<DialogueManager>();
        manager->nameText = hudComponent<eng::Text>("Cutscene/DialogueBox/Name");
        manager->dialogueText = hudComponent<eng::Text>("Cutscene/DialogueBox/Sentence");
        manager->DialogueBoxAnimator = box->addComponent<eng::Animator>();
        auto* slide = box->addComponent<DialogueBoxSlide>();
        slide->shownPosition = {0, 170};  // the whole box above the bottom edge
        slide->hiddenPosition = {0, -200};
        // Comes after the texts and the animator have been assigned, so the manager starts with
        // its parts in place.
        manager->Init();
        if (eng::Object* next = hud("Cutscene/DialogueBox/Next"))
            if (auto* b = next->getComponent<eng::Button>()) b->bind(manager, "DisplayNextSentence", true);
        auto dialogues = DialogueLibrary::load(Assets::folder() / dialoguesFile, engine_);
        // If the dialogue file fails to load, the box stays but there are no conversations for it.
        if (!dialogues) return;
        eng::Object* talks = engine_.createObject("Dialogues");
        for (const auto& [id, dialogue] : dialogues->dialogues()) {
            // One object per conversation, named with its id from the file. They have to exist
            // before buildTimelines binds the cutscenes that open them.
            auto* trigger = engine_.createObject(id, talks)->addComponent<DialogueTrigger>();
            trigger->dialogue = dialogue;
        }
    }

    eng::Engine& engine_;
    PartKit kit_;
    // The declaration order matters: library_ is initialised from levels_, and C++ initialises
    // members in the order they are declared. Moving library_ ahead of levels_ would read a member
    // that does not exist yet.
    eng::DataNode levels_, cast_, library_;
    int stored_ = 0;
    // Null until the step that makes each one. markerLayer_ can stay null after buildHud if the
    // layout has no marker layer, so its users test it.
    eng::Camera* camera_ = nullptr;
    eng::Object* env_ = nullptr;
    eng::Object* canvas_ = nullptr;
    eng::Object* markerLayer_ = nullptr;
    eng::Object* player_ = nullptr;
    Episode2_Manager* gm_ = nullptr;
};
}  // namespace

void buildEpisode2Scene(eng::Engine& engine) {
    // Without its levels or its cast the scene has nothing to play: it is left empty but for its
    // camera, and the error line says why.
    try {
        // Both files are loaded and checked before any object is created, so when one of them is
        // refused the catch below adds its camera to an empty scene.
        eng::DataNode levels = Assets::load(levelsFile);
        levels.allowOnly({"props", "levels"});
        // Tests for an array first, so the size is compared only when there is a list to count.
        if (!levels["levels"].isArray() || levels["levels"].size() != levelCount) levels["levels"].fail("ten levels");
        eng::DataNode cast = Assets::load(castFile);
        cast.allowOnly({"held", "car", "people"});
        Episode2Build(engine, levels, cast).build();
    } catch (const eng::DataError& e) {
        eng::logDataError(e);
        addCameraAndLight(engine);
    }
}
