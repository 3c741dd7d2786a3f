/*
 * Runs one level from its setup to the scene load that ends it. The button handlers take the step
 * the player is at from PlayerConditioner's CollInfo and choose what to do by that object's name;
 * most steps then move the arrow, the hint and the trail on. Completion, failure and skip all pass
 * through settle(), which accepts a single outcome, and leaveLevel() clears what is pending before
 * a new scene is loaded. The stored level decides what the next load plays; `currentLevel` is this
 * scene's copy, which Next and SkipYes leave as it is.
 */
#include "game/episode1/GameManager.h"

#include "engine/anim/Animator.h"
#include "engine/core/Engine.h"
#include "engine/core/Events.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Services.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CarCamera.h"
#include "engine/physics/CarController.h"
#include "engine/platform/Device.h"
#include "engine/platform/PrefStore.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/core/AdFacade.h"
#include "game/core/GameEvents.h"
#include "game/core/Progress.h"
#include "game/core/ProgressKeys.h"
#include "game/core/SceneNames.h"
#include "game/core/ScreenLogger.h"
#include "game/episode1/ArrowLookAt.h"
#include "game/episode1/CarConditioner.h"
#include "game/episode1/PlayerConditioner.h"
#include "game/episode1/SceneLookup.h"

#include <glm/glm.hpp>

namespace {
constexpr const char* who = "GameManager";
// Levels are numbered from 0, so the last index is one below the count.
constexpr int lastLevel = Progress::levelsPerEpisode - 1;

void showObject(const eng::Ref<eng::Object>& o, bool active) { ep1::setActive(o.get(), active); }

// The overload for component references: it switches the object that carries the component and
// does nothing for an empty reference.
template <class T>
void showObject(const eng::Ref<T>& c, bool active) {
    if (T* t = c.get()) t->object().setActive(active);
}

// The label on child 0 of a panel or balloon.
eng::Text* childLabel(const eng::Object* o) {
    eng::Object* child = ep1::childAt(o, 0, who, o ? o->name() : "a hint panel");
    return child ? child->getComponent<eng::Text>() : nullptr;
}

// A missing arrow and an arrow without ArrowLookAt end in the same error, and nothing is changed.
void setArrowTarget(const eng::Object* arrow, eng::Object* target) {
    ArrowLookAt* look = arrow ? arrow->getComponent<ArrowLookAt>() : nullptr;
    if (!look) {
        eng::Log::error(std::string(who) + ": the arrow has no ArrowLookAt to point at the next target");
        return;
    }
    look->Target = target;
}

eng::Object* playerArrow() {
    PlayerConditioner* pc = PlayerConditioner::instance.get();
    return pc ? pc->arrow.get() : nullptr;
}

// Logs count levels from 1, so level 0 is written as "1".
std::string levelNumber(int level) { return std::to_string(level + 1); }

const char* outcomeName(GameManager::Outcome o) {
    switch (o) {
        case GameManager::Outcome::Completed: return "completed";
        case GameManager::Outcome::Failed: return "failed";
        case GameManager::Outcome::Skipped: return "skipped";
        case GameManager::Outcome::None: break;
    }
    return "undecided";
}
}  // namespace

void GameManager::onCreated() {
    // Set here rather than in onStarted, because other behaviours, such as ArrowLookAt, read it in
    // their own onStarted.
    instance = this;
    currentLevel = services().store().read(ProgressKeys::CurentLevel);
    showObject(Env, true);
}

void GameManager::onStarted() {
    engine().setTimeScale(1);
    eng::Object* root = levels.get();
    int stored = services().store().read(ProgressKeys::CurentLevel);
    // With 10 levels under the root, 0 to 9 are accepted; -1 and 10 both fall back to level 0.
    if (!root || stored < 0 || stored >= root->childCount()) {
        eng::Log::error(std::string(who) + ": \"CurentLevel\" is " + std::to_string(stored) +
                        ", which names no level of the levels root; playing level 0");
        stored = 0;
        currentLevel = 0;
        // Every later reader (the trail, Next, Skip, the completion) sees the level that plays.
        services().store().write(ProgressKeys::CurentLevel, 0);
    }
    // A level's children have roles by index: 0 is the start pose, 1 the first target or the car's
    // spot, 2 the next target, and 3 the way back to the car when shopping. Reordering them in the
    // scene breaks the steps below.
    if (eng::Object* start = ep1::childAt(level(), 0, who, "the level"); start && player) {
        player->transform().setPosition(start->transform().position());
        player->transform().setRotation(start->transform().rotation());
    }
    if (anim) anim->setBool("Sitting", false);
    showObject(levels ? levels->child(stored) : nullptr, true);
    if (stored < static_cast<int>(Trails.size()))
        ep1::setActive(ep1::childAt(Trails[stored].get(), 0, who, "the level's trail"), true);
    else
        eng::Log::error(std::string(who) + ": no trail for level " + std::to_string(stored));
    if (currentLevel == 0) showObject(LeftRightBaloon, true);

    anim = player ? player->getComponent<eng::Animator>() : nullptr;
    MissionAnim = MissionBrief2 ? MissionBrief2->getComponent<eng::Animator>() : nullptr;
    if (MissionAnim) MissionAnim->setBool("MissionAnim", true);

    if (currentLevel < static_cast<int>(Tasks.size()) && MissionBrief) MissionBrief->setText(Tasks[currentLevel]);
    if (currentLevel < static_cast<int>(TaskInfo.size())) hint(TaskInfo[currentLevel]);

    // The car exists only in these two levels. DriveBtnFun depends on CarClone and gives up with
    // an error when an "EnterPoint" appears in another level.
    if (currentLevel == 4 || currentLevel == 6) {
        if (eng::Object* spot = levelChild(1)) {
            CarClone = engine().instantiate(CarTemplate, spot->transform().position(), spot->transform().rotation());
            if (!CarClone) eng::Log::error(std::string(who) + ": no car template named '" + CarTemplate + "'");
        }
    }
    // A level that starts with the baby to fetch starts with her calling for her mother.
    if (eng::Object* l = levels ? levels->child(stored) : nullptr;
        l && l->childCount() > 1 && l->child(1)->name() == "baby")
        eng::Events::of(engine()).send(GameEvents::babyCries);
    ScreenLogger::current().LogScreen("Ep 1, Level : " + levelNumber(currentLevel) + " Start");
}

void GameManager::Task_Ok_Press() {
    // A second press must not start a second countdown: two routines would share `t` and take two
    // off it each second.
    if (!inPlay() || timerHandle.running()) return;
    timerHandle = startRoutine(Timer());
}

// The countdown. Each pass tests for zero, applies requested extra time, waits a second, takes one
// off and refreshes the label. A request made during the wait is therefore honoured only at the
// top of the next pass.
eng::Routine GameManager::Timer() {
    t = startSeconds;
    int start = startSeconds;
    for (;;) {
        // The zero test comes first: extra time asked for in the last second does not save the level.
        if (t <= 0) {
            // If the level was completed, skipped or left first, the countdown ends without
            // showing the game over panel.
            if (!settle(Outcome::Failed)) co_return;
            showObject(gameOverDailog, true);
            eng::Events::of(engine()).send(GameEvents::failPanel);
            showObject(moretime, false);
            co_return;
        }
        eng::Button* offerButton = nullptr;
        if (eng::Object* o = moretime.get(); o && o->parent()) offerButton = o->parent()->getComponent<eng::Button>();
        if (timeup) {
            // Extra time refills the count to its starting value instead of adding to what is
            // left, and withdraws the offer until the count is low again.
            t = start;
            if (timerText) timerText->setColor({1, 1, 1, 1});
            showObject(moretime, false);
            if (offerButton) offerButton->setInteractable(false);
            showObject(animatedtext, true);
            timeup = false;
        }
        co_await eng::waitSeconds(1);
        t = t - 1;
        // Runs on every tick at or below the threshold, not just the first; repeating it only sets
        // the same state again.
        if (t <= offerSeconds) {
            showObject(moretime, true);
            if (timerText) timerText->setColor({1, 0, 0, 1});
            if (offerButton) offerButton->setInteractable(true);
            showObject(animatedtext, false);
        }
        if (timerText) timerText->setText(std::to_string(t));
    }
}

// Only raises a flag, which Timer picks up on its next pass. The time is granted whatever happens
// with the ad, which is requested separately after `adsDelay`.
void GameManager::extratime() {
    timeup = true;
    invoke("ads", adsDelay);
    ScreenLogger::current().LogScreen("EP 1 Level  " + levelNumber(currentLevel) + " Extra Time Clicked");
}

void GameManager::ads() { AdFacade::current().Show_Rewarded_Ads(); }

void GameManager::LevelCompletefunction() {
    // Settling comes before any reward, so a second completion call, for instance a delayed one
    // after the level is already won, earns no points and unlocks nothing.
    if (!settle(Outcome::Completed)) return;
    eng::PrefStore& store = services().store();
    Progress::addCompletionPoints(store);
    Progress::unlockNextOnCompletion(store, ProgressKeys::CurentLevel, ProgressKeys::UnlockedLevel);
    // What was earned survives a kill from here on.
    store.flush();
    if (winPanelDelay > 0)
        invoke("LevelCompleteStuff", winPanelDelay);
    else
        LevelCompleteStuff();
}

// The gate for every way a level can end: the first outcome wins and later ones are logged and
// refused. Callers must stop when it returns false, since the level then belongs to another
// outcome or is being left.
bool GameManager::settle(Outcome o) {
    if (outcome_ != Outcome::None || leaving_) {
        eng::Log::info(std::string(who) + ": level " + levelNumber(currentLevel) + " " + outcomeName(o) +
                       " after it was already " + (leaving_ ? "left" : outcomeName(outcome_)) + "; ignored");
        return false;
    }
    if (driving()) eng::Events::of(engine()).send(GameEvents::drivingStopped);
    outcome_ = o;
    // A completion ends the countdown; a failure comes from the countdown's own last tick.
    if (o != Outcome::Failed) stopRoutine(timerHandle);
    // A drop schedules its completion with a delay. If the countdown runs out within that delay,
    // the failure stands and the pending completion is dropped here.
    cancelInvoke("LevelCompletefunction");
    ActionFilling = false;
    return true;
}

// Shuts the level down before a scene change. Call it before startRoutine(Loading(...)), never
// after: stopAllRoutines would end the loading routine too, and the new scene would not come.
void GameManager::leaveLevel() {
    // settle() has already announced the stop for a decided level, so only an undecided one sends
    // it here. This must be tested before `leaving_` is set.
    if (driving() && inPlay()) eng::Events::of(engine()).send(GameEvents::drivingStopped);
    leaving_ = true;
    cancelInvoke();
    stopAllRoutines();
    ActionFilling = false;
    // The overlay stays up for a while before the load; with these hidden, prompt() offers no step
    // to the keys either.
    for (const auto* button : {&ActionBtn, &DriveBtn, &ActionContinueBtn}) showObject(*button, false);
    if (eng::Object* car = CarClone.get()) {
        if (auto* controller = car->getComponent<eng::CarController>()) {
            controller->setAcceptInput(false);
            controller->setVelocityZero();
        }
    }
}

void GameManager::LevelCompleteStuff() {
    showObject(gameWinDailog, true);
    eng::Events::of(engine()).send(GameEvents::winPanel);
}

void GameManager::Next() {
    cancelInvoke("Next");
    eng::PrefStore& store = services().store();
    // With a last level of 9, a stored 8 becomes 9, while a stored 9 takes the random branch.
    if (store.read(ProgressKeys::CurentLevel) > lastLevel - 1) {
        // Past the last level the day goes on with a random earlier one; 8 and 9 are never drawn.
        store.write(ProgressKeys::CurentLevel, eng::Random::range(0, 8));
        ScreenLogger::current().LogScreen("Rendom Levels");
    } else {
        store.write(ProgressKeys::CurentLevel, store.read(ProgressKeys::CurentLevel) + 1);
    }
    Restart();
}

// The reloaded scene picks its level from the store, so the same code replays a level or, after
// Next has written a new number, starts another.
void GameManager::Restart() {
    engine().setTimeScale(1);
    leaveLevel();
    startRoutine(Loading(std::string(SceneNames::GamePlay)));
}

void GameManager::Menu() {
    engine().setTimeScale(1);
    // Pause mutes the sound, and the menu can be reached from there without passing through
    // Resume.
    engine().setAudioVolume(1);
    showObject(loading, true);
    leaveLevel();
    startRoutine(Loading(std::string(SceneNames::MainMenu)));
}

// The name is taken by value because the routine outlives the call that starts it; a reference
// could dangle after the first wait.
eng::Routine GameManager::Loading(std::string levelName) {
    engine().setTimeScale(1);
    showObject(loading, true);
    // Real seconds: a panel that stops time under the overlay must not hold the load up.
    const eng::Time& time = engine().time();
    const double until = time.unscaledTime + loadingSeconds;
    // The small tolerance keeps a rounding error in the summed time from costing one more frame.
    co_await eng::waitUntil([&time, until] { return time.unscaledTime >= until - 1e-9; });
    // Set once more after the wait, since a panel opened meanwhile may have stopped time.
    engine().setTimeScale(1);
    engine().setAudioVolume(1);
    engine().loadScene(levelName);
}

void GameManager::Pause() {
    // A pause during the load would put its panel and an ad over a level that is already on its
    // way out.
    if (leaving_) return;
    engine().setAudioVolume(0);
    engine().setTimeScale(0);
    showObject(pauseDailog, true);
    AdFacade::current().Show_Ads();
}

void GameManager::Resume() {
    engine().setAudioVolume(1);
    engine().setTimeScale(1);
    showObject(pauseDailog, false);
}

void GameManager::ControllsOn() {
    engine().setTimeScale(0);
    showObject(controllsDailog, true);
}

void GameManager::ControllsOff() {
    engine().setTimeScale(1);
    showObject(controllsDailog, false);
}

void GameManager::SkipOpen() {
    engine().setTimeScale(0);
    SkipYes();
}

// With a network the level is settled as skipped, the stored level moves on by one and the scene
// reloads without the loading wait. Without one nothing is settled or stored and play goes on,
// though the video is still requested.
void GameManager::SkipYes() {
    engine().setTimeScale(1);
    if (services().device().networkReachable()) {
        if (!settle(Outcome::Skipped)) return;
        eng::PrefStore& store = services().store();
        // On the last level the number stays, so the reload plays that level again.
        if (store.read(ProgressKeys::CurentLevel) <= lastLevel - 1) {
            store.write(ProgressKeys::CurentLevel, store.read(ProgressKeys::CurentLevel) + 1);
            Progress::unlockOnSkip(store, ProgressKeys::UnlockedLevel);
        }
        store.flush();
        showObject(loading, true);
        leaveLevel();
        engine().reloadScene();
    } else if (!inPlay()) {
        return;
    }
    // The skip is granted at the request, whatever becomes of the video.
    AdFacade::current().Show_Rewarded_Ads();
    ScreenLogger::current().LogScreen("EP 1 Level  " + levelNumber(currentLevel) + " Skipped");
}

void GameManager::SkipClose() {
    engine().setTimeScale(1);
    showObject(skipSureDailog, false);
}

void GameManager::NoVideoOK() {
    engine().setTimeScale(1);
    showObject(skipDailog, false);
}

void GameManager::Rate() { AdFacade::current().Show_Rating(); }

// Looks the level up by `currentLevel` on each call; an index outside the root's children is
// logged and gives null.
eng::Object* GameManager::level() const {
    eng::Object* root = levels.get();
    if (!root || currentLevel < 0 || currentLevel >= root->childCount()) {
        eng::Log::error(std::string(who) + ": the levels root has no level " + std::to_string(currentLevel));
        return nullptr;
    }
    return root->child(currentLevel);
}

eng::Object* GameManager::levelChild(int index) const { return ep1::childAt(level(), index, who, "the level"); }

// Hides one stage of the trail and shows another. Shopping passes 0, 1 and then 1, 2 to walk
// through three stages. The trail is chosen by the stored level, as in onStarted.
void GameManager::advanceTrail(int hide, int show) {
    int stored = services().store().read(ProgressKeys::CurentLevel);
    if (stored < 0 || stored >= static_cast<int>(Trails.size())) {
        eng::Log::error(std::string(who) + ": no trail for level " + std::to_string(stored));
        return;
    }
    eng::Object* trail = Trails[stored].get();
    ep1::setActive(ep1::childAt(trail, hide, who, "the level's trail"), false);
    ep1::setActive(ep1::childAt(trail, show, who, "the level's trail"), true);
    // Every step of a level's chores moves its trail on: the one place that knows a step is done.
    eng::Events::of(engine()).send(GameEvents::taskDone);
}

// Moves the player on to child 2 of the level: the arrow turns to it and it becomes active.
void GameManager::pointAhead() {
    eng::Object* next = levelChild(2);
    setArrowTarget(playerArrow(), next);
    ep1::setActive(next, true);
}

void GameManager::hint(const std::string& text) {
    if (eng::Text* label = childLabel(MissionBrief2.get())) label->setText(text);
}

// The shared last step of the three drop levels; the caller has already put away what she carried.
void GameManager::dropEnding(eng::Object& drop) {
    ep1::setActive(ep1::childAt(levelChild(2), 1, who, "the level's target"), false);
    ep1::setActive(ep1::childAt(&drop, 0, who, drop.name()), true);
    if (anim) anim->setBool("Activity", false);
    // The drop cannot be repeated.
    if (auto* box = drop.getComponent<eng::BoxCollider>()) box->setEnabled(false);
    advanceTrail();
    // The level stays undecided and the countdown keeps running during this delay, so time can
    // still run out after the drop.
    invoke("LevelCompletefunction", dropCompleteDelay);
    showObject(ActionBtn, false);
}

// Performs the step whose trigger the player is in. Pickups show the carried object and point
// ahead, drops finish the level, and the shopping and "ReachPoint" steps lead to a further stage.
void GameManager::ActionBtnFun() {
    if (!inPlay()) return;
    PlayerConditioner* pc = PlayerConditioner::instance.get();
    eng::Object* step = pc ? pc->CollInfo.get() : nullptr;
    // With no current step there is nothing to act on, so the button is only put away.
    if (!step) {
        showObject(ActionBtn, false);
        return;
    }
    const std::string name = step->name();
    if (name == "baby") {
        ep1::setActive(pc->BabyChild.get(), true);
        if (anim) anim->setBool("Activity", true);
        pointAhead();
        hint("Now take your baby Girl to the baby Cot");
        eng::Events::of(engine()).send(GameEvents::babyPickedUp);
        ep1::setActive(ep1::childAt(step, 0, who, name), false);
        step->setActive(false);
        advanceTrail();
    } else if (name == "Pickable") {
        ep1::setActive(pc->Bag.get(), true);
        if (anim) {
            anim->setInteger("ActivityNo", 2);
            anim->setBool("Activity", true);
        }
        pointAhead();
        hint("Now take this bag and give it to your son");
        ep1::setActive(ep1::childAt(step, 0, who, name), false);
        step->setActive(false);
        advanceTrail();
    } else if (name == "dropPointBaby") {
        ep1::setActive(pc->BabyChild.get(), false);
        dropEnding(*step);
    } else if (name == "dropPointBreakFast") {
        ep1::setActive(pc->BreakFastPlate.get(), false);
        ep1::setActive(pc->Feeder.get(), false);
        if (eng::Object* plate = pc->BreakFastPlate.get()) engine().destroy(plate);
        dropEnding(*step);
    } else if (name == "dropPointBag") {
        ep1::setActive(pc->Bag.get(), false);
        if (eng::Object* bag = pc->Bag.get()) engine().destroy(bag);
        dropEnding(*step);
    } else if (name == "ObjectCount" && ShopingCount < 1) {
        // Both shopping stops are named "ObjectCount", so ShopingCount tells them apart: at 0 this
        // branch runs, points to child 2 and raises it to 1; the next stop then takes the branch
        // below and points to child 3.
        eng::Object* shelf = levelChild(2);
        ep1::setActive(shelf, true);
        setArrowTarget(pc->arrow.get(), shelf);
        ep1::setActive(pc->ShopingBags.get(), true);
        ep1::setActive(ep1::childAt(pc->ShopingBags.get(), 0, who, "ShopingBags"), true);
        hint("Now Buy some cookies");
        ShopingCount = ShopingCount + 1;
        advanceTrail(0, 1);
        step->setActive(false);
    } else if (name == "ObjectCount") {
        eng::Object* car = levelChild(3);
        setArrowTarget(pc->arrow.get(), car);
        ep1::setActive(car, true);
        ep1::setActive(ep1::childAt(pc->ShopingBags.get(), 1, who, "ShopingBags"), true);
        hint("Now Return Back to your Car");
        advanceTrail(1, 2);
        step->setActive(false);
    } else if (name == "ReachPoint") {
        // Trades the action button for the press-and-hold one and stops her walking. The chore
        // itself is done by ActionContinueFun and onUpdate.
        showObject(ActionContinueBtn, true);
        showObject(PlayerCam, false);
        if (!PlayerControls.empty() && PlayerControls[0]) PlayerControls[0]->setEnabled(false);
        if (player) player->transform().setRotation(step->transform().rotation());
        ep1::setActive(levelChild(2), true);
        if (currentLevel == 7) {
            // She sits on the stool in front of the point, facing the view, the guitar in her lap.
            ep1::setActive(pc->Guitar.get(), true);
            if (player) player->transform().setPosition(step->transform().transformPoint({0, 0, 0.5f}));
            if (anim) anim->setBool("Sitting", true);
        }
        step->setActive(false);
        advanceTrail();
    }
    // Reached after every step, and for an unknown name too, so a press cannot be repeated on a
    // finished step.
    showObject(ActionBtn, false);
}

void GameManager::DriveBtnFun() {
    if (!inPlay()) return;
    PlayerConditioner* pc = PlayerConditioner::instance.get();
    eng::Object* step = pc ? pc->CollInfo.get() : nullptr;
    // Only an "EnterPoint" can be driven from; at any other step the press is ignored.
    if (!step || step->name() != "EnterPoint") return;
    eng::Object* car = CarClone.get();
    if (!car) {
        eng::Log::error(std::string(who) + ": an \"EnterPoint\" in level " + std::to_string(currentLevel) +
                        ", which has no car; only levels 4 and 6 have one");
        return;
    }
    showObject(CarCam, true);
    showObject(PlayerCam, false);
    showObject(player, false);
    // Only the first two controls are switched off, and a shorter list or an empty entry is
    // tolerated.
    for (size_t i = 0; i < 2 && i < PlayerControls.size(); ++i)
        if (PlayerControls[i]) PlayerControls[i]->setEnabled(false);
    showObject(CarControls, true);
    // The car is created at run time, so the scene cannot have set it as the camera's target
    // beforehand.
    if (auto* follow = CarCam ? CarCam->getComponent<eng::CarCamera>() : nullptr) follow->setTarget(car);
    if (auto* controller = car->getComponent<eng::CarController>()) controller->setAcceptInput(true);
    if (auto* conditioner = car->getComponent<CarConditioner>())
        setArrowTarget(conditioner->arrow.get(), levelChild(2));
    showObject(DriveBtn, false);
    advanceTrail();
    eng::Events::of(engine()).send(GameEvents::drivingStarted);
    // Listeners run last, when the camera, controls, arrow and trail have all changed over to the
    // car.
    for (const auto& listener : drivingStarted) listener();
}

void GameManager::setChoreAnimation(int activityNo) {
    if (!anim) return;
    anim->setInteger("ActivityNo", activityNo);
    anim->setBool("Activity", true);
}

// Begins a hold: it shows the bar and picks the animation, while onUpdate does the filling.
// ActionContinueCancleFun must follow when the button is released.
void GameManager::ActionContinueFun() {
    if (!inPlay()) return;
    showObject(ActionFill, true);
    ActionFilling = true;
    PlayerConditioner* pc = PlayerConditioner::instance.get();
    eng::Object* step = pc ? pc->CollInfo.get() : nullptr;
    // -1 means no animation of its own: at other steps the bar still fills, but the animator is
    // left alone.
    int chore = -1;
    if (step) {
        const std::string& name = step->name();
        if (name == "CookPoint" || name == "CookPoint2")
            chore = 1;
        else if (name == "TaskPoint")
            chore = 3;
        else if (name == "TaskPoint2")
            chore = 4;
    }
    // A full bar belongs to a chore already done, so pressing again does not restart its
    // animation.
    if (chore >= 0 && ActionFill && ActionFill->fillAmount() < 1) setChoreAnimation(chore);
}

void GameManager::ActionContinueCancleFun() {
    ActionFilling = false;
    showObject(ActionFill, false);
    // A released hold starts again from nothing; a completed one keeps its full bar.
    if (ActionFill && ActionFill->fillAmount() < 1) {
        ActionFill->setFillAmount(0);
        if (anim) anim->setBool("Activity", false);
    }
}

// Pauses on lost focus, then fills the bar while a hold is on and carries out the chore in the
// frame the bar becomes full.
void GameManager::onUpdate() {
    // A player who went to another window finds the level paused, and resumes it herself.
    if (engine().input().focusLost() && inPlay() && !(pauseDailog && pauseDailog->activeInHierarchy())) Pause();
    if (!ActionFilling || !ActionFill || !inPlay()) return;
    // Filling follows game time, so a pause halts it; a rate of 0.25 would take 4 seconds.
    ActionFill->setFillAmount(ActionFill->fillAmount() + fillPerSecond * static_cast<float>(engine().time().deltaTime));
    if (ActionFill->fillAmount() < 1) return;
    PlayerConditioner* pc = PlayerConditioner::instance.get();
    eng::Object* step = pc ? pc->CollInfo.get() : nullptr;
    // An absent step gives an empty name, which matches neither cook point; that is why the branch
    // below can use `pc` and `step` without testing them.
    std::string name = step ? step->name() : "";
    if (name == "CookPoint" || name == "CookPoint2") {
        if (name == "CookPoint") {
            ep1::setActive(pc->BreakFastPlate.get(), true);
            if (anim) anim->setInteger("ActivityNo", 0);
            hint("Now Take it and give to your son!");
        } else {
            ep1::setActive(pc->Feeder.get(), true);
            if (anim) anim->setInteger("ActivityNo", 2);
            hint("Now Take the Feeder to you baby girl");
        }
        // The hold button goes away with the finished dish, and the arrow then leads to where it
        // must be brought.
        showObject(ActionContinueBtn, false);
        pointAhead();
        step->setActive(false);
        showObject(ActionFill, false);
    }
    // In these two levels the finished hold is itself the goal; in the others it is one step on
    // the way.
    if (currentLevel == 9 || currentLevel == 7) LevelCompletefunction();
    showObject(Baloon2, false);
    // Ends the filling so that this block runs once per hold, though the bar is still full in the
    // next frame.
    ActionFilling = false;
    advanceTrail();
}

// Returns what the arrow in use points at: the car's arrow while driving, otherwise the player's.
// Null means there is no arrow or it has no target.
eng::Object* GameManager::guideTarget() const {
    if (driving()) {
        // driving() has already established that CarClone is there.
        auto* conditioner = CarClone->getComponent<CarConditioner>();
        auto* look = conditioner && conditioner->arrow ? conditioner->arrow->getComponent<ArrowLookAt>() : nullptr;
        return look ? look->Target.get() : nullptr;
    }
    eng::Object* arrow = playerArrow();
    auto* look = arrow ? arrow->getComponent<ArrowLookAt>() : nullptr;
    return look ? look->Target.get() : nullptr;
}

// If several buttons show at once, the hold comes before the action and the action before the
// drive. ActionKeys uses the answer to decide which key may act.
GameManager::Prompt GameManager::prompt() const {
    auto up = [](const eng::Ref<eng::Object>& o) { return o && o->activeInHierarchy(); };
    if (up(ActionContinueBtn)) return Prompt::Hold;
    if (up(ActionBtn)) return Prompt::Action;
    if (up(DriveBtn)) return Prompt::Drive;
    return Prompt::None;
}

// Read from the scene rather than kept in a flag: the car's controls being visible is what counts,
// so hiding them also ends driving for settle() and guideTarget().
bool GameManager::driving() const { return CarClone && CarControls && CarControls->activeInHierarchy(); }

void GameManager::describe(eng::ClassInfo& c) {
    c.name = "GameManager";
    // Names such as "ads", "LevelCompleteStuff" and "LevelCompletefunction" are also passed as
    // strings to invoke and cancelInvoke above; keep both spellings the same when renaming.
    auto& ops = c.operations;
    ops.add("Task_Ok_Press", &GameManager::Task_Ok_Press);
    ops.add("extratime", &GameManager::extratime);
    ops.add("ads", &GameManager::ads);
    ops.add("Pause", &GameManager::Pause);
    ops.add("Resume", &GameManager::Resume);
    ops.add("ControllsOn", &GameManager::ControllsOn);
    ops.add("ControllsOff", &GameManager::ControllsOff);
    ops.add("Restart", &GameManager::Restart);
    ops.add("Next", &GameManager::Next);
    ops.add("Menu", &GameManager::Menu);
    ops.add("SkipOpen", &GameManager::SkipOpen);
    ops.add("SkipYes", &GameManager::SkipYes);
    ops.add("SkipClose", &GameManager::SkipClose);
    ops.add("NoVideoOK", &GameManager::NoVideoOK);
    ops.add("Rate", &GameManager::Rate);
    ops.add("LevelCompletefunction", &GameManager::LevelCompletefunction);
    ops.add("LevelCompleteStuff", &GameManager::LevelCompleteStuff);
    ops.add("ActionBtnFun", &GameManager::ActionBtnFun);
    ops.add("DriveBtnFun", &GameManager::DriveBtnFun);
    ops.add("ActionContinueFun", &GameManager::ActionContinueFun);
    ops.add("ActionContinueCancleFun", &GameManager::ActionContinueCancleFun);
    ops.add("Timer", &GameManager::Timer);
    ops.add("Loading", &GameManager::Loading);
}
