#include "app/CommandLine.h"

#include <gtest/gtest.h>

TEST(CommandLine, AutoplayTakesOneEpisodeOneLevelOrAll) {
    struct Case {
        const char* value;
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
            ASSERT_TRUE(parsed) << error;
            EXPECT_EQ(parsed->autoplay, c.expected);
        } else {
            EXPECT_FALSE(parsed);
            EXPECT_NE(error.find("--autoplay"), std::string::npos) << error;
        }
    }
    std::string error;
    EXPECT_FALSE(CommandLine::parse({"--autoplay"}, error));
    EXPECT_FALSE(CommandLine::parse({}, error)->autoplay);
}

TEST(CommandLine, GlesAsksForThePhonesContext) {
    std::string error;
    EXPECT_TRUE(CommandLine::parse({"--gles"}, error)->gles);
    EXPECT_FALSE(CommandLine::parse({}, error)->gles);
}
