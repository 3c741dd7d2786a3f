#include "content/ui/ShowsWithParent.h"

#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

void ShowsWithParent::onLateUpdate() {
    eng::Object* parent = object().parent();
    auto* image = parent ? parent->getComponent<eng::Image>() : nullptr;
    auto* text = object().getComponent<eng::Text>();
    if (image && text) text->setEnabled(image->enabled());
}
