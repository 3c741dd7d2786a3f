/*
 * Checks the class-wide ids in AddIds: their defaults, overriding them by name from JSON, and the
 * refusal of bad fields. A test loads JSON into the fixture's settings, applies it with
 * AddIds::load, and then reads the static getters and the logged errors. The ids outlive a test,
 * so the fixture loads a fresh Settings at the end to bring the defaults back.
 */
#include "engine/platform/Settings.h"
#include "game/core/AddIds.h"
#include "tests/support/EngineTest.h"

#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

namespace {

class AddIdsTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        AddIds::declareSettings(settings());
    }
    void TearDown() override {
        AddIds::load(eng::Settings());
        EngineTest::TearDown();
    }

    // The trace is cleared between the two loads, so errorLines() holds only what AddIds::load
    // reports. A failed ASSERT here leaves this helper but not the calling test, which goes on
    // with the earlier ids.
    void load(const std::string& json) {
        ASSERT_TRUE(settings().loadString(json, "test settings"));
        trace().clearCaptured();
        AddIds::load(settings());
    }

    std::vector<std::string> errorLines() const { return logLines("error"); }
};

TEST_F(AddIdsTest, DefaultsHaveTheFormOfEachAccount) {
    load("{}");
    const std::regex adUnit("ca-app-pub-[0-9]{16}/[0-9]{10}");
    struct Case {
        const char* field;
        std::string value;
        std::regex form;
    };
    // The bundle numbers are turned into text so that one table can hold every field.
    const Case cases[] = {
        {"AdmobBannerId", AddIds::AdmobBannerId(), adUnit},
        {"AdmobInterstitialId", AddIds::AdmobInterstitialId(), adUnit},
        {"AdmobNativeBannerId", AddIds::AdmobNativeBannerId(), std::regex("")},
        {"VideoAdId", AddIds::VideoAdId(), std::regex("[0-9]{7}")},
        {"Appkey", AddIds::Appkey(), std::regex("[0-9a-f]{8}")},
        {"propertyID", AddIds::propertyID(), std::regex("UA-[0-9]{9}-[0-9]{2}")},
        {"MoreGamesURL", AddIds::MoreGamesURL(),
         std::regex("https://play\\.google\\.com/store/apps/developer\\?id=.+")},
        {"AdmobBannerId_Amazon", AddIds::AdmobBannerId_Amazon(), std::regex("ca-app-pub-3940256099942544/6300978111")},
        {"AdmobInterstitialId_Amazon", AddIds::AdmobInterstitialId_Amazon(),
         std::regex("ca-app-pub-3940256099942544/1033173712")},
        {"AmazonPropertyID", AddIds::AmazonPropertyID(), std::regex("")},
        {"AppID", AddIds::AppID(), std::regex(".{21}")},
        {"InterstitialZoneID", AddIds::InterstitialZoneID(), std::regex(".{20}")},
        {"Version", AddIds::Version(), std::regex("1\\.0\\.7")},
        {"Bundle", std::to_string(AddIds::Bundle()), std::regex("7")},
        {"KeyPass", AddIds::KeyPass(), std::regex("")},
        {"KeyPath", AddIds::KeyPath(), std::regex(".+/1Keystore/[^/]+\\.keystore")},
        {"AVersion", AddIds::AVersion(), std::regex("1\\.2")},
        {"ABundle", std::to_string(AddIds::ABundle()), std::regex("2")},
        {"AKeyPass", AddIds::AKeyPass(), std::regex("")},
        {"AKeyPath", AddIds::AKeyPath(), std::regex(".+/1Keystore/[^/]+\\.keystore")},
    };
    // regex_match requires the whole value to fit, so eight digits would fail the pattern of seven
    // for VideoAdId.
    for (const Case& c : cases) EXPECT_TRUE(std::regex_match(c.value, c.form)) << c.field << " = " << c.value;
    EXPECT_FALSE(AddIds::AppName().empty());
    EXPECT_EQ(AddIds::APackage(), AddIds::Package());
    EXPECT_TRUE(errorLines().empty());
}

// Fields named in the JSON are replaced and the rest keep their defaults, as AdmobInterstitialId
// shows at the end of the first load.
TEST_F(AddIdsTest, TheSettingOverridesFieldsByName) {
    load(R"({"AddIds": {
        "AdmobBannerId": "ca-app-pub-1234567890123456/1234567890",
        "VideoAdId": "7654321",
        "Appkey": "0a1b2c3d",
        "propertyID": "UA-123456789-01",
        "AmazonPropertyID": "UA-987654321-02",
        "AdmobNativeBannerId": "ca-app-pub-1234567890123456/0987654321",
        "MoreGamesURL": "https://play.google.com/store/apps/developer?id=Someone+Else",
        "Bundle": 8,
        "KeyPass": "s3cr3t",
        "AKeyPass": "an0ther"
    }})");
    EXPECT_TRUE(errorLines().empty());
    EXPECT_EQ(AddIds::AdmobBannerId(), "ca-app-pub-1234567890123456/1234567890");
    EXPECT_EQ(AddIds::VideoAdId(), "7654321");
    EXPECT_EQ(AddIds::Appkey(), "0a1b2c3d");
    EXPECT_EQ(AddIds::propertyID(), "UA-123456789-01");
    EXPECT_EQ(AddIds::AmazonPropertyID(), "UA-987654321-02");
    EXPECT_EQ(AddIds::AdmobNativeBannerId(), "ca-app-pub-1234567890123456/0987654321");
    EXPECT_EQ(AddIds::MoreGamesURL(), "https://play.google.com/store/apps/developer?id=Someone+Else");
    EXPECT_EQ(AddIds::Bundle(), 8);
    EXPECT_EQ(AddIds::KeyPass(), "s3cr3t");
    EXPECT_EQ(AddIds::AKeyPass(), "an0ther");
    EXPECT_EQ(AddIds::AdmobInterstitialId(), "ca-app-pub-3940256099942544/1033173712");

    load("{}");
    EXPECT_EQ(AddIds::VideoAdId(), "0000000");
    EXPECT_EQ(AddIds::KeyPass(), "");
}

// An unknown name, a wrong type or a malformed value costs only that field: one error names it,
// and VideoAdId and Package from the same object still apply.
TEST_F(AddIdsTest, ABadFieldIsAnErrorNamingItAndTheRestApplies) {
    struct Case {
        std::string field;
        std::string value;  // JSON
    };
    // "AdmobBanner" is no field name, 2.5 is not a whole number, and 4294967296 is 2 to the power
    // of 32, too large for 32 bits. 12345678 has the digits of a valid Appkey but is a number, not
    // text, and "0A1B2C3D" has capitals where lower case is required. The & in "UA-12345&t=x"
    // would begin another key in a hit's URL.
    const Case cases[] = {
        {"AdmobBanner", R"("ca-app-pub-1234567890123456/1234567890")"},
        {"Bundle", R"("8")"},
        {"ABundle", "2.5"},
        {"ABundle", "4294967296"},
        {"Appkey", "12345678"},
        {"KeyPass", "123456"},
        {"Appkey", R"("0A1B2C3D")"},
        {"propertyID", R"("UA-12345&t=x")"},
        {"propertyID", R"("UA-1234-5")"},
        {"AmazonPropertyID", R"("UA-123456789-012")"},
        {"AppID", R"("app")"},
        {"InterstitialZoneID", R"("vz0000000000000000001")"},
        {"AmazonPropertyID", R"("G-ABCDEF")"},
        {"AdmobBannerId", R"("ca-app-pub-1234/1234567890")"},
        {"AdmobInterstitialId_Amazon", "null"},
        {"MoreGamesURL", R"x("javascript:alert(1)")x"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field + " = " + c.value);
        // The value is pasted in as raw JSON, so text values bring their own quotes. For ABundle
        // and 2.5 the object begins {"ABundle": 2.5, "VideoAdId": "7654321".
        load(R"({"AddIds": {")" + c.field + R"(": )" + c.value + R"(, "VideoAdId": "7654321", "Package": "x.y"}})");
        std::vector<std::string> errors = errorLines();
        ASSERT_EQ(errors.size(), 1u);
        // The name is searched with its quotes, so that an error about "ABundle" cannot pass for
        // one about "Bundle".
        EXPECT_NE(errors[0].find("\"" + c.field + "\""), std::string::npos) << errors[0];
        EXPECT_EQ(AddIds::VideoAdId(), "7654321");
        EXPECT_EQ(AddIds::Package(), "x.y");
    }
    // Six digits where seven are needed: the refused value leaves the default in place.
    load(R"({"AddIds": {"VideoAdId": "123456"}})");
    ASSERT_EQ(errorLines().size(), 1u);
    EXPECT_EQ(AddIds::VideoAdId(), "0000000");
}

// A password under a name mistyped by one letter, like KeyPas, would otherwise end up in the log.
// The values all contain "hunter", so one search covers the unknown name, the wrong type and the
// malformed text.
TEST_F(AddIdsTest, ErrorLinesNeverQuoteTheValue) {
    load(R"({"AddIds": {"KeyPas": "hunter2", "AKeyPass": ["hunter3"], "Appkey": "hunter4"}})");
    std::vector<std::string> errors = errorLines();
    ASSERT_EQ(errors.size(), 3u);
    for (const std::string& line : errors) EXPECT_EQ(line.find("hunter"), std::string::npos) << line;
    EXPECT_EQ(AddIds::AKeyPass(), "");
}

// A load replaces the whole set and does not merge into the earlier one, so 1112223 does not
// survive loading an empty object.
TEST_F(AddIdsTest, EachLoadStartsAgainFromTheDefaults) {
    EXPECT_EQ(AddIds::VideoAdId(), "0000000");  // never loaded: the defaults
    load(R"({"AddIds": {"VideoAdId": "1112223"}})");
    EXPECT_EQ(AddIds::VideoAdId(), "1112223");
    load("{}");
    EXPECT_EQ(AddIds::VideoAdId(), "0000000");
}

}  // namespace
