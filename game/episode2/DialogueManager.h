#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Component.h"
#include "engine/core/Instance.h"
#include "game/episode2/Dialogue.h"

#include <queue>
#include <string>

namespace eng {
class Animator;
class Text;
}  // namespace eng

// Runs the scene's dialogue box: the speaker's name, the line typed one character a frame, the
// speaker's gesture for each line and the scene events fired as the player steps through.
class DialogueManager : public eng::Behaviour {
public:
    static constexpr float gestureResetSeconds = 0.1f;  // "Action" is off this long between gestures

    // The registered manager, or null (also once it was destroyed with its scene).
    static DialogueManager* Instance() { return dynamic_cast<DialogueManager*>(_Instance.get()); }

    eng::Ref<eng::Text> nameText, dialogueText;
    eng::Ref<eng::Animator> DialogueBoxAnimator;  // bool "IsOpen" slides the box in and out
    std::queue<std::string> sentences;
    std::queue<Actions> actions;
    std::queue<EventList> events;
    bool isDialoging = false;
    eng::Ref<eng::Animator> m_Animator;  // the actor of the current dialogue, or none
    bool singleAction = false;

    void Init();
    void StartDialogue(const Dialogue& dialogue);
    void DisplayNextSentence(bool EventCall);  // true also fires the next event
    void EndDialogue();
    void SkipDialogue();  // closes the box and fires every event left
    void Dialoging(bool IsDialoging);
    eng::Routine TypeSentence(std::string sentence);
    eng::Routine NextAnimation(int action);

    static void describe(eng::ClassInfo& c);
    void onCreated() override;

private:
    void fireNextEvent();
    // The actor's bool "Talking": on while its line is being typed, which moves its mouth.
    void setTalking(bool talking);
    // Held as a component: a handle left from an engine that is gone may name another class's slot.
    static inline eng::Instance<eng::Ref<eng::Component>> _Instance;
};
