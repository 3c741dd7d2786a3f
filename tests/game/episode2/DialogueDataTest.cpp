/*
 * Checks that dialogue files turn into dialogues bound to live scene objects, and that a faulty
 * file is reported by its name and the path of the faulty member. The good case loads the demo
 * file, compares the bound actor, focus and gestures, then hands a dialogue to a real manager and
 * steps it to its last line. The bad cases go through both ways in: read, which throws, and parse,
 * which returns nothing and logs.
 */
#include "Episode2Fixture.h"

#include "engine/data/DataReader.h"
#include "engine/ui/Text.h"
#include "game/episode2/DialogueLibrary.h"
#include "game/episode2/DialogueManager.h"

using ep2_test::Scene;

namespace {

// The objects that names in the JSON are looked up against, so they have to exist before a file is
// read. "Mom" and "Dr" carry animators; "Story" is the probe that events call, and it also serves
// as an object that cannot be an actor.
struct DataScene : Scene {
    eng::Animator* mom = character("Mom");
    eng::Animator* dr = character("Dr");
    DataScene() { probe->object().setName("Story"); }
};

// Wraps extra members in an otherwise valid dialogue, so the added part is the only fault. The
// text must begin with a comma because it follows the sentences: `, "actions": [3]` ends up beside
// them inside "Hello", and the three braces close "Hello", "dialogues" and the root.
std::string one(const std::string& members) {
    return R"({"dialogues": {"Hello": {"name": "Mom", "focus": "Mom", "sentences": ["Hi"])" + members + "}}}";
}

}  // namespace

TEST(DialogueLibrary, TheDemoDialoguesBindToTheSceneAndRun) {
    DataScene s;
    auto lib = DialogueLibrary::load(std::string(FAMILYDAY_SOURCE_ASSETS) + "/dialogues/demo_morning.json", s.engine);
    ASSERT_TRUE(lib);
    ASSERT_EQ(lib->dialogues().size(), 2u);
    EXPECT_TRUE(lib->find("DoctorSaysHello"));
    const Dialogue* d = lib->find("MorningAtHome");
    ASSERT_TRUE(d);
    EXPECT_EQ(d->Actor.get(), s.mom);
    // The actor binds to her animator, but the focus binds to her "Head" child rather than her
    // root object.
    EXPECT_EQ(d->Focus.get(), s.mom->object().findChild("Head"));
    EXPECT_EQ(d->ActionAnimation, (std::vector<Actions>{Actions::Happy, Actions::Carrying, Actions::Thinking}));
    EXPECT_EQ(d->sentences.size(), 3u);
    EXPECT_TRUE(lib->find("DoctorSaysHello")->singleAction);
    EXPECT_EQ(lib->find("Nobody"), nullptr);

    auto* manager = s.engine.createObject("Box")->addComponent<DialogueManager>();
    auto* line = s.engine.createObject("Line")->addComponent<eng::Text>();
    manager->dialogueText = line;
    manager->Init();
    manager->StartDialogue(*d);
    manager->DisplayNextSentence(true);
    manager->DisplayNextSentence(true);
    // The start shows line one and the two steps reach line three. Its 33 characters appear one a
    // frame, so 60 frames finish it.
    s.frames(60);
    EXPECT_EQ(line->text(), "Then a bath, and off to the park.");
    EXPECT_EQ(s.probe->calls, (std::vector<std::string>{"bottles warmed"}));
    EXPECT_TRUE(s.errors().empty());
}

TEST(DialogueLibrary, ABadDialogueFileNamesTheFileAndThePath) {
    // Each row holds a label, the JSON text and the member path the error must carry. In the first
    // row the unknown "dialogs" is reported, not the absent "dialogues".
    const std::string cases[][3] = {
        {"no dialogues", R"({"dialogs": {}})", "dialogs"},
        {"dialogues as a list", R"({"dialogues": []})", "dialogues"},
        {"no focus", R"({"dialogues": {"Hello": {"name": "Mom", "sentences": ["Hi"]}}})", "dialogues.Hello.focus"},
        {"a focus that is not in the scene",
         R"({"dialogues": {"Hello": {"name": "Mom", "focus": "Mum", "sentences": ["Hi"]}}})", "dialogues.Hello.focus"},
        {"an actor without an animator", one(R"(, "actor": "Story")"), "dialogues.Hello.actor"},
        {"an unknown gesture", one(R"(, "actions": ["Dancing"])"), "dialogues.Hello.actions[0]"},
        {"a gesture by number", one(R"(, "actions": [3])"), "dialogues.Hello.actions[0]"},
        {"an event on a missing object", one(R"(, "events": [[{"object": "Dad", "operation": "Note"}]])"),
         "dialogues.Hello.events[0][0].object"},
        {"an event with an unknown operation", one(R"(, "events": [[{"object": "Story", "operation": "Sing"}]])"),
         "dialogues.Hello.events[0][0].operation"},
        {"an event with the wrong argument",
         one(R"(, "events": [[{"object": "Story", "operation": "Note", "argument": 3}]])"),
         "dialogues.Hello.events[0][0].argument"},
        {"no sentences", R"({"dialogues": {"Hello": {"name": "Mom", "focus": "Mom", "sentences": []}}})",
         "dialogues.Hello.sentences"},
        {"a misspelt member", one(R"(, "singleActoin": true)"), "dialogues.Hello.singleActoin"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c[0]);
        // A fresh scene for each row keeps the error log empty at the start, which the count of
        // one below relies on.
        DataScene s;
        try {
            DialogueLibrary::read(eng::DataDocument::parse(c[1], "dialogues/bad.json"), s.engine);
            ADD_FAILURE() << "read without an error";
        } catch (const eng::DataError& e) {
            EXPECT_EQ(e.file(), "dialogues/bad.json");
            EXPECT_EQ(e.path(), c[2]) << e.what();
        }
        EXPECT_FALSE(DialogueLibrary::parse(c[1], "dialogues/bad.json", s.engine));
        // Exactly one entry after both calls: read throws without logging, and parse logs once.
        ASSERT_EQ(s.errors().size(), 1u);
        EXPECT_NE(s.errors()[0].find("dialogues/bad.json: " + c[2]), std::string::npos) << s.errors()[0];
    }
}
