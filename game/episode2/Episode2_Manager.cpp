/*
 * Carries one level from scene load to its outcome. onStarted takes the level index from the
 * preference store, repairs it if it is out of range, dresses the scene and lets openLevel pick
 * the opening; onUpdate then runs the countdown. Player actions come in through ActionBtnFunc,
 * which branches on the name of the touched object, while other calls arrive through operations
 * registered by name. Two flags, completed and Gameover, decide the outcome, and whichever of win
 * and time-out comes first stands. Moving on means writing a new stored index and loading the
 * scene again; currentLvl itself is not advanced.
 */
#include "game/episode2/Episode2_Manager.h"

#include "engine/anim/Animator.h"
#include "engine/anim/BlendShapes.h"
#include "engine/core/Engine.h"
#include "engine/core/Events.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Services.h"
#include "engine/graphics/Camera.h"
#include "engine/graphics/MeshRenderer.h"
#include "engine/graphics/RenderSystem.h"
#include "engine/hud/NavigationMarker.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CarController.h"
#include "engine/physics/Collider.h"
#include "engine/platform/Device.h"
#include "engine/platform/PrefStore.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/core/AdFacade.h"
#include "game/core/GameEvents.h"
#include "game/core/Progress.h"
#include "game/core/ProgressKeys.h"
#include "game/core/SceneNames.h"
#include "game/core/ScreenLogger.h"
#include "game/episode2/CarConditioner_Ep2.h"
#include "game/episode2/Player_Ep2_Conditioner.h"
#include "game/episode2/SceneObjects.h"
#include "game/episode2/TimelineController.h"

#include <cmath>

namespace {
constexpr const char* who = "Episode2_Manager";
// Levels count from 0, so the last index is one below the level count. It bounds the stored index
// in onStarted and marks where Next and SkipYes change from the following level to a random one.
constexpr int lastLevel = Progress::levelsPerEpisode - 1;
constexpr float fallbackSeconds = 300;                       // a level the scene gave no countdown
constexpr const char* afterDeliveryShape = "AfterDelivery";  // blend shape 0 of the mother's body
const glm::vec4 red{1, 0, 0, 1};

// Turns the zero-based index into the number written to the screen log: index 0 gives "1".
std::string levelNumber(int level) { return std::to_string(level + 1); }

// Gives null both for an unset reference and for an object without an Animator, so callers need
// only one check.
eng::Animator* animatorOf(const eng::Ref<eng::Object>& o) { return o ? o->getComponent<eng::Animator>() : nullptr; }

void setBool(const eng::Ref<eng::Object>& o, const char* parameter, bool value) {
    if (eng::Animator* a = animatorOf(o)) a->setBool(parameter, value);
}

// The camera of a rig: child 0's child 0.
eng::Camera* rigCamera(const eng::Ref<eng::Object>& rig) {
    // An unset rig is passed on as null and gets a substitute label, since its name cannot be
    // read; the same goes for the arm below.
    eng::Object* arm = ep2::childAt(rig.get(), 0, who, rig ? rig->name() : "a camera rig");
    eng::Object* holder = ep2::childAt(arm, 0, who, arm ? arm->name() : "a camera rig's arm");
    return holder ? holder->getComponent<eng::Camera>() : nullptr;
}
}  // namespace

// The strings are the names by which calls find these methods. invoke() in this class uses
// "ad_moreTime", "LevelCompletefunction" and "Player_Toys_Active", so renaming one of those here
// means changing its invoke() call too.
void Episode2_Manager::describe(eng::ClassInfo& c) {
    c.name = "Episode2_Manager";
    auto& ops = c.operations;
    ops.add("GameOver", &Episode2_Manager::GameOver);
    ops.add("AddMoreTime", &Episode2_Manager::AddMoreTime);
    ops.add("ad_moreTime", &Episode2_Manager::ad_moreTime);
    ops.add("LevelCompletefunction", &Episode2_Manager::LevelCompletefunction);
    ops.add("LevelCompleteAfterTime", &Episode2_Manager::LevelCompleteAfterTime);
    ops.add("LevelCompleteStuff", &Episode2_Manager::LevelCompleteStuff);
    ops.add("TwoXReward", &Episode2_Manager::TwoXReward);
    ops.add("Next", &Episode2_Manager::Next);
    ops.add("Restart", &Episode2_Manager::Restart);
    ops.add("Menu", &Episode2_Manager::Menu);
    ops.add("Pause", &Episode2_Manager::Pause);
    ops.add("Resume", &Episode2_Manager::Resume);
    ops.add("SkipOpen", &Episode2_Manager::SkipOpen);
    ops.add("SkipYes", &Episode2_Manager::SkipYes);
    ops.add("Rate", &Episode2_Manager::Rate);
    ops.add("Loading", &Episode2_Manager::Loading);
    ops.add("Player_Cntrls", &Episode2_Manager::Player_Cntrls);
    ops.add("Timer_Start", &Episode2_Manager::Timer_Start);
    ops.add("Player_Run", &Episode2_Manager::Player_Run);
    ops.add("BriefInfoAnim", &Episode2_Manager::BriefInfoAnim);
    ops.add("Set_Player_Parent", &Episode2_Manager::Set_Player_Parent);
    ops.add("SetPlayer_Position_Rotation", &Episode2_Manager::SetPlayer_Position_Rotation);
    ops.add("MomStuffOnOff", &Episode2_Manager::MomStuffOnOff);
    ops.add("ActionBtnFunc", &Episode2_Manager::ActionBtnFunc);
    ops.add("Enter_Car", &Episode2_Manager::Enter_Car);
    ops.add("Player_Toys_Active", &Episode2_Manager::Player_Toys_Active);
    ops.add("Play_BabyBathTimelines", &Episode2_Manager::Play_BabyBathTimelines);
    ops.add("BedBaby_CryTrue", &Episode2_Manager::BedBaby_CryTrue);
    ops.add("PramBabies_Sad", &Episode2_Manager::PramBabies_Sad);
    ops.add("PlayTimeline_delevery2", &Episode2_Manager::PlayTimeline_delevery2);
}

void Episode2_Manager::onStarted() {
    instance = this;
    anim = animatorOf(player);
    eng::PrefStore& store = services().store();
    currentLvl = store.read(ProgressKeys::Ep2_currentLvl);
    // A bad index is replaced both in the member and in the store, because Next, SkipYes and the
    // unlock work from the stored key and not from currentLvl.
    if (currentLvl < 0 || currentLvl > lastLevel) {
        eng::Log::error(std::string(who) + ": \"Ep2_currentLvl\" is " + std::to_string(currentLvl) +
                        ", outside 0 to 9; playing level 0 and storing it");
        currentLvl = 0;
        store.write(ProgressKeys::Ep2_currentLvl, 0);
    }
    if (static_cast<int>(times.size()) <= currentLvl) {
        eng::Log::error(std::string(who) + ": no countdown for level " + std::to_string(currentLvl) + "; giving it " +
                        std::to_string(static_cast<int>(fallbackSeconds)) + " s");
        // Grows the list just far enough for this level and keeps the entries already there: with
        // 3 countdowns and level index 5, entries 3, 4 and 5 become 300 seconds. Later code can
        // then index times[currentLvl] directly.
        times.resize(currentLvl + 1, fallbackSeconds);
    }

    ep2::setActive(Env, true);
    if (MissionBrief && currentLvl < static_cast<int>(TaskInfo.size())) MissionBrief->setText(TaskInfo[currentLvl]);
    eng::Object* taskArm = ep2::childAt(MainTaskPanel.get(), 0, who, "MainTaskPanel");
    if (eng::Object* label = ep2::childAt(taskArm, 0, who, "MainTaskPanel's child 0"))
        if (auto* text = label->getComponent<eng::Text>(); text && currentLvl < static_cast<int>(MainTasks.size()))
            text->setText(MainTasks[currentLvl]);
    if (timerText) timerText->setText(std::to_string(static_cast<int>(times[currentLvl])));

    // Child 0 of the level root marks where the player starts. From level index 1 on, child 1
    // marks where the car stands, so the order of a level's children matters.
    placePlayer(levelChild(0));
    ep2::setActive(level(), true);
    if (currentLvl >= 1 && PlayerCar) {
        if (eng::Object* spot = levelChild(1)) {
            PlayerCar->transform().setPosition(spot->transform().position());
            PlayerCar->transform().setRotation(spot->transform().rotation());
        }
    }
    // Level index 1 plays the delivery, so the mother's changed look starts at index 2.
    const bool delivered = currentLvl >= 2;
    if (delivered && player) {
        // The player's children 0 and 1 are the parts looked up for the blend shape; one without
        // BlendShapes is passed over.
        for (int i : {0, 1})
            if (eng::Object* part = ep2::childAt(player.get(), i, who, "the player"))
                if (auto* shapes = part->getComponent<eng::BlendShapes>()) shapes->setWeight(afterDeliveryShape, 100);
    }
    if (eng::RenderSystem* rs = engine().system<eng::RenderSystem>())
        if (eng::render::Material* m = rs->resources().material(momMat))
            m->mainTexture = delivered ? momTexture2 : momTexture1;

    openLevel();
    ScreenLogger::current().LogScreen("Lumadel android GamePlay, Level : " + levelNumber(currentLvl) + " Start");
}

// Sets up what differs between levels: the cutscene to open with, the people and babies to show
// and the animator flags they start in. Case numbers are zero-based, so case 2 is the level whose
// cutscene name says Lvl3. Cases 3, 6 and 7 play no opening cutscene.
void Episode2_Manager::openLevel() {
    Player_Ep2_Conditioner* ph = playerHandler();
    switch (currentLvl) {
        case 0:
            ep2::setActive(husband, true);
            playCutscene(Cutscene::Starting_Mom);
            break;
        case 1:
            ep2::setActive(husband, true);
            ep2::setActive(Doctor, true);
            playCutscene(Cutscene::MomLabour_Deleivery);
            break;
        case 2:
            ep2::setActive(After3Months_Img, true);
            playCutscene(Cutscene::BabiesCry_Lvl3Start);
            setBabies("Cry");
            break;
        case 3:
            if (CarConditioner_Ep2* car = carHandler()) ep2::setActive(car->carEnterPoint, true);
            break;
        case 4:
            playCutscene(Cutscene::BabyCry_Lvl5Start);
            setBool(bedBaby2, "Cry", true);
            break;
        case 5:
            // The babies in the tub stand in for the ones in the beds, so both bed babies are
            // hidden before the cutscene plays.
            ep2::setActive(tubBabies, true);
            ep2::setActive(bedBaby1, false);
            ep2::setActive(bedBaby2, false);
            playCutscene(Cutscene::BabiesBath_Lvl6Start);
            break;
        case 6:
            ep2::setActive(bedBaby1, false);
            ep2::setActive(bedBaby2, false);
            break;
        case 7:
            ep2::setActive(bedBaby1, false);
            ep2::setActive(bedBaby2, false);
            if (ph) ep2::setActive(ph->pram, true);
            // The walking pose goes with the pram. onUpdate sets the flag again whenever the pram
            // is active and the flag has dropped.
            if (anim) anim->setBool("isWalker", true);
            break;
        case 8:
            playCutscene(Cutscene::Babies_Sick_Lvl9Start);
            setBabies("sick");
            break;
        case 9:
            // The last level opens with the same cutscene and crying as index 2; ActionBtnFunc
            // tells the two apart later when the babies get their milk.
            playCutscene(Cutscene::BabiesCry_Lvl3Start);
            setBabies("Cry");
            break;
        default: break;
    }
}

void Episode2_Manager::setBabies(const char* parameter) {
    setBool(bedBaby1, parameter, true);
    setBool(bedBaby2, parameter, true);
}

// Checks the index itself, so it can be asked before onStarted has extended times; it then answers
// 0.
float Episode2_Manager::timeLeft() const {
    return currentLvl >= 0 && currentLvl < static_cast<int>(times.size()) ? times[currentLvl] : 0;
}

std::string Episode2_Manager::timerLabel(float seconds) {
    // Rounded first, so the seconds never read 60.
    long whole = std::lround(seconds);
    if (whole < 0) whole = 0;
    return std::to_string(whole / 60) + ":" + std::to_string(whole % 60);
}

void Episode2_Manager::onUpdate() {
    // A player who went to another window finds the level paused, and resumes it herself.
    if (engine().input().focusLost() && !levelOver() && !(pauseDailog && pauseDailog->activeInHierarchy())) Pause();
    // Gameover is true while the level can still time out, so this block stops for good after a
    // win or a time-out.
    if (Gameover && !completed && currentLvl < static_cast<int>(times.size())) {
        // A reference into times, so the countdown is kept in the list itself and AddMoreTime can
        // add to the same entry.
        float& t = times[currentLvl];
        const bool winShowing = gameWinDailog && gameWinDailog->activeInHierarchy();
        // The clock stands still while the win panel shows or while Player_Cntrls or Timer_Start
        // has cleared TimeCounter. The tests below still run, so the label stays current.
        if (!winShowing && TimeCounter) t -= static_cast<float>(engine().time().deltaTime);
        if (t <= 0) {
            if (timerText) timerText->setText("0:0");
            t = 0;
            ep2::setActive(moretime, false);
            // Must come before Gameover is cleared: GameOver returns at once when the flag is
            // already false, and the fail panel would not appear.
            GameOver();
            engine().setAudioVolume(0);
            Gameover = false;
        } else {
            if (t < offerBelow) {
                if (timerText) timerText->setColor(red);
                // The offer is shown again on each frame below the limit until it is taken;
                // timeGained then keeps it hidden, even if the clock drops under 10 seconds a
                // second time.
                if (!timeGained) ep2::setActive(moretime, true);
            }
            if (timerText) timerText->setText(timerLabel(t));
        }
    }
    Player_Ep2_Conditioner* ph = playerHandler();
    // Reads the flag first and writes only when it is off, so the pose comes back if another
    // animation step cleared it.
    if (ph && ph->pram && ph->pram->activeInHierarchy() && anim && !anim->getBool("isWalker"))
        anim->setBool("isWalker", true);
}

// Shows the fail panel and all but stops time. It leaves Gameover as it is; onUpdate clears that
// flag after the call.
void Episode2_Manager::GameOver() {
    if (completed || !Gameover) return;
    engine().setTimeScale(pausedTimeScale);
    ep2::setActive(gameOverDailog, true);
    eng::Events::of(engine()).send(GameEvents::failPanel);
    ScreenLogger::current().LogScreen("EP 2 Level " + levelNumber(currentLvl) + " Failed");
}

// Grants the extra time once per level load. The seconds are added right away and the video is
// requested 3 seconds later, so the gain does not wait for it: 8 seconds left become 68.
void Episode2_Manager::AddMoreTime() {
    if (levelOver() || timeGained) return;
    ep2::setActive(moretime, false);
    // The note is a sibling of the button, reached through their shared parent, so it can show
    // although the button itself has just been hidden.
    eng::Object* note = moretime ? moretime->parent() : nullptr;
    ep2::setActive(ep2::childAt(note, 2, who, "the more-time button's parent"), true);
    if (currentLvl < static_cast<int>(times.size())) times[currentLvl] += extraSeconds;
    invoke("ad_moreTime", adDelay);
    timeGained = true;
}

void Episode2_Manager::ad_moreTime() {
    eng::Object* note = moretime ? moretime->parent() : nullptr;
    ep2::setActive(ep2::childAt(note, 2, who, "the more-time button's parent"), true);
    AdFacade::current().Show_Rewarded_Ads();
    ScreenLogger::current().LogScreen("Lumadel android  Level " + levelNumber(currentLvl) + " Extra Time Clicked");
}

void Episode2_Manager::LevelCompletefunction() {
    if (completed) {
        eng::Log::info(std::string(who) + ": level " + std::to_string(currentLvl) + " is already complete");
        return;
    }
    // A completion queued by LevelCompleteAfterTime can arrive after the clock has run out; the
    // time-out then stands and nothing is paid or unlocked.
    if (!Gameover) {
        eng::Log::info(std::string(who) + ": level " + std::to_string(currentLvl) +
                       " timed out; it cannot complete now");
        return;
    }
    // Set before anything is paid, so a second call ends at the first check and points are added
    // once per load.
    completed = true;
    eng::PrefStore& store = services().store();
    Progress::addCompletionPoints(store);
    // Works from the stored level key, so it has to run before Next moves that key on.
    Progress::unlockNextOnCompletion(store, ProgressKeys::Ep2_currentLvl, ProgressKeys::EP2_UnlockedLevel);
    LevelCompleteStuff();
}

void Episode2_Manager::LevelCompleteAfterTime() {
    // Several events may ask for completion during the 2.5 second delay; completeQueued lets just
    // the first one schedule it.
    if (levelOver() || completeQueued) return;
    completeQueued = true;
    invoke("LevelCompletefunction", completeDelay);
}

void Episode2_Manager::LevelCompleteStuff() {
    ep2::setActive(gameWinDailog, true);
    eng::Events::of(engine()).send(GameEvents::winPanel);
    engine().setTimeScale(1);
    ScreenLogger::current().LogScreen("Lumadel android  Level " + levelNumber(currentLvl) + " Completed");
}

void Episode2_Manager::TwoXReward() {
    // One doubling per win, and only from the win panel.
    if (!completed || doubled || !gameWinDailog || !gameWinDailog->activeInHierarchy()) return;
    doubled = true;
    Progress::addPoints(services().store(), Progress::pointsPerLevel);
    // The label is fixed text and is not worked out from pointsPerLevel, so a change to the reward
    // needs a change here as well.
    if (EarnTextLevelUP) EarnTextLevelUP->setText("$400");
    AdFacade::current().Show_Rewarded_Ads();
}

void Episode2_Manager::Next() {
    eng::PrefStore& store = services().store();
    // Compares the stored level: 8 still steps to 9, while 9 takes the random branch.
    if (store.read(ProgressKeys::Ep2_currentLvl) > lastLevel - 1) {
        // Past the last level the story goes on with a random earlier one; 8 and 9 are never drawn.
        store.write(ProgressKeys::Ep2_currentLvl, eng::Random::range(0, 8));
        ScreenLogger::current().LogScreen("Lumadel android Rendom Levels");
    } else {
        store.write(ProgressKeys::Ep2_currentLvl, store.read(ProgressKeys::Ep2_currentLvl) + 1);
    }
    // Restart loads the same scene, and onStarted there reads the index just stored. The write
    // therefore has to come first.
    Restart();
}

void Episode2_Manager::Restart() {
    engine().setTimeScale(1);
    startRoutine(Loading(std::string(SceneNames::GameEpisode2)));
}

void Episode2_Manager::Menu() {
    engine().setTimeScale(1);
    engine().setAudioVolume(1);
    ep2::setActive(loading, true);
    startRoutine(Loading(std::string(SceneNames::MainMenu)));
}

// The name is taken by value because the routine goes on after the wait, when a string owned by
// the caller may be gone.
eng::Routine Episode2_Manager::Loading(std::string levelName) {
    engine().setTimeScale(1);
    ep2::setActive(loading, true);
    co_await eng::waitSeconds(loadingSeconds);
    // Time scale and volume are set again after the wait, since a pause or a time-out during those
    // 2.5 seconds may have changed them and the next scene should start with both at 1.
    engine().setTimeScale(1);
    engine().setAudioVolume(1);
    engine().loadScene(levelName);
}

void Episode2_Manager::Pause() {
    // A level that is over keeps its own time scale and panel.
    if (levelOver()) return;
    engine().setAudioVolume(0);
    engine().setTimeScale(pausedTimeScale);
    ep2::setActive(pauseDailog, true);
    AdFacade::current().Show_Ads();
}

// The panel is closed in any case, but sound and time come back only while the level is still
// open. After a time-out the near-stopped time and the silence stay.
void Episode2_Manager::Resume() {
    ep2::setActive(pauseDailog, false);
    if (levelOver()) return;
    engine().setAudioVolume(1);
    engine().setTimeScale(1);
}

void Episode2_Manager::SkipOpen() { ep2::setActive(skipDailog, true); }

void Episode2_Manager::SkipYes() {
    // Without a network the request does nothing: no skip, no stored change and no message.
    if (!services().device().networkReachable()) return;
    eng::PrefStore& store = services().store();
    // A skip from index 8 stores 9 and goes through the unlock. A skip from index 9 stores a
    // random index from 1 to 7 and unlocks nothing, so unlike Next it does not draw 0.
    if (store.read(ProgressKeys::Ep2_currentLvl) < lastLevel) {
        store.write(ProgressKeys::Ep2_currentLvl, store.read(ProgressKeys::Ep2_currentLvl) + 1);
        Progress::unlockOnSkip(store, ProgressKeys::EP2_UnlockedLevel);
    } else {
        store.write(ProgressKeys::Ep2_currentLvl, eng::Random::range(1, 8));
    }
    engine().setTimeScale(1);
    ep2::setActive(loading, true);
    engine().reloadScene();
    // The skip is granted at the request, whatever becomes of the video.
    AdFacade::current().Show_Rewarded_Ads();
    // currentLvl still holds the skipped level here, because only the stored key was moved on.
    ScreenLogger::current().LogScreen("Vossary android Level  " + levelNumber(currentLvl) + " Skipped");
}

void Episode2_Manager::Rate() { AdFacade::current().Show_Rating(); }

// Switches the on-foot controls, the run button, the brief panel and the countdown together, so
// taking control away for a cutscene also stops the clock. Only the first two entries of
// PlayerControls are touched.
void Episode2_Manager::Player_Cntrls(bool a) {
    for (size_t i = 0; i < 2 && i < PlayerControls.size(); ++i)
        if (eng::Image* control = PlayerControls[i].get()) control->setEnabled(a);
    ep2::setActive(runBtn, a);
    eng::Object* brief = MissionBrief ? MissionBrief->object().parent() : nullptr;
    ep2::setActive(brief, a);
    if (eng::Animator* panel = brief ? brief->getComponent<eng::Animator>() : nullptr) panel->setBool("MissionAnim", a);
    TimeCounter = a;
}

void Episode2_Manager::Timer_Start(bool a) { TimeCounter = a; }

void Episode2_Manager::Player_Run(bool run) {
    if (anim) anim->setBool("IsRun", run);
}

void Episode2_Manager::BriefInfoAnim() {
    // The flag starts true, so the first call sends false to the panel and the next one true.
    Briefanim = !Briefanim;
    eng::Object* brief = MissionBrief ? MissionBrief->object().parent() : nullptr;
    if (eng::Animator* panel = brief ? brief->getComponent<eng::Animator>() : nullptr)
        panel->setBool("MissionAnim", Briefanim);
}

void Episode2_Manager::setMarkersCamera(const eng::Ref<eng::Object>& rig) {
    if (!player) return;
    eng::Camera* camera = rigCamera(rig);
    // A rig without a camera in the expected place gives null, and each marker on the player is
    // handed that null.
    for (eng::NavigationMarker* marker : player->getComponents<eng::NavigationMarker>()) marker->setCamera(camera);
}

void Episode2_Manager::Set_Player_Parent(bool car) {
    if (!player) {
        eng::Log::error(std::string(who) + ": Set_Player_Parent without a player");
        return;
    }
    if (car) {
        CarConditioner_Ep2* seat = carHandler();
        // The seat must be in place before this runs. Enter_Car and the "Enter_Car" action point
        // sitPoint at sitPoint2 for that.
        eng::Object* sit = seat ? seat->sitPoint.get() : nullptr;
        if (!sit) {
            eng::Log::error(std::string(who) + ": the car has no sitPoint to seat the player on");
            return;
        }
        // Parented first and placed second, so the player ends exactly on the seat whatever the
        // change of parent did to her position.
        player->setParent(sit);
        placePlayer(sit);
        setMarkersCamera(CarCam);
        // PlayerCar needs no check of its own: a seat was found, and carHandler returns one only
        // when the car is set.
        if (auto* controller = PlayerCar->getComponent<eng::CarController>()) controller->setAcceptInput(true);
        eng::Events::of(engine()).send(GameEvents::drivingStarted);
    } else {
        // Getting out releases the player where she is; a new position has to come from
        // SetPlayer_Position_Rotation.
        player->setParent(nullptr);
        setMarkersCamera(PlayerCam);
        eng::Events::of(engine()).send(GameEvents::drivingStopped);
    }
}

void Episode2_Manager::SetPlayer_Position_Rotation(eng::Ref<eng::Object> t) { placePlayer(t.get()); }

void Episode2_Manager::placePlayer(eng::Object* at) {
    if (!at || !player) return;
    player->transform().setPosition(at->transform().position());
    player->transform().setRotation(at->transform().rotation());
}

void Episode2_Manager::MomStuffOnOff(bool a) {
    if (!player) return;
    // Child 6 is left out on purpose of this list, so its meshes keep their state.
    for (int i : {0, 1, 2, 3, 4, 5, 7})
        if (eng::Object* part = ep2::childAt(player.get(), i, who, "the player"))
            // A body part or an outfit root: its meshes may sit on the parts below it.
            for (eng::MeshRenderer* mesh : part->getComponentsInChildren<eng::MeshRenderer>(true)) mesh->setEnabled(a);
}

eng::Object* Episode2_Manager::level() const {
    eng::Object* root = levels.get();
    // The lower bound needs no test, because onStarted has already brought currentLvl to 0 or
    // above.
    if (!root || currentLvl >= root->childCount()) {
        eng::Log::error(std::string(who) + ": the levels root has no level " + std::to_string(currentLvl));
        return nullptr;
    }
    return root->child(currentLvl);
}

eng::Object* Episode2_Manager::levelChild(int index) const {
    eng::Object* root = level();
    return root ? ep2::childAt(root, index, who, "level " + std::to_string(currentLvl)) : nullptr;
}

Player_Ep2_Conditioner* Episode2_Manager::playerHandler() const {
    return player ? player->getComponent<Player_Ep2_Conditioner>() : nullptr;
}

CarConditioner_Ep2* Episode2_Manager::carHandler() const {
    return PlayerCar ? PlayerCar->getComponent<CarConditioner_Ep2>() : nullptr;
}

void Episode2_Manager::playCutscene(::Cutscene cutscene) {
    TimelineController* controller = timeline_Cntrler.get();
    if (!controller) {
        eng::Log::error(std::string(who) + ": no timeline_Cntrler to play " + cutsceneName(static_cast<int>(cutscene)));
        return;
    }
    // The controller reads its choice from this field, so it is set before Play.
    controller->Cutscene = cutscene;
    controller->Play();
}

void Episode2_Manager::ActionBtnFunc() {
    Player_Ep2_Conditioner* ph = playerHandler();
    // From here on a non-null touched also means ph is non-null, which is why the branches below
    // use ph without a check.
    eng::Collider* touched = ph ? ph->colObj.get() : nullptr;
    if (!touched) return;  // nothing touched in this level: nothing to act on
    eng::Object* step = &touched->object();
    // Kept as a member because the "Toys" step finishes a second later in Player_Toys_Active,
    // which needs the same box.
    colObj = step;
    const std::string name = step->name();
    auto say = [this](const char* text) {
        if (MissionBrief) MissionBrief->setText(text);
    };
    // The names below must match the scene objects exactly. An unknown name plays nothing, yet the
    // button is still hidden, taskDone is still sent and, except at level index 4, the object is
    // switched off.
    CarConditioner_Ep2* car = carHandler();
    if (name == "Enter_Car") {
        if (car) {
            ep2::setActive(car->carEnterPoint, false);
            // Redirects the seat before the cutscene starts, so a later Set_Player_Parent(true)
            // puts the player on sitPoint2.
            car->sitPoint = car->sitPoint2;
        }
        if (currentLvl == 3) ep2::setActive(levelChild(4), true);
        playCutscene(Cutscene::EnterCar_Player);
    } else if (name == "Fridge") {
        say("now warm milk in the Oven!");
        playCutscene(Cutscene::Fridge);
    } else if (name == "Oven") {
        say("now take the milk to the Babies!");
        playCutscene(Cutscene::Oven);
    } else if (name == "BabiesCry") {
        playCutscene(currentLvl == 9 ? Cutscene::BabiesMilk_Sleep_Lvl9 : Cutscene::BabiesMilk);
    } else if (name == "trali") {
        step->setActive(false);
        ep2::setActive(ph->trali, true);
        if (anim) anim->setBool("isWalker", true);
        ep2::setActive(levelChild(2), true);
        say("Go and collect the clothes for Babies.");
    } else if (name == "BabyClothes") {
        step->setActive(false);
        ep2::setActive(ep2::childAt(ph->trali.get(), 0, who, "the trolley"), true);
        ep2::setActive(levelChild(3), true);
        say("Now take the Clothes to the Counter");
    } else if (name == "Counter") {
        step->setActive(false);
        // Stops the countdown before completion is queued, so the clock does not run out during
        // the 2.5 second delay.
        Player_Cntrls(false);
        LevelCompleteAfterTime();
    } else if (name == "Toys") {
        invoke("Player_Toys_Active", toyDelay);
        if (anim) anim->setBool("useObj", true);
        say("Give the Toy to the Baby.");
    } else if (name == "Baby2") {
        setBool(bedBaby1, "Cry", true);
        say("Take another Toy and give it to the Other Baby.");
        playCutscene(Cutscene::BabyToys1);
    } else if (name == "Baby1") {
        playCutscene(Cutscene::BabyToys2_Lvl5End);
    } else if (name == "BabiesInTub") {
        playCutscene(Cutscene::BabiesBath_Continue);
    } else if (name == "CookFood") {
        say("now take the Baby food to the Babies.");
        playCutscene(Cutscene::Cooking);
    } else if (name == "Tray") {
        // Child indexes name places in the level, not the order of play: the cooking spot's child
        // under 3 goes away and child 2 becomes the next goal.
        ep2::setActive(ep2::childAt(levelChild(3), 0, who, "level child 3"), false);
        ep2::setActive(levelChild(2), true);
        if (anim) anim->setBool("Holding", true);
        ep2::setActive(ph->tray, true);
    } else if (name == "BabiesFood") {
        ep2::setActive(ph->tray, false);
        if (anim) anim->setBool("Holding", false);
        playCutscene(Cutscene::BabiesFood);
    } else if (name == "Fade2") {
        playCutscene(Cutscene::Fade2);
    }
    ep2::setActive(ActionBtn, false);
    eng::Events::of(engine()).send(GameEvents::taskDone);
    // At level index 4 the toy box is used twice, so what was acted on stays.
    if (currentLvl != 4) step->setActive(false);
}

void Episode2_Manager::Enter_Car() {
    playCutscene(Cutscene::EnterCar_Player);
    if (CarConditioner_Ep2* car = carHandler()) {
        ep2::setActive(car->carEnterPoint, false);
        car->sitPoint = car->sitPoint2;
    }
}

void Episode2_Manager::Player_Toys_Active() {
    eng::Object* box = colObj.get();
    if (!box) {
        eng::Log::error(std::string(who) + ": Player_Toys_Active without a toy box acted on");
        return;
    }
    Player_Ep2_Conditioner* ph = playerHandler();
    // toys_Given picks the toy. The first call shows toy1, hides the box's child 1 and opens level
    // child 3; the second shows toy2, hides child 2 and opens level child 4. Later calls only
    // repeat the steps after the branches.
    if (toys_Given == 0) {
        if (ph) ep2::setActive(ph->toy1, true);
        ep2::setActive(ep2::childAt(box, 1, who, "the toy box"), false);
        ep2::setActive(levelChild(3), true);
        setBool(bedBaby1, "Cry", true);
    } else if (toys_Given == 1) {
        if (ph) ep2::setActive(ph->toy2, true);
        ep2::setActive(ep2::childAt(box, 2, who, "the toy box"), false);
        ep2::setActive(levelChild(4), true);
    }
    ep2::setActive(ep2::childAt(box, 0, who, "the toy box"), false);
    if (auto* collider = box->getComponent<eng::BoxCollider>()) collider->setEnabled(false);
    if (auto* marker = box->getComponent<eng::NavigationMarker>()) marker->setEnabled(false);
    toys_Given = toys_Given + 1;
}

// Values other than 0 and 1 are ignored.
void Episode2_Manager::Play_BabyBathTimelines(int i) {
    if (i == 0)
        playCutscene(Cutscene::BabisBath_2);
    else if (i == 1)
        playCutscene(Cutscene::BabiesBath3_Finished);
}

void Episode2_Manager::BedBaby_CryTrue() {
    setBool(bedBaby1, "Cry", true);
    eng::Events::of(engine()).send(GameEvents::babyCries);
}

void Episode2_Manager::PramBabies_Sad() {
    // The scene event may fire in other levels too; only level index 8 has sick babies.
    if (currentLvl != 8) return;
    Player_Ep2_Conditioner* ph = playerHandler();
    eng::Object* pram = ph ? ph->pram.get() : nullptr;
    for (int i : {0, 1})
        if (eng::Object* baby = ep2::childAt(pram, i, who, "the pram"))
            if (auto* a = baby->getComponent<eng::Animator>()) a->setBool("sick", true);
}

void Episode2_Manager::PlayTimeline_delevery2() { playCutscene(Cutscene::Delevery2); }
