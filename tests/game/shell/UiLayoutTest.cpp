/*
 * Drives UiLayout directly, on canvases made in the test, without loading a scene. One test checks
 * the geometry of a single element; another feeds in faulty nodes one at a time and reads the
 * errors back from the captured log. The last covers reading the asset files themselves. The
 * layout's file name here serves as the prefix expected in error messages.
 */
#include "MenuTestSupport.h"

#include "content/Assets.h"
#include "content/ui/UiLayout.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "game/shell/LevelSelection.h"

namespace {
using menu_test::MenuTest;
}  // namespace

TEST_F(MenuTest, LayoutPlacesAnElementsCentreRelativeToItsAnchorWithYDown) {
    UiLayout layout("menus/test.json");
    eng::Object* canvas = layout.canvas(*engine, "UI");
    eng::Object* o = layout.element(
        *canvas, {{"type", "panel"}, {"anchor", {1, 0}}, {"at", {-100, 50}}, {"size", {200, 80}}}, "e", nullptr);
    auto* rect = o->getComponent<eng::RectTransform>();
    EXPECT_EQ(rect->anchorMin(), glm::vec2(1, 1));
    EXPECT_EQ(rect->anchorMax(), glm::vec2(1, 1));
    EXPECT_EQ(rect->pivot(), glm::vec2(0.5f, 0.5f));
    // The layout counts y downwards and the rect upwards: anchor (1, 0), the top right corner,
    // becomes (1, 1), and an offset of 50 down becomes -50. The x values stay as they are.
    EXPECT_EQ(rect->anchoredPosition(), glm::vec2(-100, -50));
    EXPECT_EQ(rect->sizeDelta(), glm::vec2(200, 80));
    EXPECT_TRUE(logLines("error").empty());
}

// A field of the wrong shape leaves its element out; a wrong name (an operation, a switched
// element) keeps the element, with that one link left undone.
TEST_F(MenuTest, BadLayoutFieldsAreOneErrorNamingThePathAndLeaveTheElementOut) {
    struct Case {
        nlohmann::json node;
        const char* mentions;
        bool built;
    };
    // `built` speaks of the outer element only: the group with the bad text child is still built,
    // just without that child.
    const Case cases[] = {
        {{{"type", "button"}, {"name", "B"}, {"operation", "NoSuchOperation"}},
         "elements[0].operation: 'NoSuchOperation'",
         true},
        {{{"type", "button"}, {"name", "B"}, {"operation", "PlayLevel"}, {"arg", "three"}}, "elements[0].arg", false},
        {{{"type", "panel"}, {"color", "#12"}}, "elements[0].color", false},
        {{{"type", "panel"}, {"color", "noSuchColour"}}, "elements[0].color", false},
        {{{"type", "text"}, {"size", {1}}}, "elements[0].size", false},
        {{{"type", "text"}, {"textSize", "big"}}, "elements[0].textSize", false},
        {{{"type", "wobble"}}, "elements[0].type", false},
        {{{"type", "group"}, {"active", "no"}}, "elements[0].active", false},
        {{{"type", "group"}, {"children", {{{"type", "text"}, {"colour", "ink"}}}}},
         "elements[0].children[0].colour",
         true},
        {{{"type", "button"}, {"name", "B"}, {"hides", {"Nowhere"}}}, "'Nowhere'", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.node.dump());
        // Each case must start with an empty log, or the count of one error below would include
        // those of earlier cases.
        trace().clearCaptured();
        UiLayout layout("menus/test.json");
        eng::Object* canvas = layout.canvas(*engine, "UI");
        auto* target = canvas->addComponent<LevelSelection>();
        layout.build(*canvas, nlohmann::json::array({c.node}), "elements", target);
        layout.wireSwitches(*canvas);
        // Read after both build and wireSwitches, so an error from either step counts towards the
        // one allowed.
        auto errors = logLines("error");
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_NE(errors[0].find(c.mentions), std::string::npos) << errors[0];
        EXPECT_NE(errors[0].find("menus/test.json: "), std::string::npos) << errors[0];
        ASSERT_EQ(canvas->childCount(), c.built ? 1 : 0);
        if (c.built) {
            // The built group has no Button, hence the null check. The button with the bad `hides`
            // names no operation, so it is unbound as well.
            if (auto* b = canvas->child(0)->getComponent<eng::Button>()) {
                EXPECT_FALSE(b->binding().bound()) << "a button with a bad binding stays unbound";
            }
            EXPECT_EQ(canvas->child(0)->childCount(), 0) << "a bad child is left out";
        }
        // Removes this case's canvas before the next one makes another named "UI" in the same
        // engine.
        engine->destroyImmediate(canvas);
    }
}

TEST_F(MenuTest, MissingOrMalformedAssetIsAnErrorNamingTheFile) {
    EXPECT_FALSE(Assets::read("menus/no_such_screen.json"));
    // An assertion that stops the test, since the next line indexes the first error.
    ASSERT_EQ(logLines("error").size(), 1u);
    EXPECT_NE(logLines("error")[0].find("no_such_screen.json"), std::string::npos);
    EXPECT_TRUE(Assets::read("menus/style.json"));
}
