/*
 * Checks the level lists of both episodes on small hand-built scenes. openList registers a builder
 * for each scene and opens the one asked for; the tests then call the list's operations by name
 * and judge the outcome from the store, the trace, the active scene and looks(), which turns the
 * ten buttons into a string. Progress has to be in the store before the list opens, because the
 * buttons are set from it then. Checks that hold for both lists are parameterised over episodes,
 * while the others name one list.
 */
#include "MenuTestSupport.h"
#include "tests/support/StoreFlushes.h"

#include "engine/ui/Button.h"
#include "engine/ui/Slider.h"
#include "game/shell/LevelSelection.h"
#include "game/shell/LevelSelectionEP2.h"

namespace {
using menu_test::MenuTest;

// Both lists on one fixture: `levels` → child 0 → ten closed buttons, each with a hidden badge.
template <class List>
List* listFixture(eng::Engine& e, const std::string& name) {
    // List is either of the two selection classes. Both have loading and levels members, which is
    // what lets one template fill them.
    auto* list = e.createObject(name)->addComponent<List>();
    list->loading = e.createObject("loading");
    // Hidden here so that a later find by name succeeds only once an operation has shown the
    // overlay.
    list->loading->setActive(false);
    list->levels = e.createObject("levels");
    eng::Object* buttons = e.createObject("Buttons", list->levels.get());
    for (int i = 0; i < 10; ++i) {
        eng::Object* button = e.createObject("Level " + std::to_string(i + 1), buttons);
        // Every button starts closed and its badge hidden, so an O or a B in looks() can only come
        // from the list's own work.
        button->addComponent<eng::Button>()->setInteractable(false);
        e.createObject("Badge", button)->setActive(false);
    }
    return list;
}

// What sets the two lists apart. suffix ends the screen name logged when a badge opens a level, as
// in " RV Level 2 EP1"; shownScreen is the name logged when the list opens.
struct Episode {
    const char* scene;
    const char* unlockedKey;
    const char* currentKey;
    const char* suffix;
    const char* shownScreen;
};
// The order matters: tests take index 0 as episode one and index 1 as episode two, and compare
// against these addresses to pick the class a list is cast to.
const Episode episodes[] = {
    {"LevelSelection", "UnlockedLevel", "CurentLevel", " EP1", "Level Selection EP1"},
    {"LevelSelectionEp2", "EP2_UnlockedLevel", "Ep2_currentLvl", " EP2", "Lumadel android Level Selection"},
};

class LevelLists : public MenuTest {
protected:
    // Opens the episode's list; returns its behaviour.
    eng::Behaviour* openList(const Episode& ep) {
        eng::Behaviour* list = nullptr;
        scenes({{"LevelSelection", [&](eng::Engine& e) { list = listFixture<LevelSelection>(e, "list"); }},
                {"LevelSelectionEp2", [&](eng::Engine& e) { list = listFixture<LevelSelectionEP2>(e, "list"); }}});
        open(ep.scene);
        return list;
    }
    eng::Object* button(int i) const { return engine->find("list") ? levels()->child(i) : nullptr; }
    eng::Object* levels() const { return engine->find("levels")->child(0); }

    // "O" open without badge, "B" closed with its badge, "-" closed.
    std::string looks() const {
        std::string out;
        for (int i = 0; i < levels()->childCount(); ++i) {
            eng::Object* b = levels()->child(i);
            bool open = b->getComponent<eng::Button>()->interactable(), badge = b->child(0)->activeSelf();
            // An open button that still shows its badge becomes '?', which no expected string
            // contains, so that mix fails the comparison instead of passing as open or closed.
            out += open && !badge ? 'O' : !open && badge ? 'B' : !open ? '-' : '?';
        }
        return out;
    }
};
}  // namespace

namespace {
// An episode's list with the unlocked level stored, and how its ten buttons look: O open, B the
// badge of the next level, - locked.
struct UnlockedCase {
    const Episode* ep;
    int unlocked;
    const char* looks;
};
class LevelListUnlocked : public LevelLists, public testing::WithParamInterface<UnlockedCase> {};

// The unlocked number is the zero-based index of the last open button: 3 opens buttons 0 to 3 and
// puts the badge on button 4, while from 9 on no button is left to carry one. Negative numbers
// look like 0. The lowest int is written as a subtraction because 2147483648 does not fit an int
// literal.
std::vector<UnlockedCase> unlockedCases() {
    std::vector<UnlockedCase> out;
    for (const Episode& ep : episodes)
        for (auto [unlocked, looks] : {std::pair{0, "OB--------"},
                                       {-1, "OB--------"},
                                       {-2147483647 - 1, "OB--------"},
                                       {2147483647, "OOOOOOOOOO"},
                                       {3, "OOOOB-----"},
                                       {8, "OOOOOOOOOB"},
                                       {9, "OOOOOOOOOO"},
                                       {10, "OOOOOOOOOO"},
                                       {25, "OOOOOOOOOO"}})
            out.push_back({&ep, unlocked, looks});
    return out;
}
}  // namespace

TEST_P(LevelListUnlocked, ButtonsOpenUpToTheUnlockedLevelAndTheNextOneShowsItsBadge) {
    const UnlockedCase& c = GetParam();
    store().write(c.ep->unlockedKey, c.unlocked);
    // Stopped beforehand, so the time scale of 1 found below must have been set by opening the
    // list.
    engine->setTimeScale(0);
    eng::Behaviour* list = openList(*c.ep);
    EXPECT_EQ(looks(), c.looks);
    int num = c.ep == &episodes[0] ? static_cast<LevelSelection*>(list)->unlockedLevelNum()
                                   : static_cast<LevelSelectionEP2*>(list)->unlockedLevelNum();
    // The upper bound is 10, one past the last button index: 10 stays 10, 25 reads as 10 and -1 as
    // 0.
    EXPECT_EQ(num, std::clamp(c.unlocked, 0, 10)) << "an unlocked level out of range reads as the nearest valid one";
    EXPECT_EQ(engine->time().timeScale, 1);
    EXPECT_EQ(screens(), std::vector<std::string>{c.ep->shownScreen}) << "logged however far the player got";
    if (c.ep == &episodes[1]) {
        EXPECT_TRUE(LevelSelectionEP2::instance);
    }
}
INSTANTIATE_TEST_SUITE_P(LevelLists, LevelListUnlocked, testing::ValuesIn(unlockedCases()), [](const auto& info) {
    // Test names may not hold a minus sign, so it is spelled out. The value is widened before it
    // is negated because the lowest int has no positive counterpart in int.
    int u = info.param.unlocked;
    return std::string(info.param.ep->scene) + "Unlocked" +
           (u < 0 ? "Minus" + std::to_string(-(long long)u) : std::to_string(u));
});

TEST_F(LevelLists, EpisodeOneWritesTheUnlockedLevelToTheLog) {
    store().write(ProgressKeys::UnlockedLevel, 4);
    openList(episodes[0]);
    auto info = logLines("info");
    EXPECT_NE(std::find(info.begin(), info.end(), "Unlocked Level : 4"), info.end());
    EXPECT_TRUE(LevelSelection::instance);
}

namespace {
class LevelListOfEpisode : public LevelLists, public testing::WithParamInterface<const Episode*> {};
}  // namespace

TEST_P(LevelListOfEpisode, BadgeOpensTheLevelAtThePressAndAsksForAVideo) {
    const Episode& ep = *GetParam();
    eng::Behaviour* list = openList(ep);
    ASSERT_TRUE(list->call("UnlockLvlOnWatch", 1));
    EXPECT_EQ(store().read(ep.unlockedKey), 1);
    // The store starts without progress, which looks like "OB--------"; opening index 1 moves the
    // badge on to index 2.
    EXPECT_EQ(looks(), "OOB-------");
    EXPECT_EQ(testsupport::unflushedWrites(trace()), "") << "granted at the press, durable at the press";
    EXPECT_EQ(adRequests(), std::vector<std::string>{"Show_Rewarded_Ads"});
    // The logged name counts levels from one, so index 1 appears as Level 2.
    EXPECT_EQ(screens().back(), std::string(" RV Level 2") + ep.suffix);
    // 60 frames are one second, enough to show that opening a level does not also start it.
    step(60);
    EXPECT_EQ(engine->activeScene(), ep.scene);
}
INSTANTIATE_TEST_SUITE_P(LevelLists, LevelListOfEpisode, testing::Values(&episodes[0], &episodes[1]),
                         [](const auto& info) { return std::string(info.param->scene); });

TEST_F(LevelLists, BadgeBelowTheUnlockedLevelReplacesItRatherThanRaisingIt) {
    store().write(ProgressKeys::UnlockedLevel, 6);
    eng::Behaviour* list = openList(episodes[0]);
    ASSERT_TRUE(list->call("UnlockLvlOnWatch", 2));
    EXPECT_EQ(store().read(ProgressKeys::UnlockedLevel), 2);
    // An unlocked level of 2 opens indices 0 to 2. The comparison stops there and makes no claim
    // about the buttons that the earlier 6 had opened.
    EXPECT_EQ(looks().substr(0, 3), "OOO");
}

TEST_F(LevelLists, EpisodeOnePlayStoresAndFlushesThenLoadsGameplayThreeSecondsLater) {
    store().write(ProgressKeys::UnlockedLevel, 9);
    eng::Behaviour* list = openList(episodes[0]);
    // Drops what opening the list recorded, so the sequence compared below begins at the press.
    trace().clearCaptured();
    engine->setTimeScale(1);
    ASSERT_TRUE(list->call("PlayLevel", 5));
    EXPECT_EQ(storeAndScenes(), (std::vector<std::string>{"CurentLevel=5", "flush"})) << "durable before anything else";
    EXPECT_TRUE(engine->find("loading"));
    EXPECT_EQ(adRequests(), std::vector<std::string>{"Show_Ads"});
    int frames = stepUntilScene("Game Play");
    // Three seconds are 180 frames at 60 per second; two frames either way are accepted.
    EXPECT_NEAR(frames / 60.0, 3.0, 2 / 60.0);
    EXPECT_EQ(store().read(ProgressKeys::CurentLevel), 5);
}

TEST_F(LevelLists, EpisodeTwoPlayStoresAndFlushesThenLoadsAtOnceWithTheBarRising) {
    eng::Behaviour* list = openList(episodes[1]);
    auto* ep2 = static_cast<LevelSelectionEP2*>(list);
    // The shared fixture has no progress bar, so one is attached here, before PlayLevel starts the
    // load that moves it.
    ep2->loadingSlider = engine->createObject("bar", ep2->loading.get())->addComponent<eng::Slider>();
    trace().clearCaptured();
    ASSERT_TRUE(list->call("PlayLevel", 7));
    EXPECT_EQ(storeAndScenes(), (std::vector<std::string>{"Ep2_currentLvl=7", "flush"}));
    EXPECT_TRUE(ep2->loading->activeSelf());
    EXPECT_EQ(adRequests(), std::vector<std::string>{"Show_Ads"});
    std::vector<float> bar;
    // The limit of 60 frames turns a load that never finishes into a failure instead of an endless
    // loop.
    while (engine->activeScene() == "LevelSelectionEp2" && bar.size() < 60) {
        step();
        // The scene is checked again after the step because the bar belongs to the old scene; the
        // frame that switches scenes adds no sample.
        if (engine->activeScene() == "LevelSelectionEp2") bar.push_back(ep2->loadingSlider->value());
    }
    EXPECT_EQ(engine->activeScene(), "GameEpisode2");
    // No wait before the load: the bar moves from the first frame.
    ASSERT_EQ(bar.size(), 4u);
    // The four samples are 0.25, 0.5, 0.75 and 1, one quarter per frame.
    for (size_t i = 0; i < bar.size(); ++i) EXPECT_NEAR(bar[i], 0.25f * (i + 1), 1e-5f) << i;
}

namespace {
// An episode's level list and where its Back button leads, within a few frames.
struct BackCase {
    const Episode& ep;
    const char* scene;
    // Upper limit on the frames between the press and the new scene. With the lower bound in the
    // test, a limit of 1 means exactly one frame.
    int maxFrames;
};
class LevelListBack : public LevelLists, public testing::WithParamInterface<BackCase> {};
}  // namespace

TEST_P(LevelListBack, GoesToTheSceneOfEachEpisode) {
    const BackCase& c = GetParam();
    eng::Behaviour* list = openList(c.ep);
    ASSERT_TRUE(list->call("BackButton"));
    EXPECT_TRUE(engine->find("loading"));
    int frames = stepUntilScene(c.scene);
    EXPECT_GT(frames, 0);
    EXPECT_LE(frames, c.maxFrames);
}
INSTANTIATE_TEST_SUITE_P(LevelLists, LevelListBack,
                         testing::Values(BackCase{episodes[0], "Customization", 1},
                                         BackCase{episodes[1], "Main Menu", 6}),
                         [](const auto& info) { return std::string(info.param.ep.scene); });

TEST_F(LevelLists, ARefreshWithoutLevelButtonsIsAnErrorAndTheScreenGoesOn) {
    eng::Behaviour* list = nullptr;
    // Built by hand because listFixture always adds buttons; here levels has no child at all.
    scenes({{"LevelSelection", [&](eng::Engine& e) {
                 auto* l = e.createObject("list")->addComponent<LevelSelection>();
                 l->levels = e.createObject("levels");
                 list = l;
             }}});
    open("LevelSelection");
    EXPECT_FALSE(logLines("error").empty());
    // The refresh has nothing to draw on, yet the operation still goes through and the level is
    // stored.
    EXPECT_TRUE(list->call("UnlockLvlOnWatch", 1));
    EXPECT_EQ(store().read(ProgressKeys::UnlockedLevel), 1);
}
