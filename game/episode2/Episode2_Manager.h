#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Instance.h"
#include "engine/render/Handles.h"
#include "game/episode2/Cutscene.h"

#include <string>
#include <vector>

namespace eng {
class Animator;
class Image;
class Text;
}  // namespace eng

class TimelineController;
class Player_Ep2_Conditioner;
class CarConditioner_Ep2;

// Runs one Episode 2 level in "GameEpisode2": sets up the level chosen in "Ep2_currentLvl" (the
// player and the car placed, the mother's look, the babies, the opening cutscene), counts its time
// down and owns its outcome (time-out, extra time, completion with points and unlock, the doubled
// reward, next, skip, pause, restart, menu). Also the task steps behind the action button.
class Episode2_Manager : public eng::Behaviour {
public:
    static constexpr float extraSeconds = 60;
    static constexpr float offerBelow = 10;        // the extra-time offer shows under this many seconds
    static constexpr float adDelay = 3;            // extra time: the video is asked for this much later
    static constexpr float completeDelay = 2.5f;   // LevelCompleteAfterTime
    static constexpr float loadingSeconds = 2.5f;  // the loading screen before a scene load
    static constexpr float toyDelay = 1;           // "Toys": the toy is in her hand this much later
    static constexpr double pausedTimeScale = 0.001;

    static inline eng::Instance<eng::Ref<Episode2_Manager>> instance;  // the running controller; set at level start

    eng::Ref<eng::Object> Env;
    eng::Ref<eng::Object> pauseDailog;
    eng::Ref<eng::Object> dialougePanel;
    eng::Ref<eng::Object> After3Months_Img;  // shown at the start of level index 2
    eng::Ref<eng::Object> gameOverDailog;
    eng::Ref<eng::Object> gameWinDailog;  // while it shows the countdown stands still
    eng::Ref<eng::Object> skipSureDailog;
    eng::Ref<eng::Object> CarControls;
    eng::Ref<eng::Object> PlayerCam;  // child 0's child 0 carries the on-foot camera
    eng::Ref<eng::Object> CarCam;     // child 0's child 0 carries the driving camera
    eng::Ref<eng::Object> skipDailog;
    eng::Ref<eng::Object> loading;
    eng::Ref<eng::Object> MainTaskPanel;  // child 0's child 0 carries the main-task text
    eng::Ref<eng::Object> skipBtn;
    eng::Ref<eng::Object> nextbtn;
    eng::Ref<eng::Object> ActionBtn;
    eng::Ref<eng::Object> runBtn;
    eng::Ref<eng::Object> moretime;  // its parent's child 2 is the "video coming" note
    bool timeup = false;
    eng::Ref<eng::Text> timerText;
    eng::Ref<eng::Object> player;  // carries Player_Ep2_Conditioner, an Animator, the markers
    eng::Ref<eng::Object> husband;
    eng::Ref<eng::Object> Doctor;
    eng::Ref<eng::Object> PlayerCar;  // carries CarConditioner_Ep2 and a CarController
    eng::Ref<eng::Object> bedBaby1, bedBaby2;
    eng::Ref<eng::Object> tubBabies;
    eng::Ref<eng::Object> levels;  // child L is level L
    std::vector<eng::Ref<eng::Image>> PlayerControls;
    eng::Ref<eng::Text> Earnings, GamePlayEarnings;
    eng::Ref<eng::Text> MissionBrief;  // its parent is the brief panel (Animator, "MissionAnim")
    std::vector<float> times;          // per level the countdown; the current entry counts down
    int currentLvl = 0;
    std::vector<std::string> MainTasks, TaskInfo;
    eng::render::MaterialHandle momMat{};
    eng::render::TextureHandle momTexture1{}, momTexture2{};  // before and after the delivery
    eng::Ref<eng::Text> EarnTextLevelUP;
    eng::Ref<TimelineController> timeline_Cntrler;

    void onStarted() override;
    void onUpdate() override;

    void GameOver();
    void AddMoreTime();
    void ad_moreTime();
    void LevelCompletefunction();
    void LevelCompleteAfterTime();
    void LevelCompleteStuff();
    void TwoXReward();
    void Next();
    void Restart();
    void Menu();
    void Pause();
    void Resume();
    void SkipOpen();
    void SkipYes();
    void Rate();
    eng::Routine Loading(std::string levelName);
    void Player_Cntrls(bool a);
    void Timer_Start(bool a);
    void Player_Run(bool run);
    void BriefInfoAnim();
    void Set_Player_Parent(bool car);
    void SetPlayer_Position_Rotation(eng::Ref<eng::Object> t);
    void MomStuffOnOff(bool a);

    // The task steps.
    void ActionBtnFunc();
    void Enter_Car();
    void Player_Toys_Active();
    void Play_BabyBathTimelines(int i);
    void BedBaby_CryTrue();
    void PramBabies_Sad();
    void PlayTimeline_delevery2();

    // Over: won, or timed out. Nothing changes the outcome after that.
    bool levelOver() const { return completed || !Gameover; }
    bool won() const { return completed; }
    bool countdownRunning() const { return TimeCounter && !levelOver(); }
    float timeLeft() const;
    eng::Object* levelChild(int index) const;  // child of the current level root, or null with an error line
    void playCutscene(::Cutscene cutscene);    // set the controller's Cutscene, then Play

    // The seconds as the timer shows them: whole seconds, minutes and seconds unpadded.
    static std::string timerLabel(float seconds);

    static void describe(eng::ClassInfo& c);

private:
    eng::Object* level() const;  // the current level root, or null with an error line
    void placePlayer(eng::Object* at);
    void setMarkersCamera(const eng::Ref<eng::Object>& rig);
    void openLevel();
    Player_Ep2_Conditioner* playerHandler() const;
    CarConditioner_Ep2* carHandler() const;
    void setBabies(const char* parameter);

    bool TimeCounter = true;
    bool Gameover = true;  // the time-out is still to come
    bool Briefanim = true;
    int toys_Given = 0;
    eng::Ref<eng::Animator> anim;
    eng::Ref<eng::Object> colObj;
    bool timeGained = false;
    bool completed = false;  // paid and unlocked once per load
    bool completeQueued = false;
    bool doubled = false;  // the win's doubled reward was paid
};
