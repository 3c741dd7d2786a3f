/*
 * Drives the dialogue manager through starting, stepping, skipping and ending, and watches the
 * labels, the box's and actor's animator values and the events that reach the probe. Much of it
 * depends on timing: text grows by one character a frame, a change of gesture waits 0.1 s, and
 * frames run at 60 a second, so the frame counts are chosen to land inside or beyond those spans.
 * Later tests cover the trigger that starts a dialogue, the sliding of the box, and the pose
 * behind each gesture.
 */
#include "Episode2Fixture.h"

#include "engine/ui/Text.h"
#include "game/episode2/DialogueBoxSlide.h"
#include "game/episode2/DialogueManager.h"
#include "game/episode2/DialogueTrigger.h"

using ep2_test::Scene;

namespace {

// The dialogue box of a scene: name and line labels, the box's animator, and a speaking mother.
struct DialogueScene : Scene {
    DialogueManager* manager;
    eng::Text* name;
    eng::Text* line;
    eng::Animator* box;
    eng::Animator* mom;
    eng::Object* focus;

    DialogueScene() {
        eng::Object* panel = engine.createObject("DialogueBox", canvas);
        panel->addComponent<eng::RectTransform>()->place({0.5f, 0}, {0, -400}, {1600, 300});
        box = panel->addComponent<eng::Animator>();
        manager = panel->addComponent<DialogueManager>();
        name = engine.createObject("Name", panel)->addComponent<eng::Text>();
        line = engine.createObject("Line", panel)->addComponent<eng::Text>();
        manager->nameText = name;
        manager->dialogueText = line;
        manager->DialogueBoxAnimator = box;
        mom = character("Mom");
        focus = &mom->object();
        // The labels and the box's animator are assigned before Init, and one frame runs before a
        // test begins.
        manager->Init();
        frames(1);
    }

    // Builds a complete dialogue with the mother as actor and focus. Tests that need a missing
    // focus, another actor or a single action change that field on the returned copy.
    Dialogue dialogue(std::vector<std::string> sentences, std::vector<Actions> gestures = {},
                      std::vector<EventList> events = {}) {
        Dialogue d;
        d.name = "Mom";
        d.Actor = mom;
        d.Focus = focus;
        d.sentences = std::move(sentences);
        d.ActionAnimation = std::move(gestures);
        d.TriggerEvents = std::move(events);
        return d;
    }
    // An event list with one entry, which makes the probe record the given text in its calls.
    EventList note(const std::string& what) { return {{probe, "Note", what}}; }
    int actionType() const { return mom->getInteger("ActionType"); }
    bool action() const { return mom->getBool("Action"); }
};

}  // namespace

TEST(DialogueManager, ThreeSentencesTwoGesturesAndOneEventStepThroughInOrder) {
    DialogueScene s;
    s.manager->StartDialogue(
        s.dialogue({"One.", "Two.", "Three."}, {Actions::Happy, Actions::Shout}, {s.note("event")}));
    EXPECT_TRUE(s.manager->isDialoging);
    EXPECT_TRUE(s.box->getBool("IsOpen"));
    EXPECT_EQ(s.name->text(), "Mom");
    s.frames(10);
    EXPECT_EQ(s.line->text(), "One.");
    EXPECT_TRUE(s.action());
    EXPECT_EQ(s.actionType(), static_cast<int>(Actions::Happy));
    // Starting a dialogue fires nothing. The first event list goes off on the step from the first
    // line to the second.
    EXPECT_TRUE(s.probe->calls.empty());

    s.manager->call("DisplayNextSentence", true);
    EXPECT_EQ(s.probe->calls, (std::vector<std::string>{"event"}));
    s.frames(10);
    EXPECT_EQ(s.line->text(), "Two.");
    EXPECT_EQ(s.actionType(), static_cast<int>(Actions::Shout));

    s.manager->DisplayNextSentence(true);
    s.frames(10);
    EXPECT_EQ(s.line->text(), "Three.");
    EXPECT_EQ(s.actionType(), static_cast<int>(Actions::Thinking));  // no gesture left
    EXPECT_TRUE(s.manager->isDialoging);

    // The step past the last line closes the box and turns "Action" off, but leaves the text on
    // the label.
    s.manager->DisplayNextSentence(true);
    EXPECT_FALSE(s.manager->isDialoging);
    EXPECT_FALSE(s.box->getBool("IsOpen"));
    EXPECT_FALSE(s.action());
    EXPECT_EQ(s.probe->calls.size(), 1u);
    EXPECT_EQ(s.line->text(), "Three.");
}

TEST(DialogueManager, EachSentenceShownIsADialogueSentenceEventInTheTrace) {
    DialogueScene s;
    s.manager->StartDialogue(s.dialogue({"One.", "Two."}, {}, {}));
    s.manager->DisplayNextSentence(true);
    s.manager->DisplayNextSentence(true);  // past the last: closes, shows nothing
    // Two lines were shown in three calls, so two trace events are expected: the closing step must
    // not add a third.
    auto events = s.engine.trace.capturedOfType("dialogue_sentence");
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0]["speaker"], "Mom");
    EXPECT_EQ(events[0]["sentence"], "One.");
    EXPECT_EQ(events[1]["sentence"], "Two.");
}

TEST(DialogueManager, TheSameGestureGoesOnAndAnotherOneWaitsAResetFirst) {
    struct Case {
        Actions first, second;
        bool reset;
    };
    // A repeated gesture carries straight on, while a different one needs a reset. The pairs with
    // Thinking show that it follows the same rule as the others.
    for (Case c : {Case{Actions::Convo, Actions::Convo, false}, Case{Actions::Convo, Actions::Eating, true},
                   Case{Actions::Thinking, Actions::Thinking, false}, Case{Actions::Dizzy, Actions::Thinking, true}}) {
        SCOPED_TRACE(std::string(actionName(c.first)) + " then " + actionName(c.second));
        DialogueScene s;
        s.manager->StartDialogue(s.dialogue({"a", "b"}, {c.first, c.second}));
        // Twelve frames are 0.2 s, enough for the first gesture to be in place before the change
        // under test.
        s.frames(12);
        ASSERT_TRUE(s.action());
        ASSERT_EQ(s.actionType(), static_cast<int>(c.first));
        // Switched on by hand so that the reset can be seen switching it off and, when the wait
        // ends, on again.
        s.mom->applyRootMotion = true;
        s.manager->DisplayNextSentence(false);
        EXPECT_EQ(s.action(), !c.reset);
        EXPECT_EQ(s.mom->applyRootMotion, !c.reset);
        s.frames(5);  // 5/60 s: still inside the 0.1 s
        EXPECT_EQ(s.action(), !c.reset);
        // During the wait the old type stays set with "Action" off; the new type arrives only when
        // the wait is over. Without a reset the type is already right.
        EXPECT_EQ(s.actionType(), static_cast<int>(c.reset ? c.first : c.second));
        // Seven frames in all are about 0.117 s, just past the 0.1 s wait.
        s.frames(2);
        EXPECT_TRUE(s.action());
        EXPECT_TRUE(s.mom->applyRootMotion);
        EXPECT_EQ(s.actionType(), static_cast<int>(c.second));
    }
}

TEST(DialogueManager, AGestureChangePendingWhenTheNextLineComesIsDropped) {
    DialogueScene s;
    s.manager->StartDialogue(s.dialogue({"a", "b", "c"}, {Actions::Happy, Actions::Giving, Actions::Happy}));
    s.frames(10);
    s.manager->DisplayNextSentence(false);  // Giving starts its reset
    s.frames(2);
    s.manager->DisplayNextSentence(false);  // Happy: "Action" is off, so it resets again
    // Each wait is six frames. Twelve have passed since Giving began its reset and ten since Happy
    // did, so this checks the settled state.
    s.frames(10);
    EXPECT_EQ(s.actionType(), static_cast<int>(Actions::Happy));
    EXPECT_TRUE(s.action());
}

TEST(DialogueManager, SkipFiresEveryEventLeftInOrderAndClosesTheBox) {
    DialogueScene s;
    // The second event list is empty on purpose: skipping has to pass over it and go on to
    // "second" and "third".
    s.manager->StartDialogue(s.dialogue({"a", "b", "c"}, {}, {s.note("first"), {}, s.note("second"), s.note("third")}));
    s.manager->DisplayNextSentence(true);
    ASSERT_EQ(s.probe->calls, (std::vector<std::string>{"first"}));
    s.manager->call("SkipDialogue");
    EXPECT_EQ(s.probe->calls, (std::vector<std::string>{"first", "second", "third"}));
    EXPECT_FALSE(s.manager->isDialoging);
    EXPECT_FALSE(s.box->getBool("IsOpen"));
    // Of three lines, the start took "a" and the step took "b", so "c" is left.
    EXPECT_EQ(s.manager->sentences.size(), 1u);  // the lines stay queued until the next start
    // The event queue is empty by now, so a second skip must not fire anything again.
    s.manager->SkipDialogue();
    EXPECT_EQ(s.probe->calls.size(), 3u);
}

TEST(DialogueManager, EndClosesWithoutFiringAndTheNextStepFiresWhatIsLeft) {
    DialogueScene s;
    s.manager->StartDialogue(s.dialogue({"a"}, {}, {s.note("one"), s.note("two")}));
    s.manager->call("EndDialogue");
    EXPECT_FALSE(s.manager->isDialoging);
    EXPECT_TRUE(s.probe->calls.empty());
    // Ending keeps the event queue, so a later step still takes from it. One step fires one list:
    // "one" goes off and "two" does not.
    s.manager->DisplayNextSentence(true);  // past the last line: closes and still fires one
    EXPECT_EQ(s.probe->calls, (std::vector<std::string>{"one"}));
    EXPECT_FALSE(s.manager->isDialoging);
}

TEST(DialogueManager, ALineIsTypedOneCharacterAFrameAndTheNextLineStopsIt) {
    DialogueScene s;
    const std::string forty = "Hold the bottle a little higher, dear!!";  // 39 + 1 below
    const std::string sentence = forty + "é";                             // the last character is two bytes
    ASSERT_EQ(sentence.size(), 41u);
    s.manager->StartDialogue(s.dialogue({sentence, "Next."}));
    EXPECT_EQ(s.line->text(), "H");  // the first character shows in the frame it starts
    // One character from the start plus 38 frames makes 39, all but the two-byte last one.
    s.frames(38);
    EXPECT_EQ(s.line->text(), forty);
    s.frames(1);
    EXPECT_EQ(s.line->text(), sentence);  // 40 characters, 40 frames
    s.frames(5);
    EXPECT_EQ(s.line->text(), sentence);

    s.manager->StartDialogue(s.dialogue({sentence, "Next."}));
    // One character plus nine frames makes ten, so the line is cut off well before its end.
    s.frames(9);
    EXPECT_EQ(s.line->text(), sentence.substr(0, 10));
    s.manager->DisplayNextSentence(false);
    // The new line replaces the text at once. If the old typing were still running, it would go on
    // writing to the same label.
    EXPECT_EQ(s.line->text(), "N");
    s.frames(30);
    EXPECT_EQ(s.line->text(), "Next.");
}

// The actor's "Talking" (what moves its mouth) is on exactly while a line is being typed.
TEST(DialogueManager, TheActorTalksWhileItsLineIsTypedAndFallsSilentAfter) {
    DialogueScene s;
    auto talking = [&] { return s.mom->getBool("Talking"); };
    s.manager->StartDialogue(s.dialogue({"Hello there.", "Bye."}));
    s.frames(1);
    EXPECT_TRUE(talking()) << "typing the first line";
    // "Hello there." has 12 characters and 21 frames have passed, so typing ended some frames ago.
    s.frames(20);
    EXPECT_EQ(s.line->text(), "Hello there.");
    EXPECT_FALSE(talking()) << "the whole line is shown: the mouth rests while the player reads";
    s.manager->DisplayNextSentence(false);
    s.frames(1);
    EXPECT_TRUE(talking());
    // Only "By" of "Bye." has been typed here, so it is the skip, not the end of the line, that
    // has to turn "Talking" off.
    s.manager->SkipDialogue();
    EXPECT_FALSE(talking()) << "skipping stops the line half typed";

    // Another actor taking over mid-line leaves the first one silent.
    eng::Animator* dad = s.character("Dad");
    s.manager->StartDialogue(s.dialogue({"A long line for mum."}));
    s.frames(2);
    Dialogue his = s.dialogue({"And one for dad."});
    his.Actor = dad;
    // The manager must silence the old actor when it takes the new one. Stopping the typing alone
    // would leave her "Talking" on with the dialogue now driving someone else.
    s.manager->StartDialogue(his);
    s.frames(1);
    EXPECT_FALSE(talking());
    EXPECT_TRUE(dad->getBool("Talking"));
}

TEST(DialogueManager, TypingCountsCharactersNotBytes) {
    DialogueScene s;
    const std::string line = "Ça va, bébé? 👶";  // 14 characters in 20 bytes
    s.manager->StartDialogue(s.dialogue({line}));
    // Collects each different text the label shows, beginning with the first character, which is
    // there as soon as the dialogue starts.
    std::vector<std::string> shown{s.line->text()};
    for (int i = 0; i < 15; ++i) {
        s.frames(1);
        if (shown.back() != s.line->text()) shown.push_back(s.line->text());
    }
    // Fourteen texts for fourteen characters. A frame that showed part of a multi-byte character
    // would add an entry of its own.
    ASSERT_EQ(shown.size(), 14u);
    EXPECT_EQ(shown[0], "Ç");
    EXPECT_EQ(shown[9], "Ça va, béb");
    EXPECT_EQ(shown.back(), line);
}

TEST(DialogueManager, ASingleActionDialogueLeavesActionToTheGesturesOnly) {
    DialogueScene s;
    Dialogue single = s.dialogue({"a", "b"}, {Actions::Sitting, Actions::Sitting});
    single.singleAction = true;
    // The first open decides with the flag before it (false): "Action" goes on.
    s.manager->StartDialogue(single);
    s.frames(10);
    EXPECT_TRUE(s.action());
    EXPECT_EQ(s.actionType(), static_cast<int>(Actions::Sitting));
    // Both gestures are Sitting, so this step needs no reset and "Action" stays on until the
    // closing step.
    s.manager->DisplayNextSentence(false);
    s.manager->DisplayNextSentence(false);  // closes the box
    EXPECT_FALSE(s.manager->isDialoging);
    EXPECT_TRUE(s.action());  // closing left it alone

    // Cleared by hand, since the first run left it on and the next start could not otherwise be
    // seen leaving it alone.
    s.mom->setBool("Action", false);
    s.manager->StartDialogue(single);  // opening now leaves it alone too; the gesture puts it back
    EXPECT_FALSE(s.action());
    s.frames(10);
    EXPECT_TRUE(s.action());
    EXPECT_EQ(s.actionType(), static_cast<int>(Actions::Sitting));
}

TEST(DialogueManager, ADialogueWithoutFocusIsRefusedAndChangesNothing) {
    DialogueScene s;
    // A known text on the label shows that the refusal comes before the manager writes the
    // speaker's name.
    s.name->setText("before");
    Dialogue d = s.dialogue({"a"});
    d.Focus = nullptr;
    s.manager->StartDialogue(d);
    EXPECT_FALSE(s.manager->isDialoging);
    EXPECT_EQ(s.name->text(), "before");
    EXPECT_FALSE(s.action());
    EXPECT_EQ(s.errors(), (std::vector<std::string>{"There is No Focus For Dialogue"}));
}

TEST(DialogueManager, WithoutAnActorThePreviousOneStaysAndWithNoneThereAreNoGestures) {
    DialogueScene s;
    Dialogue nobody = s.dialogue({"a", "b"}, {Actions::Happy});
    nobody.Actor = nullptr;
    // No dialogue has named an actor yet, so the line is typed but its Happy gesture has nobody to
    // play on.
    s.manager->StartDialogue(nobody);
    s.frames(5);
    EXPECT_EQ(s.line->text(), "a");
    EXPECT_FALSE(s.action());

    s.manager->StartDialogue(s.dialogue({"c"}, {Actions::Shout}));
    s.frames(10);
    s.manager->StartDialogue(nobody);  // the mother stays the actor
    s.frames(10);
    // She was on Shout, so Happy here proves that the gesture of a dialogue without an actor
    // reached her.
    EXPECT_EQ(s.actionType(), static_cast<int>(Actions::Happy));
    EXPECT_TRUE(s.errors().empty());
}

TEST(DialogueManager, TheFirstLivingManagerIsTheInstanceAndATriggerStartsItsDialogue) {
    DialogueScene s;
    auto* second = s.engine.createObject("Other")->addComponent<DialogueManager>();
    EXPECT_EQ(DialogueManager::Instance(), s.manager);
    auto* trigger = s.engine.createObject("Talk")->addComponent<DialogueTrigger>();
    trigger->dialogue = s.dialogue({"Hello twins!"});
    trigger->call("TriggerDialogue");
    EXPECT_TRUE(s.manager->isDialoging);
    // The trigger goes through Instance, so the dialogue opens on the first manager and the second
    // stays idle.
    EXPECT_FALSE(second->isDialoging);
    s.engine.destroy(&s.manager->object());
    // The destroyed manager is looked up only after a frame has run.
    s.frames(1);
    // The second manager is still alive but does not take over, so the trigger now finds none and
    // logs an error.
    EXPECT_EQ(DialogueManager::Instance(), nullptr);
    trigger->TriggerDialogue();
    ASSERT_EQ(s.errors().size(), 1u);
    EXPECT_NE(s.errors()[0].find("no DialogueManager"), std::string::npos);
}

TEST(DialogueBoxSlide, TheBoxSlidesInWhileOpenAndOutAfter) {
    DialogueScene s;
    auto* slide = s.manager->object().addComponent<DialogueBoxSlide>();
    auto* rect = s.manager->object().getComponent<eng::RectTransform>();
    s.frames(1);
    EXPECT_EQ(rect->anchoredPosition(), slide->hiddenPosition);
    s.manager->StartDialogue(s.dialogue({"a"}));
    // Nine frames catch the box between its two positions, which shows that it slides rather than
    // jumps; twelve more bring it exactly to the shown one.
    s.frames(9);
    EXPECT_GT(rect->anchoredPosition().y, slide->hiddenPosition.y);
    EXPECT_LT(rect->anchoredPosition().y, slide->shownPosition.y);
    s.frames(12);
    EXPECT_EQ(rect->anchoredPosition(), slide->shownPosition);
    s.manager->EndDialogue();
    // At this scale 19 frames are only about 0.0003 s of game time, so the box can get back to
    // hidden only if the slide runs on unscaled time.
    s.engine.setTimeScale(0.001f);  // a paused level: the box still moves
    s.frames(19);
    EXPECT_EQ(rect->anchoredPosition(), slide->hiddenPosition);
}

TEST(Actions, EveryGestureShowsItsOwnPose) {
    Scene s;
    eng::Animator* mom = s.character("Mom");
    s.frames(1);
    std::vector<eng::Pose> seen;
    // Runs over the whole enum, so a gesture added before ActionsCount is tested too: it needs a
    // name that converts back and a pose of its own.
    for (int i = 0; i < ActionsCount; ++i) {
        auto a = static_cast<Actions>(i);
        SCOPED_TRACE(actionName(a));
        Actions back;
        ASSERT_TRUE(actionFromName(actionName(a), back));
        EXPECT_EQ(back, a);
        // The same two animator values that the dialogue manager sets, used directly here so that
        // no dialogue is needed.
        mom->setBool("Action", true);
        mom->setInteger("ActionType", i);
        // Half a second for the parts to turn into the pose before their angles are measured.
        s.frames(30);
        EXPECT_EQ(mom->pose(), gesturePose(a));
        // Visibly away from standing: an arm, the head or the body is turned well off its rest.
        float most = 0;
        // Takes the largest rotation among five parts, in degrees; one part turned by more than 25
        // is enough.
        for (eng::PosePart p : {eng::PartHead, eng::PartArmL, eng::PartArmR, eng::PartBody, eng::PartLegL})
            most = std::max(most, glm::degrees(glm::angle(mom->part(p)->transform().localRotation())));
        EXPECT_GT(most, 25.0f);
        // No earlier gesture may have used this pose, or the two would look the same on screen.
        EXPECT_EQ(std::count(seen.begin(), seen.end(), mom->pose()), 0);
        seen.push_back(mom->pose());
    }
    // With "Action" off the last gesture must let go, so that walking shows again.
    mom->setBool("Action", false);
    mom->setBool("Walk", true);
    s.frames(30);
    EXPECT_EQ(mom->pose(), eng::Pose::Walk);
}
