/*
 * Copies the enabled flag of the parent's Image onto this object's own Graphics every late update,
 * and leaves them alone without such an Image.
 */
#include "content/ui/ShowsWithParent.h"

#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"

void ShowsWithParent::onLateUpdate() {
    eng::Object* parent = object().parent();
    auto* image = parent ? parent->getComponent<eng::Image>() : nullptr;
    if (!image) return;
    for (eng::Component* c : object().components())
        if (auto* g = dynamic_cast<eng::Graphic*>(c)) g->setEnabled(image->enabled());
}
