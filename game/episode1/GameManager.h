#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Instance.h"

#include <functional>
#include <string>
#include <vector>

namespace eng {
class Animator;
class Image;
class Text;
}  // namespace eng

// Runs one Episode 1 level in "Game Play": activates the level chosen in "CurentLevel", places the
// mother at its start, shows the brief and counts down once it is read. Owns the outcome (time-out,
// extra time, completion with points and unlock, next, restart, skip) and the in-game panels, and
// the task steps behind the action, drive and press-and-hold buttons.
class GameManager : public eng::Behaviour {
public:
    static constexpr int startSeconds = 120;
    static constexpr int offerSeconds = 14;        // the extra-time offer shows from here down
    static constexpr float adsDelay = 4.5f;        // extra time: the video is asked for this much later
    static constexpr float loadingSeconds = 2.5f;  // the loading overlay before a scene load
    static constexpr float dropCompleteDelay = 2;  // a drop completes the level this much later
    static constexpr float fillPerSecond = 0.15f;  // press and hold: full after about 6.7 s

    static inline eng::Instance<eng::Ref<GameManager>> instance;  // the live controller; set when it is created

    eng::Ref<eng::Object> Env;  // the environment root; activated when created
    eng::Ref<eng::Object> pauseDailog;
    eng::Ref<eng::Object> gameOverDailog;   // shown at time-out
    eng::Ref<eng::Object> gameWinDailog;    // shown on completion
    eng::Ref<eng::Object> controllsDailog;  // controls help
    eng::Ref<eng::Object> skipSureDailog;   // closed by SkipClose
    eng::Ref<eng::Object> CarControls;      // the driving controls
    eng::Ref<eng::Object> PlayerCam;        // the on-foot camera
    eng::Ref<eng::Object> CarCam;           // the driving camera (carries a CarCamera)
    std::string CarTemplate;                // the object template of the car of levels 4 and 6
    eng::Ref<eng::Object> CarClone;         // the car placed at level start, if any
    eng::Ref<eng::Object> skipDailog;       // says no video is available; closed by NoVideoOK
    eng::Ref<eng::Object> loading;          // loading overlay
    eng::Ref<eng::Object> ActionBtn, DriveBtn, ActionContinueBtn;
    eng::Ref<eng::Object> Baloon1, Baloon2, Baloon3;  // hint balloons; child 0 of each carries its text
    eng::Ref<eng::Object> MissionBrief2;    // the brief panel: an Animator ("MissionAnim"); child 0 the hint label
    eng::Ref<eng::Object> LeftRightBaloon;  // the turning hint of the first level
    eng::Ref<eng::Object> moretime;         // the extra-time offer; its parent carries the button
    eng::Ref<eng::Object> animatedtext;     // hidden while the offer is up
    bool timeup = false;                    // extra time taken; the count resets at its next tick
    eng::Ref<eng::Text> timerText;
    eng::Ref<eng::Object> player;
    eng::Ref<eng::Object> levels;                      // child i is level i
    std::vector<eng::Ref<eng::Image>> PlayerControls;  // 0 the walk button, 1 the turn controls
    eng::Ref<eng::Image> ActionFill;                   // press-and-hold progress
    eng::Ref<eng::Image> ParkFill;                     // parking progress
    bool holding = false;                              // walks with something in the hands
    bool ActionFilling = false;                        // a press-and-hold is in progress
    eng::Ref<eng::Text> MissionBrief;                  // the mission text
    int currentLevel = 0;
    std::vector<std::string> Tasks;             // mission text per level
    std::vector<std::string> TaskInfo;          // hint text per level
    std::vector<eng::Ref<eng::Object>> Trails;  // per level the trail root; its children are the stretches
    // Run when she is really in the car, whichever input (button or key) asked for it.
    std::vector<std::function<void()>> drivingStarted;
    // Set by the scene where a completion has a closing picture to show (the car driving off):
    // the win panel, which stops time and covers the world, waits this many game seconds.
    float winPanelDelay = 0;

    void onCreated() override;
    void onStarted() override;
    void onUpdate() override;

    void Task_Ok_Press();  // starts the countdown
    void extratime();
    void ads();
    void Pause();
    void Resume();
    void ControllsOn();
    void ControllsOff();
    void Restart();
    void Next();
    void Menu();
    void SkipOpen();
    void SkipYes();
    void SkipClose();
    void NoVideoOK();
    void Rate();
    void LevelCompletefunction();  // 200 points, the unlock, the win panel; once per attempt
    void LevelCompleteStuff();
    eng::Routine Timer();
    eng::Routine Loading(std::string levelName);

    void ActionBtnFun();
    void DriveBtnFun();
    void ActionContinueFun();        // press-and-hold pressed
    void ActionContinueCancleFun();  // press-and-hold released

    // What a player sees, for the autopilot: where the showing arrow points (the car's while
    // driving), which button is up, whether the car is being driven, the countdown.
    enum class Prompt { None, Action, Drive, Hold };
    eng::Object* guideTarget() const;
    Prompt prompt() const;
    bool driving() const;
    bool countdownRunning() const { return timerHandle.running(); }
    int secondsLeft() const { return t; }

    // One attempt at a level ends in at most one outcome: the first reported wins.
    enum class Outcome { None, Completed, Failed, Skipped };
    Outcome outcome() const { return outcome_; }
    bool leaving() const { return leaving_; }                               // a loader or reload has begun
    bool inPlay() const { return outcome_ == Outcome::None && !leaving_; }  // steps and triggers count

    static void describe(eng::ClassInfo& c);

    // The step helpers of the task chain, shared with the trigger handlers.
    void advanceTrail(int hide = 0, int show = 1);  // the current level's trail, read from the store
    void pointAhead();                              // the player's arrow to child 2, activated
    void hint(const std::string& text);             // the brief's hint label

private:
    eng::Object* level() const;  // the current level's root
    eng::Object* levelChild(int index) const;
    void setChoreAnimation(int activityNo);
    void dropEnding(eng::Object& drop);
    bool settle(Outcome outcome);  // false (and logged) when the attempt already has one
    void leaveLevel();             // stops the countdown, pending calls, routines and the car

    eng::Ref<eng::Animator> anim;
    eng::Ref<eng::Animator> MissionAnim;
    int ShopingCount = 0;
    int t = startSeconds;
    eng::RoutineHandle timerHandle;
    Outcome outcome_ = Outcome::None;
    bool leaving_ = false;
};
