#include "content/menus/MoreAppsPage.h"

#include "engine/core/Behaviour.h"
#include "engine/core/Engine.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/ListView.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/moreapps/BundleIdList.h"
#include "game/moreapps/MoreAppsHandler.h"
#include "game/popups/PopupView.h"

#include <algorithm>

namespace {
// Offline or on a first start the page has nothing to show; the card stays out of sight and out
// of the pointer's way until the page holds an application, then eases in.
class MoreAppsCard : public eng::Behaviour {
public:
    eng::Ref<MoreAppsHandler> page;
    eng::Ref<eng::CanvasGroup> group;  // the card's
    float easeSeconds = 0.3f;

    void onCreated() override { apply(); }
    void onLateUpdate() override { apply(); }

    static void describe(eng::ClassInfo& c) { c.name = "MoreAppsCard"; }

private:
    void apply() {
        MoreAppsHandler* handler = page.get();
        bool shown = handler && handler->itemCount() > 0;
        float step = float(engine().time().unscaledDeltaTime) / easeSeconds;
        alpha_ = shown ? std::min(1.0f, alpha_ + step) : 0;
        if (eng::CanvasGroup* g = group.get()) {
            g->setAlpha(alpha_);
            g->setInteractable(shown);
            g->setBlocksRaycasts(shown);
        }
    }

    float alpha_ = 0;
};
}  // namespace

void buildMoreAppsPage(eng::Object& canvas) {
    eng::Engine& e = canvas.engine();
    // Left of Play, where the menu leaves room (place() puts the left edge at the anchor); a
    // rounded card on a soft shadow, like the menu's own.
    eng::Object* card = e.createObject("MoreApps", &canvas);
    card->addComponent<eng::RectTransform>()->place({0, 0.5f}, {60, 0}, {560, 260});
    auto* cardImage = card->addComponent<eng::Image>();
    cardImage->setColor({1, 0.984f, 0.965f, 0.95f});
    cardImage->setCornerRadius(40);
    cardImage->setShadow(26);

    eng::Object* heading = e.createObject("MoreAppsTitle", card);
    heading->addComponent<eng::RectTransform>()->place({0.5f, 1}, {0, -14}, {520, 60});
    auto* text = heading->addComponent<eng::Text>();
    text->setText("More games for you");
    // A heading smaller than the app's name under it, in the menus' coral.
    text->setFontSize(34);
    text->setColor({0.94f, 0.44f, 0.49f, 1});
    text->setAlignment(eng::TextHAlign::Center, eng::TextVAlign::Middle);
    text->setRaycastTarget(false);

    eng::Object* page = e.createObject("MoreAppsList", card);
    page->addComponent<eng::RectTransform>()->place({0.5f, 0}, {0, 14}, {540, 166});
    page->addComponent<eng::Image>()->setColor({0, 0, 0, 0});
    auto* list = page->addComponent<eng::ListView>();
    list->setRowHeight(150);
    page->addComponent<BundleIdList>();
    auto* handler = page->addComponent<MoreAppsHandler>();
    handler->list = list;

    auto* reveal = card->addComponent<MoreAppsCard>();
    reveal->page = handler;
    reveal->group = card->addComponent<eng::CanvasGroup>();

    e.createObject("PopupView", &canvas)->addComponent<PopupView>();
}
