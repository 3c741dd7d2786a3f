#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

#include <string>
#include <vector>

namespace eng {
class Image;
class Text;
}  // namespace eng

// What each item button of the outfit shop says about its item, read from the progress store
// every frame: worn, owned, or locked with what unlocking costs (a short video). Locked rows are
// muted and carry a padlock; the worn one is marked.
class ShopItemStates : public eng::Behaviour {
public:
    enum class State { Locked, Unlocked, Worn };

    struct Row {
        eng::Ref<eng::Image> back;  // the button's own picture
        eng::Ref<eng::Object> padlock;
        eng::Ref<eng::Text> badge;
        eng::Ref<eng::Image> badgeBack;
    };
    struct Category {
        std::string selectedKey, ownershipPrefix;
        int freeItem = 0;               // -1: none is free (hats)
        bool selectedNeedsKey = false;  // hats: no hat is worn until one was chosen
        std::vector<Row> rows;
    };
    std::vector<Category> categories;

    // The state of item `item` of category `c` by the store as it is now.
    State stateOf(const Category& c, int item) const;

    void onLateUpdate() override;

    static void describe(eng::ClassInfo& c) { c.name = "ShopItemStates"; }
};
