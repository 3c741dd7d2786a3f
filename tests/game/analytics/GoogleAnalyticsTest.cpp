/*
 * Pins down the hits the analytics loggers send, by reading the URLs that a fake HTTP service
 * records. A typical test sets the ids and the store flag, makes an engine, loads a scene whose
 * builder adds loggers, steps it so that they start, and then logs through the class-wide
 * instance. The order matters, because the main logger's id and the screen size are taken at the
 * start and later changes are ignored. Other tests follow the instance itself: duplicates,
 * destruction, the end of the engine, and calls made while there is no logger.
 */
#include "AnalyticsTestSupport.h"

#include "game/analytics/GoogleAnalytics.h"
#include "game/analytics/GoogleAnalytics_Amazon.h"
#include "game/analytics/GoogleAnalytics_Android.h"
#include "game/analytics/GoogleAnalytics_iOS.h"
#include "game/core/AddIds.h"
#include "game/core/ScreenLogger.h"
#include "tests/support/EngineTest.h"

namespace analytics_test {
namespace {

using Analytics = AnalyticsTest;

// Letters, digits and ()*-._~ pass through, a space becomes a plus sign, and the other bytes here
// become % with two lowercase hex digits. The work is done byte by byte, not by character: the
// euro sign is three bytes in UTF-8, so it gives %e2%82%ac.
TEST(AnalyticsEscape, WritesEachByteByTheRule) {
    struct Case {
        std::string text;
        std::string escaped;
    };
    // The embedded null is given with a length of 3, because the literal alone would end at the
    // null and test only "a". The pair \x7e\x7f sits on the upper edge of ASCII: "~" is kept and
    // the byte after it is escaped.
    const Case cases[] = {
        {"", ""},
        {"Level1Start", "Level1Start"},
        {"Main Menu", "Main+Menu"},
        {"  ", "++"},
        {"()*-._~", "()*-._~"},
        {"a&b=c/d", "a%26b%3dc%2fd"},
        {"!\"#$%&'+,/:;<=>?@[]\\^`{}|", "%21%22%23%24%25%26%27%2b%2c%2f%3a%3b%3c%3d%3e%3f%40%5b%5d%5c%5e%60%7b%7d%7c"},
        {"\x01\t\n\x1f", "%01%09%0a%1f"},
        {"\x7e\x7f", "~%7f"},
        {"Caf\xc3\xa9", "Caf%c3%a9"},
        {"\xe2\x82\xac 5", "%e2%82%ac+5"},
        {std::string("a\0b", 3), "a%00b"},
        {"\xff", "%ff"},
        {"AZaz09", "AZaz09"},
    };
    for (const Case& c : cases) EXPECT_EQ(AnalyticsLogger::escape(c.text), c.escaped) << c.text;
}

// Compares whole URLs, so the order of the keys and the constant fields count as well as the
// values. The two stems differ only in t=appview and t=event; each case adds its own tail, with cd
// for a screen or ec and ea for an event, and then the same qt and z.
TEST_F(Analytics, EachHitKindGoesToItsExactUrl) {
    useSettings(R"({"AddIds": {"propertyID": "UA-123456789-01"}})");
    eng::Engine& engine = newEngine();
    addScenes(engine, [](eng::Engine& e) { e.createObject("Analytics")->addComponent<GoogleAnalytics>(); });
    engine.loadFirstScene();
    step(engine);

    // The version is read from the device, so a new application version does not break the
    // expected text, while the screen size is the one SetUp gives the device.
    const std::string screen =
        "https://www.google-analytics.com/collect?v=1&ul=en-us&t=appview&sr=1080x1920&an=1&a=448166238"
        "&tid=UA-123456789-01&aid=1&cid=6f1c2b3a-9d4e-4f5a-8b6c-7d8e9f0a1b2c&_u=.sB&av=" +
        std::string(eng::Device::applicationVersion) + "&_v=ma1b3";
    const std::string event =
        "https://www.google-analytics.com/collect?v=1&ul=en-us&t=event&sr=1080x1920&an=1&a=448166238"
        "&tid=UA-123456789-01&aid=1&cid=6f1c2b3a-9d4e-4f5a-8b6c-7d8e9f0a1b2c&_u=.sB&av=" +
        std::string(eng::Device::applicationVersion) + "&_v=ma1b3";
    struct Case {
        std::function<void()> log;
        std::string url;
    };
    // Empty texts still send their key with nothing after the equals sign. In "Level 3 Start &
    // win=yes/no" a bare & would end the title and begin a new key called win, so the & arrives as
    // %26 and the = as %3d.
    const Case cases[] = {
        {[] { GoogleAnalytics::instance.LogScreen("Main Menu"); }, screen + "&cd=Main+Menu&qt=2500&z=185"},
        {[] { GoogleAnalytics::instance.LogScreen(""); }, screen + "&cd=&qt=2500&z=185"},
        {[] { GoogleAnalytics::instance.LogScreen("Level 3 Start & win=yes/no"); },
         screen + "&cd=Level+3+Start+%26+win%3dyes%2fno&qt=2500&z=185"},
        {[] { GoogleAnalytics::instance.LogScreen("Caf\xc3\xa9"); }, screen + "&cd=Caf%c3%a9&qt=2500&z=185"},
        {[] { GoogleAnalytics::instance.LogEvent("Level", "Extra Time"); },
         event + "&ec=Level&ea=Extra+Time&qt=2500&z=185"},
        {[] { GoogleAnalytics::instance.LogEvent("a+b", "x?y"); }, event + "&ec=a%2bb&ea=x%3fy&qt=2500&z=185"},
        {[] { GoogleAnalytics::instance.LogEvent("", ""); }, event + "&ec=&ea=&qt=2500&z=185"},
    };
    for (const Case& c : cases) c.log();
    // The hits are matched to the cases by index, which works because each call records one URL in
    // call order. The count is asserted first, so a missing hit ends the test before the loop can
    // read past the end.
    ASSERT_EQ(urls().size(), std::size(cases));
    for (size_t i = 0; i < std::size(cases); ++i) EXPECT_EQ(urls()[i], cases[i].url) << "hit " << i;
}

// The application name is escaped but aid and av go out as written: "Family Day: Twins!" becomes
// Family+Day%3a+Twins%21, while the + and / in "1.2+b/3" stay. Text put into those two scene
// fields must therefore already be fit for a query.
TEST_F(Analytics, VariantsSendTheirSceneFieldsAndOnlyTheMarkedOnesAreEscaped) {
    eng::Engine& engine = newEngine();
    addScenes(engine, [](eng::Engine&) {});
    // The loggers are added in the second scene on purpose. In the first one, with no store flag
    // set, the iOS and Amazon variants would send the placeholder id instead of the ids given
    // here.
    engine.loadScene("Main Menu");
    step(engine);
    addLogger<GoogleAnalytics_Android>(engine, "Android");
    GoogleAnalytics_iOS* empty = addLogger<GoogleAnalytics_iOS>(engine, "iOS", "");
    empty->bundleID = empty->appName = empty->appVersion = "";
    GoogleAnalytics_Amazon* odd = addLogger<GoogleAnalytics_Amazon>(engine, "Amazon", "UA-000000001-01");
    odd->appName = "Family Day: Twins!";
    odd->bundleID = "com.quorvel.familyday+amazon";
    odd->appVersion = "1.2+b/3";
    step(engine);

    GoogleAnalytics_Android::instance.LogScreen("Happy Farm");
    GoogleAnalytics_iOS::instance.LogScreen("x");
    GoogleAnalytics_Amazon::instance.LogScreen("y");
    ASSERT_EQ(urls().size(), 3u);
    EXPECT_EQ(urls()[0],
              "https://www.google-analytics.com/collect?v=1&ul=en-us&t=appview&sr=1080x1920&an=Family+Day"
              "&a=448166238&tid=UA-111111111-11&aid=com.quorvel.familyday&cid=6f1c2b3a-9d4e-4f5a-8b6c-7d8e9f0a1b2c"
              "&_u=.sB&av=1.0.7&_v=ma1b3&cd=Happy+Farm&qt=2500&z=185");
    // Scene fields left empty still give their keys, with empty values.
    EXPECT_EQ(urls()[1],
              "https://www.google-analytics.com/collect?v=1&ul=en-us&t=appview&sr=1080x1920&an=&a=448166238&tid="
              "&aid=&cid=6f1c2b3a-9d4e-4f5a-8b6c-7d8e9f0a1b2c&_u=.sB&av=&_v=ma1b3&cd=x&qt=2500&z=185");
    EXPECT_EQ(param(urls()[2], "an"), "Family+Day%3a+Twins%21");
    EXPECT_EQ(param(urls()[2], "aid"), "com.quorvel.familyday+amazon");
    EXPECT_EQ(param(urls()[2], "av"), "1.2+b/3");
}

// The store flag is read as the logger starts, and of the values tried only 1 selects
// AmazonPropertyID; an absent flag, 0 and 2 all give propertyID.
TEST_F(Analytics, TheMainLoggersTrackingIdFollowsTheStoreFlagAtStartOnly) {
    struct Case {
        std::optional<int> flag;
        std::string settings;
        std::string tid;
    };
    const std::string both = R"({"AddIds": {"propertyID": "UA-123456789-01", "AmazonPropertyID": "UA-987654321-02"}})";
    // The last case sets no AmazonPropertyID: with the flag at 1 the hit does not fall back to the
    // propertyID that is there.
    const Case cases[] = {
        {std::nullopt, both, "UA-123456789-01"},
        {0, both, "UA-123456789-01"},
        {1, both, "UA-987654321-02"},
        {2, both, "UA-123456789-01"},
        {1, R"({"AddIds": {"propertyID": "UA-123456789-01"}})", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flag ? std::to_string(*c.flag) : "absent");
        useSettings(c.settings);
        // Each case ends with a flag in the store, so clearing it here keeps an absent flag truly
        // absent wherever that case stands in the table.
        store().clear();
        if (c.flag) store().write("AmazonAds", *c.flag);
        http().clearRequestedUrls();
        eng::Engine& engine = newEngine();
        addScenes(engine, [](eng::Engine& e) { e.createObject("Analytics")->addComponent<GoogleAnalytics>(); });
        engine.loadFirstScene();
        step(engine);
        GoogleAnalytics::instance.LogScreen("Splash");
        // Turns the flag over between the two hits: 1 becomes 0, and anything else becomes 1,
        // including an absent flag, since an empty optional never equals 1. Both hits must still
        // carry the same tid, so neither the write nor the scene load may choose the id again.
        store().write("AmazonAds", c.flag == 1 ? 0 : 1);
        engine.loadScene("Main Menu");
        step(engine, 2);
        GoogleAnalytics::instance.LogScreen("Main Menu");
        ASSERT_EQ(urls().size(), 2u);
        EXPECT_EQ(param(urls()[0], "tid"), c.tid);
        EXPECT_EQ(param(urls()[1], "tid"), c.tid);
        EXPECT_EQ(param(urls()[1], "an"), "1");
        EXPECT_EQ(param(urls()[1], "aid"), "1");
        EXPECT_EQ(param(urls()[1], "av"), std::string(eng::Device::applicationVersion));
        EXPECT_EQ(param(urls()[1], "av"), AddIds::Version()) << "one version: the store's name for it is the one sent";
    }
}

// The first logger of a class outlives scene loads together with its object and its child, while a
// later copy takes its whole object away with it. Each class keeps its own instance, so a
// GoogleAnalytics and a GoogleAnalytics_Android live side by side.
TEST_F(Analytics, OneLoggerPerClassLivesAndLaterCopiesRemoveThemselves) {
    eng::Engine& engine = newEngine();
    // Makes a scene builder whose object names end in the suffix, so survivors and copies can be
    // told apart. Suffix "0" gives Analytics0, Child0 and Android0, the last with the id
    // UA-222222220-22.
    auto scene = [](const std::string& suffix) {
        // The suffix is captured by value because the builder runs after this call has returned
        // and its argument is gone.
        return [suffix](eng::Engine& e) {
            e.createObject("Analytics" + suffix)->addComponent<GoogleAnalytics>();
            e.createObject("Child" + suffix, e.find("Analytics" + suffix));
            addLogger<GoogleAnalytics_Android>(e, "Android" + suffix, "UA-22222222" + suffix + "-22");
        };
    };
    addScenes(engine, scene("0"), scene("1"));
    engine.loadFirstScene();
    step(engine);
    GoogleAnalytics* first = GoogleAnalytics::instance.get();
    GoogleAnalytics_Android* firstAndroid = GoogleAnalytics_Android::instance.get();
    ASSERT_NE(first, nullptr);
    ASSERT_NE(firstAndroid, nullptr);
    GoogleAnalytics::instance.LogScreen("Splash");

    // "Main Menu" adds copies under new names, which the lookups below would find. "Splash" adds
    // copies under the survivors' own names, which a lookup cannot tell apart, so the object
    // counts and the pointer comparisons are what catch those.
    for (const char* scene : {"Main Menu", "Splash", "Main Menu"}) {
        SCOPED_TRACE(scene);
        engine.loadScene(scene);
        step(engine, 2);
        EXPECT_EQ(GoogleAnalytics::instance.get(), first);
        EXPECT_EQ(GoogleAnalytics_Android::instance.get(), firstAndroid);
        EXPECT_EQ(engine.findObjectsOfType<GoogleAnalytics>().size(), 1u);
        EXPECT_EQ(engine.findObjectsOfType<GoogleAnalytics_Android>().size(), 1u);
        EXPECT_NE(engine.find("Analytics0"), nullptr);
        EXPECT_NE(engine.find("Child0"), nullptr);
        EXPECT_EQ(engine.find("Analytics1"), nullptr);
        EXPECT_EQ(engine.find("Child1"), nullptr);
        EXPECT_EQ(engine.find("Android1"), nullptr);
    }
    GoogleAnalytics::instance.LogScreen("Splash");
    GoogleAnalytics_Android::instance.LogScreen("Splash");
    ASSERT_EQ(urls().size(), 3u);
    // The same title logged before and after three scene loads gives the same URL byte for byte,
    // so the surviving logger has kept all the state that goes into a hit.
    EXPECT_EQ(urls()[1], urls()[0]);
    EXPECT_EQ(param(urls()[2], "tid"), "UA-222222220-22");

    // A copy made outside a scene load is gone before the call that made it returns.
    engine.createObject("Late")->addComponent<GoogleAnalytics>();
    EXPECT_EQ(engine.find("Late"), nullptr);
    EXPECT_EQ(GoogleAnalytics::instance.get(), first);
    // The game's ScreenLogger is the live GoogleAnalytics, not a store variant or a late copy.
    EXPECT_EQ(&ScreenLogger::current(), static_cast<ScreenLogger*>(first));
}

// Once the live logger is destroyed, its class has no instance until another is added; the new one
// is then accepted and not removed as a copy. The ScreenLogger follows the same course, so both
// ways of logging are tried in each state.
TEST_F(Analytics, AfterTheLiveLoggerIsDestroyedTheNextOneTakesOver) {
    eng::Engine& engine = newEngine();
    addScenes(engine, [](eng::Engine& e) { e.createObject("Analytics")->addComponent<GoogleAnalytics>(); });
    engine.loadFirstScene();
    step(engine);
    engine.destroy(engine.find("Analytics"));
    step(engine);
    EXPECT_FALSE(GoogleAnalytics::instance);
    // Calling through the empty instance is allowed: it sends nothing and logs one warning.
    // ScreenLogger::current() does the same without a logger, which makes the two warnings counted
    // below.
    GoogleAnalytics::instance.LogScreen("lost");
    ScreenLogger::current().LogScreen("lost too");
    EXPECT_TRUE(urls().empty());
    EXPECT_EQ(logLines("warning").size(), 2u);

    engine.createObject("Again")->addComponent<GoogleAnalytics>();
    step(engine);
    ASSERT_TRUE(GoogleAnalytics::instance);
    EXPECT_EQ(&GoogleAnalytics::instance.get()->object(), engine.find("Again"));
    GoogleAnalytics::instance.LogScreen("kept");
    ScreenLogger::current().LogScreen("kept too");
    EXPECT_EQ(urls().size(), 2u);
}

// The class-wide access outlives the engine, so the end of the run has to release the logger even
// though no one destroyed it by hand. Otherwise the call after the run would reach an object that
// no longer exists.
TEST_F(Analytics, TheScreenLoggerIsLetGoWhenTheEngineEndsWithTheLoggerAlive) {
    eng::Engine& run = newEngine();
    addScenes(run, [](eng::Engine& e) { e.createObject("Analytics")->addComponent<GoogleAnalytics>(); });
    run.loadFirstScene();
    step(run);
    ASSERT_TRUE(GoogleAnalytics::instance);
    // The local reference is called run so that engine here means the fixture's own member. After
    // the reset run refers to nothing and must not be used.
    engine.reset();
    ScreenLogger::current().LogScreen("after the run");
    EXPECT_TRUE(urls().empty());
    EXPECT_EQ(logLines("warning").size(), 1u);
}

// A call without a logger is not kept for later: the step afterwards sends nothing either.
// Warnings come one per call and in call order, so indices 0 and 1 belong to the main logger and 2
// to 4 to the variants.
TEST_F(Analytics, AHitBeforeAnyLoggerExistsIsSkippedWithAWarning) {
    eng::Engine& engine = newEngine();
    GoogleAnalytics::instance.LogScreen("Main Menu");
    GoogleAnalytics::instance.LogEvent("Level", "Start");
    GoogleAnalytics_Android::instance.LogScreen("Happy Farm");
    GoogleAnalytics_Amazon::instance.LogScreen("Happy Farm");
    GoogleAnalytics_iOS::instance.LogScreen("Happy Farm");
    step(engine);
    EXPECT_TRUE(urls().empty());
    std::vector<std::string> warnings = logLines("warning");
    ASSERT_EQ(warnings.size(), 5u);
    // The colon is part of the search, since "GoogleAnalytics" alone would also be found in a line
    // about GoogleAnalytics_Android.
    EXPECT_NE(warnings[0].find("GoogleAnalytics:"), std::string::npos) << warnings[0];
    EXPECT_NE(warnings[0].find("Main Menu"), std::string::npos) << warnings[0];
    EXPECT_NE(warnings[2].find("GoogleAnalytics_Android:"), std::string::npos) << warnings[2];
    EXPECT_NE(warnings[3].find("GoogleAnalytics_Amazon:"), std::string::npos) << warnings[3];
    EXPECT_NE(warnings[4].find("GoogleAnalytics_iOS:"), std::string::npos) << warnings[4];
}

// There is no step between adding the logger and logging, so its start has not run. The screen
// size and the device id must be there already, because other code may log in that gap.
TEST_F(Analytics, AHitBeforeTheLoggerStartsStillCarriesTheDeviceFields) {
    eng::Engine& engine = newEngine();
    engine.createObject("Analytics")->addComponent<GoogleAnalytics>();
    GoogleAnalytics::instance.LogScreen("early");
    ASSERT_EQ(urls().size(), 1u);
    EXPECT_EQ(param(urls()[0], "sr"), "1080x1920");
    EXPECT_EQ(param(urls()[0], "cid"), deviceId);
    EXPECT_EQ(param(urls()[0], "an"), "1");
}

// The size is 1080x1920 when the logger starts, and turning the device to 1920x1080 afterwards
// leaves sr as it was. All the hits of a run thus report one size, whichever way the device is
// held.
TEST_F(Analytics, TheScreenSizeIsTakenOnceAtStart) {
    eng::Engine& engine = newEngine();
    addScenes(engine, [](eng::Engine& e) { e.createObject("Analytics")->addComponent<GoogleAnalytics>(); });
    engine.loadFirstScene();
    step(engine);
    device().setScreenSize(1920, 1080);
    step(engine);
    GoogleAnalytics::instance.LogScreen("turned");
    ASSERT_EQ(urls().size(), 1u);
    EXPECT_EQ(param(urls()[0], "sr"), "1080x1920");
}

// Requests are not merged, queued behind one another or retried. Logging "two" twice gives two
// requests, all three are pending at once, and after a success, a timeout and a 503 the number of
// URLs is still three.
TEST_F(Analytics, EachCallStartsItsOwnRequestAndNoneWaits) {
    eng::Engine& engine = newEngine();
    addScenes(engine, [](eng::Engine& e) { e.createObject("Analytics")->addComponent<GoogleAnalytics>(); });
    engine.loadFirstScene();
    step(engine);
    for (const char* title : {"one", "two", "two"}) GoogleAnalytics::instance.LogScreen(title);
    ASSERT_EQ(urls().size(), 3u);
    EXPECT_EQ(http().pendingCount(), 3u);
    EXPECT_EQ(trace().capturedOfType("http_request").size(), 3u);

    // A scene change does not cut them off; a failure is dropped as quietly as a success.
    engine.loadScene("Main Menu");
    step(engine);
    // The second and third URLs are identical, so the failure settles one of that pair and the 503
    // the other. The pending count of 0 below shows that none was left over.
    EXPECT_TRUE(http().respond(urls()[0], "", 200));
    EXPECT_TRUE(http().fail(urls()[1], "timed out"));
    EXPECT_TRUE(http().respond(urls()[2], "busy", 503));
    step(engine, 2);
    EXPECT_EQ(http().pendingCount(), 0u);
    EXPECT_EQ(urls().size(), 3u);
    EXPECT_TRUE(logLines("error").empty());
    EXPECT_TRUE(logLines("warning").empty());
}

// A variant started in the first scene sends under the placeholder when the flag speaks for the
// other store: Android's at 1, Amazon's when the flag is 0 or absent, and iOS's at both 0 and 1.
// The main logger keeps a real id at either value.
TEST_F(Analytics, TheFirstScenePlaceholderRuleOfTheStoreVariants) {
    struct Case {
        const char* logger;
        std::optional<int> flag;
        bool placeholder;
    };
    const Case cases[] = {
        {"GoogleAnalytics_Android", std::nullopt, false},
        {"GoogleAnalytics_Android", 0, false},
        {"GoogleAnalytics_Android", 1, true},
        {"GoogleAnalytics_Amazon", std::nullopt, true},
        {"GoogleAnalytics_Amazon", 0, true},
        {"GoogleAnalytics_Amazon", 1, false},
        {"GoogleAnalytics_iOS", 0, true},
        {"GoogleAnalytics_iOS", 1, true},
        {"GoogleAnalytics", 0, false},
        {"GoogleAnalytics", 1, false},
    };
    // Both ids are the same and equal the one addLogger sets by default, so a single expected
    // value serves the main logger under either flag as well as the variants.
    useSettings(R"({"AddIds": {"propertyID": "UA-111111111-11", "AmazonPropertyID": "UA-111111111-11"}})");
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.logger) + " flag " + (c.flag ? std::to_string(*c.flag) : "absent"));
        store().clear();
        if (c.flag) store().write("AmazonAds", *c.flag);
        http().clearRequestedUrls();
        const std::string name = c.logger;
        // The logger class is a template argument and cannot be a value in the table. The name
        // therefore selects two functions, one that builds the splash with that class and one that
        // logs through its instance.
        std::function<void()> logScreen;
        std::function<void(eng::Engine&)> splash;
        if (name == "GoogleAnalytics_Android") {
            splash = [](eng::Engine& e) { addLogger<GoogleAnalytics_Android>(e, "Logger"); };
            logScreen = [] { GoogleAnalytics_Android::instance.LogScreen("x"); };
        } else if (name == "GoogleAnalytics_Amazon") {
            splash = [](eng::Engine& e) { addLogger<GoogleAnalytics_Amazon>(e, "Logger"); };
            logScreen = [] { GoogleAnalytics_Amazon::instance.LogScreen("x"); };
        } else if (name == "GoogleAnalytics_iOS") {
            splash = [](eng::Engine& e) { addLogger<GoogleAnalytics_iOS>(e, "Logger"); };
            logScreen = [] { GoogleAnalytics_iOS::instance.LogScreen("x"); };
        } else {
            splash = [](eng::Engine& e) { e.createObject("Logger")->addComponent<GoogleAnalytics>(); };
            logScreen = [] { GoogleAnalytics::instance.LogScreen("x"); };
        }
        eng::Engine& engine = newEngine();
        addScenes(engine, splash);
        engine.loadFirstScene();
        step(engine, 2);
        logScreen();
        // Leaving the first scene, and the flag turning, restore nothing.
        store().write("AmazonAds", c.flag == 1 ? 0 : 1);
        engine.loadScene("Main Menu");
        step(engine, 3);
        logScreen();
        const std::string expected = c.placeholder ? "00-00000000-0" : "UA-111111111-11";
        ASSERT_EQ(urls().size(), 2u);
        EXPECT_EQ(param(urls()[0], "tid"), expected);
        EXPECT_EQ(param(urls()[1], "tid"), expected);
    }
}

// The flag is 1 because in the first scene that value would give both of these variants the
// placeholder. Added in the second scene, they keep the ids they were given.
TEST_F(Analytics, OutsideTheFirstSceneThePlaceholderRuleDoesNothing) {
    store().write("AmazonAds", 1);
    eng::Engine& engine = newEngine();
    // The splash gets an empty builder and the menu is loaded directly, so no logger ever starts
    // in the first scene.
    addScenes(
        engine, [](eng::Engine&) {},
        [](eng::Engine& e) {
            addLogger<GoogleAnalytics_Android>(e, "Android");
            addLogger<GoogleAnalytics_iOS>(e, "iOS");
        });
    engine.loadScene("Main Menu");
    step(engine, 3);
    GoogleAnalytics_Android::instance.LogScreen("x");
    GoogleAnalytics_iOS::instance.LogScreen("x");
    ASSERT_EQ(urls().size(), 2u);
    EXPECT_EQ(param(urls()[0], "tid"), "UA-111111111-11");
    EXPECT_EQ(param(urls()[1], "tid"), "UA-111111111-11");
}

TEST_F(Analytics, TheEndpointSettingNamesSchemeHostAndPort) {
    struct Case {
        std::string settings;
        std::string start;  // empty: a malformed setting sends nothing at all
    };
    const std::string standard = "https://www.google-analytics.com/collect?v=1&";
    const Case cases[] = {
        {"{}", standard},
        {R"({"analyticsEndpoint": "http://127.0.0.1:8080"})", "http://127.0.0.1:8080/collect?v=1&"},
        {R"({"analyticsEndpoint": "https://collect.example.org/"})", "https://collect.example.org/collect?v=1&"},
        {R"({"analyticsEndpoint": "http://[::1]:9000"})", "http://[::1]:9000/collect?v=1&"},
        {R"({"analyticsEndpoint": "HTTP://127.0.0.1:8080"})", "http://127.0.0.1:8080/collect?v=1&"},
        {R"({"analyticsEndpoint": "Https://Collect.example.org"})", "https://Collect.example.org/collect?v=1&"},
        {R"({"analyticsEndpoint": "ftp://example.org"})", ""},
        {R"({"analyticsEndpoint": "http://example.org/other"})", ""},
        {R"({"analyticsEndpoint": "http://example.org?x=1"})", ""},
        {R"({"analyticsEndpoint": "http://user@example.org"})", ""},
        {R"({"analyticsEndpoint": "http://"})", ""},
        {R"({"analyticsEndpoint": "127.0.0.1:8080"})", ""},
        {R"({"analyticsEndpoint": ""})", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.settings);
        useSettings(c.settings);
        // Cleared after the settings are loaded, so the error counted below has to come from the
        // logger and not from reading the JSON.
        trace().clearCaptured();
        http().clearRequestedUrls();
        eng::Engine& engine = newEngine();
        addScenes(engine, [](eng::Engine& e) { e.createObject("Analytics")->addComponent<GoogleAnalytics>(); });
        engine.loadFirstScene();
        step(engine);
        GoogleAnalytics::instance.LogScreen("Main Menu");
        // A second hit is needed because with one alone, an error for each hit would look the same
        // as an error said once.
        GoogleAnalytics::instance.LogScreen("Level Selection EP1");
        std::vector<std::string> errors = logLines("error");
        if (c.start.empty()) {
            // The streamed urls()[0] is evaluated only if the check fails, and then the list has
            // an entry, so an empty list is not indexed.
            EXPECT_TRUE(urls().empty()) << urls()[0];
            ASSERT_EQ(errors.size(), 1u) << "said once, not per hit";
            EXPECT_NE(errors[0].find("analyticsEndpoint"), std::string::npos) << errors[0];
            EXPECT_NE(errors[0].find("sending no hits"), std::string::npos) << errors[0];
        } else {
            ASSERT_EQ(urls().size(), 2u);
            EXPECT_TRUE(urls()[0].starts_with(c.start)) << urls()[0];
            EXPECT_TRUE(errors.empty());
        }
    }
}

// Here the method is found by its name as text, which the compiler cannot check; this test notices
// if the name "LogScreen" stops reaching the method.
TEST_F(Analytics, LogScreenIsANamedOperation) {
    eng::Engine& engine = newEngine();
    auto* logger = engine.createObject("Analytics")->addComponent<GoogleAnalytics>();
    step(engine);
    EXPECT_TRUE(logger->call("LogScreen", std::string("Rate Us")));
    ASSERT_EQ(urls().size(), 1u);
    EXPECT_EQ(param(urls()[0], "cd"), "Rate+Us");
}

}  // namespace
}  // namespace analytics_test
