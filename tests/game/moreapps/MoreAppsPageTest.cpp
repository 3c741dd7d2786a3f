/*
 * Exercises the running more-apps page: what a click on its row opens, which app is placed next,
 * and how the refresh timers and textures behave over time. Preferences and settings are written
 * before start(), which loads the page and places a first app; clicks and timers then trigger
 * further placements. BundleIdList is the shared state that the tests read to follow this: one
 * list grows with each placement, the other holds what is on display now.
 */
#include "MoreAppsFixture.h"

#include "engine/platform/PrefStore.h"
#include "game/moreapps/DOYU.h"
#include "game/moreapps/DOYU1.h"

namespace moreapps_test {
namespace {

class MoreAppsPage : public MoreAppsTest {
protected:
    // The ASSERT leaves this helper only, not the calling test. settle() lets the update started
    // by the click finish, so callers can check the new row straight away.
    void click() {
        ASSERT_TRUE(page());
        page()->clickRow(0);
        settle();
    }
    std::vector<std::string> placed() const { return BundleIdList::instance->urls; }
    std::vector<std::string> onDisplay() const { return BundleIdList::instance->onlyOnDisplay; }
};

TEST_F(MoreAppsPage, AClickOpensTheStorePageAndPlacesTheOnlyAppAgain) {
    descriptor(list({app("Solo", server.url("/s.png"), "com.solo")}));
    start();
    click();
    EXPECT_EQ(urls.opened(), std::vector<std::string>{"https://play.google.com/store/apps/details?id=com.solo"});
    EXPECT_EQ(page()->link, "https://play.google.com/store/apps/details?id=com.solo");
    // Placed, clicked (taken off the display list), placed again by the click's update.
    EXPECT_EQ(placed(), (std::vector<std::string>{"com.solo", "com.solo"}));
    EXPECT_EQ(onDisplay(), std::vector<std::string>{"com.solo"});
    EXPECT_EQ(rowTitles(), std::vector<std::string>{"Solo"});
    // The screens come in order: the title when the app is placed, its id when it is clicked, and
    // the title again for the new placement.
    EXPECT_EQ(screens(), (std::vector<std::string>{"Solo", "com.solo", "Solo"}));
}

TEST_F(MoreAppsPage, WithTwoAppsAClickPlacesTheOther) {
    descriptor(list({app("One", server.url("/1.png"), "com.one"), app("Two", server.url("/2.png"), "com.two")}));
    start();
    // Which app comes first is not fixed, so the test reads the first choice and requires the
    // second to differ from it.
    ASSERT_EQ(placed().size(), 1u);
    const std::string first = placed()[0];
    click();
    ASSERT_EQ(placed().size(), 2u);
    EXPECT_NE(placed()[1], first);
    EXPECT_EQ(rowTitles(), std::vector<std::string>{placed()[1] == "com.one" ? "One" : "Two"});
}

TEST_F(MoreAppsPage, TheAmazonBuildLinksToItsStore) {
    // The preference has to be in place before the click, because it decides which store the link
    // points to.
    eng::Prefs::get().write("AmazonAds", 1);
    descriptor(list({app("Solo", server.url("/s.png"), "com.solo")}));
    start();
    click();
    EXPECT_EQ(urls.opened(), std::vector<std::string>{"amzn://apps/android?p=com.solo"});
}

TEST_F(MoreAppsPage, AnIdThatIsNotAPlainPackageNameOpensNothing) {
    // The app is still placed and can be clicked; the refusal comes at the click, as a logged
    // error instead of an opened link.
    descriptor(list({app("Odd", server.url("/o.png"), "com.odd&evil=1")}));
    start();
    click();
    EXPECT_TRUE(urls.opened().empty());
    EXPECT_FALSE(logLines("error").empty());
}

TEST_F(MoreAppsPage, InstalledAppsAreSkippedWhileOthersRemain) {
    // Both ids in the comma-separated list are passed over, which leaves com.c as the one possible
    // choice.
    useSettings(R"({"installedApps": "com.a,com.b"})");
    descriptor(list({app("A", server.url("/a.png"), "com.a"), app("B", server.url("/b.png"), "com.b"),
                     app("C", server.url("/c.png"), "com.c")}));
    start();
    EXPECT_EQ(placed(), std::vector<std::string>{"com.c"});
}

TEST_F(MoreAppsPage, AClickDuringAPauseLeavesTheGameAtAHundredthSpeed) {
    descriptor(list({app("Solo", server.url("/s.png"), "com.solo")}));
    start();
    engine->setTimeScale(0);
    // The row is clicked directly, without the helper's settle(), so the time scale is read right
    // after the call and before further frames run.
    page()->clickRow(0);
    EXPECT_DOUBLE_EQ(engine->time().timeScale, 0.01);
    EXPECT_FALSE(page()->timeCheck);
}

TEST_F(MoreAppsPage, RefreshTimersUpdateAfterTheirCycles) {
    descriptor(list({app("Solo", server.url("/s.png"), "com.solo")}));
    start();
    eng::Object* timers = engine->createObject("Timers");
    auto* slow = timers->addComponent<DOYU>();
    auto* fast = timers->addComponent<DOYU1>();
    settle();
    slow->startRoutine("Timer");
    fast->startRoutine("Timer");
    const size_t before = placed().size();
    // 11 one-second waits for DOYU1, 31 for DOYU: after 12 s only the fast one has refreshed.
    for (int i = 0; i < 12 * 60; ++i) engine->step(1.0 / 60);
    settle();
    EXPECT_EQ(placed().size(), before + 1);
    // By now 32 s have passed. DOYU1 has refreshed at about 11 s and 22 s and is due again only at
    // 33 s, and DOYU has refreshed once at about 31 s, which makes three placements in all.
    for (int i = 0; i < 20 * 60; ++i) engine->step(1.0 / 60);
    settle();
    EXPECT_EQ(placed().size(), before + 3);  // DOYU1 twice more would be +2; DOYU once
}

TEST_F(MoreAppsPage, ATimerThatOutlivesThePageSkipsItsRefresh) {
    descriptor(list({app("Solo", server.url("/s.png"), "com.solo")}));
    start();
    eng::Object* timers = engine->createObject("Timers");
    auto* fast = timers->addComponent<DOYU1>();
    // The timer's object has to be marked before the load, or it would go away together with the
    // page and there would be no late refresh to observe.
    engine->keepAcrossLoads(timers);
    fast->startRoutine("Timer");
    engine->scenes().add("Elsewhere", 2, [](eng::Engine&) {});
    engine->loadScene("Elsewhere");
    for (int i = 0; i < 12 * 60; ++i) engine->step(1.0 / 60);
    EXPECT_FALSE(page());
    EXPECT_TRUE(logged("warning", "DOYU1: the more-apps page is gone; this refresh is skipped"));
}

TEST_F(MoreAppsPage, EachNewIconFreesThePreviousTexture) {
    server.answer("/s.png", {200, pngBytes(32, 32)});
    descriptor(list({app("Solo", server.url("/s.png"), "com.solo")}));
    start();
    // The count is taken once the first icon is loaded. Five more clicks load five more icons, so
    // an unchanged count means that each replaced texture was released.
    const size_t textures = graphics->resources().textureSlots().size();
    for (int i = 0; i < 5; ++i) click();
    EXPECT_EQ(graphics->resources().textureSlots().size(), textures);
}

}  // namespace
}  // namespace moreapps_test
