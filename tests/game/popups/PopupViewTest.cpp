/*
 * Tests the menu's native popups from both ends: when they appear, and what each answer logs,
 * opens and traces. start() builds a new engine with a UI and a small menu scene that holds the
 * popup view; the tests then call the view's show methods or let frames pass, and answer through
 * the popup's buttons, the back key or the popup object itself. Preferences and settings steer
 * which popup comes and which store a link names, so they are written before start(). The popup
 * belongs to the engine and not to the scene, which is why it can outlast the view.
 */
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Trace.h"
#include "engine/net/FakeHttpService.h"
#include "engine/net/FakeUrlOpener.h"
#include "engine/platform/Device.h"
#include "engine/platform/MemoryPrefStore.h"
#include "engine/platform/Settings.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"
#include "game/analytics/AnalyticsSetup.h"
#include "game/analytics/GoogleAnalytics.h"
#include "game/popups/PopupView.h"
#include "game/shell/GoAwayAtEscapeKey.h"
#include "tests/support/EngineTest.h"

#include <gtest/gtest.h>

namespace {

// A menu scene with the popups' view; the popup stand-in is driven by its buttons' operation.
class PopupViewTest : public testsupport::EngineTest {
protected:
    // Both groups of settings are declared before the text is loaded. The empty object gives every
    // test the defaults, and a test that needs another value loads its own text before start().
    void SetUp() override {
        EngineTest::SetUp();
        declareAnalyticsSettings(settings());
        declarePopupSettings(settings());
        settings().loadString("{}", "test settings");
    }

    void start() {
        newEngine();
        // The UI system is bound to one engine, so it is made again for each new one. A test may
        // therefore call start() more than once.
        ui.emplace(*engine);
        ui->setScreenSize({1280, 720});
        engine->scenes().add("Splash", 0, [](eng::Engine&) {});
        engine->scenes().add("Main Menu", 1, [](eng::Engine& e) {
            e.createObject("Analytics")->addComponent<GoogleAnalytics>()->propertyID = "UA-111111111-11";
            e.createObject("PopupView")->addComponent<PopupView>();
        });
        engine->loadScene("Main Menu");
        step();
    }
    // Looked up on each call, so after a second start() it refers to the new engine's popup.
    eng::NativePopup& popups() { return *eng::NativePopup::get(*engine); }
    PopupView* view() { return engine->findObjectOfType<PopupView>(); }

    std::vector<std::string> infoLines() const { return logLines("info"); }
    bool logged(const std::string& line) const {
        auto lines = infoLines();
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    }
    int screenHits(const std::string& cd) const {
        int n = 0;
        // The ampersands on both sides make the match exact, so that a longer screen name
        // beginning with the same letters is not counted. Each matching URL adds 1.
        for (const auto& url : http().requestedUrls()) n += url.find("&cd=" + cd + "&") != std::string::npos;
        return n;
    }
};

TEST_F(PopupViewTest, TheRatePopupComesTwoSecondsAfterTheSceneStartsOnlyWhenPopIsOne) {
    // Each pass starts a new engine. The trace is cleared at its beginning and the requested URLs
    // at its end, so the counts below belong to one value of POP.
    for (int pop : {0, 1}) {
        SCOPED_TRACE(pop);
        trace().clearCaptured();
        store().write("POP", pop);
        start();
        // With the step inside start() this makes 119 frames, and the next call brings it to 122:
        // just before and just after the 120 frames that are two seconds at sixty a second.
        step(118);
        EXPECT_FALSE(popups().showing());
        step(3);
        EXPECT_EQ(popups().showing(), pop == 1);
        EXPECT_EQ(events("popup").size(), pop == 1 ? 1u : 0u);
        EXPECT_EQ(screenHits("RUR"), pop == 1 ? 1 : 0);
        http().clearRequestedUrls();
    }
    // The last pass ran with POP at 1 and its popup is still open, so its texts can be read here.
    // The third label is empty, but it still has its place in the list.
    EXPECT_EQ(popups().title(), "Like this game?");
    EXPECT_EQ(popups().message(), "Please take a moment to rate it. Thanks for your support!");
    EXPECT_EQ(popups().labels(), (std::vector<std::string>{"Rate Now", "Later", ""}));
}

// One popup and one answer to it: the view's method that shows the popup, the store preference,
// the index of the pressed button, and the log line and link that must follow.
struct AnswerCase {
    const char* name;
    void (PopupView::*show)();
    bool amazon;
    int button;
    const char* line;
    const char* opened;  // "" when nothing is opened
};
class PopupAnswer : public PopupViewTest, public testing::WithParamInterface<AnswerCase> {};

TEST_P(PopupAnswer, LogsItsLineAndOpensItsLink) {
    const AnswerCase& c = GetParam();
    store().write("AmazonAds", c.amazon ? 1 : 0);
    start();
    (view()->*c.show)();
    ASSERT_TRUE(popups().showing());
    // The popup's buttons have to exist before one can be pressed, which takes a frame after the
    // popup is shown.
    step();
    // The press goes through the button's own binding, with the index as its argument, and not
    // straight to the popup, so the binding is tested too.
    ASSERT_TRUE(ui->pressBound("answer", eng::OpArg(c.button)));
    step(2);
    EXPECT_FALSE(popups().showing());
    EXPECT_TRUE(logged(c.line)) << c.line;
    // An empty string in the table stands for no link at all, so it becomes an empty list and not
    // a list holding one empty string.
    EXPECT_EQ(urls().opened(),
              std::string(c.opened).empty() ? std::vector<std::string>{} : std::vector<std::string>{c.opened});
    ASSERT_EQ(events("popup_answer").size(), 1u);
}

// The rating link follows the store preference, while the dialog's Yes leads to a web page. Button
// 2 of the rating popup has no label, yet it reports a decline.
INSTANTIATE_TEST_SUITE_P(
    Popups, PopupAnswer,
    testing::Values(
        AnswerCase{"RateNow", &PopupView::OnRatePopUp, false, 0, "Rate Button pressed",
                   "https://play.google.com/store/apps/details?id=com.quorvel.familyday"},
        AnswerCase{"RateNowOnAmazon", &PopupView::OnRatePopUp, true, 0, "Rate Button pressed",
                   "amzn://apps/android?p=com.quorvel.familyday"},
        AnswerCase{"Later", &PopupView::OnRatePopUp, false, 1, "Remind Button pressed", ""},
        AnswerCase{"TheUnlabelledDecline", &PopupView::OnRatePopUp, false, 2, "Declined Button pressed", ""},
        AnswerCase{"Yes", &PopupView::OnDialogPopUp, false, 0, "Yes button pressed", "https://www.pellworth.example/"},
        AnswerCase{"No", &PopupView::OnDialogPopUp, false, 1, "No button pressed", ""},
        AnswerCase{"Retry", &PopupView::OnMessagePopUp, false, 0, "Ok button Clicked", ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PopupViewTest, TheUnlabelledButtonIsNotDrawnButStillAnswers) {
    start();
    view()->OnRatePopUp();
    step();
    int drawnLabels = 0;
    eng::Object* decline = nullptr;
    for (eng::Button* b : engine->findObjectsOfType<eng::Button>()) {
        // The third button is found by its object's name, since it has no label to look for. The
        // label count adds 1 for each button that has a text below it, which gives 2: Rate Now and
        // Later.
        if (b->object().name() == "PopupButton2") decline = &b->object();
        drawnLabels += b->object().getComponentInChildren<eng::Text>() != nullptr;
    }
    ASSERT_TRUE(decline);
    EXPECT_EQ(decline->getComponent<eng::Image>()->color().a, 0.f);
    EXPECT_EQ(drawnLabels, 2);
}

TEST_F(PopupViewTest, TheBackKeyIsTheNegativeAnswer) {
    start();
    view()->OnDialogPopUp();
    // The key is held for one frame and released for the next, so it counts as a single press.
    engine->input().setKey("Escape", true);
    step();
    engine->input().setKey("Escape", false);
    step();
    EXPECT_FALSE(popups().showing());
    EXPECT_TRUE(logged("No button pressed"));
    EXPECT_TRUE(urls().opened().empty());
}

// The popup takes the back key before the screen under it: a panel made before the popups
// closes only on the next back.
TEST_F(PopupViewTest, TheBackKeyAnswersThePopupAndNothingUnderIt) {
    start();
    eng::Object* panel = engine->createObject("Panel");
    panel->addComponent<GoAwayAtEscapeKey>();
    step();
    view()->OnDialogPopUp();
    ASSERT_TRUE(popups().showing());
    // On the first pass the popup takes the key and the panel must stay active. On the second
    // there is no popup left, so the same key closes the panel.
    for (bool popupUp : {true, false}) {
        SCOPED_TRACE(popupUp ? "over the popup" : "after it");
        engine->input().setKey("Escape", true);
        step();
        engine->input().setKey("Escape", false);
        step();
        EXPECT_FALSE(popups().showing());
        EXPECT_EQ(panel->activeSelf(), popupUp) << "one back, one answer";
    }
    EXPECT_TRUE(logged("No button pressed"));
}

TEST_F(PopupViewTest, TheNoInternetMessageShowsOncePerRun) {
    settings().loadString(R"({"networkReachable": false})", "test settings");
    start();
    step(3);
    EXPECT_TRUE(popups().showing());
    EXPECT_EQ(popups().title(), "No Internet!");
    EXPECT_EQ(popups().labels(), std::vector<std::string>{"Retry"});
    // The message is answered before the scene is loaded again, so a popup seen afterwards could
    // only be a new one. The engine is the same, and the single popup event confirms that the
    // message came once.
    popups().answer(0);
    engine->loadScene("Main Menu");
    step(5);
    EXPECT_FALSE(popups().showing());
    EXPECT_EQ(events("popup").size(), 1u);
}

TEST_F(PopupViewTest, AnAnswerAfterTheViewIsGoneChangesNothing) {
    start();
    view()->OnDialogPopUp();
    engine->scenes().add("Elsewhere", 2, [](eng::Engine&) {});
    engine->loadScene("Elsewhere");
    step(2);
    ASSERT_TRUE(popups().showing());  // the phone's popup outlives the scene
    // The view that would have logged the answer went away with its scene, so the answer must
    // arrive without reaching it.
    popups().answer(0);
    EXPECT_FALSE(logged("Yes button pressed"));
}

}  // namespace
