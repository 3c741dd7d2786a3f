/*
 * Checks that a registry creates behaviours from registered names and fills their fields from
 * JSON. The fixture registers two classes, one with fields of six types and one with none, and
 * holds an engine whose trace captures log lines. Creating by an unknown name is expected to
 * return null and log one line, while a bad entry in a data list is expected to throw a DataError
 * that carries the file, the path and what was expected. Creation looks names up in the registry,
 * so SetUp registers both classes before a test runs.
 */
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Trace.h"
#include "engine/data/BehaviourRegistry.h"
#include "tests/support/TestServices.h"

#include <gtest/gtest.h>

namespace {

// The defaults differ from the values the data test sends, for example speed 1 against 2.5 and
// axis (0, 1, 0) against (1, 0, 0), so a field that the data failed to set shows up as a failure.
class Spinner : public eng::Behaviour {
public:
    float speed = 1;
    int turns = 0;
    bool clockwise = false;
    std::string label;
    glm::vec3 axis{0, 1, 0};
    glm::vec4 tint{1, 1, 1, 1};
    static void describe(eng::ClassInfo& c) { c.name = "Spinner"; }
};

// Registers no fields, so an entry that gives it one must be refused with "none" as the list of
// known fields.
class Plain : public eng::Behaviour {};

class BehaviourRegistryTest : public testing::Test {
protected:
    void SetUp() override {
        eng::Log::setQuiet(true);
        registry.add<Spinner>("Spinner")
            .field("speed", &Spinner::speed)
            .field("turns", &Spinner::turns)
            .field("clockwise", &Spinner::clockwise)
            .field("label", &Spinner::label)
            .field("axis", &Spinner::axis)
            .field("tint", &Spinner::tint);
        registry.add<Plain>("Plain");
    }
    // Counts log entries whatever their level, so a test that expects 0 fails on a warning as
    // well.
    size_t errors() const { return engine.trace.capturedOfType("log").size(); }

    testsupport::TestEngine engine;
    eng::BehaviourRegistry registry;
};

TEST_F(BehaviourRegistryTest, CreatesARegisteredClassOnAnObjectByName) {
    eng::Object* o = engine.createObject("Wheel");
    eng::Behaviour* b = registry.create("Spinner", *o);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(o->getComponent<Spinner>(), b);
    EXPECT_TRUE(registry.has("Plain"));
    // Spinner is registered first, yet the names are expected in alphabetical order.
    EXPECT_EQ(registry.names(), (std::vector<std::string>{"Plain", "Spinner"}));
    EXPECT_EQ(errors(), 0u);
}

TEST_F(BehaviourRegistryTest, AnUnknownNameIsOneErrorLineAndAddsNothing) {
    eng::Object* o = engine.createObject("Wheel");
    EXPECT_EQ(registry.create("Spiner", *o), nullptr);
    EXPECT_TRUE(o->components().empty());
    auto logs = engine.trace.capturedOfType("log");
    ASSERT_EQ(logs.size(), 1u);
    EXPECT_NE(logs[0].dump().find("'Spiner'"), std::string::npos) << logs[0].dump();
}

TEST_F(BehaviourRegistryTest, DataSetsTheFieldsTheRegistrationLists) {
    eng::Object* o = engine.createObject("Wheel");
    auto list = eng::DataDocument::parse(R"(["Plain", {"type": "Spinner", "speed": 2.5, "turns": 3,
        "clockwise": true, "label": "fan", "axis": [1, 0, 0], "tint": [0.5, 0.5, 1, 1]}])",
                                         "scene.json");
    registry.attachAll(*o, list);
    ASSERT_NE(o->getComponent<Plain>(), nullptr);
    auto* s = o->getComponent<Spinner>();
    ASSERT_NE(s, nullptr);
    EXPECT_FLOAT_EQ(s->speed, 2.5f);
    EXPECT_EQ(s->turns, 3);
    EXPECT_TRUE(s->clockwise);
    EXPECT_EQ(s->label, "fan");
    EXPECT_EQ(s->axis, glm::vec3(1, 0, 0));
    EXPECT_EQ(s->tint, glm::vec4(0.5f, 0.5f, 1, 1));
}

struct BadEntry {
    const char* text;
    const char* path;
    const char* expected;
};

class BadBehaviourEntry : public BehaviourRegistryTest, public testing::WithParamInterface<BadEntry> {};

TEST_P(BadBehaviourEntry, ThrowsAtItsPathAndAddsNothing) {
    eng::Object* o = engine.createObject("Wheel");
    auto list = eng::DataDocument::parse(GetParam().text, "scene.json");
    try {
        registry.attachAll(*o, list);
        // FAIL returns from the test when nothing was thrown. An exception of another type is not
        // caught below and fails the test by itself.
        FAIL() << "accepted " << GetParam().text;
    } catch (const eng::DataError& e) {
        EXPECT_EQ(e.file(), "scene.json");
        EXPECT_EQ(e.path(), GetParam().path);
        EXPECT_NE(e.expected().find(GetParam().expected), std::string::npos) << e.what();
    }
    EXPECT_EQ(o->getComponent<Spinner>(), nullptr) << "a bad entry must not leave a half-set behaviour";
}

// Paths count entries from 0 and are empty when the list itself is wrong. For "sped" the list of
// settable fields must start with axis, which was registered fifth, so the message does not follow
// registration order.
INSTANTIATE_TEST_SUITE_P(BehaviourRegistry, BadBehaviourEntry,
                         testing::Values(BadEntry{R"(["Spiner"])", "[0]", "no 'Spiner'; known: Plain, Spinner"},
                                         BadEntry{R"([{"speed": 1}])", "[0].type", "missing"},
                                         BadEntry{R"([{"type": "Spinner", "sped": 1}])", "[0].sped",
                                                  "fields data can set: axis"},
                                         BadEntry{R"([{"type": "Spinner", "speed": "fast"}])", "[0].speed", "a number"},
                                         BadEntry{R"([{"type": "Spinner", "turns": 1.5}])", "[0].turns", "an integer"},
                                         BadEntry{R"([{"type": "Spinner", "axis": [1, 0]}])", "[0].axis", "[x, y, z]"},
                                         BadEntry{R"([{"type": "Plain", "speed": 1}])", "[0].speed", "none"},
                                         BadEntry{R"([7])", "[0]", "a behaviour's name"},
                                         BadEntry{R"({"type": "Spinner"})", "", "an array"}));

}  // namespace
