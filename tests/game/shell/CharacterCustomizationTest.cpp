/*
 * Tests the outfit shop on a scene built by hand, from the stored outfit put on at opening to the
 * scene loaded on leaving. Its methods are called by operation name, as buttons would do: a
 * category is opened, an item is picked, and the unlock panel is answered with yes or no. An item
 * that is free or owned is stored at once, while any other is a preview until that answer. The
 * preference store is the shared state, so tests fill it before openShop() and then check both
 * what is worn and what was written.
 */
#include "MenuTestSupport.h"
#include "tests/support/StoreFlushes.h"

#include "game/shell/CharacterCustomization.h"

#include <glm/gtc/quaternion.hpp>

namespace {
using menu_test::MenuTest;

// The shop on a small fixture: six outfit roots of five items, five item panels under
// `otherPanels`, five camera poses, and every item inactive as the scene keeps them.
class Shop : public MenuTest {
protected:
    // The scene's builder sets the shop pointer, so opening the scene again replaces it. A pointer
    // copied before that would refer to the old shop.
    void openShop() {
        scenes({{"Customization", [this](eng::Engine& e) { shop = build(e); }}});
        open("Customization");
    }

    static CharacterCustomization* build(eng::Engine& e) {
        auto* s = e.createObject("Shop")->addComponent<CharacterCustomization>();
        // Makes a root whose children are named after it with their index, such as Shirts0 to
        // Shirts4. The active flag goes to the children only; the root itself stays active.
        auto group = [&](const char* name, int children, bool active) {
            eng::Object* root = e.createObject(name);
            for (int i = 0; i < children; ++i)
                e.createObject(std::string(name) + std::to_string(i), root)->setActive(active);
            return root;
        };
        s->Shirts = group("Shirts", 5, false);
        s->Pents = group("Pents", 5, false);
        s->Hair = group("Hair", 5, false);
        s->Hats = group("Hats", 5, false);
        s->Shoes1 = group("Shoes1", 5, false);
        s->Shoes2 = group("Shoes2", 5, false);
        s->otherPanels = group("otherPanels", 5, false);
        s->MainPanel = e.createObject("MainPanel");
        s->UnlockPanel = e.createObject("UnlockPanel");
        s->UnlockPanel->setActive(false);
        s->Loading = e.createObject("Loading");
        s->Loading->setActive(false);
        s->Camera = e.createObject("Camera");
        s->CamInitialPoint = e.createObject("CamInitialPoint");
        s->CamInitialPoint->transform().setPosition({0, 1, 4});
        s->CamMovePoints = group("CamMovePoints", 5, true);
        for (int i = 0; i < 5; ++i) {
            // Every pose is different, so a camera sent to the wrong category is noticed. Pose 2,
            // for example, is at (0.2, 0.9, 2) with a pitch of 20 degrees.
            s->CamMovePoints->child(i)->transform().setPosition({0.1f * i, 1.5f - 0.3f * i, 2});
            s->CamMovePoints->child(i)->transform().setEulerAngles({10.0f * i, 180, 0});
        }
        return s;
    }

    // What the model wears: per root, the active items' indexes ("0", "", "03" ...).
    std::string worn(const eng::Ref<eng::Object>& root) const {
        std::string out;
        for (int i = 0; i < root->childCount(); ++i)
            if (root->child(i)->activeSelf()) out += std::to_string(i);
        return out;
    }
    std::vector<std::string> outfit() const {
        return {worn(shop->Shirts), worn(shop->Pents),  worn(shop->Hair),
                worn(shop->Hats),   worn(shop->Shoes1), worn(shop->Shoes2)};
    }
    bool unlockShown() const { return shop->UnlockPanel->activeSelf(); }
    void openPanel(int category) { ASSERT_TRUE(shop->call("MainPanelFunction", category)); }
    void pick(const char* op, int item) { ASSERT_TRUE(shop->call(op, item)); }
    std::vector<std::string> writes() const {
        std::vector<std::string> out;
        // The source list holds scenes and store writes together. Writes are recognised by their
        // equals sign, and those whose key begins with Show_Ads are left out as they are not part
        // of the outfit.
        for (const std::string& s : storeAndScenes())
            if (s.find('=') != std::string::npos && !s.starts_with("Show_Ads")) out.push_back(s);
        return out;
    }

    CharacterCustomization* shop = nullptr;
};
}  // namespace

TEST_F(Shop, FreshStoreWearsTheFirstItemsWithoutAHatAndLogsTheStoredOutfit) {
    // Time is stopped beforehand so that the check for 1 below proves that opening the shop starts
    // it again.
    engine->setTimeScale(0);
    openShop();
    // With nothing stored, the first item is worn everywhere except on the head. The log still
    // gives the hat as 0, so that line cannot tell "no hat" from "the first hat".
    EXPECT_EQ(outfit(), (std::vector<std::string>{"0", "0", "0", "", "0", "0"}));
    EXPECT_EQ(engine->time().timeScale, 1);
    EXPECT_TRUE(CharacterCustomization::instance);
    auto info = logLines("info");
    for (const char* line : {"shirt no is :0", "pent no is :0", "hair no is :0", "hat no is :0", "shoe no is :0"})
        EXPECT_NE(std::find(info.begin(), info.end(), line), info.end()) << line;
    EXPECT_EQ(screens(), std::vector<std::string>{"Customization"});
    EXPECT_TRUE(writes().empty()) << "opening the shop stores nothing";
}

TEST_F(Shop, StoredOutfitIsWornIncludingTheFirstHat) {
    // HatNo is stored as 0 here, and hat 0 is worn, unlike in an empty store: what counts is that
    // the key exists. The one ShoeNo dresses both shoe roots.
    for (auto [key, value] : {std::pair{"ShirtNo", 2}, {"PentNo", 4}, {"HairNo", 1}, {"HatNo", 0}, {"ShoeNo", 3}})
        store().write(key, value);
    openShop();
    EXPECT_EQ(outfit(), (std::vector<std::string>{"2", "4", "1", "0", "3", "3"}));
}

namespace {
// A pick in the shop of an item that is free or already owned, and the store writes it makes.
struct OwnedPick {
    const char* op;
    int item;
    const char* ownedKey;  // written beforehand, or null
    std::vector<std::string> writes;
};
class ShopPick : public Shop, public testing::WithParamInterface<OwnedPick> {};
}  // namespace

TEST_P(ShopPick, FreeAndOwnedItemsAreWornAndStoredAtOnce) {
    const OwnedPick& c = GetParam();
    if (c.ownedKey) store().write(c.ownedKey, 1);
    openShop();
    // Drops what was recorded up to here, including the ownership written above, so that writes()
    // shows the pick alone.
    trace().clearCaptured();
    pick(c.op, c.item);
    EXPECT_FALSE(unlockShown());
    // Ownership is written first and the chosen number second, and this happens even when the item
    // was owned already.
    EXPECT_EQ(writes(), c.writes);
    // An empty result means that no write was left waiting for a flush.
    EXPECT_EQ(testsupport::unflushedWrites(trace()), "");
    EXPECT_TRUE(adRequests().empty());
}
// The first shirt and the first trousers need no ownership key; the other picks do. The shoe keys
// differ in spelling, ShoesOwn for ownership and ShoeNo for the choice, and both must match the
// stored names exactly.
INSTANTIATE_TEST_SUITE_P(Shop, ShopPick,
                         testing::Values(OwnedPick{"ShirtsBtnFun", 0, nullptr, {"ShirtOwn0=1", "ShirtNo=0"}},
                                         OwnedPick{"PentsBtnFun", 0, nullptr, {"PentOwn0=1", "PentNo=0"}},
                                         OwnedPick{"HairBtnFun", 3, "HairOwn3", {"HairOwn3=1", "HairNo=3"}},
                                         OwnedPick{"HatsBtnFun", 2, "HatOwn2", {"HatOwn2=1", "HatNo=2"}},
                                         OwnedPick{"ShoesBtnFun", 4, "ShoesOwn4", {"ShoesOwn4=1", "ShoeNo=4"}}),
                         [](const auto& info) {
                             const OwnedPick& c = info.param;
                             return std::string(c.op) + std::to_string(c.item);
                         });

TEST_F(Shop, ShoesChangeOnBothFeet) {
    store().write("ShoesOwn2", 1);
    openShop();
    pick("ShoesBtnFun", 2);
    EXPECT_EQ(worn(shop->Shoes1), "2");
    EXPECT_EQ(worn(shop->Shoes2), "2");
}

TEST_F(Shop, PreviewThenNoReturnsToTheStoredItemWithNothingStored) {
    openShop();
    // The open category decides what the unlock panel's answer applies to, so it is chosen before
    // the pick.
    openPanel(0);
    trace().clearCaptured();
    pick("ShirtsBtnFun", 3);
    EXPECT_EQ(worn(shop->Shirts), "3");
    EXPECT_TRUE(unlockShown());
    EXPECT_TRUE(writes().empty());
    // Refusing puts the stored outfit back on. The store was not touched by the preview, so there
    // is nothing to undo in it.
    ASSERT_TRUE(shop->call("UnlockNoBtnFun"));
    EXPECT_EQ(outfit(), (std::vector<std::string>{"0", "0", "0", "", "0", "0"}));
    EXPECT_TRUE(writes().empty());
    EXPECT_TRUE(adRequests().empty());
}

TEST_F(Shop, PreviewThenYesOwnsAndWearsTheItemAndAsksForAVideo) {
    openShop();
    openPanel(0);
    trace().clearCaptured();
    pick("ShirtsBtnFun", 3);
    ASSERT_TRUE(shop->call("UnlockYesFunction"));
    // Both values are written by the press itself, and nothing here waits for the video to be
    // watched.
    EXPECT_EQ(writes(), (std::vector<std::string>{"ShirtOwn3=1", "ShirtNo=3"}));
    EXPECT_EQ(testsupport::unflushedWrites(trace()), "")
        << "owned from the press, also if the game is killed in the video";
    EXPECT_EQ(screens().back(), "3 Shirts");
    EXPECT_EQ(adRequests(), std::vector<std::string>{"Show_Rewarded_Ads"});
    EXPECT_FALSE(unlockShown());
    EXPECT_EQ(worn(shop->Shirts), "3") << "the preview stays on";

    // Owned for good: picking it again puts it on without the panel.
    pick("ShirtsBtnFun", 1);
    // Picking shirt 1 just before was only a preview of an item not owned, so this pick also has
    // to take its unlock panel away. The number of ad requests stays at 1 because shirt 3 now
    // belongs to the player.
    pick("ShirtsBtnFun", 3);
    EXPECT_FALSE(unlockShown());
    EXPECT_EQ(adRequests().size(), 1u);
}

TEST_F(Shop, NoHatIsFreeAndAnUnlockedFirstHatIsWornFromThenOn) {
    openShop();
    openPanel(3);
    pick("HatsBtnFun", 0);
    EXPECT_TRUE(unlockShown());
    EXPECT_EQ(worn(shop->Hats), "0");
    EXPECT_FALSE(store().has("HatNo"));
    ASSERT_TRUE(shop->call("UnlockYesFunction"));
    EXPECT_EQ(store().read("HatOwn0"), 1);
    // The key's presence is checked before its value, since a hat number of 0 means something
    // different from no number at all.
    ASSERT_TRUE(store().has("HatNo"));
    EXPECT_EQ(store().read("HatNo"), 0);
    EXPECT_EQ(screens().back(), "0 Hats");

    // Opening the scene again builds a new shop from the store, which shows that the hat comes
    // from the saved values and not from the earlier preview.
    open("Customization");
    EXPECT_EQ(worn(shop->Hats), "0");
}

TEST_F(Shop, PickingAnOwnedItemAfterAPreviewClosesTheUnlockPanel) {
    store().write("PentOwn2", 1);
    openShop();
    openPanel(1);
    pick("PentsBtnFun", 4);
    EXPECT_TRUE(unlockShown());
    // Trousers 2 are owned, so this pick replaces the preview of item 4, is stored at once and
    // closes the panel left over from that preview.
    pick("PentsBtnFun", 2);
    EXPECT_FALSE(unlockShown());
    EXPECT_EQ(worn(shop->Pents), "2");
    EXPECT_EQ(store().read("PentNo"), 2);
}

TEST_F(Shop, CategoryPanelMovesTheCameraAndBackToTheChooserUndoesThePreview) {
    openShop();
    openPanel(2);
    EXPECT_TRUE(shop->otherPanels->child(2)->activeSelf());
    EXPECT_FALSE(shop->MainPanel->activeSelf());
    eng::Transform& cam = shop->Camera->transform();
    const eng::Transform& pose = shop->CamMovePoints->child(2)->transform();
    EXPECT_LT(glm::length(cam.position() - pose.position()), 1e-5f);
    // A quaternion and its negative describe the same rotation, so the absolute value of the dot
    // product is compared with 1.
    EXPECT_GT(std::abs(glm::dot(cam.rotation(), pose.rotation())), 1 - 1e-5f);

    pick("HairBtnFun", 4);
    ASSERT_TRUE(shop->call("BackToMainFun"));
    EXPECT_LT(glm::length(cam.position() - shop->CamInitialPoint->transform().position()), 1e-5f);
    EXPECT_EQ(worn(shop->Hair), "0");
    EXPECT_TRUE(unlockShown()) << "the scene's binding of the back button closes the panel";
}

TEST_F(Shop, YesWithNoCategoryOpenOnlyClosesThePanelAndAsksForTheVideo) {
    openShop();
    // The panel is opened by hand, without a category. Yes then has no item to unlock and writes
    // nothing, but the video is still requested.
    shop->UnlockPanel->setActive(true);
    trace().clearCaptured();
    ASSERT_TRUE(shop->call("UnlockYesFunction"));
    EXPECT_FALSE(unlockShown());
    EXPECT_TRUE(writes().empty());
    EXPECT_EQ(adRequests(), std::vector<std::string>{"Show_Rewarded_Ads"});
}

namespace {
// The shop's Next and Back buttons and the scene each loads.
struct ShopExit {
    const char* op;
    const char* scene;
};
class ShopLeave : public Shop, public testing::WithParamInterface<ShopExit> {};
}  // namespace

TEST_P(ShopLeave, NextAndBackShowTheOverlayAndLoadAtOnce) {
    const auto& [op, scene] = GetParam();
    openShop();
    ASSERT_TRUE(shop->call(op));
    EXPECT_TRUE(shop->Loading->activeSelf());
    // A result of 1 means that the new scene arrives on the very next step, with no delay after
    // the overlay appears.
    EXPECT_EQ(stepUntilScene(scene), 1);
}
INSTANTIATE_TEST_SUITE_P(Shop, ShopLeave,
                         testing::Values(ShopExit{"NextBtnFun", "LevelSelection"},
                                         ShopExit{"BackBtnFun", "Mode Selection"}),
                         [](const auto& info) {
                             const ShopExit& c = info.param;
                             return std::string(c.op);
                         });

TEST_F(Shop, BadIndexesAreErrorsAndChangeNothing) {
    store().write("ShirtNo", 9);  // a store written by something else
    openShop();
    // Number 9 is outside the five shirts, so no shirt is worn at all; the shop does not fall back
    // to the first one.
    EXPECT_EQ(worn(shop->Shirts), "");
    size_t errors = logLines("error").size();
    EXPECT_GT(errors, 0u);
    trace().clearCaptured();
    // Index 5 is one past the last hat, -1 lies below the range, and 7 is not a category. The
    // helpers still succeed because the operations exist; the refusal shows as one error for each
    // of the three calls.
    pick("HatsBtnFun", 5);
    pick("PentsBtnFun", -1);
    openPanel(7);
    EXPECT_EQ(logLines("error").size(), 3u);
    EXPECT_TRUE(writes().empty());
    EXPECT_FALSE(unlockShown());
    EXPECT_TRUE(shop->MainPanel->activeSelf());
}
