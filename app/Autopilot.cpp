/*
 * Plays the game by pressing and holding the UI's bound buttons, and keeps a result for the levels
 * it plays. beforeFrame() runs ahead of the engine step: ad cards and popups come first, then the
 * active scene picks menus(), gameplay() or gameplay2(). The latter two start a fresh level_
 * record when a new manager object appears and pass the frame to play() or play2(), which steer
 * through walkTo(), driveTo() and hold() until endLevel() stores a result. Presses are paced on
 * unscaled time, while level, route and stuck timers use game time. The caller ends with
 * interrupted(), which closes a level still running.
 */
#include "app/Autopilot.h"

#include "engine/core/Engine.h"
#include "engine/core/Services.h"
#include "engine/core/Trace.h"
#include "engine/hud/NavigationMarker.h"
#include "engine/nav/Navigation.h"
#include "engine/physics/CarController.h"
#include "engine/platform/PrefStore.h"
#include "engine/standins/ads/AdCard.h"
#include "engine/standins/ads/AdNetworkHost.h"
#include "engine/ui/Image.h"
#include "engine/ui/UiSystem.h"
#include "game/core/ProgressKeys.h"
#include "game/core/SceneNames.h"
#include "game/episode1/GameManager.h"
#include "game/episode2/Episode2_Manager.h"
#include "game/episode2/TimelineManager.h"

#include <algorithm>
#include <cstdio>

namespace {
constexpr double settleSeconds = 0.4;      // a new screen is looked at this long before pressing
constexpr double pressRetrySeconds = 1.0;  // a press that did not take is tried again this much later
constexpr double routeSeconds = 0.5;       // the way is looked up again this often (game time)
constexpr float cornerReached = 0.45f;     // metres: close enough to a corner to head for the next
// Targets stand on furniture or in the middle of a trigger: search well around them for a floor.
constexpr glm::vec3 targetReach{3, 4, 3};
constexpr float progressDistance = 0.5f;  // metres that count as getting somewhere
// Levels count from 0, so an episode has lastLevel + 1 = 10 of them.
constexpr int lastLevel = 9;

// Distances and headings are taken on the ground plane; a target's height above the mover would
// otherwise count as way still to go.
glm::vec3 flat(glm::vec3 v) {
    v.y = 0;
    return v;
}

// An empty reference counts as not shown, so dialogs and buttons can be tested without a null
// check first.
bool shown(const eng::Ref<eng::Object>& o) { return o && o->activeInHierarchy(); }

std::string seconds(double s) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f s", s);
    return text;
}
}  // namespace

// Episode 0 asks for both episodes and, like 1, starts in Episode 1; gameplay() moves episode_ on
// to 2 after the last win.
Autopilot::Autopilot(eng::Engine& engine, eng::UiSystem& ui, AutoplayRequest request,
                     std::function<void(const std::string&)> report)
    : engine_(engine), ui_(ui), request_(request), report_(std::move(report)), episode_(request.episode == 2 ? 2 : 1) {}

// A single named level gives 1, both episodes give 2 * 10 = 20, one episode gives 10.
size_t Autopilot::levelsWanted() const {
    if (request_.level) return 1;
    return request_.episode == 0 ? 2 * (lastLevel + 1) : lastLevel + 1;
}

// Goes on counting while a pause or a win panel stops game time; a press timed by the game clock
// would never come due there.
double Autopilot::now() const { return engine_.time().unscaledTime; }

// The count is compared first: a run that stopped after 3 wins of 10 holds nothing but completed
// results and must still not pass.
bool Autopilot::allCompleted() const {
    if (results_.size() != levelsWanted()) return false;
    for (const auto& r : results_)
        if (!r.completed) return false;
    return true;
}

void Autopilot::beforeFrame() {
    // An ad card still goes after the end, so a run kept going for a screenshot shows the game.
    if (closeAdCard() || answerPopup() || finished_) return;
    // A new scene re-arms the single press and gives the screen time to settle. A level that
    // reloads under the same scene name is not noticed here, which is why gameplay() and
    // gameplay2() also watch for a new manager and clear pressed_ themselves.
    if (engine_.activeScene() != scene_) {
        scene_ = engine_.activeScene();
        sceneSince_ = now();
        pressAt_ = sceneSince_ + settleSeconds;
        pressed_ = false;
    }
    if (scene_ == SceneNames::GamePlay)
        gameplay();
    else if (scene_ == SceneNames::GameEpisode2)
        gameplay2();
    else
        menus(scene_);
}

// A full-screen ad card is closed with its own close button, as a player would. True while one is up.
bool Autopilot::closeAdCard() {
    if (!adHost_) adHost_ = engine_.find(std::string(eng::AdNetworkHost::objectName));
    eng::AdCard* card = adHost_ ? adHost_->getComponentInChildren<eng::AdCard>(false) : nullptr;
    if (!card || card->closed()) return false;
    // A card not seen before is closed at once, the same card again only after pressRetrySeconds.
    // True is returned between presses too, so nothing beneath the card is pressed meanwhile.
    if (closing_.get() != card || now() >= closeAgainAt_) {
        closing_ = card;
        closeAgainAt_ = now() + pressRetrySeconds;
        ui_.pressBound("close");
    }
    return true;
}

// A native popup over the screen (the rate-us one) is answered "later", or with its one button.
bool Autopilot::answerPopup() {
    eng::Object* popup = engine_.find("Popup");
    if (!popup) return false;
    if (now() >= answerAgainAt_) {
        answerAgainAt_ = now() + pressRetrySeconds;
        // Button 1 is tried first; a popup without it refuses the press and gets button 0.
        if (!ui_.pressBound("answer", 1)) ui_.pressBound("answer", 0);
    }
    return true;
}

// One successful press per screen: pressed_ latches once the UI accepts the operation and stays
// set until a new scene or level clears it. With a scene entered at 10.0 s the first try comes at
// 10.4 s; if no button takes it, the next comes at 11.4 s. Callers read pressed_ afterwards to
// learn whether the press has gone through.
void Autopilot::pressOnce(const std::string& operation, const eng::OpArg& arg) {
    if (pressed_ || now() < pressAt_) return;
    pressed_ = ui_.pressBound(operation, arg);
    pressAt_ = now() + pressRetrySeconds;
}

void Autopilot::menus(const std::string& scene) {
    // The limit runs from the scene's first frame, and time spent under an ad card or popup counts
    // towards it. A scene with no branch below gets no press and ends the run here.
    if (now() - sceneSince_ > menuLimit) {
        report_("autoplay: stuck in the scene \"" + scene + "\" for " + seconds(menuLimit));
        finish();
        return;
    }
    // Tested ahead of the plain main menu branch further down, which would otherwise lead an
    // Episode 2 run into Episode 1.
    if (scene == SceneNames::MainMenu && episode_ == 2) {
        if (!request_.level) {
            pressOnce("Play");
        } else if (!pressed_ && now() >= pressAt_) {
            // The level number is stored before the scene is loaded, and gameplay2() later checks
            // that this level really started. Setting pressed_ by hand stands in for a button
            // press, so the load is requested once and not again on the frames until the scene
            // changes.
            engine_.services().store().write(ProgressKeys::Ep2_currentLvl, *request_.level);
            engine_.services().store().flush();
            engine_.loadScene(std::string(SceneNames::GameEpisode2));
            pressed_ = true;
        }
    } else if (scene == SceneNames::LevelSelectionEp2) {
        pressOnce("PlayLevel", nextLevel_);
    } else if (scene == SceneNames::MainMenu) {
        if (!request_.level) {
            pressOnce("SelectEpisode");
        } else if (!pressed_ && now() >= pressAt_) {
            // One level asked for: straight into it, as the level list would start it.
            engine_.services().store().write(ProgressKeys::CurentLevel, *request_.level);
            engine_.services().store().flush();
            engine_.loadScene(std::string(SceneNames::GamePlay));
            pressed_ = true;
        }
    } else if (scene == SceneNames::ModeSelection) {
        pressOnce("LoadEpisode1");
    } else if (scene == SceneNames::Customization) {
        pressOnce("NextBtnFun");
    } else if (scene == SceneNames::LevelSelection) {
        pressOnce("PlayLevel", nextLevel_);
    }
}

void Autopilot::gameplay() {
    GameManager* gm = GameManager::instance.get();
    if (!gm) return;
    // The manager object identifies the level attempt: a different one means a new level, so all
    // per-level state starts over.
    if (level_.gm.get() != gm) {
        level_ = {};
        level_.gm = gm;
        level_.index = gm->currentLevel;
        level_.nextPressAt = now() + settleSeconds;
        pressed_ = false;
        holds_ = {};  // the scene load took the old buttons and their holds with it
        int expected = request_.level ? *request_.level : nextLevel_;
        // Playing on with the wrong level would credit its result to the run. Finishing here
        // leaves fewer results than levelsWanted(), so allCompleted() is false.
        if (level_.index != expected) {
            report_("autoplay: level " + std::to_string(expected) + " was expected, level " +
                    std::to_string(level_.index) + " started");
            finish();
            return;
        }
    }
    if (!level_.ended) {
        play(*gm);
        return;
    }
    // results_ cannot be empty here, since level_.ended is set only by endLevel(), which also adds
    // a result. A lost level ends the run; there is no second try.
    if (request_.level || !results_.back().completed) {
        finish();
        return;
    }
    if (level_.index == lastLevel) {
        if (request_.episode != 0) {
            finish();
            return;
        }
        // Both episodes: from the last win back to the main menu, and on into Episode 2.
        pressOnce("Menu");
        // Switched only once the press has taken, so the main menu that follows is handled as
        // Episode 2's. Later frames before the scene changes set the same values again.
        if (pressed_) {
            episode_ = 2;
            nextLevel_ = 0;
        }
        return;
    }
    pressOnce("Next");
    // Computed from the level just played, not incremented, because this line runs on each frame
    // until the next level is up.
    if (pressed_) nextLevel_ = level_.index + 1;
}

void Autopilot::play(GameManager& gm) {
    double t = engine_.time().time;
    // The level's clock starts with its countdown, not with the scene; until then the task panel's
    // button is pressed once a second.
    if (!level_.started) {
        if (gm.countdownRunning()) {
            level_.started = true;
            level_.startedAt = t;
            level_.progressTime = t;
            level_.progressAt = gm.player->transform().position();
        } else if (now() >= level_.nextPressAt) {
            level_.nextPressAt = now() + pressRetrySeconds;
            ui_.pressBound("Task_Ok_Press");
        }
        return;
    }
    if (shown(gm.gameWinDailog)) return endLevel(true, "");
    if (shown(gm.gameOverDailog)) return endLevel(false, "the time ran out");
    if (t - level_.startedAt > levelLimit) return endLevel(false, "no result after " + seconds(levelLimit));

    eng::Object* mover = gm.driving() ? gm.CarClone.get() : gm.player.get();
    GameManager::Prompt prompt = gm.prompt();
    // The mark moves only when the mover is more than progressDistance from it, so slow movement
    // adds up: two steps of 0.3 m make 0.6 m and count. Turning on the spot or jittering against a
    // wall does not, and the stuck timer runs on.
    if (mover && glm::distance(flat(mover->transform().position()), flat(level_.progressAt)) > progressDistance) {
        level_.progressAt = mover->transform().position();
        level_.progressTime = t;
    }
    bool busy = prompt != GameManager::Prompt::None || gm.ActionFilling;
    // Standing still at a prompt or during a chore is expected, so it must not count as being
    // stuck.
    if (busy) level_.progressTime = t;
    if (t - level_.progressTime > stuckSeconds) {
        glm::vec3 p = level_.progressAt;
        char where[64];
        std::snprintf(where, sizeof where, "stuck near (%.1f, %.1f)", p.x, p.z);
        return endLevel(false, where);
    }

    // The prompt can still read Hold after the bar is full. Without this test the button would be
    // held for good and she would never walk on.
    bool holdDone =
        prompt == GameManager::Prompt::Hold && gm.ActionFill && gm.ActionFill->fillAmount() >= 1 && !gm.ActionFilling;
    // She stops first, then holds the chore button; returning here keeps the steering below from
    // moving her off the spot.
    if (prompt == GameManager::Prompt::Hold && !holdDone) {
        hold(holds_.walk, false, "PlayerWalk", 1.0f);
        hold(holds_.left, false, "TurnLeft", true);
        hold(holds_.right, false, "TurnRight", true);
        hold(holds_.chore, true, "ActionContinueFun", {});
        return;
    }
    hold(holds_.chore, false, "ActionContinueFun", {});
    if (prompt == GameManager::Prompt::Action || prompt == GameManager::Prompt::Drive) {
        hold(holds_.walk, false, "PlayerWalk", 1.0f);
        hold(holds_.left, false, "TurnLeft", true);
        hold(holds_.right, false, "TurnRight", true);
        if (now() >= level_.nextPressAt) {
            level_.nextPressAt = now() + settleSeconds;
            ui_.pressBound(prompt == GameManager::Prompt::Action ? "ActionBtnFun" : "DriveBtnFun");
        }
        return;
    }
    eng::Object* target = gm.guideTarget();
    if (!target || !mover) {
        // With nowhere to go she stands still, and the stuck timer is left running so that a
        // target that never comes ends the level.
        releaseAll();
        return;
    }
    if (gm.driving())
        driveTo(*mover, *target);
    else if (mover->activeInHierarchy())
        walkTo(*mover, *target);
}

glm::vec3 Autopilot::nextCorner(const glm::vec3& from, eng::Object& target) {
    glm::vec3 goal = target.transform().position();
    double t = engine_.time().time;
    // Looked up again at once for a new target, otherwise at most once per routeSeconds. The
    // navigation mesh is built on first need, when the scene has none yet.
    if (level_.routeTarget.get() != &target || t - level_.routedAt >= routeSeconds) {
        level_.routeTarget = &target;
        level_.routedAt = t;
        eng::Navigation* nav = engine_.system<eng::Navigation>();
        if (nav && !nav->mesh()) nav->buildFromScene();
        level_.route = nav && nav->mesh() ? nav->mesh()->findPath(from, goal, targetReach) : std::vector<glm::vec3>{};
    }
    // Past the last corner (or off the mesh): straight on into the target.
    return eng::nextCorner(level_.route, from, cornerReached).value_or(goal);
}

void Autopilot::walkTo(eng::Object& mother, eng::Object& target) {
    eng::Transform& t = mother.transform();
    glm::vec3 to = flat(nextCorner(t.position(), target) - t.position());
    // A zero vector cannot be normalised; on top of the target she keeps her present heading.
    if (glm::length(to) < 1e-3f) to = flat(t.forward());
    to = glm::normalize(to);
    float side = glm::dot(to, t.right());
    float ahead = glm::dot(to, t.forward());
    // side and ahead are the sine and cosine of the angle to the corner. A corner straight behind
    // has side 0 and would start no turn, so anything behind turns left, and the right turn is
    // barred there to keep the two exclusive. Walking starts above 0.9, within about 26 degrees:
    // at side 0.3 and ahead 0.95 she walks and turns right together.
    hold(holds_.left, side < -0.05f || ahead < 0, "TurnLeft", true);
    hold(holds_.right, side > 0.05f && ahead >= 0, "TurnRight", true);
    hold(holds_.walk, ahead > 0.9f, "PlayerWalk", 1.0f);
}

// Distance is measured straight to the target, even when steering follows a route's corners. With
// openRoad the car ignores the navigation mesh and heads directly for the target, keeping full
// left lock while it lies behind.
void Autopilot::driveTo(eng::Object& car, eng::Object& target, bool openRoad) {
    auto* controller = car.getComponent<eng::CarController>();
    eng::Transform& t = car.transform();
    glm::vec3 goal = flat(target.transform().position() - t.position());
    glm::vec3 to = openRoad ? goal : flat(nextCorner(t.position(), target) - t.position());
    float distance = glm::length(goal);
    float side = glm::length(to) > 1e-3f ? glm::dot(glm::normalize(to), t.right()) : 0;
    bool behind = openRoad && glm::length(to) > 1e-3f && glm::dot(glm::normalize(to), t.forward()) < 0;
    float speed = controller ? controller->speed() : 0;
    // Gas and brake are exact opposites. At 5 m a speed of 3 brakes and a speed of 1.5
    // accelerates, so the car creeps in; within 1.5 m it brakes at any speed.
    bool slow = distance < 6 && speed > 2;
    hold(holds_.steerLeft, side < -0.1f || behind, "steerLeft", true);
    hold(holds_.steerRight, side > 0.1f && !behind, "steerRight", true);
    hold(holds_.gas, !slow && distance > 1.5f, "accelerate", true);
    hold(holds_.brake, slow || distance <= 1.5f, "brake", true);
}

// Acts only on a change, so it can be called each frame with the wanted state. A hold that no
// button accepts leaves held false and is tried again next frame.
void Autopilot::hold(bool& held, bool want, const std::string& operation, const eng::OpArg& arg) {
    if (held == want) return;
    if (want)
        held = ui_.holdBound(operation, arg);
    else {
        ui_.releaseBound(operation, arg);
        held = false;
    }
}

// The arguments must match those the holds were started with; controls not held are skipped by
// hold().
void Autopilot::releaseAll() {
    hold(holds_.walk, false, "PlayerWalk", 1.0f);
    hold(holds_.left, false, "TurnLeft", true);
    hold(holds_.right, false, "TurnRight", true);
    hold(holds_.chore, false, "ActionContinueFun", {});
    hold(holds_.gas, false, "accelerate", true);
    hold(holds_.brake, false, "brake", true);
    hold(holds_.steerLeft, false, "steerLeft", true);
    hold(holds_.steerRight, false, "steerRight", true);
}

void Autopilot::endLevel(bool completed, const std::string& reason) {
    releaseAll();
    level_.ended = true;
    // Gives the result panel time to settle before gameplay() or gameplay2() presses on from it.
    pressAt_ = now() + settleSeconds;
    // A level that never got its countdown reports 0 seconds, as startedAt was not set.
    LevelResult r{level_.index, completed, level_.started ? engine_.time().time - level_.startedAt : 0, reason};
    results_.push_back(r);
    GameManager* gm = level_.gm.get();
    Episode2_Manager* gm2 = level_.gm2.get();
    int left = gm ? gm->secondsLeft() : gm2 ? static_cast<int>(gm2->timeLeft()) : 0;
    std::string line =
        "ep" + std::to_string(episode_) + " level " + std::to_string(r.level) + ": " +
        (completed ? "completed in " + seconds(r.seconds) + (gm || gm2 ? " (" + std::to_string(left) + " s left)" : "")
                   : "failed after " + seconds(r.seconds) + ", " + reason);
    engine_.services().trace().emit("autoplay_level", {{"episode", episode_},
                                                       {"level", r.level},
                                                       {"completed", completed},
                                                       {"seconds", r.seconds},
                                                       {"seconds_left", left},
                                                       {"reason", reason}});
    report_(line);
}

// A level cut off midway is recorded as failed; one that already has its result is not recorded
// twice. Does nothing after finish().
void Autopilot::interrupted() {
    if (finished_) return;
    if ((level_.gm || level_.gm2) && !level_.ended) endLevel(false, "the run ended first");
    finish();
}

// Runs once, so the summary is reported a single time however many paths lead here.
void Autopilot::finish() {
    if (finished_) return;
    finished_ = true;
    releaseAll();
    size_t completed = 0;
    for (const auto& r : results_) completed += r.completed;
    report_("autoplay: " + std::to_string(completed) + " of " + std::to_string(levelsWanted()) + " levels completed");
}

void Autopilot::gameplay2() {
    Episode2_Manager* gm = Episode2_Manager::instance.get();
    if (!gm) return;
    if (level_.gm2.get() != gm) {
        level_ = {};
        level_.gm2 = gm;
        level_.index = gm->currentLvl;
        level_.started = true;  // the level runs from its first frame, its opening cutscene first
        level_.startedAt = engine_.time().time;
        level_.progressTime = level_.startedAt;
        level_.nextPressAt = now() + settleSeconds;
        pressed_ = false;
        holds_ = {};
        int expected = request_.level ? *request_.level : nextLevel_;
        if (level_.index != expected) {
            report_("autoplay: Episode 2 level " + std::to_string(expected) + " was expected, level " +
                    std::to_string(level_.index) + " started");
            finish();
            return;
        }
    }
    if (!level_.ended) {
        play2(*gm);
        return;
    }
    // Episode 2 comes last even when both are played, so its last level ends the run.
    if (request_.level || level_.index == lastLevel || !results_.back().completed) {
        finish();
        return;
    }
    pressOnce("Next");
    if (pressed_) nextLevel_ = level_.index + 1;
}

// The active targets with a showing marker, remembered in the order their markers came up; the
// newest one that suits the way she moves (the car's destinations are "Park") is the next.
eng::Object* Autopilot::markedTarget(Episode2_Manager& gm, bool driving) {
    // Candidates are the current level's direct children from index 2 on, followed by the car's
    // own children.
    eng::Object* levels = gm.levels.get();
    eng::Object* level = levels && gm.currentLvl < levels->childCount() ? levels->child(gm.currentLvl) : nullptr;
    std::vector<eng::Object*> candidates;
    if (level)
        for (int i = 2; i < level->childCount(); ++i) candidates.push_back(level->child(i));
    if (auto* car = gm.PlayerCar.get())
        for (int i = 0; i < car->childCount(); ++i) candidates.push_back(car->child(i));
    for (eng::Object* o : candidates) {
        auto* marker = o->getComponent<eng::NavigationMarker>();
        bool up = o->activeInHierarchy() && marker && marker->isActiveAndEnabled();
        auto known = std::find(level_.marked.begin(), level_.marked.end(), eng::Ref<eng::Object>(o));
        // Added once and never removed, so a marker that goes down and comes back keeps its old
        // place. Of two that come up in the same frame, the later candidate counts as newer.
        if (up && known == level_.marked.end()) level_.marked.push_back(o);
    }
    // Searched from the newest back: if B came up after A, B is the target until its marker goes,
    // then A again if it still shows.
    for (auto it = level_.marked.rbegin(); it != level_.marked.rend(); ++it) {
        eng::Object* o = it->get();
        auto* marker = o ? o->getComponent<eng::NavigationMarker>() : nullptr;
        if (!o || !o->activeInHierarchy() || !marker || !marker->isActiveAndEnabled()) continue;
        if ((o->tag() == "Park") == driving) return o;
    }
    return nullptr;
}

void Autopilot::play2(Episode2_Manager& gm) {
    double t = engine_.time().time;
    // The result dialogs are checked before the countdown test below, which returns early and
    // would hide them once the countdown stops.
    if (shown(gm.gameWinDailog)) return endLevel(true, "");
    if (shown(gm.gameOverDailog)) return endLevel(false, "the time ran out");
    TimelineManager* cutscenes = TimelineManager::Instance();
    bool cutscene = cutscenes && !cutscenes->CutscenesShowObject.empty() && shown(cutscenes->CutscenesShowObject[0]);
    if (cutscene || !gm.countdownRunning()) {
        // A cutscene plays, or a step holds the countdown: watch it through.
        releaseAll();
        // Waiting is no lack of progress: the stuck timer starts afresh when control comes back.
        level_.progressTime = t;
        return;
    }
    const bool driving = shown(gm.CarControls);
    eng::Object* mover = driving ? gm.PlayerCar.get() : gm.player.get();
    if (mover && glm::distance(flat(mover->transform().position()), flat(level_.progressAt)) > progressDistance) {
        level_.progressAt = mover->transform().position();
        level_.progressTime = t;
    }
    if (t - level_.progressTime > stuckSeconds) {
        glm::vec3 p = level_.progressAt;
        char where[64];
        std::snprintf(where, sizeof where, "stuck near (%.1f, %.1f)", p.x, p.z);
        return endLevel(false, where);
    }
    // She stands still while the button shows, pressing it every settleSeconds until it goes.
    if (shown(gm.ActionBtn)) {
        releaseAll();
        level_.progressTime = t;
        if (now() >= level_.nextPressAt) {
            level_.nextPressAt = now() + settleSeconds;
            ui_.pressBound("ActionBtnFunc");
        }
        return;
    }
    eng::Object* target = markedTarget(gm, driving);
    if (!target || !mover) {
        releaseAll();
        return;
    }
    if (driving) {
        // A walk still held from before she got into the car is let go here, as driveTo() touches
        // only the car's controls.
        hold(holds_.walk, false, "PlayerWalk", 1.0f);
        driveTo(*mover, *target, true);
    } else {
        walkTo(*mover, *target);
    }
}
