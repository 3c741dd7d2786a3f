/*
 * Checks how JSON data is read into a struct and how faults in it are reported. A sample reader
 * pulls typed values out of nodes, and a wrong value is expected to raise a DataError with the
 * file, the path from the root and the expectation. readData and readDataFile wrap such a reader:
 * they are expected to turn the error into one log line and an empty result. The last test checks
 * that nodes stay usable after the temporaries they came from are gone.
 */
#include "engine/core/Log.h"
#include "engine/core/Trace.h"
#include "engine/data/DataReader.h"
#include "tests/support/TestServices.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

struct Level {
    std::string name;
    float seconds;
    glm::vec3 start;
    std::vector<int> targets;
    bool night;
};

// Unknown keys are checked first, so a file with "secnds" is told about that key and not about a
// missing seconds. The braced initialiser then evaluates from left to right, which settles the
// fault that is reported when there are several: {"name": "a"} stops at seconds, before start and
// targets are looked at.
Level readLevel(const eng::DataNode& root) {
    root.allowOnly({"name", "seconds", "start", "targets", "night"});
    // A missing night gives false, but a night of another type, such as 1, is still an error.
    Level l{
        root["name"].asString(), root["seconds"].asFloat(), root["start"].asVec3(), {}, root.boolOr("night", false)};
    for (const eng::DataNode& t : root["targets"].items()) l.targets.push_back(t.asInt());
    return l;
}

struct BadCase {
    const char* text;
    const char* path;
    const char* expected;  // a part of the expectation
};

class MalformedData : public testing::TestWithParam<BadCase> {};

TEST_P(MalformedData, NamesTheFileThePathAndWhatWasExpected) {
    const BadCase& c = GetParam();
    try {
        readLevel(eng::DataDocument::parse(c.text, "levels/one.json"));
        FAIL() << "accepted " << c.text;
    } catch (const eng::DataError& e) {
        EXPECT_EQ(e.file(), "levels/one.json");
        EXPECT_EQ(e.path(), c.path);
        EXPECT_NE(e.expected().find(c.expected), std::string::npos) << e.what();
        EXPECT_NE(std::string(e.what()).find("levels/one.json: "), std::string::npos);
    }
}

// The numeric cases sit just beyond a type: 1e300 is a valid double but above a float's maximum of
// about 3.4e38, and 3000000000 is an integer above the 32-bit maximum of 2147483647. 1e99999 does
// not even fit a double, so it is refused while parsing, with an empty path, before the reader
// runs.
INSTANTIATE_TEST_SUITE_P(
    DataReader, MalformedData,
    testing::Values(
        BadCase{R"({"name": "a", "seconds": 1, "start": [0, 0, 0], "targets": [1, 2)", "", "valid JSON"},
        BadCase{R"([1, 2])", "", "an object"}, BadCase{R"({"name": "a", "seconds": 1e99999})", "", "valid JSON"},
        BadCase{R"({"seconds": 1, "start": [0, 0, 0], "targets": []})", "name", "missing"},
        BadCase{R"({"name": 7, "seconds": 1, "start": [0, 0, 0], "targets": []})", "name", "a string"},
        BadCase{R"({"name": "a", "seconds": "1", "start": [0, 0, 0], "targets": []})", "seconds", "a number"},
        BadCase{R"({"name": "a", "seconds": 1e300, "start": [0, 0, 0], "targets": []})", "seconds", "fits a float"},
        BadCase{R"({"name": "a", "seconds": 1, "start": [0, 0], "targets": []})", "start", "[x, y, z]"},
        BadCase{R"({"name": "a", "seconds": 1, "start": [0, "0", 0], "targets": []})", "start", "[x, y, z]"},
        BadCase{R"({"name": "a", "seconds": 1, "start": [0, 0, 0], "targets": [1, 2.5]})", "targets[1]", "an integer"},
        BadCase{R"({"name": "a", "seconds": 1, "start": [0, 0, 0], "targets": [3000000000]})", "targets[0]", "32-bit"},
        BadCase{R"({"name": "a", "seconds": 1, "start": [0, 0, 0], "targets": {}})", "targets", "an array"},
        BadCase{R"({"name": "a", "seconds": 1, "start": [0, 0, 0], "targets": [], "night": 1})", "night",
                "true or false"},
        BadCase{R"({"name": "a", "secnds": 1, "start": [0, 0, 0], "targets": []})", "secnds", "known: name"}));

TEST(DataReader, ReadsAWellFormedFileWithItsOptionalDefaults) {
    Level l = readLevel(eng::DataDocument::parse(
        R"({"name": "park", "seconds": 90.5, "start": [1, 2, 3], "targets": [4, -5]})", "levels/park.json"));
    EXPECT_EQ(l.name, "park");
    EXPECT_FLOAT_EQ(l.seconds, 90.5f);
    EXPECT_EQ(l.start, glm::vec3(1, 2, 3));
    EXPECT_EQ(l.targets, (std::vector<int>{4, -5}));
    EXPECT_FALSE(l.night);
}

TEST(DataReader, NestedPathsNameEveryStep) {
    auto root = eng::DataDocument::parse(R"({"levels": [{"steps": [{"at": [0, 0, 0]}, {"at": "here"}]}]})", "w.json");
    try {
        for (const auto& level : root["levels"].items())
            for (const auto& step : level["steps"].items()) step["at"].asVec3();
        FAIL();
    } catch (const eng::DataError& e) {
        EXPECT_EQ(e.path(), "levels[0].steps[1].at");
        // The whole message is compared here, so a change to its wording or separators has to be
        // made in this line too.
        EXPECT_STREQ(e.what(), "w.json: levels[0].steps[1].at: expected [x, y, z]");
    }
}

TEST(DataReader, ReadDataLogsOneErrorAndReturnsNothingOnABadFile) {
    eng::Log::setQuiet(true);
    // Has to exist before the first read, because the error lines are looked up in its trace.
    testsupport::TestServices doubles;
    auto bad = eng::readData<Level>(R"({"name": "a"})", "x.json", readLevel);
    EXPECT_FALSE(bad);
    auto logs = doubles.trace.capturedOfType("log");
    ASSERT_EQ(logs.size(), 1u);
    EXPECT_NE(logs[0].dump().find("x.json: seconds: expected"), std::string::npos) << logs[0].dump();

    auto missing = eng::readDataFile<Level>(std::filesystem::temp_directory_path() / "no-such-level.json", readLevel);
    EXPECT_FALSE(missing);
    auto folder = eng::readDataFile<Level>(std::filesystem::temp_directory_path(), readLevel);
    EXPECT_FALSE(folder);
    logs = doubles.trace.capturedOfType("log");
    // Captured lines add up over the test: index 0 is the bad text, 1 the missing file and 2 the
    // folder.
    ASSERT_EQ(logs.size(), 3u);
    EXPECT_NE(logs[1].dump().find("no-such-level.json: (root): expected a readable file (it does not exist)"),
              std::string::npos)
        << logs[1].dump();
    EXPECT_NE(logs[2].dump().find("not a regular file"), std::string::npos) << logs[2].dump();
}

TEST(DataReader, NodesOutliveTheirDocumentCall) {
    auto path = std::filesystem::temp_directory_path() / "familyday-data-reader.json";
    std::ofstream(path) << R"({"list": ["a", "b"]})";
    // The nodes returned by load and by the subscript are temporaries that end with this
    // statement. The items read below must therefore keep the parsed data and their own path alive
    // themselves.
    std::vector<eng::DataNode> items = eng::DataDocument::load(path)["list"].items();
    EXPECT_EQ(items[1].asString(), "b");
    EXPECT_EQ(items[1].path(), "list[1]");
    std::filesystem::remove(path);
}

}  // namespace
