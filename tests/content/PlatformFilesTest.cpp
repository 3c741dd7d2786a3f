/*
 * Gives the settings and the preference store a JSON file with one value of the wrong type and
 * checks that exactly one error is logged, with the file's full path and the key. Each test writes
 * its file to a temporary folder, loads it and reads the errors from the trace.
 */
#include "engine/core/Log.h"
#include "engine/core/Trace.h"
#include "engine/platform/FilePrefStore.h"
#include "engine/platform/Settings.h"
#include "tests/support/TestServices.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <unistd.h>

namespace {

// The two files the platform reads, malformed: one error line naming the file and the JSON path.
class PlatformFiles : public testing::Test {
protected:
    void SetUp() override {
        eng::Log::setQuiet(true);
        std::filesystem::create_directories(folder);
    }
    // Runs after a failed ASSERT too, so the folder does not stay behind.
    void TearDown() override { std::filesystem::remove_all(folder); }
    std::vector<std::string> errors() const {
        std::vector<std::string> out;
        for (const auto& e : doubles.trace.capturedOfType("log"))
            if (e["level"] == "error") out.push_back(e["text"]);
        return out;
    }
    testsupport::TestServices doubles;  // its trace gets the log
    std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("fd-platform-files-" + std::to_string(::getpid()));
};

// One bad value does not fail the file: loadFile returns true, and the key still reads as true.
TEST_F(PlatformFiles, ASettingsFileWithAWrongTypeNamesTheFileAndTheKey) {
    std::ofstream(folder / "settings.json") << R"({"networkReachable": "yes"})";
    eng::Settings settings;
    EXPECT_TRUE(settings.loadFile(folder / "settings.json"));
    EXPECT_TRUE(settings.getBool("networkReachable"));
    ASSERT_EQ(errors().size(), 1u);
    EXPECT_NE(errors()[0].find((folder / "settings.json").string() + ": networkReachable: expected a bool"),
              std::string::npos)
        << errors()[0];
}

// The constructor reads the file, so the error is there before any value is asked for. The text
// "3" is not taken as a number.
TEST_F(PlatformFiles, AStoreFileWithAWrongTypeNamesTheFileAndTheKey) {
    std::ofstream(folder / "prefs.json") << R"({"Points": 200, "CurentLevel": "3"})";
    eng::FilePrefStore store(folder);
    ASSERT_EQ(errors().size(), 1u);
    EXPECT_NE(errors()[0].find((folder / "prefs.json").string() + ": CurentLevel: expected an integer"),
              std::string::npos)
        << errors()[0];
}

}  // namespace
