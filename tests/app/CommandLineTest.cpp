/*
 * Runs argument lists through CommandLine::parse and checks both outcomes: the options a good line
 * yields, and the error text a bad one leaves. Two tests walk a table of cases, and the --gles
 * test checks the flag given and absent. A refused line comes back as an empty result, so the
 * tables assert success before they look inside it.
 */
#include "app/CommandLine.h"

#include <gtest/gtest.h>

TEST(CommandLine, AutoplayTakesOneEpisodeOneLevelOrAll) {
    struct Case {
        const char* value;
        // Empty when the value must be refused. Otherwise the first member is the level, unset for
        // a whole episode, and the second is 2 for "ep2" values, 0 for plain "all" and left at its
        // default for "ep1".
        std::optional<AutoplayRequest> expected;
    };
    const Case cases[] = {
        {"ep1:all", AutoplayRequest{}},
        {"ep1:0", AutoplayRequest{0}},
        {"ep1:9", AutoplayRequest{9}},
        {"ep1:10", std::nullopt},
        {"ep1:-1", std::nullopt},
        {"ep1:", std::nullopt},
        {"ep1:3x", std::nullopt},
        {"ep2:all", AutoplayRequest{std::nullopt, 2}},
        {"ep2:0", AutoplayRequest{0, 2}},
        {"ep2:9", AutoplayRequest{9, 2}},
        {"ep2:10", std::nullopt},
        {"ep3:all", std::nullopt},
        {"all", AutoplayRequest{std::nullopt, 0}},
        {"all:3", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        std::string error;
        auto parsed = CommandLine::parse({"--autoplay", c.value}, error);
        if (c.expected) {
            // An ASSERT, since the next line dereferences the result; a failure here ends the test
            // and the later rows do not run.
            ASSERT_TRUE(parsed) << error;
            EXPECT_EQ(parsed->autoplay, c.expected);
        } else {
            EXPECT_FALSE(parsed);
            // The message has to name the option at fault.
            EXPECT_NE(error.find("--autoplay"), std::string::npos) << error;
        }
    }
    // A missing value is an error, while an empty argument list parses and leaves autoplay unset.
    std::string error;
    EXPECT_FALSE(CommandLine::parse({"--autoplay"}, error));
    EXPECT_FALSE(CommandLine::parse({}, error)->autoplay);
}

TEST(CommandLine, GlesAsksForThePhonesContext) {
    std::string error;
    EXPECT_TRUE(CommandLine::parse({"--gles"}, error)->gles);
    EXPECT_FALSE(CommandLine::parse({}, error)->gles);
}

// The soak options: whole numbers, at least one pass, and only with an autoplay to repeat.
TEST(CommandLine, SoakOptionsTakeWholeCountsAndNeedAnAutoplay) {
    struct Case {
        std::vector<std::string> args;
        // Both counts are read only in rows without an error; std::nullopt there means the option
        // was not given and must stay unset.
        std::optional<int> passes;
        std::optional<long> idle;
        const char* error;  // part of the usage error; null when the line parses
    };
    const Case cases[] = {
        {{"--autoplay", "all", "--autoplay-passes", "3"}, 3, std::nullopt, nullptr},
        {{"--autoplay", "all", "--idle-frames", "216000"}, std::nullopt, 216000, nullptr},
        {{"--autoplay", "ep1:all", "--autoplay-passes", "1", "--idle-frames", "0"}, 1, 0, nullptr},
        {{"--autoplay", "all", "--autoplay-passes", "0"}, {}, {}, "--autoplay-passes needs a whole number from 1"},
        {{"--autoplay", "all", "--autoplay-passes", "-2"}, {}, {}, "--autoplay-passes needs a whole number from 1"},
        {{"--autoplay", "all", "--autoplay-passes", "2.5"}, {}, {}, "--autoplay-passes needs a whole number from 1"},
        {{"--autoplay", "all", "--autoplay-passes"}, {}, {}, "--autoplay-passes needs a value"},
        {{"--autoplay", "all", "--idle-frames", "lots"}, {}, {}, "--idle-frames needs a whole number"},
        {{"--autoplay", "all", "--idle-frames", "-1"}, {}, {}, "--idle-frames needs a whole number"},
        {{"--autoplay-passes", "2"}, {}, {}, "--autoplay-passes needs --autoplay"},
        {{"--headless", "--idle-frames", "60"}, {}, {}, "--idle-frames needs --autoplay"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.args));
        std::string error;
        auto parsed = CommandLine::parse(c.args, error);
        if (!c.error) {
            ASSERT_TRUE(parsed) << error;
            // Either option alone makes a soak run, even "--idle-frames 0" beside a single pass.
            EXPECT_TRUE(parsed->soak());
            EXPECT_EQ(parsed->autoplayPasses, c.passes);
            EXPECT_EQ(parsed->idleFrames, c.idle);
        } else {
            EXPECT_FALSE(parsed);
            EXPECT_NE(error.find(c.error), std::string::npos) << error;
        }
    }
    std::string error;
    // A plain autoplay, with neither count, is not a soak.
    EXPECT_FALSE(CommandLine::parse({"--autoplay", "all"}, error)->soak());
}
