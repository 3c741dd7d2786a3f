/*
 * Shared base for the platform tests: a temporary folder that cleans up after itself, whole-file
 * text helpers, and a fixture that turns log output into data. Log lines go into an in-memory
 * trace, and the fixture filters them by level so that tests can count and search them.
 */
#pragma once
#include "engine/core/Log.h"
#include "engine/core/Trace.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace eng::test {

// A fresh folder per test, removed with everything in it afterwards.
class TempFolder {
public:
    TempFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "familyday-test-XXXXXX").string();
        // mkdtemp replaces the X characters in place, so it needs a writable string and the path
        // can be taken only afterwards.
        if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
        path_ = pattern;
    }
    ~TempFolder() {
        // The overload with an error code reports failure without throwing, which a destructor
        // must not do.
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    // A copy would delete the same folder a second time, while the first owner may still be using
    // it.
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

private:
    std::filesystem::path path_;
};

inline void writeText(const std::filesystem::path& file, const std::string& text) {
    // The unnamed stream is closed at the end of this statement, so the text can be read back
    // straight away.
    std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
}

// A file that can't be opened gives an empty string, so compare with expected text or check
// existence to tell the two apart.
inline std::string readText(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Captures the trace in memory and keeps log lines off stderr for the length of a test.
class PlatformTest : public ::testing::Test {
protected:
    PlatformTest() { trace.captureInMemory(true); }
    void SetUp() override { Log::setQuiet(true); }
    void TearDown() override { Log::setQuiet(false); }

    std::vector<std::string> logLines(const std::string& level) const {
        std::vector<std::string> lines;
        for (const auto& event : trace.capturedOfType("log"))
            if (event["level"] == level) lines.push_back(event["text"]);
        return lines;
    }
    std::vector<std::string> errorLines() const { return logLines("error"); }
    std::vector<std::string> warningLines() const { return logLines("warning"); }

    Trace trace;
    // Refers to trace, so it must be declared after it and is destroyed before it.
    Log::ToTrace logToTrace{trace};
};

}  // namespace eng::test
