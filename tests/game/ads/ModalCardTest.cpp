/*
 * Checks how a modal ad card shares the game with what lies under it: the time scale, the Escape
 * key and an interstitial waiting to show. Each test puts up a card through the network host,
 * moves the game on in frames and closes the card by closeCard or the key. What is under the card
 * must then be as it was, or free to act again.
 */
#include "AdsTestSupport.h"

#include "engine/standins/ads/InterstitialAd.h"
#include "game/ads/AdmobScript.h"
#include "game/shell/GoAwayAtEscapeKey.h"

using ModalCard = AdsTest;

namespace {
eng::AdCard* showTestCard(double seconds = 5) {
    eng::AdNetworkHost* host = eng::AdNetworkHost::get();
    // Null when there is no host, so a test asserts on the result before relying on a card being
    // up.
    return host ? host->showCard({"Test Network", "Interstitial", seconds}, {}) : nullptr;
}
}  // namespace

// The game under a card stands still; closing it gives back the time it had, unless a screen set
// its own meanwhile.
TEST_F(ModalCard, PausesTheGameUnderItAndGivesBackItsTimeOnClose) {
    struct Case {
        const char* what;
        double before;                    // the scale when the card comes up
        // Empty means the close must bring back `before`. With before 1 and meanwhile 0.5, the
        // close must leave 0.5, not 1.
        std::optional<double> meanwhile;  // set by a screen while the card is up
        double after;
    };
    for (Case c : {Case{"a running game", 1, std::nullopt, 1},
                   {"a paused game", 0, std::nullopt, 0},
                   {"a slowed game", 0.001, std::nullopt, 0.001},
                   {"a screen that set its own time", 1, 0.5, 0.5}}) {
        SCOPED_TRACE(c.what);
        newRun();
        engine->setTimeScale(c.before);
        ASSERT_NE(showTestCard(), nullptr);
        EXPECT_EQ(engine->time().timeScale, 0);
        run(1);
        if (c.meanwhile) engine->setTimeScale(*c.meanwhile);
        closeCard();
        EXPECT_EQ(engine->time().timeScale, c.after);
    }
}

TEST_F(ModalCard, TheBackKeyClosesTheCardFirstAndOnlyThenThePanelUnderIt) {
    eng::Object* panel = engine->createObject("Panel");
    panel->addComponent<GoAwayAtEscapeKey>();
    engine->step(1.0 / 60);
    ASSERT_NE(showTestCard(), nullptr);
    engine->step(1.0 / 60);

    engine->input().setKey("Escape", true);
    engine->step(1.0 / 60);
    EXPECT_NE(card(), nullptr) << "a press alone closes nothing";
    // The release is what closes the card, one step after the press, so press and release need a
    // step each.
    engine->input().setKey("Escape", false);
    engine->step(1.0 / 60);
    EXPECT_EQ(card(), nullptr);
    EXPECT_TRUE(panel->activeSelf()) << "the card took the key";
    EXPECT_EQ(engine->time().timeScale, 1);

    // With the card gone, the same press and release now reaches the panel.
    engine->input().setKey("Escape", true);
    engine->step(1.0 / 60);
    engine->input().setKey("Escape", false);
    engine->step(1.0 / 60);
    EXPECT_FALSE(panel->activeSelf());
}

TEST_F(ModalCard, ALoadedInterstitialThatCouldNotShowStaysLoadedForTheNextShow) {
    engine->createObject("AdmobScript")->addComponent<AdmobScript>();
    run(1);
    AdmobScript* admob = AdmobScript::instance.get();
    ASSERT_NE(admob, nullptr);
    ASSERT_TRUE(AdmobScript::interstitial && AdmobScript::interstitial->isLoaded());
    // Holding a second reference keeps the ad alive, so the pointer comparison below cannot match
    // a new ad at a reused address.
    std::shared_ptr<eng::InterstitialAd> loaded = AdmobScript::interstitial;
    ASSERT_NE(showTestCard(), nullptr);
    // Drops the request that loaded this ad, so the counts below start from zero.
    trace().clearCaptured();

    admob->showInterstitial();
    EXPECT_EQ(AdmobScript::interstitial.get(), loaded.get());
    EXPECT_TRUE(loaded->isLoaded());
    EXPECT_TRUE(ads("primary", "request").empty()) << "nothing was thrown away";

    closeCard();
    admob->showInterstitial();
    EXPECT_EQ(ads("primary", "show").size(), 1u);
    EXPECT_EQ(ads("primary", "request").size(), 1u) << "the next one is asked for once this one showed";
}
