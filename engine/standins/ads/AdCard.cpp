#include "engine/standins/ads/AdCard.h"

#include "engine/core/Engine.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/TextLabel.h"

#include <glm/gtc/quaternion.hpp>

#include <cmath>

namespace eng {

namespace {
// The game's warm look, kept here because the engine knows nothing of the game's palette.
const glm::vec4 backdrop{0.18f, 0.13f, 0.25f, 1}, cream{1, 0.984f, 0.965f, 1}, ink{0.24f, 0.17f, 0.31f, 1},
    inkSoft{0.43f, 0.35f, 0.50f, 1}, coral{0.94f, 0.44f, 0.49f, 1}, sky{0.99f, 0.91f, 0.86f, 1},
    sun{1, 0.72f, 0.19f, 1}, hill{0.35f, 0.68f, 0.55f, 1}, farHill{0.55f, 0.80f, 0.66f, 1}, white{1, 1, 1, 1};

eng::Object* addShape(eng::Object* parent, const std::string& name, glm::vec2 anchor, glm::vec2 position, glm::vec2 box,
                      const glm::vec4& colour, float radius, float shadow = 0) {
    eng::Object* o = parent->engine().createObject(name, parent);
    o->addComponent<eng::RectTransform>()->place(anchor, position, box);
    auto* image = o->addComponent<eng::Image>();
    image->setColor(colour);
    image->setCornerRadius(radius);
    image->setShadow(shadow);
    image->setRaycastTarget(false);
    return o;
}

// A rounded button on a soft shadow; the UI brightens it under the mouse and sinks it when pressed.
eng::Button* addButton(eng::Object* parent, std::string_view name, const std::string& label, glm::vec2 anchor,
                       glm::vec2 position, glm::vec2 box, const glm::vec4& colour, const glm::vec4& labelColour,
                       float textSize) {
    eng::Object* o = parent->engine().createObject(std::string(name), parent);
    o->addComponent<eng::RectTransform>()->place(anchor, position, box);
    auto* face = o->addComponent<eng::Image>();
    face->setColor(colour);
    face->setCornerRadius(box.y / 2);
    face->setShadow(14);
    auto* b = o->addComponent<eng::Button>();
    eng::addTextLabel(*o, std::string(name) + "Label", label, {textSize, labelColour});
    return b;
}

// The ad's picture, drawn with the UI's shapes: a sun over green hills and a little house.
void addPicture(eng::Object* card) {
    eng::Object* art = addShape(card, "AdArt", {0.5f, 0.5f}, {0, 170}, {1100, 320}, sky, 36);
    addShape(art, "Sun", {0.5f, 0.5f}, {380, 60}, {130, 130}, sun, 65);
    addShape(art, "FarHill", {0.5f, 0}, {-250, 0}, {560, 210}, farHill, 105);
    addShape(art, "Hill", {0.5f, 0}, {240, 0}, {600, 150}, hill, 75);
    addShape(art, "Ground", {0.5f, 0}, {0, 0}, {1100, 70}, hill, 36);
    // A square turned on its corner (square-cornered: the UI turns only those); the house's wall
    // hides its lower half.
    eng::Object* roof = addShape(art, "Roof", {0.5f, 0}, {-150, 115}, {150, 150}, coral, 0);
    roof->transform().setLocalRotation(glm::angleAxis(glm::radians(45.0f), glm::vec3(0, 0, 1)));
    addShape(art, "House", {0.5f, 0}, {-150, 30}, {170, 140}, cream, 10);
    addShape(art, "Door", {0.5f, 0}, {-150, 30}, {48, 80}, coral, 10);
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
    root->addComponent<eng::Image>()->setColor(backdrop);
    eng::Object* card = addShape(root, "AdFrame", {0.5f, 0.5f}, {0, 0}, {1240, 800}, cream, 48, 40);
    addPicture(card);
    eng::addTextLabel(*card, "AdNetwork", info.network, {72, ink}, {0.5f, 0.5f}, {0, -60}, {1160, 100});
    eng::addTextLabel(*card, "AdFormat", info.format + (info.testAd ? " (test ad)" : ""), {42, inkSoft}, {0.5f, 0.5f},
                      {0, -135}, {1160, 60});
    addShape(root, "AdCountdownPill", {0, 1}, {70, -40}, {380, 70}, {1, 1, 1, 0.16f}, 35);
    countdown_ = eng::addTextLabel(*root, "AdCountdown", "", {36, white}, {0, 1}, {80, -45}, {360, 60});
    body_ = addButton(card, bodyButtonName, "Learn more", {0.5f, 0.5f}, {0, -275}, {520, 120}, coral, white, 48);
    close_ = addButton(root, closeButtonName, "X", {1, 1}, {-70, -70}, {100, 100}, cream, ink, 44);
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
