/*
 * Checks scripted presses, where a test picks a button by the operation and argument bound to it
 * and not by a position. Each button leaves two records: its listener writes its name into clicks,
 * and its binding calls a Shop operation that appends to calls. Comparing them shows which button
 * was hit and what the hit ran. A scripted press, hold or release reports at once whether it found
 * its target, but the records are read after a further frame(), which delivers the pointer events.
 */
#include "UiFixture.h"

#include <gtest/gtest.h>

using Clicks = std::vector<std::string>;

namespace {

// Records operation calls in order. The strings registered in describe() are the names that bind()
// and the scripted calls use, so renaming one here breaks the tests that spell it out.
struct Shop : eng::Behaviour {
    std::vector<std::string> calls;
    void buy(std::string item) { calls.push_back("buy " + item); }
    void run() { calls.push_back("run"); }
    void stop() { calls.push_back("stop"); }
    static void describe(eng::ClassInfo& c) {
        c.name = "Shop";
        c.operations.add("buy", &Shop::buy);
        c.operations.add("run", &Shop::run);
        c.operations.add("stop", &Shop::stop);
    }
};

// The initialisers of shop and root use engine, which is ready by then because the base UiScene is
// constructed first. Button listeners hold a reference to clicks, so a scene must stay where it
// was built.
struct ShopScene : UiScene {
    Shop* shop = engine.createObject("Shop")->addComponent<Shop>();
    eng::Object* root = canvas("Canvas");
    Clicks clicks;

    eng::Button* buyButton(const std::string& name, const std::string& item, glm::vec2 pos) {
        eng::Button* b = button(root, name, pos, {200, 100}, clicks);
        b->bind(shop, "buy", std::string(item));
        return b;
    }
};

}  // namespace

TEST(UiScriptedPress, PressBoundClicksTheButtonWithThatOperationAndArgument) {
    ShopScene s;
    s.buyButton("Apple", "apple", {-300, 0});
    s.buyButton("Pear", "pear", {300, 0});
    s.frame();
    EXPECT_TRUE(s.ui.pressBound("buy", std::string("pear")));
    EXPECT_TRUE(s.shop->calls.empty());  // the click runs at the frame's pointer delivery
    s.frame();
    EXPECT_EQ(s.shop->calls, std::vector<std::string>{"buy pear"});
    EXPECT_EQ(s.clicks, Clicks{"Pear"});
}

TEST(UiScriptedPress, PressBoundGoesThroughTheSameHitTestAsTheMouse) {
    ShopScene s;
    s.buyButton("Apple", "apple", {0, 0});
    eng::Object* popup = s.canvas("Popup", 5);
    s.button(popup, "Dismiss", {0, 0}, {300, 300}, s.clicks);
    s.frame();
    // False says that Apple was not reached, not that nothing was pressed: the next frame still
    // delivers a click, and Dismiss gets it.
    EXPECT_FALSE(s.ui.pressBound("buy", std::string("apple")));  // covered: the cover takes it
    s.frame();
    EXPECT_EQ(s.clicks, Clicks{"Dismiss"});
    EXPECT_TRUE(s.shop->calls.empty());

    popup->setActive(false);
    EXPECT_TRUE(s.ui.pressBound("buy", std::string("apple")));
    s.frame();
    EXPECT_EQ(s.shop->calls, std::vector<std::string>{"buy apple"});
}

TEST(UiScriptedPress, PressBoundFailsWhenNoSuchButtonCanBePressed) {
    ShopScene s;
    eng::Button* dimmed = s.buyButton("Dimmed", "dimmed", {0, 0});
    dimmed->setInteractable(false);
    s.buyButton("Offscreen", "offscreen", {5000, 0});
    s.buyButton("Hidden", "hidden", {0, 200})->object().setActive(false);
    s.buyButton("Topmost", "both", {-400, 0});
    // Lower sits 300 units below Topmost and both are 100 high, so they do not overlap: being
    // interactable decides between them, not the hit test.
    s.buyButton("Lower", "both", {-400, -300})->setInteractable(false);
    s.frame();
    for (const char* item : {"dimmed", "offscreen", "hidden", "nothing"})
        EXPECT_FALSE(s.ui.pressBound("buy", std::string(item))) << item;
    EXPECT_FALSE(s.ui.pressBound("sell", std::string("apple")));
    EXPECT_FALSE(s.ui.pressBound("buy"));  // the argument must match too
    // Of two bound the same way, the interactable one is pressed.
    EXPECT_TRUE(s.ui.pressBound("buy", std::string("both")));
    s.frame();
    EXPECT_EQ(s.clicks, Clicks{"Topmost"});
}

TEST(UiScriptedPress, HoldAndReleaseBoundDriveHoldButtons) {
    ShopScene s;
    eng::Object* o = &s.panel(s.root, "Run", {0, 0}, {200, 200})->object();
    auto* hold = o->addComponent<eng::HoldButton>();
    hold->bindPress(s.shop, "run");
    hold->bindRelease(s.shop, "stop");
    s.frame();

    EXPECT_FALSE(s.ui.releaseBound("run"));  // not held yet
    EXPECT_TRUE(s.ui.holdBound("run"));
    EXPECT_FALSE(s.ui.holdBound("run"));  // already held by the script
    // Three frames of holding still give a single "run": the press operation fires when the hold
    // starts, not on each frame.
    for (int i = 0; i < 3; ++i) s.frame();
    EXPECT_TRUE(hold->held());
    EXPECT_EQ(s.shop->calls, std::vector<std::string>{"run"});
    EXPECT_FALSE(s.ui.releaseBound("stop"));  // released by the name it was held by
    EXPECT_TRUE(s.ui.releaseBound("run"));
    s.frame();
    EXPECT_FALSE(hold->held());
    EXPECT_EQ(s.shop->calls, (std::vector<std::string>{"run", "stop"}));

    // A hold that the object's deactivation ends is released once; the script's release is harmless.
    EXPECT_TRUE(s.ui.holdBound("run"));
    s.frame();
    o->setActive(false);
    s.frame();
    // True although the button has already let go: the script's own hold is still on record until
    // this call clears it. No third "stop" follows.
    EXPECT_TRUE(s.ui.releaseBound("run"));
    s.frame();
    EXPECT_EQ(s.shop->calls, (std::vector<std::string>{"run", "stop", "run", "stop"}));
    EXPECT_FALSE(s.ui.holdBound("run"));  // no longer visible
}
