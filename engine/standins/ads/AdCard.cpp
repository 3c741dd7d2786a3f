#include "engine/standins/ads/AdCard.h"

#include "engine/core/Engine.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

#include <cmath>

namespace eng {

namespace {
eng::Text* addText(eng::Object* parent, const std::string& name, const std::string& s, float size, glm::vec2 anchor,
                   glm::vec2 position, glm::vec2 box, const glm::vec4& colour) {
    eng::Object* o = parent->engine().createObject(name, parent);
    o->addComponent<eng::RectTransform>()->place(anchor, position, box);
    auto* t = o->addComponent<eng::Text>();
    t->setText(s);
    t->setFontSize(size);
    t->setColor(colour);
    t->setAlignment(eng::TextHAlign::Center, eng::TextVAlign::Middle);
    t->setRaycastTarget(false);
    return t;
}

eng::Button* addButton(eng::Object* parent, std::string_view name, const std::string& label, glm::vec2 anchor,
                       glm::vec2 position, glm::vec2 box, const glm::vec4& colour) {
    eng::Object* o = parent->engine().createObject(std::string(name), parent);
    o->addComponent<eng::RectTransform>()->place(anchor, position, box);
    o->addComponent<eng::Image>()->setColor(colour);
    auto* b = o->addComponent<eng::Button>();
    addText(o, std::string(name) + "Label", label, 40, {0.5f, 0.5f}, {0, 0}, box, {1, 1, 1, 1});
    return b;
}
}  // namespace

void AdCard::setup(const AdCardInfo& info, std::function<void(bool)> onClosed, std::function<void()> onClicked) {
    info_ = info;
    secondsLeft_ = info.seconds;
    onClosed_ = std::move(onClosed);
    onClicked_ = std::move(onClicked);

    eng::Object* root = &object();
    root->addComponent<eng::RectTransform>()->fill();
    // Opaque and a raycast target: nothing of the game under the card can be pressed.
    root->addComponent<eng::Image>()->setColor({0.08f, 0.09f, 0.14f, 1});
    const glm::vec4 white{1, 1, 1, 1};
    addText(root, "AdNetwork", info.network, 96, {0.5f, 0.5f}, {0, 200}, {1600, 140}, white);
    addText(root, "AdFormat", info.format + (info.testAd ? " (test ad)" : ""), 56, {0.5f, 0.5f}, {0, 70}, {1600, 90},
            {0.8f, 0.85f, 1, 1});
    countdown_ = addText(root, "AdCountdown", "", 44, {0, 1}, {260, -70}, {460, 80}, white);
    body_ = addButton(root, bodyButtonName, "Learn more", {0.5f, 0.5f}, {0, -150}, {520, 120}, {0.2f, 0.55f, 0.3f, 1});
    close_ = addButton(root, closeButtonName, "X", {1, 1}, {-70, -70}, {100, 100}, {0.5f, 0.5f, 0.55f, 1});
    // Bound by operation name, so scripted presses and the autopilot can reach them too.
    body_->bind(this, "click");
    close_->bind(this, "close");
    showCountdown();
}

void AdCard::close() {
    if (closed_) return;
    closed_ = true;
    auto onClosed = std::move(onClosed_);
    const bool watched = watchedToEnd();
    engine().destroy(&object());
    if (onClosed) onClosed(watched);
}

void AdCard::click() {
    if (!closed_ && onClicked_) onClicked_();
}

void AdCard::onUpdate() {
    if (closed_ || secondsLeft_ <= 0) return;
    secondsLeft_ -= engine().time().unscaledDeltaTime;
    if (secondsLeft_ < 1e-9) secondsLeft_ = 0;  // sixtieths do not add up to whole seconds exactly
    showCountdown();
}

void AdCard::showCountdown() {
    if (!countdown_) return;
    countdown_->setText(secondsLeft_ > 0 ? "Ad ends in " + std::to_string(int(std::ceil(secondsLeft_ - 1e-6)))
                                         : std::string("Ad finished"));
}

void AdCard::describe(eng::ClassInfo& c) {
    c.name = "AdCard";
    c.operations.add("close", &AdCard::close);
    c.operations.add("click", &AdCard::click);
}

}  // namespace eng
