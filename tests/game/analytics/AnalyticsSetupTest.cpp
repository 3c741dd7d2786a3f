/*
 * Checks that the analytics settings reach the loggers a splash scene creates: first the endpoint
 * and ids as read from the settings, then the tracking ids in the hits sent. The second test runs
 * one engine for each value of the store flag, reloads the splash, and reads the ids back from the
 * request URLs. Settings and flag are in place before the first scene loads, because the loggers
 * settle their ids as they start.
 */
#include "AnalyticsTestSupport.h"

#include "game/analytics/GoogleAnalytics.h"
#include "game/analytics/GoogleAnalytics_Amazon.h"
#include "game/analytics/GoogleAnalytics_Android.h"
#include "tests/support/EngineTest.h"

namespace analytics_test {
namespace {

using AnalyticsSetup = AnalyticsTest;

TEST_F(AnalyticsSetup, TheSettingsFileNamesTheEndpointAndTheIds) {
    eng::Settings settings;
    declareAnalyticsSettings(settings);
    EXPECT_EQ(settings.getString(AnalyticsLogger::endpointKey), "https://www.google-analytics.com");
    // Drops the lines logged so far, so the error check below sees only what loading this JSON
    // logs.
    trace().clearCaptured();
    EXPECT_TRUE(settings.loadString(
        R"({"analyticsEndpoint": "http://127.0.0.1:8080", "AddIds": {"propertyID": "UA-123456789-01"}})"));
    EXPECT_TRUE(logLines("error").empty());
    EXPECT_EQ(settings.getString(AnalyticsLogger::endpointKey), "http://127.0.0.1:8080");
    EXPECT_EQ(settings.getObject(AddIds::settingKey)["propertyID"], "UA-123456789-01");
}

// The splash's loggers on both store builds: the variant of the other store sends under the
// placeholder id for the whole run, and the objects stay single across loads of the splash.
TEST_F(AnalyticsSetup, TheSplashLoggersSendUnderTheIdsOfTheBuildsStore) {
    struct Case {
        int amazonAds;
        std::string main, android, amazon;
    };
    const Case cases[] = {
        {0, "UA-123456789-01", "UA-123456789-01", "00-00000000-0"},
        {1, "UA-987654321-02", "00-00000000-0", "UA-987654321-02"},
    };
    useSettings(R"({"AddIds": {"propertyID": "UA-123456789-01", "AmazonPropertyID": "UA-987654321-02"}})");
    for (const Case& c : cases) {
        SCOPED_TRACE("AmazonAds " + std::to_string(c.amazonAds));
        store().write("AmazonAds", c.amazonAds);
        // Starts the URL list afresh, so that indices 0 to 2 below are this case's hits.
        http().clearRequestedUrls();
        eng::Engine& engine = newEngine();
        addScenes(engine, [](eng::Engine& e) { addAnalyticsObjects(e); });
        engine.loadFirstScene();
        step(engine, 2);
        // Only "Splash" has a builder that adds loggers, so the middle load is the one that
        // creates second copies.
        for (const char* scene : {"Main Menu", "Splash", "Main Menu"}) {
            engine.loadScene(scene);
            step(engine, 2);
        }
        EXPECT_EQ(engine.findObjectsOfType<GoogleAnalytics>().size(), 1u);
        EXPECT_EQ(engine.findObjectsOfType<GoogleAnalytics_Android>().size(), 1u);
        EXPECT_EQ(engine.findObjectsOfType<GoogleAnalytics_Amazon>().size(), 1u);
        ASSERT_NE(engine.find("GoogleAnalytics"), nullptr);

        GoogleAnalytics::instance.LogScreen("Main Menu");
        GoogleAnalytics_Android::instance.LogScreen("Happy Farm");
        GoogleAnalytics_Amazon::instance.LogScreen("Happy Farm");
        ASSERT_EQ(urls().size(), 3u);
        EXPECT_EQ(param(urls()[0], "tid"), c.main);
        EXPECT_EQ(param(urls()[1], "tid"), c.android);
        EXPECT_EQ(param(urls()[2], "tid"), c.amazon);
        // Starts at 1 because the main logger sends a plain 1 as its name and bundle, not these
        // scene fields.
        for (size_t i = 1; i < 3; ++i) {
            EXPECT_EQ(param(urls()[i], "aid"), "com.quorvel.familyday");
            EXPECT_EQ(param(urls()[i], "an"), "Family+Day");
            EXPECT_EQ(param(urls()[i], "av"), std::string(eng::Device::applicationVersion));
        }
    }
}

}  // namespace
}  // namespace analytics_test
