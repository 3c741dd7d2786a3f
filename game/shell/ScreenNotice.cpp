/*
 * Puts up a timed line of text built entirely in code, so no scene has to contain it. show either
 * extends a notice that already has the same text or builds a canvas, strip and caption and
 * attaches the component to the root. From then on onUpdate compares the unscaled clock with the
 * end time and destroys the root.
 */
#include "game/shell/ScreenNotice.h"

#include "engine/core/Engine.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

#include <algorithm>

ScreenNotice* ScreenNotice::show(eng::Engine& engine, const std::string& text, double realSeconds) {
    const double until = engine.time().unscaledTime + realSeconds;
    for (ScreenNotice* up : engine.findObjectsOfType<ScreenNotice>())
        if (up->text_ == text) {
            // The later end wins: a notice due to end at 12 stays until 12 when a new request
            // would end at 10, and moves to 15 when one would end at 15.
            up->until_ = std::max(up->until_, until);
            return up;
        }
    eng::Object* root = engine.createObject("ScreenNotice");
    engine.keepAcrossLoads(root);
    root->addComponent<eng::Canvas>()->setSortingOrder(sortingOrder);
    eng::Object* strip = engine.createObject("ScreenNoticeStrip", root);
    auto* rect = strip->addComponent<eng::RectTransform>();
    rect->setAnchors({0.5f, 0.6f}, {0.5f, 0.6f});
    rect->setPivot({0.5f, 0.5f});
    rect->setSizeDelta({900, 80});
    auto* face = strip->addComponent<eng::Image>();
    face->setColor({0.12f, 0.12f, 0.14f, 0.9f});
    face->setRaycastTarget(false);  // the game under it still takes every touch
    eng::Object* caption = engine.createObject("ScreenNoticeText", strip);
    caption->addComponent<eng::RectTransform>()->fill(8);
    auto* label = caption->addComponent<eng::Text>();
    label->setText(text);
    label->setFontSize(36);
    label->setColor({1, 1, 1, 1});
    label->setAlignment(eng::TextHAlign::Center, eng::TextVAlign::Middle);
    label->setBestFit(true, 12);
    label->setRaycastTarget(false);

    auto* notice = root->addComponent<ScreenNotice>();
    notice->text_ = text;
    // Set before returning, because until_ starts at 0 and the first update would take that as
    // already over.
    notice->until_ = until;
    return notice;
}

void ScreenNotice::onUpdate() {
    // The small tolerance lets the notice end on the intended frame when the summed clock lands a
    // rounding error short of until_.
    if (engine().time().unscaledTime >= until_ - 1e-9) engine().destroy(&object());
}
