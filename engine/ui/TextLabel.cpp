/*
 * Creates a child object with a RectTransform and a Text for a label. The two public forms differ
 * only in how they set the rect; addText does the shared styling.
 */
#include "engine/ui/TextLabel.h"

#include "engine/core/Engine.h"
#include "engine/ui/RectTransform.h"

namespace eng {

namespace {
Text* addText(Object& o, std::string text, const TextLabelStyle& style) {
    auto* t = o.addComponent<Text>();
    t->setText(std::move(text));
    t->setFontSize(style.size);
    t->setColor(style.colour);
    t->setAlignment(style.align, TextVAlign::Middle);
    // With this off the label's graphic is passed over by hit testing, so a button beneath it
    // still gets the press.
    t->setRaycastTarget(false);
    return t;
}
}  // namespace

Text* addTextLabel(Object& parent, const std::string& name, std::string text, const TextLabelStyle& style) {
    Object* o = parent.engine().createObject(name, &parent);
    // The default inset of 0 makes the label's rect equal to the parent's.
    o->addComponent<RectTransform>()->fill();
    return addText(*o, std::move(text), style);
}

Text* addTextLabel(Object& parent, const std::string& name, std::string text, const TextLabelStyle& style,
                   glm::vec2 anchor, glm::vec2 position, glm::vec2 size) {
    Object* o = parent.engine().createObject(name, &parent);
    o->addComponent<RectTransform>()->place(anchor, position, size);
    return addText(*o, std::move(text), style);
}

}  // namespace eng
