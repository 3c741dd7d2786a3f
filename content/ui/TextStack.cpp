/*
 * Measures each visible text at the panel's inner width, places them one under another and sets
 * the panel's height from the sum. Everything runs through arrange, at the start and on each late
 * update, which compares its inputs with those of the last layout and mostly returns early. Pivots
 * are moved to the top edge first, so that a new height extends downward.
 */
#include "content/ui/TextStack.h"

#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"

#include <algorithm>

namespace {
eng::Canvas* canvasAbove(eng::Object& o) {
    for (eng::Object* p = &o; p; p = p->parent())
        if (auto* c = p->getComponent<eng::Canvas>()) return c;
    return nullptr;
}

// Moves the pivot of a fixed-size rect to its top edge, keeping the rect where it is.
void pinTop(eng::RectTransform& r) {
    // With the pivot at 0.5 and a height of 100, the position goes up by 50 as the pivot goes to
    // 1.
    glm::vec2 pivot = r.pivot(), size = r.sizeDelta();
    r.setAnchoredPosition(r.anchoredPosition() + glm::vec2(0, (1 - pivot.y) * size.y));
    r.setPivot({pivot.x, 1});
}
}  // namespace

void TextStack::arrange() {
    auto* rect = object().getComponent<eng::RectTransform>();
    eng::UiSystem* ui = engine().system<eng::UiSystem>();
    if (!rect || !ui) return;  // nothing is drawn without a UI
    if (!pinned_) {
        pinTop(*rect);
        if (eng::Object* b = below.get())
            if (auto* r = b->getComponent<eng::RectTransform>()) pinTop(*r);
        pinned_ = true;
    }
    // Measuring is the costly part: arrange again only when something it depends on changed.
    std::vector<std::string> shown;
    std::vector<float> sizes;
    for (const eng::Ref<eng::Text>& ref : texts) {
        eng::Text* text = ref.get();
        bool visible = text && text->object().activeInHierarchy();
        shown.push_back(visible ? text->text() : std::string());
        sizes.push_back(text ? text->fontSize() : 0);
    }
    // Padding, gap and minHeight are not compared, so changing one of them alone starts no new
    // layout.
    if (shown == shown_ && sizes == sizes_ && ui->screenSize() == screen_ && rect->sizeDelta().x == width_) return;
    shown_ = std::move(shown);
    sizes_ = std::move(sizes);
    screen_ = ui->screenSize();
    width_ = rect->sizeDelta().x;

    eng::Canvas* canvas = canvasAbove(object());
    float scale = canvas ? canvas->scaleFor(glm::vec2(ui->screenSize())) : 1.0f;
    float width = std::max(rect->sizeDelta().x - 2 * padding, 1.0f);

    float y = padding;
    bool first = true;
    for (const eng::Ref<eng::Text>& ref : texts) {
        eng::Text* text = ref.get();
        if (!text || text->text().empty() || !text->object().activeInHierarchy()) continue;
        if (!first) y += gap;
        first = false;
        // Wrapping is measured in screen pixels: at scale 0.5 a width of 400 wraps at 200, and a
        // measured 30 becomes 60 units.
        float height = ui->textHeight(text->text(), text->fontSize() * scale, width * scale) / scale;
        auto* r = text->object().getComponent<eng::RectTransform>();
        if (!r) r = text->object().addComponent<eng::RectTransform>();
        r->setAnchors({0.5f, 1}, {0.5f, 1});
        r->setPivot({0.5f, 1});
        r->setAnchoredPosition({0, -y});
        r->setSizeDelta({width, height});
        text->setAlignment(text->hAlign(), eng::TextVAlign::Top);
        y += height;
    }
    // Two texts of height 40 with the default spacing give 24 + 40 + 10 + 40 + 24 = 138.
    float height = std::max(y + padding, minHeight);
    rect->setSizeDelta({rect->sizeDelta().x, height});
    if (eng::Object* b = below.get())
        if (auto* r = b->getComponent<eng::RectTransform>())
            r->setAnchoredPosition({r->anchoredPosition().x, rect->anchoredPosition().y - height - belowGap});
}
