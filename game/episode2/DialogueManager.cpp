/*
 * Steps through a dialogue held in three queues: sentences, gestures and event lists. Starting one
 * fills the queues and shows the first line without firing an event; each further step can fire
 * one event list and shows the next line, or closes the box when none is left. Typing and gesture
 * changes run as routines over several frames, and a new line stops both before starting its own.
 */
#include "game/episode2/DialogueManager.h"

#include "engine/anim/Animator.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Services.h"
#include "engine/core/Trace.h"
#include "engine/ui/Text.h"

namespace {
// The bytes of the UTF-8 character starting at `i`; a stray byte counts as one character.
size_t characterLength(const std::string& s, size_t i) {
    auto lead = static_cast<unsigned char>(s[i]);
    // The lead byte's high bits give the length: 0xC3 >> 5 is 6, so that character takes two
    // bytes.
    size_t n = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 1;
    // A character cut off by the end of the string is stepped over one byte at a time, which keeps
    // the reads below in range.
    if (i + n > s.size()) return 1;
    for (size_t k = 1; k < n; ++k)
        if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return 1;
    return n;
}
}  // namespace

void DialogueManager::describe(eng::ClassInfo& c) {
    c.name = "DialogueManager";
    c.operations.add("Init", &DialogueManager::Init);
    c.operations.add("DisplayNextSentence", &DialogueManager::DisplayNextSentence);
    c.operations.add("EndDialogue", &DialogueManager::EndDialogue);
    c.operations.add("SkipDialogue", &DialogueManager::SkipDialogue);
    c.operations.add("Dialoging", &DialogueManager::Dialoging);
    c.operations.add("TypeSentence", &DialogueManager::TypeSentence);
    c.operations.add("NextAnimation", &DialogueManager::NextAnimation);
}

void DialogueManager::onCreated() {
    // The first manager keeps the registration; a later one takes it only when the earlier is
    // gone.
    if (!Instance()) _Instance = this;
}

void DialogueManager::Init() {
    sentences = {};
    actions = {};
    events = {};
    m_Animator = nullptr;
}

void DialogueManager::StartDialogue(const Dialogue& dialogue) {
    // Refused before anything changes, so a dialogue already running carries on.
    if (!dialogue.Focus) {
        eng::Log::error("There is No Focus For Dialogue");
        return;
    }
    if (dialogue.Actor) {
        // Clears the mouth movement on the old actor while m_Animator still refers to it.
        setTalking(false);
        m_Animator = dialogue.Actor;
    }
    // Opens with the singleAction of the previous dialogue: the new one's is taken after.
    Dialoging(true);
    if (eng::Text* label = nameText.get()) label->setText(dialogue.name);
    sentences = {};
    actions = {};
    events = {};
    for (const std::string& s : dialogue.sentences) sentences.push(s);
    for (Actions a : dialogue.ActionAnimation) actions.push(a);
    for (const EventList& e : dialogue.TriggerEvents) events.push(e);
    singleAction = dialogue.singleAction;
    DisplayNextSentence(false);
}

void DialogueManager::fireNextEvent() {
    // The caller must make sure the queue is not empty. The list is taken out before firing, so
    // operations that reach this manager again do not find it still queued.
    EventList next = std::move(events.front());
    events.pop();
    fireEvents(next, "DialogueManager");
}

void DialogueManager::DisplayNextSentence(bool EventCall) {
    // The closing step still fires its event: three sentences take three presses after the start,
    // and the third closes the box and fires the third list.
    if (sentences.empty()) Dialoging(false);
    if (EventCall && !events.empty()) fireNextEvent();
    if (sentences.empty()) return;
    // The typing of the previous line and a pending gesture change give way to the new line.
    stopAllRoutines();
    std::string next = std::move(sentences.front());
    sentences.pop();
    services().trace().emit("dialogue_sentence",
                            {{"speaker", nameText ? nameText->text() : std::string()}, {"sentence", next}});
    startRoutine(TypeSentence(std::move(next)));
    if (m_Animator) {
        Actions gesture = Actions::Thinking;
        if (!actions.empty()) {
            gesture = actions.front();
            actions.pop();
        }
        startRoutine(NextAnimation(static_cast<int>(gesture)));
    }
}

void DialogueManager::EndDialogue() { Dialoging(false); }

void DialogueManager::SkipDialogue() {
    // The box closes first, then the events still waiting fire in order, so skipping the text does
    // not lose the scene changes they make.
    Dialoging(false);
    while (!events.empty()) fireNextEvent();
}

void DialogueManager::Dialoging(bool IsDialoging) {
    isDialoging = IsDialoging;
    if (!IsDialoging) setTalking(false);
    if (eng::Animator* box = DialogueBoxAnimator.get()) box->setBool("IsOpen", IsDialoging);
    if (!singleAction)
        if (eng::Animator* actor = m_Animator.get()) actor->setBool("Action", IsDialoging);
}

void DialogueManager::setTalking(bool talking) {
    if (eng::Animator* actor = m_Animator.get()) actor->setBool("Talking", talking);
}

// The sentence is taken by value because the routine outlives the call that started it.
eng::Routine DialogueManager::TypeSentence(std::string sentence) {
    if (eng::Text* label = dialogueText.get()) label->setText("");
    setTalking(true);
    std::string shown;
    for (size_t i = 0; i < sentence.size();) {
        size_t n = characterLength(sentence, i);
        // Whole characters are appended, so the label never shows half of a multi-byte one; an
        // accented letter of two bytes takes one frame.
        shown.append(sentence, i, n);
        i += n;
        if (eng::Text* label = dialogueText.get()) label->setText(shown);
        co_await eng::nextFrame();
    }
    setTalking(false);
}

eng::Routine DialogueManager::NextAnimation(int action) {
    eng::Ref<eng::Animator> actor = m_Animator;
    eng::Animator* a = actor.get();
    if (!a) co_return;
    // A gesture already playing continues without a restart. If an earlier change was stopped
    // during its wait, "Action" is still off, so this test fails and the change runs in full.
    if (a->getBool("Action") && a->getInteger("ActionType") == action) co_return;
    a->setBool("Action", false);
    a->applyRootMotion = false;
    co_await eng::waitSeconds(gestureResetSeconds);
    // Looked up again because the actor may have been destroyed during the wait. The local
    // reference also keeps to the actor the change began with, even if m_Animator has moved on.
    a = actor.get();
    if (!a) co_return;
    a->applyRootMotion = true;
    a->setBool("Action", true);
    a->setInteger("ActionType", action);
}
