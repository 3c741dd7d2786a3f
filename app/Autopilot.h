#pragma once
#include "app/CommandLine.h"
#include "engine/core/Operations.h"
#include "engine/core/Ref.h"

#include <glm/glm.hpp>

#include <functional>
#include <string>
#include <vector>

namespace eng {
class AdCard;
class Engine;
class Object;
class UiSystem;
}  // namespace eng
class GameManager;
class Episode2_Manager;

// The built-in player of the two episodes. Before every frame it looks at what a player sees (the scene,
// the buttons that show, where the game's arrow points, an ad card over the screen) and answers
// only with a player's inputs: presses and holds on the on-screen buttons, through the UI's hit
// test. On foot it walks the navigation mesh's shortest way toward the arrow's target, turning
// with Left and Right; in the car it steers the same way with the pedals. In Episode 2 it heads
// for the target whose on-screen marker came up last, waits while a cutscene plays and presses
// Action when it shows. One line per level goes to `report`.
class Autopilot {
public:
    struct LevelResult {
        int level = 0;
        bool completed = false;
        double seconds = 0;  // game seconds from the brief's OK to the result
        std::string reason;  // why it did not complete
    };
    static constexpr double levelLimit = 130;   // game seconds; the countdown alone allows 120
    static constexpr double stuckSeconds = 12;  // game seconds without getting anywhere
    static constexpr double menuLimit = 60;     // real seconds a menu may take before the run gives up

    Autopilot(eng::Engine& engine, eng::UiSystem& ui, AutoplayRequest request,
              std::function<void(const std::string&)> report);

    void beforeFrame();  // reads the screen and gives this frame's inputs
    // The run ended before the autopilot did (--seconds, --frames, a closed window).
    void interrupted();

    bool finished() const { return finished_; }
    bool allCompleted() const;  // every level asked for was completed

private:
    struct Holds {
        bool walk = false, left = false, right = false;
        bool gas = false, brake = false, steerLeft = false, steerRight = false, chore = false;
    };
    struct Level {
        eng::Ref<GameManager> gm;
        eng::Ref<Episode2_Manager> gm2;
        int index = 0;
        bool started = false, ended = false;
        double startedAt = 0;    // game time of the countdown's start
        double nextPressAt = 0;  // real time before which no button is pressed again
        glm::vec3 progressAt{0};
        double progressTime = 0;
        eng::Ref<eng::Object> routeTarget;
        std::vector<glm::vec3> route;
        double routedAt = -1;
        std::vector<eng::Ref<eng::Object>> marked;  // Episode 2 targets in the order their markers came up
    };

    void menus(const std::string& scene);
    void gameplay();
    void play(GameManager& gm);
    void gameplay2();
    void play2(Episode2_Manager& gm);
    eng::Object* markedTarget(Episode2_Manager& gm, bool driving);
    size_t levelsWanted() const;
    void walkTo(eng::Object& mother, eng::Object& target);
    // `openRoad`: straight for the target, off the navigation mesh, turning round to the left when
    // it lies behind.
    void driveTo(eng::Object& car, eng::Object& target, bool openRoad = false);
    glm::vec3 nextCorner(const glm::vec3& from, eng::Object& target);
    bool closeAdCard();
    bool answerPopup();
    void pressOnce(const std::string& operation, const eng::OpArg& arg = {});
    void hold(bool& held, bool want, const std::string& operation, const eng::OpArg& arg);
    void releaseAll();
    void endLevel(bool completed, const std::string& reason);
    void finish();
    double now() const;

    eng::Engine& engine_;
    eng::UiSystem& ui_;
    AutoplayRequest request_;
    std::function<void(const std::string&)> report_;
    std::vector<LevelResult> results_;
    bool finished_ = false;

    std::string scene_;
    double sceneSince_ = 0;  // real time the current scene arrived
    double pressAt_ = 0;     // real time before which no menu button is pressed again
    bool pressed_ = false;   // this scene's menu button took its press
    eng::Ref<eng::Object> adHost_;
    eng::Ref<eng::AdCard> closing_;
    double closeAgainAt_ = 0;
    double answerAgainAt_ = 0;
    Level level_;
    Holds holds_;
    int nextLevel_ = 0;  // the level an all-levels run expects next
    int episode_ = 1;    // the episode being played
};
