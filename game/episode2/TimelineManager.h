#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Component.h"
#include "engine/core/Instance.h"
#include "game/episode2/Cutscene.h"

#include <memory>
#include <vector>

namespace eng {
class Animator;
class Button;
class Camera;
class CanvasGroup;
class Timeline;
class TimelinePlayer;
}  // namespace eng

// The scene's cutscene registry: plays the asset of a `Cutscene` value on the scene's timeline
// player, points the skip button at it, and switches between cutscene and gameplay views.
class TimelineManager : public eng::Behaviour {
public:
    static constexpr double skipBeforeEnd = 1.0;  // a skip lands this long before the end, which still plays

    // The registered manager, or null (also once it was destroyed with its scene).
    static TimelineManager* Instance() { return dynamic_cast<TimelineManager*>(_Instance.get()); }

    eng::Ref<eng::Camera> CutsceneCamera;  // its object is on only in cutscene view
    eng::Ref<eng::CanvasGroup> Fade;       // the fade layer; cutscenes' fade tracks drive it
    eng::Ref<eng::Button> SkipButton;
    eng::Ref<eng::TimelinePlayer> playableDirector;
    std::vector<std::shared_ptr<const eng::Timeline>> Custscens;  // entry i plays Cutscene value i
    ::Cutscene CurrentCutscene = ::Cutscene::EnterCar_Player;
    eng::Ref<eng::Object> AllCutscenesAssets;                 // parent of the cutscene set-pieces
    std::vector<eng::Ref<eng::Object>> CutscenesShowObject;   // on while a cutscene runs
    std::vector<eng::Ref<eng::Object>> CutscenesHideObjects;  // off while a cutscene runs
    eng::Ref<eng::Animator> Player;

    // A value past the end of the list plays the last asset.
    void PlayFromTimelines(::Cutscene CurrentCutscene);
    void PlayFromTimelines(int index);
    void SkipCutscene();
    void isTimeLine(bool status);  // true: cutscene view, false: gameplay view
    void Init();
    void SetAllTimeLineAssets();

    static void describe(eng::ClassInfo& c);
    void onCreated() override;

private:
    // Held as a component: a handle left from an engine that is gone may name another class's slot.
    static inline eng::Instance<eng::Ref<eng::Component>> _Instance;
};
