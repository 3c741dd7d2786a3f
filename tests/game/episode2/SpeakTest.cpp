/*
 * Tests two components that read a text label aloud, using a fake speech that records pairs of
 * voice and text. SpeakExample speaks once in its first frame, in a voice chosen by the object's
 * name. SpeakExample2 waits a second, and its Speak method stays quiet unless the label's
 * grandparent is showing. The tests step frames by hand, so the delay is counted in sixtieths of a
 * second.
 */
#include "Episode2Fixture.h"

#include "engine/ui/Text.h"
#include "game/episode2/SpeakExample.h"
#include "game/episode2/SpeakExample2.h"

using ep2_test::FakeSpeech;
using ep2_test::Scene;

// A known name beats the given voice: "Dr" is given Zira and still speaks as David. An unknown
// name such as "Nurse" falls back to the given voice, and matching is case-sensitive, so "mom"
// does not get Zira.
TEST(SpeakExample, ReadsItsLabelInTheVoiceOfWhoItIsNamedAfter) {
    struct Case {
        const char* name;
        const char* given;
        const char* voice;
    };
    const Case cases[] = {{"Mom", "", "voice:Zira"},
                          {"Father", "", "voice:Microsoft David Desktop"},
                          {"Dr", "Zira", "voice:Microsoft David Desktop"},
                          {"Nurse", "en-gb", "voice:en-gb"},
                          {"mom", "", "voice:"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Scene s;
        FakeSpeech speech;
        eng::Object* o = s.engine.createObject(c.name);
        o->addComponent<eng::Text>()->setText("The twins are asleep.");
        auto* speak = o->addComponent<SpeakExample>(c.given);
        // Must be set before the first frame, because that is when the label is read.
        speak->speech = &speech;
        s.frames(1);
        using Line = std::pair<std::string, std::string>;
        EXPECT_EQ(speech.spoken, (std::vector<Line>{{c.voice, "The twins are asleep."}}));
        // Many more frames must not make it read the label again.
        s.frames(100);
        EXPECT_EQ(speech.spoken.size(), 1u);
    }
}

TEST(SpeakExample, WithoutSpeechItIsSilent) {
    Scene s;
    eng::Object* o = s.engine.createObject("Mom");
    // The label has text, so the only thing lacking is a speech to read it with.
    o->addComponent<eng::Text>()->setText("Hello");
    o->addComponent<SpeakExample>();
    s.frames(2);
    EXPECT_TRUE(s.errors().empty());
}

// Left without a speech of its own, a label speaks through the engine's services.
TEST(SpeakExample, WithoutItsOwnSpeechItUsesTheEngines) {
    eng::Log::setQuiet(true);
    testsupport::TestServices d;
    FakeSpeech speech;
    // The services hold the address of the fake speech. It and the test services are declared
    // before the engine, so they outlive it.
    eng::Services withSpeech({d.trace, d.settings, d.store, d.device, d.http, d.urls, nullptr, &speech});
    eng::Engine engine(withSpeech);
    eng::Object* mom = engine.createObject("Mom");
    mom->addComponent<eng::Text>()->setText("Breakfast is ready.");
    mom->addComponent<SpeakExample>();
    eng::Object* panel = engine.createObject("Panel");
    eng::Object* label = engine.createObject("Label", engine.createObject("Frame", panel));
    label->addComponent<eng::Text>()->setText("Warm the milk first.");
    label->addComponent<SpeakExample2>();
    // The first frame carries no time, so 62 frames make 61/60 s, just past the delay of
    // SpeakExample2. Mom's line comes first because hers is read without a delay.
    for (int i = 0; i < 62; ++i) engine.step(1.0 / 60);
    using Line = std::pair<std::string, std::string>;
    EXPECT_EQ(speech.spoken,
              (std::vector<Line>{{"voice:Zira", "Breakfast is ready."}, {"voice:Zira", "Warm the milk first."}}));
}

TEST(SpeakExample, EveryLineReadAloudIsASpeakEventInTheTrace) {
    for (bool withSpeech : {true, false}) {
        SCOPED_TRACE(withSpeech);
        Scene s;
        FakeSpeech speech;
        eng::Object* o = s.engine.createObject("Dr");
        o->addComponent<eng::Text>()->setText("Keep them warm.");
        // With a null speech nothing is heard, but the event is still traced with the same voice
        // and text, and only its silent flag differs.
        o->addComponent<SpeakExample>()->speech = withSpeech ? &speech : nullptr;
        s.frames(2);
        auto events = s.engine.trace.capturedOfType("speak");
        ASSERT_EQ(events.size(), 1u);
        EXPECT_EQ(events[0]["voice"], "Microsoft David Desktop");
        EXPECT_EQ(events[0]["text"], "Keep them warm.");
        EXPECT_EQ(events[0]["silent"], !withSpeech);
    }
}

TEST(SpeakExample, AnObjectWithoutALabelIsOneErrorAndSilence) {
    Scene s;
    FakeSpeech speech;
    s.engine.createObject("Mom")->addComponent<SpeakExample>()->speech = &speech;
    s.engine.createObject("Panel")->addComponent<SpeakExample2>()->speech = &speech;
    // Long enough to pass the one-second delay of SpeakExample2. The exact count below also shows
    // that each component reports its missing label once, not every frame.
    s.frames(100);
    EXPECT_TRUE(speech.spoken.empty());
    // An ASSERT, so that a wrong count ends the test before the list is indexed.
    ASSERT_EQ(s.errors().size(), 2u);
    EXPECT_NE(s.errors()[0].find("SpeakExample on 'Mom'"), std::string::npos);
    EXPECT_NE(s.errors()[1].find("SpeakExample2 on 'Panel'"), std::string::npos);
}

TEST(SpeakExample2, SpeaksItsLabelASecondAfterItStarts) {
    Scene s;
    FakeSpeech speech;
    eng::Object* panel = s.engine.createObject("Panel");
    eng::Object* label = s.engine.createObject("Label", s.engine.createObject("Frame", panel));
    label->addComponent<eng::Text>()->setText("Warm the milk first.");
    auto* speak = label->addComponent<SpeakExample2>();
    speak->speech = &speech;
    s.frames(60);  // the first frame has no time: 59/60 s
    EXPECT_TRUE(speech.spoken.empty());
    // Two more frames bring the clock to 61/60 s, so the check does not depend on rounding at
    // exactly one second.
    s.frames(2);
    using Line = std::pair<std::string, std::string>;
    EXPECT_EQ(speech.spoken, (std::vector<Line>{{"voice:Zira", "Warm the milk first."}}));
}

TEST(SpeakExample2, AHiddenGrandparentKeepsItQuiet) {
    Scene s;
    FakeSpeech speech;
    eng::Object* panel = s.engine.createObject("Panel");
    eng::Object* frame = s.engine.createObject("Frame", panel);
    eng::Object* label = s.engine.createObject("Label", frame);
    label->addComponent<eng::Text>()->setText("Shh.");
    auto* speak = label->addComponent<SpeakExample2>();
    speak->speech = &speech;
    // Starts the component while its own delay is still far off, so the counts that follow come
    // from the direct calls.
    s.frames(1);
    speak->call("Speak");
    EXPECT_EQ(speech.spoken.size(), 1u);
    // Only the grandparent is switched off; the frame and the label keep their own active flags.
    panel->setActive(false);
    speak->Speak();
    EXPECT_EQ(speech.spoken.size(), 1u);
    speak->call("SpeakNow");  // does not look at the panel
    EXPECT_EQ(speech.spoken.size(), 2u);
    // A label with no grandparent is not in a showing panel either.
    eng::Object* loose = s.engine.createObject("Loose");
    loose->addComponent<eng::Text>()->setText("Alone.");
    auto* alone = loose->addComponent<SpeakExample2>();
    alone->speech = &speech;
    // Takes the loose label past its one-second delay. The first label's second also runs out
    // during these frames, and the hidden panel keeps that one quiet, so the count stays at 2.
    s.frames(70);
    EXPECT_EQ(speech.spoken.size(), 2u);
}
