/*
 * Checks how declared settings take values from JSON text or a file, and what is logged when
 * something does not fit. The fixture declares one key of each type, then the tests load a
 * document, read back through the typed getters and look at the captured error or warning lines.
 * Each load starts again from the defaults: a bad entry loses only its own value, while an
 * unusable document also drops what an earlier load had set.
 */
#include "PlatformTestSupport.h"
#include "engine/platform/Settings.h"

namespace eng::test {
namespace {

class SettingsTest : public PlatformTest {
protected:
    void SetUp() override {
        // GoogleTest calls only the most derived SetUp, so the base fixture's has to be called by
        // hand, here before anything is declared.
        PlatformTest::SetUp();
        settings.declareBool("storeBuild", false);
        settings.declareInt("bannerSize", 1);
        settings.declareFloat("delay", 0.5);
        settings.declareString("endpoint", "http://localhost");
        settings.declareObject("ids", {{"admob", "x"}});
    }
    // Both pieces must occur in the same line, so a key named in one error and a type named in
    // another do not count as a match.
    bool hasErrorNaming(const std::string& a, const std::string& b = "") {
        for (const auto& line : errorLines())
            if (line.find(a) != std::string::npos && line.find(b) != std::string::npos) return true;
        return false;
    }
    Settings settings;
};

TEST_F(SettingsTest, DeclaredKeysReadTheirDefaults) {
    // The fixture does not declare this key; Settings brings it along itself, with true as its
    // default.
    EXPECT_TRUE(settings.getBool("networkReachable"));
    EXPECT_FALSE(settings.getBool("storeBuild"));
    EXPECT_EQ(settings.getInt("bannerSize"), 1);
    EXPECT_DOUBLE_EQ(settings.getFloat("delay"), 0.5);
    EXPECT_EQ(settings.getString("endpoint"), "http://localhost");
    EXPECT_EQ(settings.getObject("ids"), (nlohmann::json{{"admob", "x"}}));
    EXPECT_TRUE(errorLines().empty());
}

TEST_F(SettingsTest, AnObjectOverridesTheDefaults) {
    EXPECT_TRUE(settings.loadString(R"({"networkReachable": false, "bannerSize": 2, "delay": 3,
                                        "endpoint": "http://127.0.0.1:8080", "ids": {"admob": "y"}})"));
    EXPECT_FALSE(settings.getBool("networkReachable"));
    EXPECT_EQ(settings.getInt("bannerSize"), 2);
    EXPECT_DOUBLE_EQ(settings.getFloat("delay"), 3.0);  // an integer is a fine number
    EXPECT_EQ(settings.getString("endpoint"), "http://127.0.0.1:8080");
    EXPECT_EQ(settings.getObject("ids")["admob"], "y");
    EXPECT_FALSE(settings.getBool("storeBuild"));
    EXPECT_TRUE(errorLines().empty());
}

TEST_F(SettingsTest, AnUnknownKeyIsAnErrorNamingItAndTheRestApply) {
    // The load still returns true: the result tells whether the document was usable, not whether
    // each key was. The second argument is the source name that the error line has to quote.
    EXPECT_TRUE(settings.loadString(R"({"netwrkReachable": false, "bannerSize": 2})", "run.json"));
    ASSERT_EQ(errorLines().size(), 1u);
    EXPECT_TRUE(hasErrorNaming("\"netwrkReachable\"", "run.json"));
    EXPECT_EQ(settings.getInt("bannerSize"), 2);
    EXPECT_TRUE(settings.getBool("networkReachable"));
}

// One bad entry: name becomes the test's suffix, and expected is the type word the error must
// contain beside the key.
struct WrongType {
    const char* name;
    const char* json;
    const char* key;
    const char* expected;
    // GoogleTest finds this by argument-dependent lookup and prints the JSON for a failing case
    // instead of the struct's raw bytes.
    friend void PrintTo(const WrongType& c, std::ostream* out) { *out << c.json; }
};

// SettingsTest is already a test fixture, so only the parameter interface is added; TestWithParam
// would bring in a second Test base.
class SettingsWrongType : public SettingsTest, public ::testing::WithParamInterface<WrongType> {};

TEST_P(SettingsWrongType, IsAnErrorNamingKeyAndTypeAndTheRestApply) {
    const WrongType& c = GetParam();
    nlohmann::json document = nlohmann::json::parse(c.json);
    // A valid entry beside the bad one, to show that the rest of the document is still applied.
    document["endpoint"] = "http://elsewhere";
    EXPECT_TRUE(settings.loadString(document.dump()));
    ASSERT_EQ(errorLines().size(), 1u);
    EXPECT_TRUE(hasErrorNaming(std::string("\"") + c.key + "\"", c.expected)) << errorLines()[0];
    EXPECT_EQ(settings.getString("endpoint"), "http://elsewhere");
}

// Conversions are strict: 1 is no bool and 1.5 is not cut down to an int. 4294967296 is 2^32,
// which would become 0 if narrowed to 32 bits, so the range has to be checked before narrowing.
INSTANTIATE_TEST_SUITE_P(
    Cases, SettingsWrongType,
    ::testing::Values(WrongType{"BoolAsString", R"({"networkReachable": "yes"})", "networkReachable", "bool"},
                      WrongType{"BoolAsNumber", R"({"networkReachable": 1})", "networkReachable", "bool"},
                      WrongType{"IntAsFloat", R"({"bannerSize": 1.5})", "bannerSize", "int"},
                      WrongType{"IntOutOfRange", R"({"bannerSize": 4294967296})", "bannerSize", "int"},
                      WrongType{"NumberAsString", R"({"delay": "soon"})", "delay", "number"},
                      WrongType{"ObjectAsArray", R"({"ids": [1]})", "ids", "object"},
                      WrongType{"BoolAsNull", R"({"storeBuild": null})", "storeBuild", "bool"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SettingsTest, AWrongTypeKeepsTheDefaultEvenAfterAnEarlierLoad) {
    settings.loadString(R"({"bannerSize": 2})");
    // The rejected value falls back to the declared 1, not to the 2 from the load before.
    settings.loadString(R"({"bannerSize": "two"})");
    EXPECT_EQ(settings.getInt("bannerSize"), 1);
}

TEST_F(SettingsTest, TextThatIsNotJsonIsOneErrorAndAllDefaults) {
    settings.loadString(R"({"bannerSize": 2})");
    // The text breaks off after a complete entry, yet that 3 is not applied either: the key goes
    // from 2 back to 1.
    EXPECT_FALSE(settings.loadString(R"({"bannerSize": 3,)", "broken.json"));
    ASSERT_EQ(errorLines().size(), 1u);
    EXPECT_TRUE(hasErrorNaming("broken.json", "parse error"));
    EXPECT_EQ(settings.getInt("bannerSize"), 1);
}

TEST_F(SettingsTest, AJsonValueThatIsNotAnObjectIsOneErrorAndAllDefaults) {
    // This parses as JSON, but the top level is an array, and the object inside it is not searched
    // for settings.
    EXPECT_FALSE(settings.loadString(R"([{"bannerSize": 3}])"));
    ASSERT_EQ(errorLines().size(), 1u);
    EXPECT_TRUE(hasErrorNaming("expected an object of settings, not a JSON array"));
    EXPECT_EQ(settings.getInt("bannerSize"), 1);
}

TEST_F(SettingsTest, LoadsAFileAndAnUnreadableFileIsOneErrorAndAllDefaults) {
    TempFolder folder;
    writeText(folder / "settings.json", R"({"networkReachable": false})");
    EXPECT_TRUE(settings.loadFile(folder / "settings.json"));
    EXPECT_FALSE(settings.getBool("networkReachable"));

    // The first load set networkReachable to false; the failed one must bring back true, not leave
    // the old value standing.
    EXPECT_FALSE(settings.loadFile(folder / "missing.json"));
    ASSERT_EQ(errorLines().size(), 1u);
    EXPECT_TRUE(hasErrorNaming((folder / "missing.json").string()));
    EXPECT_TRUE(settings.getBool("networkReachable"));
}

TEST_F(SettingsTest, ReadingAnUndeclaredKeyOrAsAnotherTypeIsAnErrorAndAZeroValue) {
    EXPECT_EQ(settings.getInt("nothing"), 0);
    EXPECT_TRUE(hasErrorNaming("\"nothing\"", "never declared"));
    // The key exists as an int, but a getter does not convert: the result is the zero value of the
    // type asked for, not the text "1".
    EXPECT_EQ(settings.getString("bannerSize"), "");
    EXPECT_TRUE(hasErrorNaming("\"bannerSize\"", "read as string"));
    EXPECT_EQ(errorLines().size(), 2u);
}

TEST_F(SettingsTest, ASecondDeclarationThatDiffersIsAnErrorAndTheFirstStays) {
    settings.declareInt("bannerSize", 1);  // the same again: fine
    EXPECT_TRUE(errorLines().empty());
    // A different type and a different default are each refused with an error of their own, hence
    // two lines, and the first declaration's 1 still reads back.
    settings.declareString("bannerSize", "1");
    settings.declareInt("bannerSize", 2);
    EXPECT_EQ(errorLines().size(), 2u);
    EXPECT_EQ(settings.getInt("bannerSize"), 1);
}

TEST_F(SettingsTest, AnObjectKeyNeedsAnObjectDefault) {
    settings.declareObject("notAnObject", 5);
    // The bad default is refused at the declaration, so the key does not exist afterwards.
    EXPECT_FALSE(settings.isDeclared("notAnObject"));
    EXPECT_TRUE(hasErrorNaming("\"notAnObject\""));
}

TEST_F(SettingsTest, DeclaringAfterTheLoadIsAWarning) {
    // Even an empty document counts as a load. The late key still works with its default, but
    // draws a warning.
    settings.loadString("{}");
    settings.declareBool("late", true);
    EXPECT_TRUE(settings.getBool("late"));
    ASSERT_EQ(warningLines().size(), 1u);
    EXPECT_NE(warningLines()[0].find("\"late\""), std::string::npos);
}

}  // namespace
}  // namespace eng::test
