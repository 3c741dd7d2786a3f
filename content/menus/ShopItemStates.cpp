/*
 * Works out the state of a shop item from the stored keys and paints its row to match. No state is
 * kept between frames: the late update asks stateOf() for each row again, so a new unlock or
 * change of outfit shows without a notice being sent. A row's position in its category is its item
 * number in the store.
 */
#include "content/menus/ShopItemStates.h"

#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/core/Services.h"
#include "engine/platform/PrefStore.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/core/ProgressKeys.h"

namespace {
const glm::vec4 lockedBack{0.93f, 0.90f, 0.92f, 1}, openBack{0.98f, 0.89f, 0.83f, 1}, wornBack{0.86f, 0.95f, 0.89f, 1};
const glm::vec4 wornBadge{0.35f, 0.68f, 0.55f, 1}, ownedBadge{0.48f, 0.40f, 0.56f, 1}, costBadge{1.0f, 0.72f, 0.19f, 1};
}  // namespace

ShopItemStates::State ShopItemStates::stateOf(const Category& c, int item) const {
    eng::PrefStore& store = services().store();
    // The free item needs no stored key; a freeItem of -1 matches no row, which leaves ownership
    // to the store alone.
    bool owned = item == c.freeItem || store.read(ProgressKeys::ownershipKey(c.ownershipPrefix, item)) == 1;
    if (!owned) return State::Locked;
    // Where a key is required, a missing one means nothing is worn, whatever read() gives for it.
    bool chosen = !c.selectedNeedsKey || store.has(c.selectedKey);
    return chosen && store.read(c.selectedKey) == item ? State::Worn : State::Unlocked;
}

void ShopItemStates::onLateUpdate() {
    for (const Category& c : categories)
        for (size_t i = 0; i < c.rows.size(); ++i) {
            const Row& row = c.rows[i];
            State s = stateOf(c, int(i));
            if (eng::Image* back = row.back.get())
                back->setColor(s == State::Locked ? lockedBack : s == State::Worn ? wornBack : openBack);
            if (eng::Object* lock = row.padlock.get()) lock->setActive(s == State::Locked);
            if (eng::Text* badge = row.badge.get()) {
                badge->setText(s == State::Locked ? "\u25b6 Video" : s == State::Worn ? "\u2714 Worn" : "Owned");
                badge->setColor(s == State::Locked ? glm::vec4(0.24f, 0.17f, 0.31f, 1) : glm::vec4(1));
            }
            if (eng::Image* badgeBack = row.badgeBack.get())
                badgeBack->setColor(s == State::Locked ? costBadge : s == State::Worn ? wornBadge : ownedBadge);
        }
}
