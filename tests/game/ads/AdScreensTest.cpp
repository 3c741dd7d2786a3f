/*
 * Checks the ad screens as the player meets them, by reading the texts and rects that the UI drew
 * and by pressing its buttons. Input goes in either as a scripted press on a bound operation or as
 * a mouse click at a pixel, and the outcome is read from the draw list, the ad trace, the log and
 * the active scene. The draw list follows the engine's steps, so a test steps the engine after a
 * change before it looks for a text.
 */
#include "AdsTestSupport.h"

#include "engine/platform/Device.h"
#include "engine/standins/ads/InterstitialAd.h"
#include "engine/ui/UiSystem.h"
#include "game/ads/AdmobScript.h"
#include "game/ads/ShowGameAds.h"
#include "game/ads/ShowIndieAds.h"
#include "game/ads/admobdemo.h"

#include <algorithm>

namespace {
// The UI system on the device's screen, so the banner strips and the GUI share one pixel space.
class AdScreens : public AdsTest {
protected:
    // The base set-up has to run first, since the UI system is built on the engine that it
    // provides. Taking the size from the device keeps pixel positions in the tests equal to those
    // that the ads are placed by.
    void SetUp() override {
        AdsTest::SetUp();
        ui.emplace(*engine);
        auto s = device().screenSize();
        ui->setScreenSize({s.width, s.height});
    }
    // A mouse click at a pixel: down in one frame, up in the next.
    void clickAt(glm::vec2 p) {
        engine->input().setMousePosition(p);
        engine->input().setMouseButton(0, true);
        engine->step(1.0 / 60);
        engine->input().setMouseButton(0, false);
        engine->step(1.0 / 60);
    }
    // Compares whole strings, so a label that merely contains the text does not count.
    bool drawsText(const std::string& text) const {
        auto texts = ui->drawList().texts();
        return std::any_of(texts.begin(), texts.end(), [&](const eng::UiTextCommand* t) { return t->text == text; });
    }
};
}  // namespace

TEST_F(AdScreens, InterstitialCardIsDrawnOverTheGameAndItsCloseButtonEndsIt) {
    auto ad = eng::InterstitialAd::create("ca-app-pub-3940256099942544/1033173712");
    std::vector<std::string> events;
    // Both listeners append to one list, so the final comparison checks the order of the events as
    // well as that each came once.
    ad->OnAdOpening.add([&](eng::InterstitialAd&, const std::string&) { events.push_back("opening"); });
    ad->OnAdClosed.add([&](eng::InterstitialAd&, const std::string&) { events.push_back("closed"); });
    ad->loadAd({});
    // The ad needs time to load before show() can put up a card.
    run(0.6);
    ad->show();
    engine->step(1.0 / 60);
    eng::AdCard* c = card();
    ASSERT_NE(c, nullptr);
    EXPECT_TRUE(c->closeButton()->object().activeInHierarchy());
    EXPECT_TRUE(drawsText("Primary Ad Network"));
    EXPECT_TRUE(drawsText("X"));

    // A press on the ad's own button is a click-through, not a close.
    ASSERT_TRUE(ui->pressBound("click"));
    run(0.1);
    EXPECT_NE(card(), nullptr);
    EXPECT_EQ(ads("primary", "click").size(), 1u);

    ASSERT_TRUE(ui->pressBound("close"));
    run(0.1);
    EXPECT_EQ(card(), nullptr);
    EXPECT_FALSE(drawsText("Primary Ad Network"));
    EXPECT_EQ(events, (std::vector<std::string>{"opening", "closed"}));
    EXPECT_EQ(ads("primary", "close").size(), 1u);
}

TEST_F(AdScreens, BannerStripIsDrawnAtItsPixelRect) {
    AdmobScript::BannerBL();
    run(0.6);
    ASSERT_TRUE(AdmobScript::bannerView && AdmobScript::bannerView->visible());
    ui->layout();
    engine->step(1.0 / 60);
    auto rects = ui->drawList().rects();
    // Looks for a rect of 300x250 at 5,80 among everything drawn, with half a pixel of tolerance
    // on each value because the layout works in floats.
    EXPECT_TRUE(std::any_of(rects.begin(), rects.end(), [](const eng::UiRectCommand* r) {
        return std::abs(r->rect.x - 5) < 0.5f && std::abs(r->rect.y - 80) < 0.5f && std::abs(r->rect.w - 300) < 0.5f &&
               std::abs(r->rect.h - 250) < 0.5f;
    }));
}

TEST_F(AdScreens, TestScreensSwitchAtTheirButtonsOnlyInTheTestScene) {
    // Holds the same admobdemo component as the "Test" scene, so the missing buttons here come
    // from the scene and not from a missing component.
    engine->scenes().add("Elsewhere", 0,
                         [](eng::Engine& e) { e.createObject("admobdemo")->addComponent<admobdemo>(); });
    engine->scenes().add("NativeAdScene", 2, [](eng::Engine&) {});
    engine->scenes().add("Test", 1, [](eng::Engine& e) {
        eng::Object* game = e.createObject("ShowGameAds");
        game->addComponent<ShowGameAds>();
        eng::Object* indie = e.createObject("ShowIndieAds");
        indie->addComponent<ShowIndieAds>();
        // Starts hidden, so the demo is given both objects directly: find() does not return the
        // screen that is switched off, as the checks after each switch show.
        indie->setActive(false);
        auto* demo = e.createObject("admobdemo")->addComponent<admobdemo>();
        demo->ShowGameAds = game;
        demo->ShowIndieAds = indie;
    });
    engine->loadScene("Elsewhere");
    engine->step(1.0 / 60);
    engine->step(1.0 / 60);
    EXPECT_FALSE(drawsText("Show_Game_Ads"));
    engine->loadScene("Test");
    engine->step(1.0 / 60);
    engine->step(1.0 / 60);
    EXPECT_TRUE(drawsText("Show_Game_Ads"));
    EXPECT_TRUE(drawsText("Show_Rewarded_Ads"));
    EXPECT_FALSE(drawsText("Show_Admob"));

    // Click positions are written as a button's left or top edge plus an offset into it: here x is
    // 950 + 100 = 1050.
    clickAt({950 + 100, 25});  // "Show_Indie_Ads"
    EXPECT_FALSE(engine->find("ShowGameAds"));
    ASSERT_TRUE(engine->find("ShowIndieAds"));
    // One more step, so that the screen just switched on has been drawn before its labels are
    // looked for.
    engine->step(1.0 / 60);
    for (const char* label : {"Show_Admob", "Video Ad Network", "Interstitial Network", "Show_Banners",
                              "Mediation Network", "Show_AdC_Amazon", "Load_FB_Native_Scene"})
        EXPECT_TRUE(drawsText(label)) << label;

    clickAt({700 + 250, 375 + 35});  // "Show_Banners": the adapter's bottom banner ("POP" 0: no panel banner)
    auto req = ads({}, "request");
    ASSERT_EQ(req.size(), 1u);
    EXPECT_EQ(req[0]["network"], "primary");
    EXPECT_EQ(req[0]["position"], "bottom");

    clickAt({700 + 100, 25});  // "Show_Game_Ads"
    ASSERT_TRUE(engine->find("ShowGameAds"));
    EXPECT_FALSE(engine->find("ShowIndieAds"));

    // The same pixel as the "Show_Banners" click above. It reaches another button because the
    // screens were switched back, so this also proves that the hidden screen takes no clicks.
    clickAt({700 + 250, 375 + 35});  // "Load_FB_Native_Scene"
    engine->step(1.0 / 60);
    EXPECT_EQ(engine->activeScene(), "NativeAdScene");
    // The screen logged is the scene loaded when the button was pressed, not the one it asks for.
    EXPECT_EQ(logged("warning", "screen \"Test\" hit is skipped"), 1);
    EXPECT_EQ(logged("warning", "screen \"NativeAdScene\" hit is skipped"), 0);
}
